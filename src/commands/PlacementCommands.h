#pragma once

#include "commands/CommandContext.h"
#include "commands/CommandResult.h"
#include "model/document/PicturePlacement.h"

#include <optional>

class Document;
class DocumentHistory;

// How each part's picture lies in its box beyond its fill (turned, mirrored, back to centred)
// and the colour printed under it: each change one undo step named after the part's picture
// ("Turn Front Cover Picture") or its colour, remembered in orlenby.ini as it is made.
class PlacementCommands
{
public:
    PlacementCommands(const CommandContext &context, Document &document, DocumentHistory &history);

    // The pane's picture as the page places it now; none for a pane that is not a part's.
    [[nodiscard]] std::optional<PicturePlacement> placement(int pane) const;
    // A quarter turn clockwise, a mirror left to right or the centred picture at zoom 1;
    // failed when orlenby.ini could not be written (the page shows the change all the same).
    CommandResult place(int pane, PicturePlacement::Change change);
    // The colour dialog's choice under the pane's picture; cancelled when none was chosen.
    CommandResult chooseBackground(int pane);
    // No colour: the paper shows.
    CommandResult clearBackground(int pane);

private:
    CommandResult remembered();

    CommandContext mContext;
    Document &mDocument;
    DocumentHistory &mHistory;
};
