#pragma once

#include "commands/CommandResult.h"
#include "commands/LayoutCommands.h"
#include "model/document/PictureFill.h"

class Document;

// How each pane's picture fills its box: the document's choice, kept in orlenby.ini, and the
// panes kept showing it for the box the layout fields give, as those fields change.
class FillCommands
{
public:
    FillCommands(Document &document, const LayoutCommands::Panes &panes);
    ~FillCommands();
    FillCommands(const FillCommands &) = delete;
    FillCommands &operator=(const FillCommands &) = delete;

    // Shows the document's choices in the panes.
    void load();
    // The pane, the preview and the print take the new choice at once; failed when orlenby.ini
    // could not be written (the next start will not remember it).
    [[nodiscard]] CommandResult setMode(int pane, PictureFill::Mode mode);
    [[nodiscard]] PictureFill::Mode mode(int pane) const;
    [[nodiscard]] PictureFill fill() const;
    // The box of a pane in mm from what the fields hold now; empty where they give none.
    [[nodiscard]] QSizeF box(int pane) const;
    // Every pane told its choice and its box again.
    void refresh();

private:
    Document &mDocument;
    LayoutCommands::Panes mPanes;
    QMetaObject::Connection mFollow;
};
