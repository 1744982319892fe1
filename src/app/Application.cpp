#include "app/Application.h"

#include "BuildInfo.h"
#include "app/MainWindow.h"
#include "app/SplashWindow.h"
#include "model/settings/ProgramFiles.h"
#include "platform/InstanceGuard.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/ScratchFolder.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

Application::Application(const Platform &platform, InstanceGuard &guard)
    : mPlatform(platform), mGuard(guard)
{}

Application::~Application()
{
    delete mSplash;
    delete mMain;
}

void Application::end()
{
    if (mMain)
        mMain->endUnasked();
    // Destroying the windows after the loop removes their scratch.
    QCoreApplication::exit(0);
}

SplashWindow *Application::splash() const
{
    return mSplash;
}

MainWindow *Application::mainWindow() const
{
    return mMain;
}

bool Application::start()
{
    if (!mGuard.acquire(ProgramFolder::path())) {
        mPlatform.messages->inform(nullptr, u"This program is already running!"_s,
                                   QString::fromLatin1(BuildInfo::applicationTitle),
                                   MessageBoxes::Icon::Exclamation);
        return false;
    }
    // What a killed write left in the folder. Only files untouched for minutes go, so a
    // command-line run writing there now keeps its own.
    (void)ProgramFiles::removeStaleTemporaries();
    // The scratch of a window that was killed: undo's pictures, a packed project's.
    (void)ScratchFolder::removeLeftovers(ProgramFolder::path());
    mSplash = new SplashWindow;
    mSplash->setAttribute(Qt::WA_DeleteOnClose);
    connect(mSplash, &SplashWindow::finished, this, &Application::showMainWindow);
    mSplash->load();
    mSplash->show();
    mSplash->activateWindow();
    mSplash->setFocus();
    return true;
}

void Application::showMainWindow()
{
    mMain = new MainWindow(mPlatform);
    mMain->setAttribute(Qt::WA_DeleteOnClose);
    mMain->load();
    mMain->show();
    if (mSplash)
        mSplash->close();
    if (!mProject.isEmpty())
        mMain->openProject(mProject);
    Q_EMIT mainWindowShown();
}
