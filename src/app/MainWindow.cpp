#include "app/MainWindow.h"

#include "model/page/DiscPage.h"
#include "model/page/DiscPrintRun.h"
#include "model/pictures/PictureCache.h"
#include "widgets/DiscPreviewDialog.h"

#include <QPrinter>

#include "ui_frmMain.h"

#include "BuildInfo.h"
#include "app/AccessibleNames.h"
#include "app/StartupTrace.h"
#include "commands/AlignmentCommands.h"
#include "commands/AppearanceCommands.h"
#include "commands/BookletCommands.h"
#include "commands/DesignCommands.h"
#include "commands/DiscCommands.h"
#include "commands/EditCommands.h"
#include "commands/FillCommands.h"
#include "commands/InfoCommands.h"
#include "commands/LabelCommands.h"
#include "commands/LayoutCommands.h"
#include "commands/PlacementCommands.h"
#include "commands/PrintCommands.h"
#include "commands/ProjectCommands.h"
#include "commands/TextCommands.h"
#include "commands/TrackCommands.h"
#include "model/common/LenientNumber.h"
#include "model/document/Document.h"
#include "model/document/DocumentHistory.h"
#include "model/document/LabelSettings.h"
#include "model/document/LayoutFields.h"
#include "model/page/DiscLabel.h"
#include "model/settings/PaneFiles.h"
#include "model/settings/ProgramFiles.h"
#include "model/settings/RememberedSettings.h"
#include "platform/BuiltinPicture.h"
#include "platform/DisplayText.h"
#include "platform/Logging.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "widgets/DiscSwitch.h"
#include "widgets/FocusStyle.h"
#include "widgets/PaneDropTarget.h"
#include "widgets/PreviewEngine.h"
#include "widgets/ScreenCentre.h"
#include "widgets/Skin.h"
#include "widgets/WindowFonts.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {
const QString kNotOpened = QStringLiteral("The picture was not opened.");
const QString kProjectNotOpened = QStringLiteral("The project was not opened.");
const QString kProjectNotSaved = QStringLiteral("The project was not saved.");

// The fill commands by pane (front, back, label) and by PictureFill::Mode.
constexpr int kFillModes = 3;
constexpr Command kFillCommands[PictureFill::paneCount][kFillModes] = {
    {Command::FillFrontStretch, Command::FillFrontFit, Command::FillFrontCrop},
    {Command::FillBackStretch, Command::FillBackFit, Command::FillBackCrop},
    {Command::FillLabelStretch, Command::FillLabelFit, Command::FillLabelCrop},
};
// The Text dialog by pane.
constexpr Command kTextCommands[PictureFill::paneCount] = {Command::TextFront, Command::TextBack,
                                                           Command::TextLabel};
// The design window by pane.
constexpr Command kDesignCommands[PictureFill::paneCount] = {
    Command::DesignFront, Command::DesignBack, Command::DesignLabel};
// The picture placed by hand and the colour under it, by pane, in the order the pane's menu
// offers them.
constexpr int kPlacements = 5;
constexpr Command kPlacementCommands[PictureFill::paneCount][kPlacements] = {
    {Command::TurnFront, Command::MirrorFront, Command::CentreFront, Command::ColourFront,
     Command::NoColourFront},
    {Command::TurnBack, Command::MirrorBack, Command::CentreBack, Command::ColourBack,
     Command::NoColourBack},
    {Command::TurnLabel, Command::MirrorLabel, Command::CentreLabel, Command::ColourLabel,
     Command::NoColourLabel},
};
} // namespace

