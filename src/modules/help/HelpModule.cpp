// The help module: the help window and what it links (Qt Help, Qt Sql), apart from the program
// so that its start never loads them.
#include "platform/HelpWindow.h"

extern "C" Q_DECL_EXPORT QWidget *orlenby_show_help(QWidget *shown, const HelpWindow::Setup *setup,
                                                    const QString *helpFile, const QString *topic)
{
    auto *window = qobject_cast<HelpWindow *>(shown);
    if (!window)
        window = new HelpWindow(*setup);
    window->showTopic(*helpFile, *topic);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
