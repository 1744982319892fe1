#pragma once

#include <QDateTime>
#include <QIcon>
#include <QWidget>
#include <functional>
#include <memory>

class QHelpEngine;
class QTabWidget;
class QTemporaryDir;
class QTextBrowser;
class QUrl;

// The program's help window: the topics of a compiled Qt help file (.qch) with its contents
// and index beside them. It has no owner, and it does not keep the program running once the
// main window has closed. A help file that is missing or damaged gives a plain notice here.
// It lives in the help module (liborlenby-help.so, with Qt Help and Qt Sql), shown through
// OrlenbyShowHelp by QtHelpViewer on the first topic shown.
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    // What the window takes from the program, which the module does not link.
    struct Setup
    {
        QIcon icon;
        // A private folder for the help engine's collection, removed with it.
        std::function<std::unique_ptr<QTemporaryDir>()> collectionFolder;
    };

    explicit HelpWindow(Setup setup, QWidget *parent = nullptr);
    ~HelpWindow() override;

    // Opens the help file (again, when it changed) and shows the topic, e.g. "home.htm".
    void showTopic(const QString &helpFile, const QString &topic);

    [[nodiscard]] QTextBrowser *browser() const;
    // The address of the topic on show; empty while a notice is shown.
    [[nodiscard]] QUrl currentTopic() const;

private:
    [[nodiscard]] bool open(const QString &helpFile);
    void closeHelpFile();
    void showNotice(const QString &text);
    void follow(const QUrl &link);

    class Browser;
    Setup mSetup;
    Browser *mBrowser;
    QTabWidget *mNavigation;
    std::unique_ptr<QTemporaryDir> mCollectionDir;
    QHelpEngine *mEngine = nullptr;
    QString mHelpFile;
    QDateTime mHelpFileTime;
    QString mNamespace;
    QString mVirtualFolder;
};

extern "C" {
// The help module's one entry: shows topic of helpFile in window (a HelpWindow the module made
// before; made, with no owner, when null), raised, and returns the window. The program holds
// it as a plain widget, so that nothing outside the module needs the HelpWindow type.
typedef QWidget *(*OrlenbyShowHelp)(QWidget *window, const HelpWindow::Setup *setup,
                                    const QString *helpFile, const QString *topic);
}
