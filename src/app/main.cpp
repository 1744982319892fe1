#include "app/Application.h"
#include "cli/AlignCommandLine.h"
#include "cli/CommandLine.h"
#include "cli/PrintCommandLine.h"
#include "cli/ProjectCommandLine.h"
#include "cli/ThumbnailCommandLine.h"
#include "cli/TracksCommandLine.h"
#include "model/common/VersionText.h"
#include "model/document/EarlierSettings.h"
#include "platform/DisplayText.h"
#include "platform/EndSignals.h"
#include "platform/InstanceLock.h"
#include "platform/LogOutput.h"
#include "platform/NativePath.h"
#include "platform/ProgramFolder.h"
#include "platform/QtPlatform.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>

// The program itself, in liborlenby-program.so: the orlenby executable (src/launcher) answers
// --version and --help without it and hands every other run here.
extern "C" Q_DECL_EXPORT int orlenby_main(int argc, char *argv[])
{
    const CommandLine cl = CommandLine::parse(CommandLine::arguments(argc, argv));
    // Before anything reads orlenby.ini: its first making takes every earlier file along.
    EarlierSettings::install();
    switch (cl.action) {
    case CommandLine::Action::Help: std::fputs(qPrintable(CommandLine::usage()), stdout); return 0;
    case CommandLine::Action::Version:
        std::printf("orlenby %s\n", qPrintable(VersionText::text().mid(8)));
        return 0;
    case CommandLine::Action::Error: return CommandLine::wrongUsage(cl.error);
    case CommandLine::Action::Print: {
        const PrintCommandLine::Parsed parsed = PrintCommandLine::parse(cl.commandArgs);
        if (parsed.help || !parsed.error.isEmpty())
            return PrintCommandLine::answerUsage(parsed);
        PrintCommandLine::prepareProcess();
        QGuiApplication app(argc, argv);
        QGuiApplication::setApplicationName(QStringLiteral("orlenby"));
        return PrintCommandLine::run(cl.folder, parsed.request);
    }
    case CommandLine::Action::Presets: {
        PrintCommandLine::prepareProcess();
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("orlenby"));
        return PrintCommandLine::listPresets(cl.folder);
    }
    case CommandLine::Action::Align: {
        const AlignCommandLine::Parsed parsed = AlignCommandLine::parse(cl.commandArgs);
        if (parsed.help || !parsed.error.isEmpty())
            return AlignCommandLine::answerUsage(parsed);
        PrintCommandLine::prepareProcess();
        QGuiApplication app(argc, argv);
        QGuiApplication::setApplicationName(QStringLiteral("orlenby"));
        return AlignCommandLine::run(cl.folder, parsed);
    }
    case CommandLine::Action::Tracks: {
        const TracksCommandLine::Parsed parsed = TracksCommandLine::parse(cl.commandArgs);
        if (parsed.help || !parsed.error.isEmpty())
            return TracksCommandLine::answerUsage(parsed);
        PrintCommandLine::prepareProcess();
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("orlenby"));
        return TracksCommandLine::run(cl.folder, parsed);
    }
    case CommandLine::Action::Project: {
        const ProjectCommandLine::Parsed parsed = ProjectCommandLine::parse(cl.commandArgs);
        if (parsed.help || !parsed.error.isEmpty())
            return ProjectCommandLine::answerUsage(parsed);
        PrintCommandLine::prepareProcess();
        QGuiApplication app(argc, argv);
        QGuiApplication::setApplicationName(QStringLiteral("orlenby"));
        return ProjectCommandLine::run(cl.folder, parsed);
    }
    case CommandLine::Action::Thumbnail: {
        const ThumbnailCommandLine::Parsed parsed = ThumbnailCommandLine::parse(cl.commandArgs);
        if (parsed.help || !parsed.error.isEmpty())
            return ThumbnailCommandLine::answerUsage(parsed);
        PrintCommandLine::prepareProcess();
        QGuiApplication app(argc, argv);
        QGuiApplication::setApplicationName(QStringLiteral("orlenby"));
        return ThumbnailCommandLine::run(parsed);
    }
    case CommandLine::Action::Run: break;
    }

    // A folder that is not there is a failure of the run, as for the commands; said before a
    // display is needed.
    if (const QString problem = CommandLine::useFolder(cl.folder); !problem.isEmpty()) {
        std::fprintf(stderr, "orlenby: %s\n", qPrintable(DisplayText::of(problem)));
        return 1;
    }
    LogOutput::install(LogOutput::Mode::Window);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orlenby"));
    // Ties the windows to the installed desktop entry, for the taskbar's icon and name.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.quorvane.orlenby"));
    QtPlatform platform;
    InstanceLock lock;
    Application application(platform.platform(), lock);
    // A desktop's log-out or a kill ends the window as its Exit would, without asking.
    EndSignals ending;
    QObject::connect(&ending, &EndSignals::received, &application, &Application::end);
    if (!cl.project.isEmpty()) {
        QString project;
        if (NativePath::qtPath(cl.project, project).ok)
            application.setProject(QFileInfo(project).absoluteFilePath());
    }
    if (!application.start())
        return 0;
    return app.exec();
}
