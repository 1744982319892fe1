#pragma once

#include "commands/CommandContext.h"
#include "commands/CommandResult.h"
#include "model/document/CoverPart.h"
#include "model/document/LayoutFields.h"
#include "model/document/PartPicture.h"
#include "model/settings/PaneFiles.h"

#include <QObject>
#include <QString>
#include <array>
#include <functional>

class Document;
class PicturePane;
class QLineEdit;

// The layout fields and the picture panes: layout files, the open commands, Reset All and
// the working copies. The fields show the document's texts and change it as they are typed. Nothing
// here shows a message: a failing step is skipped or ends the command, and the commands that write
// a file say how that went, so the window can tell.
class LayoutCommands
{
public:
    static constexpr int paneCount = PaneFiles::count;
    // The eleven fields in the order of LayoutFields (a layout file's order).
    using Fields = std::array<QLineEdit *, LayoutFields::size>;
    // Front cover, back cover, CD label.
    using Panes = std::array<PicturePane *, paneCount>;

    LayoutCommands(const CommandContext &context, Document &document, const Fields &fields,
                   const Panes &panes);
    ~LayoutCommands();
    LayoutCommands(const LayoutCommands &) = delete;
    LayoutCommands &operator=(const LayoutCommands &) = delete;

    void loadCurrentSettings();
    [[nodiscard]] CommandResult saveCurrentSettings();
    void loadSettings();
    [[nodiscard]] CommandResult saveSettings();
    void loadDefaultSettings();

    [[nodiscard]] CommandResult openFront();
    [[nodiscard]] CommandResult openBack();
    [[nodiscard]] CommandResult openLabel();
    void resetAll();
    // The first working copy that could not be written, if any.
    [[nodiscard]] CommandResult restoreDefaultPictures();

    // Opens a picture file into a pane without asking: pane 0 is the front cover (Image1,
    // tmp1), 1 the back cover (Image2, tmp2), 2 the CD label (Image3, tmp3). The pane and its
    // working copy change together or not at all: refused when the file is no picture that can
    // be opened, failed (naming the working copy) when the working copy cannot be written.
    [[nodiscard]] CommandResult putPicture(int pane, const QString &path)
    {
        return putPicture(pane, path, path);
    }
    // The same, the picture counted as coming from origin (empty: the pane's default picture),
    // as a project names it.
    [[nodiscard]] CommandResult putPicture(int pane, const QString &path, const QString &origin);
    // The same, for callers that only need to know whether the pane took the picture.
    [[nodiscard]] bool openPictureFile(int pane, const QString &path)
    {
        return putPicture(pane, path).done();
    }

    // Asked each time a pane shows another picture (an open, a drop, Reset All) for a copy of
    // the file that holds it now, which the document's picture names for undo; empty: none.
    using PictureKeeper = std::function<QString(const QString &shown)>;
    void setPictureKeeper(PictureKeeper keeper) { mKeeper = std::move(keeper); }
    // Shows the part's picture as the document holds it again (from its kept copy; without
    // one, the built-in picture), keeping the copy it names; no new copy is asked for.
    [[nodiscard]] CommandResult restorePicture(CoverPart part, const PartPicture &picture);
    // The file each pane's picture came from (the document's); empty for its default or
    // built-in picture.
    [[nodiscard]] std::array<QString, paneCount> pictureOrigins() const;

    [[nodiscard]] const Fields &fields() const { return mFields; }
    [[nodiscard]] Document &document() const { return mDocument; }
    // What the fields hold now.
    [[nodiscard]] LayoutFields::Texts texts() const;
    [[nodiscard]] LayoutRecord fieldsRecord() const;
    [[nodiscard]] const Panes &panes() const { return mPanes; }
    // Puts texts into the fields, as loading a layout does.
    void setTexts(const LayoutFields::Texts &texts);

private:
    void setFields(const LayoutRecord &record);
    CommandResult openPicture(int pane);
    CommandResult rewriteWorkingCopy(int pane);
    // The document's picture of a pane is now what source holds, from origin, with a copy for
    // undo when a keeper is set.
    void showing(int pane, const QString &origin, const QString &source);

    CommandContext mContext;
    Document &mDocument;
    QMetaObject::Connection mFollow;
    Fields mFields;
    Panes mPanes;
    PictureKeeper mKeeper;
};