MainWindow::MainWindow(const Platform &platform, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      mUi(std::make_unique<Ui::frmMain>()), mPlatform(platform)
{
    // Before the controls are made: a keyboard user sees which button has the focus.
    FocusStyle::install();
    mUi->setupUi(this);
    makeCommands();
    setWindowTitle(QString::fromLatin1(BuildInfo::applicationTitle));
    setWindowIcon(BuiltinPicture::windowIcon());
    setFont(WindowFonts::sansSerif(8.25));
    for (QWidget *w : mUi->surface->findChildren<QWidget *>())
        if (w->font().bold())
            w->setFont(WindowFonts::sansSerif(8.25, true));
    // Controls sit at fixed places on the client area; enlarging the window moves none of them.
    mUi->surface->setBackgroundRole(QPalette::Button);
    for (const LayoutField &field : LayoutFields::all())
        findChild<SpinButton *>(QString(field.spin))
            ->setBuddy(findChild<QLineEdit *>(QString(field.widget)));
    // The panes' built-in pictures are part of the window's design.
    for (int i = 0; i < PaneFiles::count; ++i)
        mLayout->panes()[std::size_t(i)]->setPicture(
            BuiltinPicture::load(PaneFiles::builtinPicture(i), PaneFiles::builtinFormat(i)));
    applyDesignColours();
    AccessibleNames::apply(*this);
    // A picture file dropped on a pane opens as the pane's open command opens a chosen file.
    for (int i = 0; i < PaneFiles::count; ++i)
        new PaneDropTarget(mLayout->panes()[std::size_t(i)], i, [this](int p, const QString &path) {
            const CommandResult opened = mLayout->putPicture(p, path);
            tell(opened, kNotOpened);
            return opened.done();
        });
    // A right click on a pane offers how its picture fills its box.
    for (int i = 0; i < PaneFiles::count; ++i) {
        PicturePane *pane = mLayout->panes()[std::size_t(i)];
        pane->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(pane, &QWidget::customContextMenuRequested, this, [this, i, pane](QPoint at) {
            if (const std::unique_ptr<QMenu> menu = paneMenu(i))
                menu->exec(pane->mapToGlobal(at));
        });
        // A double click opens the part's design; the panes had no double click before.
        connect(pane, &PicturePane::doubleClicked, this,
                [this, c = kDesignCommands[i]] { request(c); });
    }
    addMenus();
    wireCommands();
    mFill->refresh();
    mText->refresh();
    showFillChoices();
    // The label pane's menu has the album's discs first, then its shape (see paneMenu).
    addDiscEntries();
    auto *labelShape = new QAction(mUi->mnuOptions_6->text(), mUi->Image3);
    labelShape->setObjectName(u"mnuLabelPane_LabelShape"_s);
    connect(labelShape, &QAction::triggered, this, [this] { request(Command::LabelShape); });
    mUi->Image3->addAction(labelShape);
    // ... and printing its design straight on a disc.
    auto *onDisc = new QAction(mUi->mnuOptions_10->text(), mUi->Image3);
    onDisc->setObjectName(u"mnuLabelPane_PrintOnDisc"_s);
    connect(onDisc, &QAction::triggered, this, [this] { request(Command::PrintOnDisc); });
    mUi->Image3->addAction(onDisc);
    // The front pane's menu has the booklet's pages, then the booklet itself.
    addPageEntries();
    // The back pane's menu has the back cover's fold lines, as Options has.
    auto *foldLines = new QAction(u"F&old Lines"_s, mUi->Image2);
    foldLines->setObjectName(u"mnuBackPane_FoldLines"_s);
    foldLines->setCheckable(true);
    connect(foldLines, &QAction::triggered, this, [this] { request(Command::FoldLines); });
    mUi->Image2->addAction(foldLines);
    showFoldLines();
    // ... after the tray card's inside, with a switch between the card and its inside; the fold
    // lines stay the menu's last entry.
    auto *inside = new QAction(u"Tray Card &Inside"_s, mUi->Image2);
    inside->setObjectName(QString(CommandTable::find(Command::TrayInside)->menu));
    inside->setCheckable(true);
    connect(inside, &QAction::triggered, this, [this] { request(Command::TrayInside); });
    mUi->Image2->insertAction(foldLines, inside);
    mSideSwitch = new DiscSwitch(mUi->Image2, u"Side"_s, {});
    connect(mSideSwitch, &DiscSwitch::previous, this, [this] { request(Command::TrayInside); });
    connect(mSideSwitch, &DiscSwitch::next, this, [this] { request(Command::TrayInside); });
    showTrayInside();
    // The label pane, the fold-line entries and the fill entries follow the document.
    connect(mDocument.get(), &Document::changed, this, [this](Document::Part part, int index) {
        if (part == Document::Part::Label ||
            (part == Document::Part::Field && index == LayoutRecord::Offset))
            showLabelShape();
        if (part == Document::Part::Label)
            showFoldLines();
        if (part == Document::Part::Fill)
            showFillChoices();
        if (part == Document::Part::Rows || part == Document::Part::Booklet)
            showPages();
        if (part == Document::Part::Rows)
            showTrayInside();
        if (part == Document::Part::Rows) {
            showDiscs();
            // The discs' words are kept for the next start, as the Text dialog keeps words; a
            // file that cannot be written is logged, and told when the Text dialog writes it.
            (void)mDocument->saveText();
        }
    });
    mInfo->setWebsiteCaptions();
    adjustSize();
    if (StartupTrace::enabled())
        mUi->surface->installEventFilter(this);
}

MainWindow::~MainWindow() = default;

// The one place that hands the form's controls to the commands that work on them.
void MainWindow::makeCommands()
{
    const CommandContext context{*this, mPlatform, mCommonDialog1, mCommonDialog2};
    mDocument = std::make_unique<Document>();
    mHistory = std::make_unique<DocumentHistory>(*mDocument);
    LayoutCommands::Fields fields;
    for (const LayoutField &field : LayoutFields::all())
        fields[std::size_t(field.line)] = findChild<QLineEdit *>(QString(field.widget));
    mLayout = std::make_unique<LayoutCommands>(
        context, *mDocument, fields, LayoutCommands::Panes{mUi->Image1, mUi->Image2, mUi->Image3});
    mPrint = std::make_unique<PrintCommands>(
        context, *mDocument, [this] { return SWBPrintEngine; },
        [this](int pane) { return mLayout->panes()[std::size_t(pane)]->rated(); });
    // Shape10 is the outline circle around the label pane. It keeps the colour as its fill but
    // stays unfilled, so the label picture under it is never covered.
    mAppearance = std::make_unique<AppearanceCommands>(
        context, *mUi->surface,
        AppearanceCommands::Plates{{mUi->Shape1, mUi->Shape2, mUi->Shape3, mUi->Shape4, mUi->Shape5,
                                    mUi->Shape7, mUi->Shape8, mUi->Shape9, mUi->Shape10},
                                   {mUi->Shape4}});
    mFill = std::make_unique<FillCommands>(*mDocument, mLayout->panes());
    mPlacement = std::make_unique<PlacementCommands>(context, *mDocument, *mHistory);
    mLabel = std::make_unique<LabelCommands>(context, *mDocument);
    mText = std::make_unique<TextCommands>(context, *mDocument, mLayout->panes(), *mFill);
    mTracks = std::make_unique<TrackCommands>(context, *mDocument, *mLayout);
    mDiscs = std::make_unique<DiscCommands>(*mDocument, *mLayout);
    mBooklet = std::make_unique<BookletCommands>(context, *mDocument, mLayout.get());
    mTracks->setReadable([this](CoverText &text) { mText->makeReadable(text); });
    mEdit = std::make_unique<EditCommands>(context, *mDocument, *mHistory, *mLayout);
    mProject = std::make_unique<ProjectCommands>(context, *mDocument, *mHistory, *mLayout);
    mDesign = std::make_unique<DesignCommands>(context, *mDocument, *mHistory);
    // The window's words are the Text dialog's for now, opened at the part over the window.
    mDesign->setEditWords([this](CoverPart part) { editText(CoverParts::index(part)); });
    mInfo = std::make_unique<InfoCommands>(
        context, InfoCommands::WebsiteEntries{mUi->mnuWebsites_0, mUi->mnuWebsites_1,
                                              mUi->mnuWebsites_2, mUi->mnuWebsites_3});
}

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

void MainWindow::showLabelShape()
{
    const LabelSettings label = mDocument->label();
    const double diameter = mDocument->length(LayoutRecord::Offset).value_or(Length()).toMm();
    mUi->Image3->setLook(label.isDisc() ? PicturePane::Look([label, diameter](const QImage &copy) {
        return DiscLabel::paneImage(copy, diameter, label);
    })
                                        : PicturePane::Look());
}

void MainWindow::showFoldLines()
{
    // Both entries show what the document holds, whichever was used and whether it was written.
    const bool on = mDocument->label().foldLines;
    mUi->mnuOptions_7->setChecked(on);
    if (auto *entry = mUi->Image2->findChild<QAction *>(u"mnuBackPane_FoldLines"_s))
        entry->setChecked(on);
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

void MainWindow::addMenus()
{
    // Entries are named and numbered as the designed menus' are, so that wireCommands() reaches
    // them through the command table.
    const auto entry = [](QMenu *menu, const QString &name, int index, const QString &text) {
        QAction *action = menu->addAction(text);
        action->setObjectName(name + u'_' + QString::number(index));
        action->setProperty("index", index);
        return action;
    };
    auto *edit = new QMenu(u"&Edit"_s, mUi->menubar);
    edit->setObjectName(u"mnuEdit"_s);
    QAction *undo = entry(edit, u"mnuEdit"_s, 0, u"&Undo"_s);
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = entry(edit, u"mnuEdit"_s, 1, u"&Redo"_s);
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction *a : {undo, redo})
        a->setShortcutContext(Qt::WindowShortcut);
    mUi->menubar->insertMenu(mUi->mnuMain_1->menuAction(), edit);
    mEdit->setActions(undo, redo);

    auto *project = new QMenu(u"&Project"_s, mUi->menubar);
    project->setObjectName(u"mnuProject"_s);
    entry(project, u"mnuProject"_s, 0, u"&New Project"_s);
    entry(project, u"mnuProject"_s, 1, u"&Open Project..."_s);
    mRecentMenu = project->addMenu(u"Open &Recent"_s);
    mRecentMenu->setObjectName(u"mnuRecent"_s);
    project->addSeparator();
    entry(project, u"mnuProject"_s, 4, u"&Save Project"_s)->setShortcut(QKeySequence::Save);
    entry(project, u"mnuProject"_s, 5, u"Save Project &As..."_s);
    entry(project, u"mnuProject"_s, 6, u"&Pack Project..."_s);
    mUi->menubar->insertMenu(edit->menuAction(), project);
    // The recent list's last entry empties it.
    entry(mRecentMenu, u"mnuRecent"_s, 0, u"&Clear Recent Projects"_s);
    connect(mProject.get(), &ProjectCommands::recentChanged, this, &MainWindow::showRecent);
    connect(mProject.get(), &ProjectCommands::titleChanged, this, &MainWindow::showTitle);
    showRecent();
}

void MainWindow::showRecent()
{
    QAction *clear = findChild<QAction *>(u"mnuRecent_0"_s);
    for (QAction *a : mRecentMenu->actions())
        if (a != clear) {
            mRecentMenu->removeAction(a);
            a->deleteLater();
        }
    const QStringList recent = mProject->recent();
    QList<QAction *> entries;
    for (qsizetype i = 0; i < recent.size(); ++i) {
        // "&1 name.orlenby", the folder shown as the entry's tip.
        auto *a = new QAction(
            u"&%1 %2"_s.arg(
                i + 1 < 10 ? QString::number(i + 1) : u"0"_s,
                QString(DisplayText::of(QFileInfo(recent[i]).fileName())).replace(u'&', u"&&"_s)),
            mRecentMenu);
        a->setObjectName(u"recentProject"_s);
        a->setToolTip(QDir::toNativeSeparators(recent[i]));
        connect(a, &QAction::triggered, this, [this, path = recent[i]] { openProject(path); });
        entries << a;
    }
    if (!entries.isEmpty())
        entries << mRecentMenu->addSeparator();
    mRecentMenu->insertActions(clear, entries);
    clear->setEnabled(!recent.isEmpty());
}

void MainWindow::showTitle()
{
    const QString program = QString::fromLatin1(BuildInfo::applicationTitle);
    const QString project = mProject->title();
    setWindowTitle(project.isEmpty() ? program : project + u" - "_s + program);
}

void MainWindow::openProject(const QString &path)
{
    if (!mProject->settleChanges())
        return;
    tellProject(mProject->openProjectFile(path), kProjectNotOpened);
}

void MainWindow::tellProject(const CommandResult &result, const QString &what)
{
    if (result.failed()) {
        mPlatform.messages->inform(
            this,
            u"%1\n\n%2: %3"_s.arg(what, DisplayText::of(QDir::toNativeSeparators(result.file)),
                                  result.error),
            QString::fromLatin1(BuildInfo::applicationTitle), MessageBoxes::Icon::Exclamation);
        return;
    }
    if (!mProject->lastMissing().isEmpty() && result.done())
        mPlatform.messages->inform(
            this,
            u"These pictures were not found; their panes show the default pictures:\n\n%1"_s.arg(
                mProject->lastMissing()),
            QString::fromLatin1(BuildInfo::applicationTitle), MessageBoxes::Icon::Exclamation);
}

std::unique_ptr<QMenu> MainWindow::paneMenu(int pane)
{
    if (pane < 0 || pane >= PictureFill::paneCount)
        return {};
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName(u"paneMenu"_s);
    static constexpr const char *captions[kFillModes] = {"&Stretch to Box", "&Fit Inside Box",
                                                         "&Crop to Fill Box"};
    for (int m = 0; m < kFillModes; ++m) {
        QAction *choice = menu->addAction(QString::fromLatin1(captions[m]));
        choice->setCheckable(true);
        choice->setChecked(int(mFill->mode(pane)) == m);
        connect(choice, &QAction::triggered, this,
                [this, c = kFillCommands[pane][m]] { request(c); });
    }
    // The words on this pane's part.
    menu->addSeparator();
    QAction *text = menu->addAction(u"&Text..."_s);
    text->setObjectName(u"paneMenu_Text"_s);
    connect(text, &QAction::triggered, this, [this, c = kTextCommands[pane]] { request(c); });
    // How the picture lies in its box beyond its fill, and the colour under it.
    menu->addSeparator();
    static constexpr const char *placements[kPlacements][2] = {
        {"Turn &Right", "paneMenu_TurnRight"},
        {"&Mirror", "paneMenu_Mirror"},
        {"C&entre", "paneMenu_Centre"},
        {"Background Colo&ur...", "paneMenu_BackgroundColour"},
        {"No Bac&kground Colour", "paneMenu_NoBackgroundColour"}};
    const std::optional<CoverPart> part = CoverParts::fromIndex(pane);
    for (int p = 0; p < kPlacements; ++p) {
        QAction *entry = menu->addAction(QString::fromLatin1(placements[p][0]));
        entry->setObjectName(QString::fromLatin1(placements[p][1]));
        connect(entry, &QAction::triggered, this,
                [this, c = kPlacementCommands[pane][p]] { request(c); });
    }
    if (part) {
        const PartPicture &picture = mDocument->picture(*part);
        PartPicture centred = picture;
        centred.cropOffset = {};
        centred.zoom = 1.0;
        menu->findChild<QAction *>(u"paneMenu_Centre"_s)->setEnabled(picture != centred);
        menu->findChild<QAction *>(u"paneMenu_NoBackgroundColour"_s)
            ->setEnabled(mDocument->background(*part).isValid());
    }
    // The part shown large, to place its items by hand: after the designed entries and the
    // picture's placement, before what the pane offers of its own.
    menu->addSeparator();
    QAction *design = menu->addAction(u"Desi&gn..."_s);
    design->setObjectName(u"paneMenu_Design"_s);
    connect(design, &QAction::triggered, this, [this, c = kDesignCommands[pane]] { request(c); });
    // Whatever else the pane offers, such as the label's shape.
    const QList<QAction *> own = mLayout->panes()[std::size_t(pane)]->actions();
    if (!own.isEmpty()) {
        menu->addSeparator();
        menu->addActions(own);
    }
    return menu;
}

void MainWindow::chooseFill(int pane, PictureFill::Mode mode)
{
    tellOnce(mFill->setMode(pane, mode),
             u"The picture fill shows now, but the next start will not remember it."_s);
    showFillChoices();
}

void MainWindow::showFillChoices()
{
    for (int pane = 0; pane < PictureFill::paneCount; ++pane)
        for (int m = 0; m < kFillModes; ++m)
            if (auto *entry =
                    findChild<QAction *>(QString(CommandTable::find(kFillCommands[pane][m])->menu)))
                entry->setChecked(int(mFill->mode(pane)) == m);
}

void MainWindow::placePicture(int pane, int entry)
{
    CommandResult done;
    switch (entry) {
    case 0: done = mPlacement->place(pane, PicturePlacement::Change::Turn); break;
    case 1: done = mPlacement->place(pane, PicturePlacement::Change::Mirror); break;
    case 2: done = mPlacement->place(pane, PicturePlacement::Change::Centre); break;
    case 3: done = mPlacement->chooseBackground(pane); break;
    default: done = mPlacement->clearBackground(pane); break;
    }
    tellOnce(done, u"The picture shows now, but the next start will not remember it."_s);
}

void MainWindow::editText(int part)
{
    tellOnce(mText->editText(part),
             u"The words show now, but the next start will not remember them."_s);
}

void MainWindow::design(CoverPart part)
{
    tellOnce(mDesign->design(part),
             u"The design shows now, but the next start will not remember all of it."_s);
}

void MainWindow::importTracks()
{
    const TrackCommands::Imported imported = mTracks->importTracks();
    // A list of several discs: a label for each, each starting as disc 1 with "Disc N".
    (void)mDiscs->followTracks();
    tellOnce(imported.saved,
             u"The track list shows now, but the next start will not remember it."_s);
    tell(imported.cover, kNotOpened);
}

void MainWindow::addDiscEntries()
{
    const auto entry = [this](Command command, const QString &text, const QKeySequence &keys) {
        auto *action = new QAction(text, mUi->Image3);
        action->setObjectName(QString(CommandTable::find(command)->menu));
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, [this, command] { request(command); });
        return action;
    };
    auto *separator = new QAction(mUi->Image3);
    separator->setSeparator(true);
    mUi->Image3->addActions(
        {entry(Command::AddDisc, u"&Add Disc"_s, {}),
         entry(Command::RemoveDisc, u"Remove D&isc"_s, {}),
         entry(Command::NextDisc, u"&Next Disc"_s, QKeySequence(Qt::CTRL | Qt::Key_PageDown)),
         entry(Command::PreviousDisc, u"Pre&vious Disc"_s, QKeySequence(Qt::CTRL | Qt::Key_PageUp)),
         separator});
    mDiscSwitch = new DiscSwitch(mUi->Image3);
    connect(mDiscSwitch, &DiscSwitch::previous, this, [this] { request(Command::PreviousDisc); });
    connect(mDiscSwitch, &DiscSwitch::next, this, [this] { request(Command::NextDisc); });
    showDiscs();
}

