/*
 * Builds an information window of fixed size from a form and fills its labels with texts and build
 * details. The constructor does the work: it loads the form, sets the texts, connects the close
 * button and moves the window to its place on the primary screen.
 */
#include "widgets/TeckWindow.h"

#include "ui_frmTeck.h"

#include "BuildInfo.h"
#include "platform/BuiltinPicture.h"
#include "widgets/WindowFonts.h"

#include <QGuiApplication>
#include <QScreen>

using namespace Qt::StringLiterals;

// A twip is a twentieth of a point, so at 96 pixels per inch 15 of them make a pixel: 4830 / 15 =
// 322 and 3000 / 15 = 200.
TeckWindow::TeckWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      mUi(std::make_unique<Ui::frmTeck>())
{
    mUi->setupUi(this);
    // Closing deletes the window, so it has to be made with new, and a pointer to it must not be
    // used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(BuiltinPicture::windowIcon());
    // Fixes the size the window has once setupUi() has run, so it must come after it.
    setFixedSize(size());
    setFont(WindowFonts::sansSerif(8.25));
    mUi->Picture1->setPixmap(BuiltinPicture::windowIcon().pixmap(32, 32));

    mUi->Label1->setText(u"Built with Qt %1 and the %2 C++ compiler."_s.arg(
        QString::fromLatin1(BuildInfo::qtVersion),
        QString::fromLatin1(BuildInfo::compilerVersion)));
    mUi->Label2->setText(
        u"Orlenby exists because the other cover programs either do not let you fine-tune where "
        u"a cover or label lands on the page, or make it very complicated."_s);
    mUi->Label3->setText(
        u"It is made of Qt's standard windows, controls and dialogs, so it runs on most Linux "
        u"desktops. Print preview comes from Qt's own print support, which draws the preview with "
        u"the same code that prints the page, so the preview shows exactly what will print, and "
        u"it needs no extra library."_s);
    mUi->Label6->setText(settingsFilesText());
    mUi->Label4->setText(u"Tested on Debian 12 (bookworm) with X11. Please report any faults or "
                         u"problems with the E-Mail link in the About window."_s);
    connect(mUi->cmdClose, &QPushButton::clicked, this, &TeckWindow::close);

    // It opens at a fixed place from the screen's top-left corner: 4830, 3000 twips.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().topLeft() + QPoint(322, 200));
}

// Defined here, where Ui::frmTeck is a complete type, as unique_ptr needs for deleting it.
TeckWindow::~TeckWindow() = default;

QString TeckWindow::settingsFilesText()
{
    return u"Settings files used by orlenby are "_s +
           u"\"skin.ini\", (stores background image). "_s +
           u"\"col.ini\", (stores background colour), "_s +
           u"\"currentconfig.ini\",(stores current label x/y coordinates), you should not delete "
           u"any of these files"_s;
}
