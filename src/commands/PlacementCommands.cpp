/*
 * Turns, mirrors or centres a pane's picture, or sets the colour under it, then has the settings
 * written. Pane numbers are first mapped to a cover part, and an unknown one yields no placement
 * or a cancelled result before the document is touched. Changes go into the document first and
 * remembered() runs last, so a failed write leaves the change standing.
 */
#include "commands/PlacementCommands.h"

#include "model/document/Document.h"
#include "model/document/DocumentHistory.h"
#include "model/page/PrintJobs.h"
#include "platform/ColourDialog.h"
#include "platform/Platform.h"

#include <algorithm>

PlacementCommands::PlacementCommands(const CommandContext &context, Document &document,
                                     DocumentHistory &history)
    : mContext(context), mDocument(document), mHistory(history)
{}

std::optional<PicturePlacement> PlacementCommands::placement(int pane) const
{
    const std::optional<CoverPart> part = CoverParts::fromIndex(pane);
    if (!part)
        return std::nullopt;
    // The file the page draws, read for its size only.
    PrintJobs::Pictures pictures = PrintJobs::Pictures::of(mDocument.content());
    const QSize pixels = PictureFill::pixelSize(pictures.path(pane));
    // A round label's picture runs past its edge by the bleed, as the page draws it.
    QSizeF box = mDocument.boxSize(*part);
    if (*part == CoverPart::Label && mDocument.label().isDisc()) {
        // The bleed is clamped to 0 up to the maximum and doubled because it runs past both
        // opposite edges: an accepted bleed of 1 makes the box 2 wider and 2 taller.
        const double bleed =
            2 * std::clamp(mDocument.label().bleed, 0.0, LabelSettings::maximumBleed);
        box += QSizeF(bleed, bleed);
    }
    return PicturePlacement(QRectF(QPointF(0, 0), box), pixels, mDocument.picture(*part));
}

CommandResult PlacementCommands::place(int pane, PicturePlacement::Change change)
{
    const std::optional<CoverPart> part = CoverParts::fromIndex(pane);
    const std::optional<PicturePlacement> placed = placement(pane);
    if (!part || !placed)
        return CommandResult::cancelled();
    PartPicture picture = mDocument.picture(*part);
    // The new picture is worked out from the placement read above; Move and Zoom leave here,
    // before an undo step is opened.
    switch (change) {
    case PicturePlacement::Change::Turn: picture = placed->turned(); break;
    case PicturePlacement::Change::Mirror: picture = placed->mirrored(); break;
    case PicturePlacement::Change::Centre: picture = placed->centred(); break;
    case PicturePlacement::Change::Move:
    case PicturePlacement::Change::Zoom: return CommandResult::cancelled(); // by the mouse
    }
    {
        // The inner block ends the step's life before remembered() runs, so the step spans the
        // picture change and not the file write.
        const DocumentHistory::Step step =
            mHistory.step(DocumentHistory::placementName(change, pane));
        mDocument.setPicture(*part, picture);
    }
    return remembered();
}

CommandResult PlacementCommands::chooseBackground(int pane)
{
    const std::optional<CoverPart> part = CoverParts::fromIndex(pane);
    if (!part || !mContext.platform.colours)
        return CommandResult::cancelled();
    const std::optional<QColor> chosen = mContext.platform.colours->choose(&mContext.dialogParent);
    // An invalid colour counts as a cancelled dialog, leaving the document's colour as it was.
    if (!chosen || !chosen->isValid())
        return CommandResult::cancelled();
    mDocument.setBackground(*part, *chosen);
    return remembered();
}

CommandResult PlacementCommands::clearBackground(int pane)
{
    const std::optional<CoverPart> part = CoverParts::fromIndex(pane);
    if (!part)
        return CommandResult::cancelled();
    mDocument.setBackground(*part, {});
    return remembered();
}

CommandResult PlacementCommands::remembered()
{
    // With no changed looks the file is left alone and the command still succeeds; otherwise the
    // result carries the settings path and how the write went.
    if (!mDocument.looksChanged())
        return CommandResult::success();
    return CommandResult::written(Document::settingsPath(), mDocument.saveLooks());
}
