#include "app/MainWindow.h"

#include "ui_frmMain.h"

#include "app/AccessibleNames.h"
#include "BuildInfo.h"
#include "model/BuiltinPicture.h"
#include "widgets/PaneDropTarget.h"
#include "app/StartupTrace.h"
#include "widgets/WindowFonts.h"
#include "commands/AppearanceCommands.h"
#include "commands/InfoCommands.h"
#include "commands/LayoutCommands.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "widgets/PreviewEngine.h"
#include "commands/PrintCommands.h"
#include "commands/AlignmentCommands.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace {
// Each spin button and the field it is bound to.
constexpr std::pair<const char *, const char *> kSpinBuddies[] = {
    {"UpDown3", "txtFx"},     {"UpDown4", "txtFy"},      {"UpDown7", "txtFh"},
    {"UpDown8", "txtFw"},     {"UpDown5", "txtRx"},      {"UpDown6", "txtRy"},
    {"UpDown10", "txtRh"},    {"UpDown9", "txtRw"},      {"UpDown1", "txtXcoord"},
    {"UpDown2", "txtYcoord"}, {"UpDown11", "txtOffset"},
};
} // namespace

MainWindow::MainWindow(const Platform &platform, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      mUi(std::make_unique<Ui::frmMain>()), mPlatform(platform),
      mLayout(std::make_unique<LayoutCommands>(*this)),
      mPrint(std::make_unique<PrintCommands>(*this)),
      mAppearance(std::make_unique<AppearanceCommands>(*this)),
      mInfo(std::make_unique<InfoCommands>(*this))
{
    mUi->setupUi(this);
    setWindowTitle(QString::fromLatin1(BuildInfo::applicationTitle));
    setWindowIcon(QIcon(QPixmap::fromImage(BuiltinPicture::icon())));
    setFont(WindowFonts::sansSerif(8.25));
    for (QWidget *w : mUi->surface->findChildren<QWidget *>())
        if (w->font().bold())
            w->setFont(WindowFonts::sansSerif(8.25, true));
    // Controls sit at fixed places on the client area; enlarging the window moves none of them.
    mUi->surface->setBackgroundRole(QPalette::Button);
    for (const auto &[spin, field] : kSpinBuddies)
        findChild<SpinButton *>(QString::fromLatin1(spin))
            ->setBuddy(findChild<QLineEdit *>(QString::fromLatin1(field)));
    // The panes' built-in pictures are part of the window's design.
    mUi->Image1->setPicture(BuiltinPicture::load(u":/front1.jpg"_s, "jpeg"));
    mUi->Image2->setPicture(BuiltinPicture::load(u":/back1.jpg"_s, "jpeg"));
    mUi->Image3->setPicture(BuiltinPicture::load(u":/label1.gif"_s, "gif"));
    applyDesignColours();
    AccessibleNames::apply(*this);
    // A picture file dropped on a pane opens as the pane's open command opens a chosen file.
    for (const auto &[pane, index] :
         {std::pair{mUi->Image1, 0}, {mUi->Image2, 1}, {mUi->Image3, 2}})
        new PaneDropTarget(pane, index, [this](int p, const QString &path) {
            return mLayout->openPictureFile(p, path);
        });
    wireCommands();
    mInfo->setWebsiteCaptions();
    adjustSize();
    if (StartupTrace::enabled())
        mUi->surface->installEventFilter(this);
}

MainWindow::~MainWindow() = default;

SkinSurface &MainWindow::surface()
{
    return *mUi->surface;
}

void MainWindow::applyDesignColours()
{
    // Labels: transparent, in the highlighted-text colour; the two "Left" captions of the covers
    // in the window-background colour. Both are white in a standard colour scheme.
    for (QLabel *label : mUi->surface->findChildren<QLabel *>()) {
        QPalette pal = label->palette();
        const bool windowColour =
            label->objectName() == "lblFl"_L1 || label->objectName() == "lblTl"_L1;
        pal.setColor(QPalette::WindowText,
                     palette().color(windowColour ? QPalette::Base : QPalette::HighlightedText));
        label->setPalette(pal);
        // The client area is button-face coloured; without this the labels would take the
        // matching button-text colour.
        label->setForegroundRole(QPalette::WindowText);
    }
    const QColor windowText = palette().color(QPalette::WindowText);
    mUi->Shape10->setBorderColor(windowText);
    mUi->shpCircle->setBorderColor(windowText);
    mUi->Line1->setLineColor(windowText);
    mUi->Line2->setLineColor(windowText);
}

void MainWindow::wireCommands()
{
    for (const CommandEntry &entry : CommandTable::entries()) {
        if (!entry.button.isEmpty())
            if (auto *button = findChild<QPushButton *>(QString(entry.button)))
                connect(button, &QPushButton::clicked, this,
                        [this, c = entry.command] { request(c); });
    }
    // Each menu's entries form one array with one Click handler that gets the entry's index.
    for (QAction *action : findChildren<QAction *>()) {
        const QString name = action->objectName();
        const qsizetype underscore = name.lastIndexOf(u'_');
        if (!name.startsWith("mnu"_L1) || underscore < 0 || name.startsWith("mnuMain"_L1))
            continue;
        const QByteArray menu = name.left(underscore).toLatin1();
        const int index = action->property("index").toInt();
        connect(action, &QAction::triggered, this,
                [this, menu, index] { menuClicked(QLatin1StringView(menu), index); });
    }
    // F1 reaches Help > Index from anywhere in the window.
    mUi->mnuHelp_0->setShortcutContext(Qt::WindowShortcut);
}

void MainWindow::menuClicked(QLatin1StringView menu, int index)
{
    if (const CommandEntry *entry = CommandTable::forMenu(menu, index))
        request(entry->command);
}

void MainWindow::request(Command command)
{
    if (mRunner)
        mRunner(command);
    else
        run(command);
}

void MainWindow::trace(const QString &step)
{
    if (mTrace)
        mTrace(step);
}

void MainWindow::run(Command command)
{
    trace(u"command:"_s + QString(CommandTable::find(command)->name));
    switch (command) {
    case Command::OpenFront: mLayout->openFront(); break;
    case Command::OpenBack: mLayout->openBack(); break;
    case Command::OpenLabel: mLayout->openLabel(); break;
    case Command::LoadSettings: mLayout->loadSettings(); break;
    case Command::SaveSettings: mLayout->saveSettings(); break;
    case Command::PrinterSetup: mPrint->printerSetup(); break;
    case Command::Exit: close(); break;
    case Command::PrintFront: mPrint->printFront(); break;
    case Command::PrintFrontAndBack: mPrint->printFrontAndBack(); break;
    case Command::PrintBack: mPrint->printBack(); break;
    case Command::PrintCdLabel: mPrint->printCdLabel(); break;
    case Command::Calibrate: mPrint->calibratePrinter(); break;
    case Command::ResetAll: mLayout->resetAll(); break;
    case Command::ChooseSkin: mAppearance->chooseSkin(); break;
    case Command::RemoveSkin: mAppearance->removeSkin(); break;
    case Command::BackgroundColour: mAppearance->chooseBackgroundColour(); break;
    case Command::PrinterAlignment:
        AlignmentCommands(this, mPlatform, mCommonDialog2).printerAlignment();
        break;
    case Command::Website0: mInfo->openWebsite(0); break;
    case Command::Website1: mInfo->openWebsite(1); break;
    case Command::Website2: mInfo->openWebsite(2); break;
    case Command::Website3: mInfo->openWebsite(3); break;
    case Command::HelpIndex: mInfo->ShowHtmlHelp(mHelpFile, u"home.htm"_s); break;
    case Command::About: mInfo->showAbout(); break;
    case Command::WhatsNew: mInfo->showWhatsNew(); break;
    }
}

void MainWindow::load()
{
    if (mLoaded)
        return;
    mLoaded = true;
    mHelpFile = ProgramFolder::file(u"orlenby.qch"_s);
    trace(u"helpFile"_s);
    SWBPrintEngine = new PreviewEngine(this);
    connect(SWBPrintEngine, &PreviewEngine::OnNewPage, this,
            [this](int) { SWBPrintEngine->setPageValue(1.0); });
    trace(u"createEngine"_s);
    // From here on a failing step is skipped and the next one runs.
    AppearanceCommands::loadSkin(*mUi->surface);
    trace(u"loadSkin"_s);
    mLayout->loadCurrentSettings();
    trace(u"loadCurrentSettings"_s);
    mAppearance->loadBackgroundColour();
    trace(u"loadBackgroundColour"_s);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (mShownOnce)
        return;
    mShownOnce = true;
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    mUi->cmdOpenfront->setFocus(Qt::OtherFocusReason);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mUi->surface && event->type() == QEvent::Paint) {
        mUi->surface->removeEventFilter(this);
        StartupTrace::mark("main-window-painted");
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (mEnded) {
        event->accept();
        return;
    }
    // A second request while the confirmation is open is the same request.
    if (mConfirming) {
        event->ignore();
        return;
    }
    trace(u"confirmExit"_s);
    mConfirming = true;
    const MessageBoxes::Answer answer =
        mPlatform.messages->confirm(this, u"           END PROGRAM ?"_s, u"Please Confirm "_s);
    mConfirming = false;
    if (answer != MessageBoxes::Answer::Ok) {
        trace(u"cancelled"_s);
        event->ignore();
        return;
    }
    shutDown();
    event->accept();
}

void MainWindow::shutDown()
{
    mEnded = true;
    mLayout->restoreDefaultPictures();
    trace(u"restoreDefaultPictures"_s);
    mLayout->saveCurrentSettings();
    trace(u"saveCurrentSettings"_s);
    mPrint->closeEngine();
    trace(u"closeEngine"_s);
    mInfo->closeWindows();
    trace(u"closeWindows"_s);
}
