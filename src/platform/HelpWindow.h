#pragma once

#include <QDateTime>
#include <QWidget>
#include <memory>

class QHelpEngine;
class QTabWidget;
class QTemporaryDir;
class QTextBrowser;
class QUrl;

// The program's help window: the topics of a compiled Qt help file (.qch) with its contents
// and index beside them. It has no owner, and it does not keep the program running once the
// main window has closed. A help file that is missing or damaged gives a plain notice here.
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    explicit HelpWindow(QWidget *parent = nullptr);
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
    Browser *mBrowser;
    QTabWidget *mNavigation;
    std::unique_ptr<QTemporaryDir> mCollectionDir;
    QHelpEngine *mEngine = nullptr;
    QString mHelpFile;
    QDateTime mHelpFileTime;
    QString mNamespace;
    QString mVirtualFolder;
};
