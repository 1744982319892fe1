#pragma once

#include "platform/Platform.h"

#include <QObject>
#include <QPointer>

class InstanceGuard;
class MainWindow;
class SplashWindow;

// The program's life from start to the main window: the single-instance rule, the splash,
// and the main window's load and show.
class Application : public QObject
{
    Q_OBJECT

public:
    Application(const Platform &platform, InstanceGuard &guard);
    ~Application() override;

    // False when another instance runs; the notice has then been shown and nothing else done.
    [[nodiscard]] bool start();
    // The project the window opens once it is shown, as the command line named it.
    void setProject(const QString &path) { mProject = path; }
    // The program is told to end (SIGTERM, SIGINT): the main window ends as a confirmed exit
    // that saves nothing, and every event loop, a question's too, is left.
    void end();
    [[nodiscard]] SplashWindow *splash() const;
    [[nodiscard]] MainWindow *mainWindow() const;

Q_SIGNALS:
    void mainWindowShown();

private:
    void showMainWindow();

    Platform mPlatform;
    InstanceGuard &mGuard;
    QPointer<SplashWindow> mSplash;
    QPointer<MainWindow> mMain;
    QString mProject;
};
