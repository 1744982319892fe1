#include "commands/InfoCommands.h"

#include "model/common/WebSites.h"
#include "platform/HelpViewer.h"
#include "platform/Platform.h"
#include "platform/ShellOpen.h"
#include "widgets/AboutWindow.h"
#include "widgets/TeckWindow.h"
#include "widgets/TextWindow.h"

#include <QAction>
#include <QUrl>

namespace {
void bringForward(QWidget *w)
{
    w->show();
    w->raise();
    w->activateWindow();
}
} // namespace

InfoCommands::InfoCommands(const CommandContext &context, const WebsiteEntries &websiteEntries)
    : mContext(context), mWebsiteEntries(websiteEntries)
{}

InfoCommands::~InfoCommands()
{
    // The windows have no owner; they never outlive the main window.
    delete mAbout.data();
    delete mTeck.data();
    delete mText.data();
}

AboutWindow *InfoCommands::aboutWindow() const
{
    return mAbout;
}

TeckWindow *InfoCommands::teckWindow() const
{
    return mTeck;
}

TextWindow *InfoCommands::textWindow() const
{
    return mText;
}

void InfoCommands::ShowHtmlHelp(const QString &sHelpFile, const QString &sHelpPage)
{
    if (mContext.platform.help)
        mContext.platform.help->showTopic(sHelpFile, sHelpPage);
}

void InfoCommands::showAbout()
{
    if (!mAbout) {
        mAbout = new AboutWindow(mContext.platform.shell);
        QObject::connect(mAbout, &AboutWindow::tekkyStuffRequested, mAbout, [this] { showTeck(); });
        mAbout->load();
    }
    bringForward(mAbout);
}

void InfoCommands::showTeck()
{
    if (!mTeck)
        mTeck = new TeckWindow;
    bringForward(mTeck);
}

void InfoCommands::showWhatsNew()
{
    if (!mText) {
        mText = new TextWindow;
        mText->load();
    }
    bringForward(mText);
}

void InfoCommands::openWebsite(int index)
{
    if (index < 0 || index >= int(std::size(WebSites::coverArt)) || !mContext.platform.shell)
        return;
    mContext.platform.shell->open(QUrl(QString::fromLatin1(WebSites::coverArt[index].address)),
                                  &mContext.dialogParent);
}

void InfoCommands::closeWindows()
{
    for (QWidget *w : {static_cast<QWidget *>(mText.data()), static_cast<QWidget *>(mAbout.data()),
                       static_cast<QWidget *>(mTeck.data())})
        if (w)
            w->close();
}

void InfoCommands::setWebsiteCaptions()
{
    for (std::size_t i = 0; i < mWebsiteEntries.size(); ++i) {
        mWebsiteEntries[i]->setText(QString::fromLatin1(WebSites::coverArt[i].caption));
        mWebsiteEntries[i]->setToolTip(QString::fromLatin1(WebSites::coverArt[i].address));
    }
}
