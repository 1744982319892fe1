#pragma once

// Every web and mail address the program opens, with the Websites menu's captions: settings of
// the build, kept here and nowhere else.
namespace WebSites {
struct Site
{
    const char *caption;
    const char *address;
};

// The Websites menu, in menu order: places to find CD cover art.
inline constexpr Site coverArt[4] = {
    {"&Cover Art Archive", "https://coverartarchive.org/"},
    {"&Discogs", "https://www.discogs.com/"},
    {"&fanart.tv", "https://fanart.tv/"},
    {"&Album Art Exchange", "https://www.albumartexchange.com/"},
};

// The web services the tracks' look-up asks (only when told to): MusicBrainz and the Cover
// Art Archive's pictures.
inline constexpr const char *musicBrainzServer = "https://musicbrainz.org";
inline constexpr const char *coverArtServer = "https://coverartarchive.org";

// The About window's "Web Site" and "E-Mail" buttons.
inline constexpr const char *makerAddress = "https://orlenby.example.org/";
inline constexpr const char *supportMail = "support@orlenby.example.org";
} // namespace WebSites
