#include "platform/QtHelpViewer.h"

#include "platform/HelpWindow.h"

#include <QString>

QtHelpViewer::QtHelpViewer() = default;

QtHelpViewer::~QtHelpViewer()
{
    delete mWindow.data();
}

HelpWindow *QtHelpViewer::window() const
{
    return mWindow;
}

void QtHelpViewer::showTopic(const QString &helpFile, const QString &topic)
{
    // One help window for the run; it has no owner and stays separate from the program's own
    // windows.
    if (!mWindow)
        mWindow = new HelpWindow;
    mWindow->showTopic(helpFile, topic);
    mWindow->show();
    mWindow->raise();
    mWindow->activateWindow();
}
