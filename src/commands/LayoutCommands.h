#pragma once

#include "commands/CommandContext.h"
#include "model/LayoutFields.h"
#include "model/PaneFiles.h"

#include <QString>
#include <array>

class PicturePane;
class QLineEdit;

// The layout fields and the picture panes: layout files, the open commands, Reset All and
// the working copies. Failures are silent: a failing step is skipped or ends the command.
class LayoutCommands
{
public:
    static constexpr int paneCount = PaneFiles::count;
    // The eleven fields in the order of LayoutFields (a layout file's order).
    using Fields = std::array<QLineEdit *, LayoutFields::size>;
    // Front cover, back cover, CD label.
    using Panes = std::array<PicturePane *, paneCount>;

    LayoutCommands(const CommandContext &context, const Fields &fields, const Panes &panes);

    void loadCurrentSettings();
    void saveCurrentSettings();
    void loadSettings();
    void saveSettings();
    void loadDefaultSettings();

    void openFront();
    void openBack();
    void openLabel();
    void resetAll();
    void restoreDefaultPictures();

    // Opens a picture file into a pane without asking: pane 0 is the front cover (Image1,
    // tmp1), 1 the back cover (Image2, tmp2), 2 the CD label (Image3, tmp3). Returns false, with
    // pane and working copy unchanged, when the file is no picture that can be opened; true
    // once the pane shows it, even if its working copy could not be written.
    [[nodiscard]] bool openPictureFile(int pane, const QString &path);

    [[nodiscard]] const Fields &fields() const { return mFields; }
    // What the fields hold now.
    [[nodiscard]] LayoutFields::Texts texts() const;
    [[nodiscard]] LayoutRecord fieldsRecord() const;
    [[nodiscard]] const Panes &panes() const { return mPanes; }

private:
    void setTexts(const LayoutFields::Texts &texts);
    void setFields(const LayoutRecord &record);
    void openPicture(int pane);
    void rewriteWorkingCopy(int pane);

    CommandContext mContext;
    Fields mFields;
    Panes mPanes;
    // Where each pane's picture can be read again at full size, since the pane keeps only a
    // small copy: its working copy once that is written, until then the file it came from
    // (at start, the built-in picture).
    std::array<QString, paneCount> mPictureSource;
};
