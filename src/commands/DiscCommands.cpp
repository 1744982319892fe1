/*
 * Switches the label pane from one disc of the album to another. Changing disc takes two steps:
 * the document first makes that disc's row the label's current one, then putShown reads the row
 * back and loads its picture through LayoutCommands. followTracks works on the document alone and
 * does not reload the pane.
 */
#include "commands/DiscCommands.h"

#include "commands/LayoutCommands.h"
#include "model/document/Document.h"
#include "platform/Logging.h"

using namespace Qt::StringLiterals;

namespace {
constexpr CoverPart kLabel = CoverPart::Label;
}

DiscCommands::DiscCommands(Document &document, LayoutCommands &layout)
    : mDocument(document), mLayout(layout)
{}

int DiscCommands::discs() const
{
    return int(mDocument.numbers(kLabel).size());
}

int DiscCommands::shown() const
{
    return mDocument.shown(kLabel);
}

CommandResult DiscCommands::showDisc(int number)
{
    if (!mDocument.numbers(kLabel).contains(number))
        return CommandResult::refused({}, u"the album has no disc %1"_s.arg(number));
    if (number == shown())
        return CommandResult::success();
    mDocument.show({kLabel, number});
    return putShown();
}

CommandResult DiscCommands::nextDisc()
{
    // Past the last disc the number is one the document lacks: with 2 discs and disc 2 shown,
    // showDisc(3) is refused.
    return showDisc(shown() + 1);
}

CommandResult DiscCommands::previousDisc()
{
    return showDisc(shown() - 1);
}

CommandResult DiscCommands::addDisc()
{
    return showDisc(mDocument.addDisc().number);
}

CommandResult DiscCommands::removeDisc()
{
    const int before = shown();
    if (!mDocument.removeRow({kLabel, before}))
        return CommandResult::refused({}, u"the album's last disc stays"_s);
    return putShown();
}

int DiscCommands::followTracks()
{
    return mDocument.matchDiscs();
}

CommandResult DiscCommands::putShown()
{
    const int pane = CoverParts::index(kLabel);
    // A copy, not a reference: putPicture replaces the row's picture, and the old placement is
    // still needed after it.
    const PartPicture picture = mDocument.picture(kLabel);
    // An undo copy, or none at all (the built-in picture): as undo puts a picture back.
    if (!picture.kept.isEmpty() || picture.origin.isEmpty())
        return mLayout.restorePicture(kLabel, picture);
    // A disc that came from a project: the file it names, placed as the disc keeps it.
    const CommandResult put = mLayout.putPicture(pane, picture.origin, picture.origin);
    if (!put.done()) {
        qCWarning(lcPictures) << "disc" << shown() << "could not show" << picture.origin;
        return put;
    }
    // Loading a picture resets its placement to centred and upright, so the disc's own is written
    // back, joined with the files putPicture has just recorded.
    PartPicture placed = picture;
    const PartPicture &now = mDocument.picture(kLabel);
    placed.source = now.source;
    placed.workingCopy = now.workingCopy;
    placed.kept = now.kept;
    mDocument.setPicture(kLabel, placed);
    return put;
}
