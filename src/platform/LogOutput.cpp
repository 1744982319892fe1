#include "platform/LogOutput.h"

#include "platform/DisplayText.h"

#include <cstdio>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcQt, "orlenby.qt", QtFatalMsg)

namespace {

LogOutput::Mode &installedMode()
{
    static LogOutput::Mode mode = LogOutput::Mode::Window;
    return mode;
}

bool ownCategory(const char *category)
{
    return category && qstrncmp(category, "orlenby.", 8) == 0;
}

void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (const std::optional<QString> line = LogOutput::line(installedMode(), type, context, text)) {
        std::fprintf(stderr, "%s\n", line->toUtf8().constData());
        std::fflush(stderr);
    }
}

} // namespace

QtMessageHandler LogOutput::install(Mode mode)
{
    installedMode() = mode;
    return qInstallMessageHandler(handler);
}

std::optional<QString> LogOutput::line(Mode mode, QtMsgType type, const QMessageLogContext &context,
                                       const QString &text)
{
    const bool own = ownCategory(context.category);
    if (mode == Mode::CommandLine && type != QtFatalMsg) {
        // Qt has already let through only what the category's rules allow; the program's own
        // categories are on by default for the window and speak here only when asked to.
        static const bool rulesSet = qEnvironmentVariableIsSet("QT_LOGGING_RULES");
        if (own && !rulesSet && type != QtCriticalMsg)
            return std::nullopt;
        if (!own) {
            if (!lcQt().isEnabled(type))
                return std::nullopt;
            const QByteArray category = context.category ? context.category : "default";
            const QMessageLogContext routed(context.file, context.line, context.function,
                                            lcQt().categoryName());
            QString said = text;
            if (category != "default")
                said.prepend(QString::fromUtf8(category) + u": "_s);
            return DisplayText::of(qFormatLogMessage(type, routed, said));
        }
    }
    // Escaped whole: a pattern (QT_MESSAGE_PATTERN) may add lines of its own, a backtrace.
    return DisplayText::of(qFormatLogMessage(type, context, text));
}
