#include "commands/TrackCommands.h"

#include "commands/LayoutCommands.h"
#include "model/document/Document.h"
#include "model/text/CoverText.h"
#include "model/tracks/TrackListJson.h"
#include "platform/Logging.h"
#include "widgets/TrackImportDialog.h"

#include <QDir>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace {

// The suffix a picture's first bytes call for, so that the picture reader knows it.
QString suffixOf(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG"))
        return u"png"_s;
    if (bytes.startsWith("GIF8"))
        return u"gif"_s;
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return u"webp"_s;
    return u"jpg"_s;
}

} // namespace

TrackCommands::TrackCommands(const CommandContext &context, Document &document,
                             LayoutCommands &layout)
    : mContext(context), mDocument(document), mLayout(layout),
      mShow([](QDialog &dialog) { return dialog.exec() != 0; })
{}

TrackCommands::Imported TrackCommands::importTracks()
{
    const CoverText &words = mDocument.coverText();
    TrackImportDialog dialog(mDocument.tracks(), words.title, words.artist, mContext.platform,
                             mContext.fileDialog, mMusicBrainz, &mContext.dialogParent);
    if (!mShow(dialog))
        return {CommandResult::cancelled(), CommandResult::cancelled()};
    const TrackList list = dialog.list();
    Imported imported{CommandResult::success(), CommandResult::success()};
    if (list != mDocument.tracks()) {
        mDocument.setTracks(list);
        imported.saved = CommandResult::written(TrackListJson::filePath(), mDocument.saveTracks());
    }
    // The album's title and artist are the covers' words: the front, the label and the spines
    // show what was typed here.
    CoverText text = mDocument.coverText();
    const bool wordless = text.title.trimmed().isEmpty() && text.artist.trimmed().isEmpty();
    text.title = list.title;
    text.artist = list.artist;
    // The import gives the album its first words: a new album, readable on its pictures.
    if (wordless && mReadable &&
        !(text.title.trimmed().isEmpty() && text.artist.trimmed().isEmpty()))
        mReadable(text);
    if (text != mDocument.coverText()) {
        mDocument.setCoverText(text);
        const CommandResult saved =
            CommandResult::written(Document::settingsPath(), mDocument.saveText());
        if (imported.saved.done())
            imported.saved = saved;
    }
    if (const QByteArray cover = dialog.frontCover(); !cover.isEmpty())
        imported.cover = openCover(cover);
    return imported;
}

CommandResult TrackCommands::openCover(const QByteArray &bytes)
{
    // The pane reads the picture into its own working copy; this file is gone after.
    QTemporaryFile file(QDir::tempPath() + u"/orlenby-cover-XXXXXX."_s + suffixOf(bytes));
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush()) {
        qCWarning(lcPictures) << "the front cover could not be written to" << file.fileName()
                              << file.errorString();
        return CommandResult::failure(file.fileName(), file.errorString());
    }
    file.close();
    const CommandResult opened = mLayout.putPicture(0, file.fileName());
    if (opened.outcome == CommandResult::Outcome::Refused)
        qCWarning(lcPictures) << "the front cover was not opened:" << opened.error;
    return opened;
}
