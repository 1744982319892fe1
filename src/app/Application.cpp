#include "app/Application.h"

#include "BuildInfo.h"
#include "app/MainWindow.h"
#include "app/SplashWindow.h"
#include "model/pictures/KeptPictures.h"
#include "model/settings/ProgramFiles.h"
#include "platform/InstanceGuard.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"

using namespace Qt::StringLiterals;

Application::Application(const Platform &platform, InstanceGuard &guard)
    : mPlatform(platform), mGuard(guard)
{}

Application::~Application()
{
    delete mSplash;
    delete mMain;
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
    (void)KeptPictures::removeLeftovers(ProgramFolder::path());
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
