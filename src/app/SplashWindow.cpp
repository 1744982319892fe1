#include "app/SplashWindow.h"

#include "ui_frmSplash.h"

#include "BuildInfo.h"
#include "app/StartupTrace.h"
#include "model/common/VersionText.h"
#include "platform/BuiltinPicture.h"
#include "widgets/ScreenCentre.h"
#include "widgets/Skin.h"
#include "widgets/WindowFonts.h"

#include <QKeyEvent>
#include <QTimer>

SplashWindow::SplashWindow(QWidget *parent)
    : SkinSurface(parent), mUi(std::make_unique<Ui::frmSplash>()), mTimer(new QTimer(this))
{
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    mUi->setupUi(this);
    setFixedSize(size());
    setBackgroundRole(QPalette::Midlight);
    mUi->lblProductName->setFont(WindowFonts::arial(18, true, true));
    mUi->lblVersion->setFont(WindowFonts::sansSerif(13.5));
    mUi->imgLogo->setPixmap(QPixmap::fromImage(BuiltinPicture::icon()));
    mUi->lblProductName->adjustSize();
    // The labels and the logo do not react to clicks; only the window's own surface does.
    for (QWidget *w :
         {static_cast<QWidget *>(mUi->lblProductName), static_cast<QWidget *>(mUi->lblVersion),
          static_cast<QWidget *>(mUi->imgLogo)})
        w->installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
    mTimer->setSingleShot(true);
    connect(mTimer, &QTimer::timeout, this, [this] { finish("splash-closed-by-timer"); });
    ScreenCentre::place(*this, ScreenCentre::Area::Whole);
}

SplashWindow::~SplashWindow() = default;

void SplashWindow::load()
{
    Skin::load(*this);
    mUi->lblVersion->setText(VersionText::text());
    mUi->lblProductName->setText(QString::fromLatin1(BuildInfo::applicationTitle));
    mUi->lblProductName->adjustSize();
    mTimer->start(3000);
}

void SplashWindow::finish(const char *cause)
{
    if (mFinished)
        return;
    mFinished = true;
    mTimer->stop();
    StartupTrace::mark(cause);
    Q_EMIT finished();
}

void SplashWindow::paintEvent(QPaintEvent *event)
{
    SkinSurface::paintEvent(event);
    if (!mPainted) {
        mPainted = true;
        // Marked once the whole window (its labels too) is painted and handed to the screen:
        // that happens before the event loop takes the next event.
        if (StartupTrace::enabled())
            QMetaObject::invokeMethod(
                this, [] { StartupTrace::mark("splash-painted"); }, Qt::QueuedConnection);
    }
}

void SplashWindow::mousePressEvent(QMouseEvent *)
{
    finish("splash-closed-by-click");
}

void SplashWindow::keyPressEvent(QKeyEvent *event)
{
    // Keys that produce a character: letters, digits, space, Enter, Escape, Backspace.
    // Function keys, arrows and modifiers alone produce none.
    if (!event->text().isEmpty())
        finish("splash-closed-by-key");
}

bool SplashWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        return true;
    return SkinSurface::eventFilter(watched, event);
}