void MainWindow::showDiscs()
{
    const int count = mDiscs->discs(), shown = mDiscs->shown();
    mDiscSwitch->setDiscs(shown, count);
    const auto action = [this](Command command) {
        return findChild<QAction *>(QString(CommandTable::find(command)->menu));
    };
    QAction *remove = action(Command::RemoveDisc);
    remove->setText(u"Remove D&isc %1"_s.arg(shown));
    remove->setEnabled(count > 1);
    action(Command::NextDisc)->setEnabled(shown < count);
    action(Command::PreviousDisc)->setEnabled(shown > 1);
}

void MainWindow::addPageEntries()
{
    const auto entry = [this](Command command, const QString &text) {
        auto *action = new QAction(text, mUi->Image1);
        action->setObjectName(QString(CommandTable::find(command)->menu));
        connect(action, &QAction::triggered, this, [this, command] { request(command); });
        return action;
    };
    auto *separator = new QAction(mUi->Image1);
    separator->setSeparator(true);
    auto *booklet = new QAction(u"&Booklet..."_s, mUi->Image1);
    booklet->setObjectName(u"mnuFrontPane_Booklet"_s);
    connect(booklet, &QAction::triggered, this, [this] { request(Command::Booklet); });
    // Ctrl+PgUp and Ctrl+PgDown switch the discs from anywhere in the window, so the pages
    // have no keys of their own.
    mUi->Image1->addActions({entry(Command::NextPage, u"&Next Page"_s),
                             entry(Command::PreviousPage, u"Pre&vious Page"_s), separator,
                             booklet});
    mPageSwitch = new DiscSwitch(mUi->Image1, u"Page"_s, {});
    connect(mPageSwitch, &DiscSwitch::previous, this, [this] { request(Command::PreviousPage); });
    connect(mPageSwitch, &DiscSwitch::next, this, [this] { request(Command::NextPage); });
    showPages();
}

