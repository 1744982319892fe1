#pragma once

#include "app/CommandTable.h"
#include "model/document/CoverPart.h"
#include "model/document/PictureFill.h"
#include "platform/FileDialogState.h"
#include "platform/Platform.h"
#include "platform/PrinterDialogState.h"

#include <QDialog>
#include <QMainWindow>
#include <QSet>
#include <functional>
#include <memory>

namespace Ui {
class frmMain;
}
class AppearanceCommands;
struct CommandResult;
class DiscCommands;
class DiscSwitch;
class Document;
class DocumentHistory;
class EditCommands;
class ProjectCommands;
class FillCommands;
class PlacementCommands;
class InfoCommands;
class BookletCommands;
class LabelCommands;
class LayoutCommands;
class PreviewEngine;
class PrintCommands;
class QMenu;
class TextCommands;
class DesignCommands;
class TrackCommands;
class SkinSurface;

// The program's one working window: three picture panes, eleven layout fields with spin
// buttons, the command buttons and the menus. It owns the document the fields, panes and
// print jobs share, the shared dialogs' state and the print preview engine.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(const Platform &platform, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The load step: runs once, before the window is first shown.
    void load();
    // Runs a command of the command table, as its button or menu entry does.
    void run(Command command);
    // A menu array's Click handler: the entry's index picks the command.
    void menuClicked(QLatin1StringView menu, int index);

    [[nodiscard]] Ui::frmMain &form() { return *mUi; }
    [[nodiscard]] SkinSurface &surface();
    [[nodiscard]] const Platform &platform() const { return mPlatform; }
    [[nodiscard]] FileDialogState &commonDialog1() { return mCommonDialog1; }
    [[nodiscard]] PrinterDialogState &commonDialog2() { return mCommonDialog2; }
    [[nodiscard]] QString helpFile() const { return mHelpFile; }

    [[nodiscard]] Document &document() { return *mDocument; }
    [[nodiscard]] LayoutCommands &layoutCommands() { return *mLayout; }
    [[nodiscard]] PrintCommands &printCommands() { return *mPrint; }
    [[nodiscard]] AppearanceCommands &appearanceCommands() { return *mAppearance; }
    [[nodiscard]] InfoCommands &infoCommands() { return *mInfo; }
    [[nodiscard]] FillCommands &fillCommands() { return *mFill; }
    [[nodiscard]] PlacementCommands &placementCommands() { return *mPlacement; }

    // The context menu of a picture pane (0 front, 1 back, 2 label), as a right click shows it.
    [[nodiscard]] std::unique_ptr<QMenu> paneMenu(int pane);
    [[nodiscard]] LabelCommands &labelCommands() { return *mLabel; }
    [[nodiscard]] BookletCommands &bookletCommands() { return *mBooklet; }
    [[nodiscard]] TextCommands &textCommands() { return *mText; }
    [[nodiscard]] TrackCommands &trackCommands() { return *mTracks; }
    [[nodiscard]] DiscCommands &discCommands() { return *mDiscs; }
    [[nodiscard]] DocumentHistory &history() { return *mHistory; }
    [[nodiscard]] EditCommands &editCommands() { return *mEdit; }
    [[nodiscard]] ProjectCommands &projectCommands() { return *mProject; }
    [[nodiscard]] DesignCommands &designCommands() { return *mDesign; }
    // Opens a project file, as Open Project does once the file is chosen; what went wrong is
    // told.
    void openProject(const QString &path);
    // Ends the window as a confirmed exit that saves nothing does, asking nothing: the
    // shut-down steps run (the layout is kept for the next start), the project's changes are
    // not saved, the window closes. What the steps could not write is logged. Told by a
    // signal to end.
    void endUnasked();

    // The one print preview engine, made by the load step.
    PreviewEngine *SWBPrintEngine = nullptr;

    // Every step of the load and shut-down sequences and every command is reported here.
    void setTrace(std::function<void(const QString &)> trace) { mTrace = std::move(trace); }
    // What the buttons and menu entries call; run() unless replaced. Lets a test see which
    // command each control reaches without running it.
    void setCommandRunner(std::function<void(Command)> runner) { mRunner = std::move(runner); }
    // How Print on Disc's preview is shown; true prints. A test answers in its place.
    void setDiscPreviewShow(std::function<bool(QDialog &)> show) { mDiscShow = std::move(show); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void trace(const QString &step);
    void makeCommands();
    void wireCommands();
    void applyDesignColours();
    // The label pane shows the picture as the label settings in force will print it.
    void showLabelShape();
    // Ticks the fold-line entries of the Options menu and the back pane's menu as stored.
    void showFoldLines();
    // The shut-down steps; false when the user chose to stay after a file could not be kept
    // (asked only when ask is true).
    bool shutDown(bool ask = true);
    // Tells the user what a command could not write, if it failed.
    // Print on Disc: its preview, then to the printer in force, or why not (a printer without
    // a tray is offered the label sheet).
    void printOnDisc();
    void tell(const CommandResult &result, const QString &what);
    // The same for a setting the program remembers between starts: the document keeps it for
    // this run whatever the file says, so each file that cannot be written is told of once.
    void tellOnce(const CommandResult &result, const QString &what);
    void request(Command command);
    void chooseFill(int pane, PictureFill::Mode mode);
    // The fill entries of the menu bar checked as the choices stand.
    void showFillChoices();
    void editText(int part);
    // The pane's menu's entry for the picture's placement or colour (kPlacementCommands).
    void placePicture(int pane, int entry);
    void importTracks();
    void design(CoverPart part);
    // The label pane's entries for the album's discs and its switch between them.
    void addDiscEntries();
    void showDiscs();
    void addPageEntries();
    void showPages();
    void showTrayInside();
    // The menus the program adds to the designed ones.
    void addMenus();
    void showTitle();
    void showRecent();
    // Tells what a project command could not do.
    void tellProject(const CommandResult &result, const QString &what);

    std::unique_ptr<Ui::frmMain> mUi;
    Platform mPlatform;
    FileDialogState mCommonDialog1;
    PrinterDialogState mCommonDialog2;
    QString mHelpFile;
    // Before the commands, so that it outlives them.
    std::unique_ptr<DocumentHistory> mHistory;
    std::unique_ptr<LayoutCommands> mLayout;
    std::unique_ptr<PrintCommands> mPrint;
    std::unique_ptr<AppearanceCommands> mAppearance;
    std::unique_ptr<InfoCommands> mInfo;
    std::unique_ptr<FillCommands> mFill;
    std::unique_ptr<PlacementCommands> mPlacement;
    std::unique_ptr<LabelCommands> mLabel;
    std::unique_ptr<BookletCommands> mBooklet;
    std::unique_ptr<TextCommands> mText;
    std::unique_ptr<TrackCommands> mTracks;
    std::unique_ptr<DiscCommands> mDiscs;
    DiscSwitch *mDiscSwitch = nullptr;
    DiscSwitch *mPageSwitch = nullptr;
    DiscSwitch *mSideSwitch = nullptr;
    std::unique_ptr<EditCommands> mEdit;
    std::unique_ptr<ProjectCommands> mProject;
    std::unique_ptr<DesignCommands> mDesign;
    QMenu *mRecentMenu = nullptr;
    std::function<void(const QString &)> mTrace;
    std::function<void(Command)> mRunner;
    std::function<bool(QDialog &)> mDiscShow = [](QDialog &d) {
        return d.exec() == QDialog::Accepted;
    };
    bool mLoaded = false;
    bool mConfirming = false;
    bool mEnded = false;
    bool mShownOnce = false;
    QSet<QString> mToldFiles;
    // Last, so it goes first: the commands' connections to it go with it.
    std::unique_ptr<Document> mDocument;
};
