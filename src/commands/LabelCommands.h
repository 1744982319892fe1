#pragma once

#include "commands/CommandContext.h"
#include "commands/CommandResult.h"
#include "model/document/LayoutFields.h"

#include <functional>

class Document;
class QDialog;

// Options > Layout Presets..., Label Shape... and Back Cover Fold Lines: the presets dialog fills
// the layout fields and the label settings for the printer in force; the label shape dialog
// edits the label's settings. They change the document, which every view follows at once, and
// then store the label's settings and a preset's fine positions in orlenby.ini.
class LabelCommands
{
public:
    // Shows a dialog and says whether it was accepted; tests drive the dialog instead.
    using Show = std::function<bool(QDialog &)>;

    LabelCommands(const CommandContext &context, Document &document);
    void setShow(Show show) { mShow = std::move(show); }

    [[nodiscard]] CommandResult layoutPresets();
    [[nodiscard]] CommandResult labelShape();
    // The back cover's fold lines on or off, kept in orlenby.ini beside the label's settings.
    [[nodiscard]] CommandResult setFoldLines(bool on);

private:
    CommandContext mContext;
    Document &mDocument;
    Show mShow;
};