void MainWindow::showPages()
{
    if (!mPageSwitch)
        return;
    const int count = mBooklet->pages(), shown = mBooklet->shownPage();
    mPageSwitch->setDiscs(shown, count);
    const auto action = [this](Command command) {
        return findChild<QAction *>(QString(CommandTable::find(command)->menu));
    };
    // A single leaf has no pages to switch: the menu is as before but for the booklet.
    for (const Command c : {Command::NextPage, Command::PreviousPage})
        action(c)->setVisible(count > 1);
    action(Command::NextPage)->setEnabled(shown < count);
    action(Command::PreviousPage)->setEnabled(shown > 1);
}

void MainWindow::showTrayInside()
{
    if (!mSideSwitch)
        return;
    const bool inside = mDocument->shown(CoverPart::Back) != 1;
    mSideSwitch->setDiscs(inside ? 2 : 1, mDocument->numbers(CoverPart::Back).size() > 1 ? 2 : 1);
    findChild<QAction *>(QString(CommandTable::find(Command::TrayInside)->menu))
        ->setChecked(inside);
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
    // What a command changes is one step of undo, named here when it changes several things.
    std::optional<DocumentHistory::Step> step;
    switch (command) {
    case Command::LoadSettings: step.emplace(mHistory->step(u"Load Settings"_s)); break;
    case Command::ResetAll: step.emplace(mHistory->step(u"Reset All"_s)); break;
    case Command::LayoutPresets: step.emplace(mHistory->step(u"Preset"_s)); break;
    case Command::LabelShape: step.emplace(mHistory->step(u"Label Shape"_s)); break;
    case Command::FoldLines: step.emplace(mHistory->step(u"Fold Lines"_s)); break;
    case Command::TextFront:
    case Command::TextBack:
    case Command::TextLabel: step.emplace(mHistory->step(u"Text"_s)); break;
    case Command::ImportTracks: step.emplace(mHistory->step(u"Import Track List"_s)); break;
    case Command::AddDisc: step.emplace(mHistory->step(u"Add Disc"_s)); break;
    case Command::Booklet: step.emplace(mHistory->step(u"Booklet"_s)); break;
    case Command::RemoveDisc:
        step.emplace(mHistory->step(u"Remove Disc %1"_s.arg(mDiscs->shown())));
        break;
    case Command::NextDisc:
    case Command::PreviousDisc: step.emplace(mHistory->step(u"Show Disc"_s)); break;
    case Command::NextPage:
    case Command::PreviousPage: step.emplace(mHistory->step(u"Show Page"_s)); break;
    case Command::TrayInside: step.emplace(mHistory->step(u"Tray Card Inside"_s)); break;
    default: break;
    }
    switch (command) {
    case Command::OpenFront: tell(mLayout->openFront(), kNotOpened); break;
    case Command::OpenBack: tell(mLayout->openBack(), kNotOpened); break;
    case Command::OpenLabel: tell(mLayout->openLabel(), kNotOpened); break;
    case Command::LoadSettings: mLayout->loadSettings(); break;
    case Command::SaveSettings:
        tell(mLayout->saveSettings(), u"The layout was not saved."_s);
        break;
    case Command::PrinterSetup: mPrint->printerSetup(); break;
    case Command::Exit: close(); break;
    case Command::PrintFront: mPrint->printFront(); break;
    case Command::PrintFrontAndBack: mPrint->printFrontAndBack(); break;
    case Command::PrintBack: mPrint->printBack(); break;
    case Command::PrintCdLabel: mPrint->printCdLabel(); break;
    case Command::Calibrate: mPrint->calibratePrinter(); break;
    case Command::ResetAll: mLayout->resetAll(); break;
    case Command::ChooseSkin:
        tell(mAppearance->chooseSkin(),
             u"The skin shows now, but the next start will not remember it."_s);
        break;
    case Command::RemoveSkin:
        tell(mAppearance->removeSkin(),
             u"The skin is gone for now, but the next start will show it again."_s);
        break;
    case Command::BackgroundColour:
        tell(mAppearance->chooseBackgroundColour(),
             u"The colour shows now, but the next start will not remember it."_s);
        break;
    case Command::PrinterAlignment:
        AlignmentCommands(this, mPlatform, mCommonDialog2).printerAlignment();
        break;
    case Command::FillFrontStretch:
    case Command::FillFrontFit:
    case Command::FillFrontCrop:
    case Command::FillBackStretch:
    case Command::FillBackFit:
    case Command::FillBackCrop:
    case Command::FillLabelStretch:
    case Command::FillLabelFit:
    case Command::FillLabelCrop:
        for (int pane = 0; pane < PictureFill::paneCount; ++pane)
            for (int m = 0; m < kFillModes; ++m)
                if (kFillCommands[pane][m] == command)
                    chooseFill(pane, PictureFill::Mode(m));
        break;
    case Command::LayoutPresets:
        tellOnce(
            mLabel->layoutPresets(),
            u"The preset is in the fields, but its label settings or fine positions were not kept."_s);
        break;
    case Command::LabelShape:
        tellOnce(mLabel->labelShape(), u"The label shape was not saved."_s);
        break;
    case Command::FoldLines:
        tellOnce(mLabel->setFoldLines(!mDocument->label().foldLines),
                 u"The fold lines were not changed."_s);
        showFoldLines();
        break;
    case Command::TextFront: editText(0); break;
    case Command::TextBack: editText(1); break;
    case Command::TextLabel: editText(2); break;
    case Command::ImportTracks: importTracks(); break;
    case Command::Website0: mInfo->openWebsite(0); break;
    case Command::Website1: mInfo->openWebsite(1); break;
    case Command::Website2: mInfo->openWebsite(2); break;
    case Command::Website3: mInfo->openWebsite(3); break;
    case Command::HelpIndex: mInfo->ShowHtmlHelp(mHelpFile, u"home.htm"_s); break;
    case Command::About: mInfo->showAbout(); break;
    case Command::WhatsNew: mInfo->showWhatsNew(); break;
    case Command::Undo: tell(mEdit->undo(), u"Undo could not put everything back."_s); break;
    case Command::Redo: tell(mEdit->redo(), u"Redo could not put everything back."_s); break;
    case Command::NewProject: tellProject(mProject->newProject(), kProjectNotSaved); break;
    case Command::OpenProject: tellProject(mProject->openProject(), kProjectNotOpened); break;
    case Command::SaveProject: tellProject(mProject->saveProject(), kProjectNotSaved); break;
    case Command::SaveProjectAs: tellProject(mProject->saveProjectAs(), kProjectNotSaved); break;
    case Command::PackProject: tellProject(mProject->packProject(), kProjectNotSaved); break;
    case Command::ClearRecentProjects: mProject->clearRecent(); break;
    case Command::PrintOnDisc: printOnDisc(); break;
    case Command::Design: design(mDesign->lastPart()); break;
    case Command::DesignFront: design(CoverPart::Front); break;
    case Command::DesignBack: design(CoverPart::Back); break;
    case Command::DesignLabel: design(CoverPart::Label); break;
    case Command::Booklet:
        tellOnce(mBooklet->chooseBooklet(), u"The booklet's settings were not saved."_s);
        break;
    // A disc refused (past the first or last, the last one kept) is no fault.
    case Command::AddDisc: tell(mDiscs->addDisc(), kNotOpened); break;
    case Command::RemoveDisc: tell(mDiscs->removeDisc(), kNotOpened); break;
    case Command::NextDisc: tell(mDiscs->nextDisc(), kNotOpened); break;
    case Command::PreviousDisc: tell(mDiscs->previousDisc(), kNotOpened); break;
    case Command::NextPage: tell(mBooklet->nextPage(), kNotOpened); break;
    case Command::PreviousPage: tell(mBooklet->previousPage(), kNotOpened); break;
    case Command::TrayInside:
        tell(mBooklet->showTrayInside(mDocument->shown(CoverPart::Back) == 1), kNotOpened);
        showTrayInside();
        break;
    case Command::TurnFront:
    case Command::TurnBack:
    case Command::TurnLabel:
    case Command::MirrorFront:
    case Command::MirrorBack:
    case Command::MirrorLabel:
    case Command::CentreFront:
    case Command::CentreBack:
    case Command::CentreLabel:
    case Command::ColourFront:
    case Command::ColourBack:
    case Command::ColourLabel:
    case Command::NoColourFront:
    case Command::NoColourBack:
    case Command::NoColourLabel:
        for (int pane = 0; pane < PictureFill::paneCount; ++pane)
            for (int p = 0; p < kPlacements; ++p)
                if (kPlacementCommands[pane][p] == command)
                    placePicture(pane, p);
        break;
    }
}

