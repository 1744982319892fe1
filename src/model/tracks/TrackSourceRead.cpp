// TrackSource::read, the one part of TrackSource that hands a source to the readers and their
// libraries: linked into the track reader process, the fuzz targets and the readers' tests,
// never into the window, which reads through TrackReaderProcess.
#include "model/tracks/TrackSource.h"

#include "model/tracks/CdReader.h"
#include "model/tracks/CueReader.h"
#include "model/tracks/FolderReader.h"
#include "model/tracks/LibraryMessages.h"
#include "model/tracks/PlaylistReader.h"
#include "model/tracks/TextTrackReader.h"
#include "model/tracks/TocReader.h"
#include "platform/FileReader.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

TrackSource::Result TrackSource::read(const QString &source, const QString &name)
{
    LibraryMessages::install();
    const QString shown = name.isEmpty() ? source : name;
    Result result;
    if (source.startsWith(u"toc:"_s, Qt::CaseInsensitive)) {
        result = TocReader::read(source.mid(4));
    } else if (isDisc(source)) {
        result = CdReader::read(source.mid(3));
    } else {
        const QFileInfo info(source);
        const QString suffix = QFileInfo(shown).suffix().toLower();
        const bool known = suffix == u"cue" || suffix == u"m3u" || suffix == u"m3u8" ||
                           suffix == u"pls" || suffix == u"txt";
        if (info.isDir()) {
            result = FolderReader::read(source);
        } else if (!known) {
            result = failure(u"unknown source: not a folder, a .cue, .m3u, .m3u8, .pls or .txt "
                             "file, toc:FIRST LAST LEADOUT OFFSET..., cd or cd:DEVICE"_s);
        } else if (const FileReader::Result file = FileReader::read(source, maxFileBytes);
                   !file.ok()) {
            result = failure(file.status.error);
        } else if (file.truncated) {
            result = failure(u"larger than %1 KiB: not a track list"_s.arg(maxFileBytes / 1024));
        } else if (suffix == u"cue") {
            result = CueReader::read(file.data, info.absolutePath());
        } else if (suffix == u"txt") {
            result = TextTrackReader::read(file.data);
        } else {
            result = PlaylistReader::read(file.data,
                                          suffix == u"pls"    ? PlaylistReader::Format::Pls
                                          : suffix == u"m3u8" ? PlaylistReader::Format::M3u8
                                                              : PlaylistReader::Format::M3u,
                                          info.absolutePath());
        }
    }
    if (result.problem) {
        result.problem->subject = shown;
        result.list = {};
        result.notes.clear();
    }
    return result;
}
