#pragma once

#include "commands/CommandContext.h"
#include "commands/CommandResult.h"
#include "model/document/LayoutFields.h"

#include <functional>

class QDialog;

// Options > Layout Presets..., Label Shape... and Back Cover Fold Lines: the presets dialog fills
// the layout fields and the label settings for the printer in force; the label shape dialog
// edits the label's settings. All store them in label.ini; a preset's fine positions go to
// finepos.ini.
class LabelCommands
{
public:
    using Texts = std::function<LayoutFields::Texts()>;
    using SetTexts = std::function<void(const LayoutFields::Texts &)>;
    // Shows a dialog and says whether it was accepted; tests drive the dialog instead.
    using Show = std::function<bool(QDialog &)>;

    // changed: called once new label settings are stored, so the label pane can follow.
    LabelCommands(const CommandContext &context, Texts texts, SetTexts setTexts,
                  std::function<void()> changed);
    void setShow(Show show) { mShow = std::move(show); }

    [[nodiscard]] CommandResult layoutPresets();
    [[nodiscard]] CommandResult labelShape();
    // The back cover's fold lines on or off, kept in label.ini beside the label's settings.
    [[nodiscard]] CommandResult setFoldLines(bool on);

private:
    CommandContext mContext;
    Texts mTexts;
    SetTexts mSetTexts;
    std::function<void()> mChanged;
    Show mShow;
};