void MainWindow::load()
{
    if (mLoaded)
        return;
    mLoaded = true;
    mHelpFile = ProgramFiles::path(ProgramFiles::File::Help);
    trace(u"helpFile"_s);
    SWBPrintEngine = new PreviewEngine(this);
    connect(SWBPrintEngine, &PreviewEngine::OnNewPage, this,
            [this](int) { SWBPrintEngine->setPageValue(1.0); });
    trace(u"createEngine"_s);
    RememberedSettings::load(mCommonDialog2, mCommonDialog1);
    // From here on a failing step is skipped and the next one runs.
    Skin::load(*mUi->surface);
    trace(u"loadSkin"_s);
    mLayout->loadCurrentSettings();
    trace(u"loadCurrentSettings"_s);
    mFill->load();
    mText->refresh();
    showFillChoices();
    showLabelShape();
    showFoldLines();
    mAppearance->loadBackgroundColour();
    trace(u"loadBackgroundColour"_s);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (mShownOnce)
        return;
    mShownOnce = true;
    ScreenCentre::place(*this);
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
    // A project with unsaved changes asks about them instead of the designed question.
    const bool unsaved = mProject->hasUnsavedChanges();
    const bool go =
        unsaved ? mProject->settleChanges()
                : mPlatform.messages->confirm(this, u"           END PROGRAM ?"_s,
                                              u"Please Confirm "_s) == MessageBoxes::Answer::Ok;
    mConfirming = false;
    // Ended while it asked (a signal to end): already shut down.
    if (mEnded) {
        event->accept();
        return;
    }
    if (!go) {
        trace(u"cancelled"_s);
        event->ignore();
        return;
    }
    if (!shutDown()) {
        event->ignore();
        return;
    }
    event->accept();
}

