#pragma once

#include "model/LayoutRecord.h"

#include <QString>
#include <array>

class MainWindow;
class PicturePane;
class QLineEdit;

// The layout fields and the picture panes: layout files, the open commands, Reset All and
// the working copies. Failures are silent: a failing step is skipped or ends the command.
class LayoutCommands
{
public:
    explicit LayoutCommands(MainWindow &window);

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
    bool openPictureFile(int pane, const QString &path);

    // The eleven fields in the order of a layout file.
    [[nodiscard]] std::array<QLineEdit *, LayoutRecord::size> fields() const;
    [[nodiscard]] LayoutRecord fieldsRecord() const;

    static constexpr int paneCount = 3;
    [[nodiscard]] std::array<PicturePane *, paneCount> panes() const;
    // tmp1, tmp2, tmp3 in the program folder.
    [[nodiscard]] static QString workingCopyPath(int pane);
    // front1.jpg, back1.jpg, label1.gif in the program folder.
    [[nodiscard]] static QString defaultPicturePath(int pane);

private:
    void setFields(const LayoutRecord &record);
    void openPicture(int pane);
    void rewriteWorkingCopy(int pane);

    MainWindow &mWindow;
    // Where each pane's picture can be read again at full size, since the pane keeps only a
    // small copy: its working copy once that is written, until then the file it came from
    // (at start, the built-in picture).
    std::array<QString, paneCount> mPictureSource;
};
