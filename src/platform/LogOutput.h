#pragma once

#include <QLoggingCategory>
#include <QString>

#include <optional>

// Where log lines go. Every line the program or Qt logs is written to standard error on one
// line, its text passed through DisplayText: a file name with a NUL byte, a newline or a
// terminal escape in it neither cuts the line nor reaches the terminal raw. During a
// command-line run standard error holds only the one line that says what went wrong: the
// program's own categories speak when QT_LOGGING_RULES is set, and Qt's own messages (an image
// reader's or the PDF writer's complaints) go to the category orlenby.qt, off unless
// QT_LOGGING_RULES turns it on.
// orlenby.qt: Qt's own messages during a command-line run, off unless QT_LOGGING_RULES turns
// it on ("orlenby.qt.warning=true").
Q_DECLARE_LOGGING_CATEGORY(lcQt)

class LogOutput
{
public:
    enum class Mode { Window, CommandLine };

    // Returns the handler it replaces.
    static QtMessageHandler install(Mode mode);
    // The line a message becomes, without its newline; nothing when it is not to be shown.
    [[nodiscard]] static std::optional<QString>
    line(Mode mode, QtMsgType type, const QMessageLogContext &context, const QString &text);
};