void MainWindow::printOnDisc()
{
    // The printer chosen in Printer Setup, else the default one; the ring as orlenby.ini keeps it.
    const QString printer =
        mCommonDialog2.printer ? mCommonDialog2.printer->printerName() : QString();
    PrintPlan::Request planned;
    planned.job = PrintPlan::Job::CdLabel;
    planned.fields = mDocument->printFields();
    planned.pictures = PrintJobs::Pictures::workingCopies(mDocument->fill());
    planned.pictures.placeAs(mDocument->content());
    planned.label = mDocument->label();
    planned.text = mDocument->coverText();
    bool noTray = false;
    DiscPrintRun::Target target;
    PageDescription page;
    QString problem = DiscPrintRun::prepareDocument(printer, planned, target, page, &noTray);
    if (problem.isEmpty()) {
        PictureCache cache;
        const QString what =
            u"On printer %1, tray %2: a ring %3 to %4 mm across, ink stopping %5 mm inside it."_s
                .arg(DisplayText::of(target.printer), DisplayText::of(target.offered.tray),
                     QString::number(target.disc.inner),
                     QString::number(target.disc.outerDiameter()),
                     QString::number(target.disc.margin));
        DiscPreviewDialog preview(
            DiscPage::preview(page, target.disc, target.sideMillimetres(), cache), what, this);
        if (!mDiscShow(preview))
            return;
        problem = DiscPrintRun::sendPage(target, page);
        if (problem.isEmpty())
            return;
    }
    const QString title = QString::fromLatin1(BuildInfo::applicationTitle);
    if (!noTray) {
        mPlatform.messages->inform(this, DisplayText::of(problem), title,
                                   MessageBoxes::Icon::Exclamation);
        return;
    }
    // Nothing was sent: the label sheet is offered instead.
    QString sentence = problem.section(u';', 0, 0);
    sentence[0] = sentence[0].toUpper();
    if (mPlatform.messages->confirm(this,
                                    DisplayText::of(sentence) +
                                        u".\n\nPrint the CD label on a label sheet instead?"_s,
                                    title) == MessageBoxes::Answer::Ok)
        request(Command::PrintCdLabel);
}

