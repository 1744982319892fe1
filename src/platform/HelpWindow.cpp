/*
 * Shows the pages of a Qt help file in a text browser beside contents and index tabs. showTopic()
 * has open() load the file, builds a qthelp URL from the namespace and folder found there and
 * gives it to the browser, which fetches its data through the engine. Clicks in the page, the
 * contents and the index all go through follow(). The engine, tabs and collection folder belong to
 * one opened help file; closeHelpFile() drops them before another is loaded.
 */
#include "platform/HelpWindow.h"

#include "BuildInfo.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>

using namespace Qt::StringLiterals;

// Reads the help's own pages and pictures straight from the help file.
class HelpWindow::Browser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;
    // Borrowed from the window, null while no help file is open.
    QHelpEngine *engine = nullptr;

    QVariant loadResource(int type, const QUrl &name) override
    {
        if (name.scheme() == "qthelp"_L1)
            return engine ? QVariant(engine->fileData(name)) : QVariant();
        return QTextBrowser::loadResource(type, name);
    }
};

HelpWindow::HelpWindow(Setup setup, QWidget *parent)
    : QWidget(parent, Qt::Window), mSetup(std::move(setup)), mBrowser(new Browser),
      mNavigation(new QTabWidget)
{
    // Help left open does not keep the program running once its other windows are closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QString::fromLatin1(BuildInfo::applicationTitle) + u" Help"_s);
    setWindowIcon(mSetup.icon);
    auto *splitter = new QSplitter;
    splitter->addWidget(mNavigation);
    splitter->addWidget(mBrowser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 560});
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    mBrowser->setObjectName(u"helpBrowser"_s);
    // The browser must not follow links itself, or web links would never reach follow().
    mBrowser->setOpenLinks(false);
    connect(mBrowser, &QTextBrowser::anchorClicked, this, &HelpWindow::follow);
    resize(780, 560);
}

HelpWindow::~HelpWindow()
{
    // As a child object the engine would outlive the members, mCollectionDir among them; closing
    // here deletes it while its folder still exists.
    closeHelpFile();
}

QTextBrowser *HelpWindow::browser() const
{
    return mBrowser;
}

QUrl HelpWindow::currentTopic() const
{
    return mBrowser->source();
}

void HelpWindow::closeHelpFile()
{
    mNavigation->clear();
    mBrowser->engine = nullptr;
    delete mEngine;
    mEngine = nullptr;
    mCollectionDir.reset();
    mNamespace.clear();
}

bool HelpWindow::open(const QString &helpFile)
{
    const QFileInfo info(helpFile);
    // The time is compared too, so a help file replaced under the same name is loaded again. After
    // a failed attempt mEngine is null and the next call retries.
    if (mEngine && helpFile == mHelpFile && info.exists() && info.lastModified() == mHelpFileTime)
        return true;
    closeHelpFile();
    mHelpFile = helpFile;
    mHelpFileTime = info.lastModified();
    if (!info.isFile())
        return false;
    const QString ns = QHelpEngineCore::namespaceName(helpFile);
    if (ns.isEmpty())
        return false;
    // The engine wants a collection to register the help file in; a private one per window
    // leaves nothing behind, and one a killed window left goes at the next start.
    mCollectionDir = mSetup.collectionFolder ? mSetup.collectionFolder() : nullptr;
    // Without a usable folder from the setup, one in the system's temporary folder serves.
    if (!mCollectionDir || !mCollectionDir->isValid())
        mCollectionDir = std::make_unique<QTemporaryDir>();
    if (!mCollectionDir->isValid())
        return false;
    mEngine = new QHelpEngine(mCollectionDir->filePath(u"orlenby.qhc"_s), this);
    // Registering the help file writes to the collection.
    mEngine->setReadOnly(false);
    mEngine->setUsesFilterEngine(true);
    if (!mEngine->setupData() || !mEngine->registerDocumentation(helpFile)) {
        closeHelpFile();
        return false;
    }
    mNamespace = ns;
    // The folder the topics live in, taken from the start of the file list.
    const QList<QUrl> files = mEngine->files(ns, QString(), u"htm"_s);
    // A first file with the path /doc/index.htm gives "doc", so showTopic() asks for the topic
    // start.htm as /doc/start.htm.
    mVirtualFolder.clear();
    for (const QUrl &file : files) {
        const QStringList parts = file.path().split(u'/', Qt::SkipEmptyParts);
        if (!parts.isEmpty()) {
            mVirtualFolder = parts.constFirst();
            break;
        }
    }
    mBrowser->engine = mEngine;
    QHelpContentWidget *contents = mEngine->contentWidget();
    connect(contents, &QHelpContentWidget::linkActivated, this, &HelpWindow::follow);
    QHelpIndexWidget *index = mEngine->indexWidget();
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink &document, const QString &) { follow(document.url); });
    mNavigation->addTab(contents, u"Contents"_s);
    mNavigation->addTab(index, u"Index"_s);
    // Fill the contents and index now that the help file is registered.
    mEngine->setupData();
    return true;
}

void HelpWindow::showTopic(const QString &helpFile, const QString &topic)
{
    if (!open(helpFile)) {
        showNotice(u"The help file could not be opened. It is missing or damaged:\n\n%1\n\n"
                   u"Reinstalling the program puts it back."_s.arg(helpFile));
        return;
    }
    QUrl url;
    url.setScheme(u"qthelp"_s);
    url.setHost(mNamespace);
    url.setPath(u"/%1/%2"_s.arg(mVirtualFolder, topic));
    // Checked before the browser is pointed at the page; a page without content counts as missing.
    if (mEngine->fileData(url).isEmpty()) {
        showNotice(
            u"The help file has no page \"%1\". It may be damaged:\n\n%2"_s.arg(topic, helpFile));
        return;
    }
    mBrowser->setSource(url);
}

void HelpWindow::follow(const QUrl &link)
{
    if (link.scheme() == "qthelp"_L1) {
        mBrowser->setSource(link);
        return;
    }
    // Web and mail links open outside, in the user's own programs.
    QDesktopServices::openUrl(link);
}

void HelpWindow::showNotice(const QString &text)
{
    mBrowser->clearHistory();
    // With the source emptied, currentTopic() no longer names the page shown before. The text is
    // set as plain text, so a "<" in a path or topic is not read as markup.
    mBrowser->setSource(QUrl());
    mBrowser->setPlainText(text);
}
