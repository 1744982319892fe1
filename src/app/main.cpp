#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/PrintCommandLine.h"
#include "model/VersionText.h"
#include "platform/InstanceLock.h"
#include "platform/ProgramFolder.h"
#include "platform/QtPlatform.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine cl = CommandLine::parse(arguments);
    switch (cl.action) {
    case CommandLine::Action::Help: std::fputs(qPrintable(CommandLine::usage()), stdout); return 0;
    case CommandLine::Action::Version:
        std::printf("orlenby %s\n", qPrintable(VersionText::text().mid(8)));
        return 0;
    case CommandLine::Action::Error:
        std::fprintf(stderr, "orlenby: %s\n%s", qPrintable(cl.error),
                     qPrintable(CommandLine::usage()));
        return 2;
    case CommandLine::Action::Print:
        if (!cl.folder.isEmpty())
            ProgramFolder::setPath(cl.folder);
        return PrintCommandLine::run(cl.commandArgs, argc, argv);
    case CommandLine::Action::Run: break;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orlenby"));
    // Ties the windows to the installed desktop entry, for the taskbar's icon and name.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.quorvane.orlenby"));
    if (!cl.folder.isEmpty()) {
        if (!QDir(cl.folder).exists()) {
            std::fprintf(stderr, "orlenby: no such folder: %s\n", qPrintable(cl.folder));
            return 2;
        }
        ProgramFolder::setPath(cl.folder);
    }
    QtPlatform platform;
    InstanceLock lock;
    Application application(platform.platform(), lock);
    if (!application.start())
        return 0;
    return app.exec();
}
