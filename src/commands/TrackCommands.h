#pragma once

#include "commands/CommandContext.h"
#include "commands/CommandResult.h"
#include "model/tracks/MusicBrainz.h"

#include <functional>

class Document;
struct CoverText;
class LayoutCommands;
class QDialog;

// The album's track list: the Import Track List dialog shows what the document holds, and on
// OK puts the edited list into the document, the album's title and artist into the covers'
// words, keeps both in the program folder, and opens a chosen release's front cover into the
// front pane.
class TrackCommands
{
public:
    // Shows a dialog and says whether it was accepted; tests drive the dialog instead.
    using Show = std::function<bool(QDialog &)>;

    struct Imported
    {
        // Cancelled when the dialog was; failed when the list or the words could not be kept.
        CommandResult saved;
        // Failed when the front pane's working copy could not be written.
        CommandResult cover;
    };

    TrackCommands(const CommandContext &context, Document &document, LayoutCommands &layout);
    void setShow(Show show) { mShow = std::move(show); }
    // Where the look-up asks; tests point it at a server of their own.
    void setMusicBrainz(const MusicBrainz::Settings &settings) { mMusicBrainz = settings; }
    // What makes a new album's words readable on its pictures (TextCommands::makeReadable);
    // none: they keep their colours.
    void setReadable(std::function<void(CoverText &)> readable) { mReadable = std::move(readable); }

    [[nodiscard]] Imported importTracks();

private:
    [[nodiscard]] CommandResult openCover(const QByteArray &bytes);

    CommandContext mContext;
    Document &mDocument;
    LayoutCommands &mLayout;
    MusicBrainz::Settings mMusicBrainz;
    Show mShow;
    std::function<void(CoverText &)> mReadable;
};
