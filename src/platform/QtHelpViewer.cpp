#include "platform/QtHelpViewer.h"

#include "platform/BuiltinPicture.h"
#include "platform/HelpWindow.h"
#include "platform/Logging.h"
#include "platform/ProgramFolder.h"
#include "platform/ProgramModules.h"
#include "platform/ScratchFolder.h"

#include <QString>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

QtHelpViewer::QtHelpViewer() = default;

QtHelpViewer::~QtHelpViewer()
{
    delete mWindow.data();
}

QWidget *QtHelpViewer::window() const
{
    return mWindow;
}

void QtHelpViewer::showTopic(const QString &helpFile, const QString &topic)
{
    // Qt Help and Qt Sql come with the module, on the first topic shown.
    QString problem;
    static const auto show = reinterpret_cast<OrlenbyShowHelp>(
        ProgramModules::function(u"orlenby-help"_s, "orlenby_show_help", &problem));
    if (!show) {
        qCWarning(lcFiles, "no help window: %s", qPrintable(problem));
        return;
    }
    // One help window for the run; it has no owner and stays separate from the program's own
    // windows.
    const HelpWindow::Setup setup{
        BuiltinPicture::windowIcon(),
        [] { return ScratchFolder::make(ProgramFolder::path(), ScratchFolder::help); }};
    mWindow = show(mWindow.data(), &setup, &helpFile, &topic);
}