void MainWindow::tell(const CommandResult &result, const QString &what)
{
    if (!result.failed())
        return;
    mPlatform.messages->inform(
        this,
        u"%1\n\n%2 could not be written: %3"_s.arg(
            what, DisplayText::of(QDir::toNativeSeparators(result.file)), result.error),
        QString::fromLatin1(BuildInfo::applicationTitle), MessageBoxes::Icon::Exclamation);
}

void MainWindow::tellOnce(const CommandResult &result, const QString &what)
{
    if (!result.failed())
        return;
    if (mToldFiles.contains(result.file)) {
        qCWarning(lcFiles).noquote() << DisplayText::of(result.file)
                                     << "could not be written, not told again:" << result.error;
        return;
    }
    mToldFiles.insert(result.file);
    tell(result, what);
}

void MainWindow::endUnasked()
{
    if (mEnded)
        return;
    trace(u"endUnasked"_s);
    (void)shutDown(false);
    close();
}

bool MainWindow::shutDown(bool ask)
{
    const CommandResult pictures = mLayout->restoreDefaultPictures();
    trace(u"restoreDefaultPictures"_s);
    const CommandResult layout = mLayout->saveCurrentSettings();
    trace(u"saveCurrentSettings"_s);
    // What the user set up would be lost without a word: say so, and let them stay to save it
    // elsewhere.
    if (const CommandResult &lost = layout.failed() ? layout : pictures; lost.failed() && !ask) {
        qCWarning(lcFiles).noquote()
            << DisplayText::of(lost.file) << "could not be written at the end:" << lost.error;
    } else if (lost.failed()) {
        trace(u"cannotKeep"_s);
        mConfirming = true;
        const MessageBoxes::Answer answer = mPlatform.messages->confirm(
            this,
            u"%1 could not be written: %2\n\nThe next start will not find what it should "
            "hold. Press OK to end the program anyway, or Cancel to stay and save the layout "
            "elsewhere with Save Settings."_s.arg(
                DisplayText::of(QDir::toNativeSeparators(lost.file)), lost.error),
            QString::fromLatin1(BuildInfo::applicationTitle));
        mConfirming = false;
        if (answer != MessageBoxes::Answer::Ok) {
            trace(u"stayOpen"_s);
            return false;
        }
    }
    mEnded = true;
    mPrint->closeEngine();
    trace(u"closeEngine"_s);
    mInfo->closeWindows();
    trace(u"closeWindows"_s);
    return true;
}
