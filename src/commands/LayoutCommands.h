#pragma once

#include "commands/CommandContext.h"
#include "commands/CommandResult.h"
#include "model/document/LayoutFields.h"
#include "model/document/PaneFiles.h"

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

    // Told each time a pane shows another picture (an open, a drop, Reset All), with the file
    // it came from (empty for the pane's default picture) and a file that holds it now (its
    // working copy, unless that could not be written).
    using PictureChanged =
        std::function<void(int pane, const QString &origin, const QString &shown)>;
    void setPictureChanged(PictureChanged changed) { mPictureChanged = std::move(changed); }
    // Shows a picture kept earlier again, as coming from origin; not told as a change.
    [[nodiscard]] CommandResult restorePicture(int pane, const QString &kept,
                                               const QString &origin);
    // The file each pane's picture came from; empty for its default or built-in picture.
    [[nodiscard]] const std::array<QString, paneCount> &pictureOrigins() const { return mOrigin; }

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

    CommandContext mContext;
    Document &mDocument;
    QMetaObject::Connection mFollow;
    Fields mFields;
    Panes mPanes;
    // Where each pane's picture can be read again at full size, since the pane keeps only a
    // small copy: its working copy once that is written, until then the file it came from
    // (at start, the built-in picture).
    std::array<QString, paneCount> mPictureSource;
    std::array<QString, paneCount> mOrigin;
    PictureChanged mPictureChanged;
};
