#pragma once

#include "commands/CommandContext.h"

#include <QPointer>
#include <array>

class AboutWindow;
class QAction;
class QString;
class TeckWindow;
class TextWindow;

// Help, the About, technical-information and What's New windows, and the web sites.
// Each window exists at most once: showing it again brings it forward; closing it destroys it,
// so the next showing starts afresh.
class InfoCommands
{
public:
    // The Websites menu's four entries, in the order of WebSites::coverArt.
    using WebsiteEntries = std::array<QAction *, 4>;

    InfoCommands(const CommandContext &context, const WebsiteEntries &websiteEntries);
    ~InfoCommands();

    void ShowHtmlHelp(const QString &sHelpFile, const QString &sHelpPage);
    void showAbout();
    void showTeck();
    void showWhatsNew();
    void openWebsite(int index);
    // Closes whichever of the About, technical-information and What's New windows are open.
    void closeWindows();

    // The Websites menu's captions, from the build's settings.
    void setWebsiteCaptions();

    [[nodiscard]] AboutWindow *aboutWindow() const;
    [[nodiscard]] TeckWindow *teckWindow() const;
    [[nodiscard]] TextWindow *textWindow() const;

private:
    CommandContext mContext;
    WebsiteEntries mWebsiteEntries;
    QPointer<AboutWindow> mAbout;
    QPointer<TeckWindow> mTeck;
    QPointer<TextWindow> mText;
};
