#include "widgets/AboutWindow.h"

#include "ui_frmAbout.h"

#include "BuildInfo.h"
#include "model/common/VersionText.h"
#include "model/common/WebSites.h"
#include "platform/BuiltinPicture.h"
#include "platform/ShellOpen.h"
#include "widgets/ScreenCentre.h"
#include "widgets/Skin.h"
#include "widgets/WindowFonts.h"

#include <QUrl>

using namespace Qt::StringLiterals;

AboutWindow::AboutWindow(ShellOpen *shell, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      mUi(std::make_unique<Ui::frmAbout>()), mShell(shell)
{
    mUi->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(BuiltinPicture::windowIcon());
    setFixedSize(size());
    setSizeGripEnabled(false);
    setFont(WindowFonts::sansSerif(8.25));
    // Where no skin covers it the window shows its own colour, the one the splash uses too.
    mUi->surface->setBackgroundRole(QPalette::Midlight);
    const QFont heading = WindowFonts::sansSerif(12, true);
    mUi->lblTitle->setFont(heading);
    mUi->lblVersion->setFont(heading);
    QPalette black = mUi->lblTitle->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    mUi->lblTitle->setPalette(black);
    // Enter and Esc both end the window as Close does (Esc through the dialog's reject, which
    // closes it like its title-bar button); the other buttons take Enter only with the focus.
    for (QPushButton *b : {mUi->Command1, mUi->Command2, static_cast<QPushButton *>(mUi->Command3)})
        b->setAutoDefault(false);
    mUi->cmdOK->setDefault(true);

    connect(mUi->Command2, &QPushButton::clicked, this,
            [this] { openAddress(QString::fromLatin1(WebSites::makerAddress)); });
    connect(mUi->Command1, &QPushButton::clicked, this,
            [this] { openAddress(u"mailto:"_s + QString::fromLatin1(WebSites::supportMail)); });
    connect(mUi->Command3, &QPushButton::clicked, this, &AboutWindow::tekkyStuffRequested);
    connect(mUi->cmdOK, &QPushButton::clicked, this, &AboutWindow::close);

    ScreenCentre::place(*this);
}

AboutWindow::~AboutWindow() = default;

SkinSurface &AboutWindow::surface()
{
    return *mUi->surface;
}

void AboutWindow::load()
{
    Skin::load(*mUi->surface);
    const QString title = QString::fromLatin1(BuildInfo::applicationTitle);
    setWindowTitle(u"About "_s + title);
    mUi->lblVersion->setText(VersionText::text());
    mUi->lblTitle->setText(title);
}

void AboutWindow::openAddress(const QString &address)
{
    // Failures (no browser, no mail program) are the shell's business and are ignored.
    if (mShell)
        mShell->open(QUrl(address), this);
}
