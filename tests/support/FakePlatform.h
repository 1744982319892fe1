#pragma once

#include "platform/ColourDialog.h"
#include "platform/FileDialogs.h"
#include "platform/HelpViewer.h"
#include "platform/MessageBoxes.h"
#include "platform/Platform.h"
#include "platform/PrinterDialogs.h"
#include "platform/ShellOpen.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

// Scripted doubles of every platform seam. Each answers from a queue (cancel when empty) and
// records what it was asked.
class FakeMessageBoxes : public MessageBoxes
{
public:
    struct Shown
    {
        QString text, title;
        bool confirm;
        Icon icon;
    };
    QList<Answer> answers;
    // For askToSave: Cancel when empty.
    QList<SaveAnswer> saveAnswers;
    QList<Shown> shown;

    void inform(QWidget *, const QString &text, const QString &title, Icon icon) override;
    Answer confirm(QWidget *, const QString &text, const QString &title) override;
    SaveAnswer askToSave(QWidget *, const QString &text, const QString &title) override;
};

class FakeFileDialogs : public FileDialogs
{
public:
    struct Shown
    {
        bool save;
        FileDialogState state; // as the command set it up, before the answer
        bool folder = false;
    };
    // A file name answers OK with that name; std::nullopt answers Cancel.
    QList<std::optional<QString>> answers;
    QList<Shown> shown;

    [[nodiscard]] bool showOpen(FileDialogState &state, QWidget *) override;
    [[nodiscard]] bool showSave(FileDialogState &state, QWidget *) override;
    [[nodiscard]] bool showFolder(FileDialogState &state, QWidget *) override;

private:
    [[nodiscard]] bool answer(FileDialogState &state, bool save, bool folder = false);
};

class FakeColourDialog : public ColourDialog
{
public:
    QList<std::optional<QColor>> answers;
    int shown = 0;
    [[nodiscard]] std::optional<QColor> choose(QWidget *) override;
};

class FakePrinterDialogs : public PrinterDialogs
{
public:
    struct Shown
    {
        int flags;
        bool cancelError;
    };
    // true answers OK (after running onAccept on the state, if set), false answers Cancel.
    QList<bool> answers;
    std::function<void(PrinterDialogState &)> onAccept;
    QList<Shown> shown;
    [[nodiscard]] bool showPrinter(PrinterDialogState &state, QWidget *) override;
};

class FakeShellOpen : public ShellOpen
{
public:
    QList<QUrl> opened;
    void open(const QUrl &address, QWidget *) override { opened << address; }
};

class FakeHelpViewer : public HelpViewer
{
public:
    QStringList shown; // "file#topic"
    void showTopic(const QString &helpFile, const QString &topic) override
    {
        shown << helpFile + u'#' + topic;
    }
};

struct FakePlatform
{
    FakeMessageBoxes messages;
    FakeFileDialogs files;
    FakeColourDialog colours;
    FakePrinterDialogs printers;
    FakeShellOpen shell;
    FakeHelpViewer help;

    [[nodiscard]] Platform platform()
    {
        return {&messages, &files, &colours, &printers, &shell, &help};
    }
};
