// Reading a folder of 500 tagged audio files into a track list (FolderReader::read: title,
// artist, album, album artist, track and disc numbers, length, then the album's order), against
// Python's mutagen reading the same tags and lengths of the same files in one process. The
// program reads through the reader process (TrackReaderProcess: its start, the progress lines
// and the answer's JSON included); that is the ratio with the target, the reading in this
// process is printed beside it. The files
// are written here: MP3s of silent MPEG-1 Layer III frames tagged with ID3v2, FLAC files of a
// stream header alone, and M4A files written atom by atom. Both sides run once to warm the page
// cache, then several rounds; medians. Mutagen's time is what its script measures around its
// loop; its whole process, interpreter start included, is printed beside it. Asserts nothing.
#include "M4aFile.h"
#include "model/tracks/FolderReader.h"
#include "model/tracks/TrackReaderProcess.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cstdio>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>

using namespace Qt::StringLiterals;

namespace {

using BenchSupport::median;

constexpr int fileCount = 500;
constexpr int rounds = 7;

// For each file: title, artist, album, album artist, track, disc and length, then the files in
// the folder reader's order, as one line each, so that the output can be compared.
const char *mutagenScript = R"(
import os, sys, time
from mutagen import File
folder = sys.argv[1]
def first(tags, key):
    value = tags.get(key) if tags else None
    return value[0] if value else ''
def number(text):
    digits = text.split('/')[0].strip()
    return int(digits) if digits.isdigit() else 0
start = time.perf_counter()
read = []
for name in os.listdir(folder):
    audio = File(os.path.join(folder, name), easy=True)
    if audio is None:
        continue
    tags = audio.tags
    read.append((number(first(tags, 'discnumber')) or 1, number(first(tags, 'tracknumber')) or 1 << 30,
                 name, first(tags, 'title') or os.path.splitext(name)[0], first(tags, 'artist'),
                 first(tags, 'album'), first(tags, 'albumartist'), int(audio.info.length * 1000)))
read.sort()
elapsed = time.perf_counter() - start
for r in read:
    print('\t'.join(str(x) for x in r))
print('elapsed', elapsed * 1000)
)";

QByteArray be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// 128 kbit/s, 44.1 kHz, mono, no CRC: 417 bytes a frame, 26 ms of silence (all side
// information zero: no bits of audio).
QByteArray silentMp3(int frames)
{
    QByteArray frame(417, '\0');
    frame[0] = char(0xff);
    frame[1] = char(0xfb);
    frame[2] = char(0x90);
    frame[3] = char(0xc0);
    return frame.repeated(frames);
}

// A FLAC stream header alone: STREAMINFO (44.1 kHz, stereo, 16 bits, the samples given) and a
// Vorbis comment block with the tags. No audio frames: readers take the length from the header.
QByteArray flac(quint64 samples, const QByteArrayList &comments)
{
    QByteArray info;
    info += QByteArray("\x10\x00\x10\x00", 4); // block sizes 4096
    info += QByteArray(6, '\0');               // frame sizes unknown
    // 20 bits of rate, 3 of channels - 1, 5 of bits - 1, 36 of samples.
    const quint64 packed = (quint64(44100) << 44) | (quint64(1) << 41) | (quint64(15) << 36) |
                           (samples & 0xfffffffffULL);
    QByteArray packedBytes(8, '\0');
    qToBigEndian(packed, packedBytes.data());
    info += packedBytes;
    info += QByteArray(16, '\0'); // no MD5
    const auto le32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    QByteArray vorbis = le32(6) + "bench!" + le32(quint32(comments.size()));
    for (const QByteArray &c : comments)
        vorbis += le32(quint32(c.size())) + c;
    const auto block = [](int type, bool last, const QByteArray &body) {
        return QByteArray(1, char((last ? 0x80 : 0) | type)) + be32(quint32(body.size())).mid(1) +
               body;
    };
    return "fLaC" + block(0, false, info) + block(4, true, vorbis);
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An album of 25 tracks a disc over 20 discs, of three formats, named so that the file names'
// order is not the tracks' order.
bool makeFolder(const QString &folder)
{
    for (int i = 0; i < fileCount; ++i) {
        const int disc = i / 25 + 1, track = i % 25 + 1;
        const QString title = u"A song of the harbour at night, part %1"_s.arg(i + 1);
        const QString name = u"%1 %2"_s.arg((i * 7919) % fileCount, 3, 10, QChar(u'0')).arg(title);
        const int frames = 40 + (i * 37) % 200;
        if (i % 10 == 8) {
            const QByteArrayList comments{"TITLE=" + title.toUtf8(),
                                          "ARTIST=Harbour Quartet",
                                          "ALBUM=Night Trains",
                                          "ALBUMARTIST=Harbour Quartet",
                                          "TRACKNUMBER=" + QByteArray::number(track),
                                          "DISCNUMBER=" + QByteArray::number(disc)};
            if (!write(folder + u'/' + name + u".flac"_s, flac(44100ULL * frames / 38, comments)))
                return false;
        } else if (i % 10 == 9) {
            M4aFile m4a;
            m4a.duration = 44100 * frames / 38;
            m4a.title = title;
            m4a.artist = m4a.albumArtist = u"Harbour Quartet"_s;
            m4a.album = u"Night Trains"_s;
            m4a.track = track;
            m4a.tracks = 25;
            m4a.disc = disc;
            m4a.discs = 20;
            if (!write(folder + u'/' + name + u".m4a"_s, m4a.bytes()))
                return false;
        } else {
            const QString path = folder + u'/' + name + u".mp3"_s;
            if (!write(path, silentMp3(frames)))
                return false;
            const QByteArray native = QFile::encodeName(path);
            TagLib::MPEG::File file(native.constData(), false);
            TagLib::Tag *tag = file.ID3v2Tag(true);
            tag->setTitle(TagLib::String(title.toStdString(), TagLib::String::UTF8));
            tag->setArtist("Harbour Quartet");
            tag->setAlbum("Night Trains");
            tag->setTrack(unsigned(track));
            TagLib::PropertyMap properties = file.properties();
            properties.replace("ALBUMARTIST", TagLib::String("Harbour Quartet"));
            properties.replace("DISCNUMBER", TagLib::String(std::to_string(disc) + "/20"));
            file.setProperties(properties);
            if (!file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers))
                return false;
        }
    }
    return true;
}

struct MutagenRun
{
    double insideMs = 0;
    double processMs = 0;
    QStringList lines;
    QString error;
};

MutagenRun runMutagen(const QString &python, const QString &folder)
{
    MutagenRun run;
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(python, {u"-c"_s, QString::fromUtf8(mutagenScript), folder});
    if (!process.waitForFinished(600000) || process.exitCode() != 0) {
        run.error = QString::fromLocal8Bit(process.readAllStandardError());
        return run;
    }
    run.processMs = double(timer.nsecsElapsed()) / 1e6;
    run.lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    if (run.lines.isEmpty() || !run.lines.last().startsWith(u"elapsed "_s)) {
        run.error = u"no time printed"_s;
        return run;
    }
    run.insideMs = run.lines.takeLast().mid(8).toDouble();
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"album"_s);
    if (!QDir().mkpath(folder) || !makeFolder(folder)) {
        std::printf("bench_trackfolder: could not write the audio files in %s\n",
                    qPrintable(dir.path()));
        return 1;
    }

    // Once each, untimed: the page cache, the interpreter's modules and TagLib's code warm.
    const TrackSource::Result result = FolderReader::read(folder);
    if (result.problem || !result.skipped.isEmpty() || result.list.trackCount() != fileCount) {
        std::printf("bench_trackfolder: the folder reader read %d of %d files (%s%s)\n",
                    result.list.trackCount(), fileCount,
                    qPrintable(result.problem ? result.problem->reason : QString()),
                    qPrintable(result.skipped.value(0)));
        return 1;
    }
    QList<double> orlenby;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        const TrackSource::Result again = FolderReader::read(folder);
        orlenby << double(timer.nsecsElapsed()) / 1e6;
        if (again.list != result.list)
            std::printf("bench_trackfolder: round %d read another list\n", i + 1);
    }
    const TrackSource::Result child = TrackReaderProcess::read(folder);
    if (child.problem || child.list != result.list) {
        std::printf("bench_trackfolder: the reader process read another list (%s)\n",
                    qPrintable(child.problem ? child.problem->reason : QString()));
        return 1;
    }
    QList<double> process;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        const TrackSource::Result again = TrackReaderProcess::read(folder);
        process << double(timer.nsecsElapsed()) / 1e6;
        if (again.list != result.list)
            std::printf("bench_trackfolder: round %d read another list\n", i + 1);
    }
    std::printf("%d files (MP3 with ID3v2, FLAC, M4A), %d discs\n", fileCount,
                int(result.list.discs.size()));
    std::printf("  orlenby  FolderReader::read   %8.1f ms (median of %d, in this process)\n",
                median(orlenby), rounds);
    std::printf("  orlenby  reader process       %8.1f ms (median of %d)\n", median(process),
                rounds);

    // The first python3 with mutagen: one of a version manager's may come first on the path.
    QString python;
    for (const QString &candidate :
         {QStandardPaths::findExecutable(u"python3"_s), u"/usr/bin/python3"_s}) {
        QProcess probe;
        probe.start(candidate, {u"-c"_s, u"import mutagen"_s});
        if (!candidate.isEmpty() && probe.waitForFinished() &&
            probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0) {
            python = candidate;
            break;
        }
    }
    if (python.isEmpty()) {
        std::printf("  mutagen: skipped, no python3 with mutagen here (python3-mutagen)\n");
        return 0;
    }
    MutagenRun warm = runMutagen(python, folder);
    if (!warm.error.isEmpty()) {
        std::printf("  mutagen: failed: %s\n", qPrintable(warm.error));
        return 1;
    }
    if (warm.lines.size() != fileCount)
        std::printf("  mutagen read %d of %d files\n", int(warm.lines.size()), fileCount);
    // The same titles, lengths and order on both sides, so that both did the same work.
    int differ = 0;
    qsizetype at = 0;
    for (const TrackList::Disc &disc : result.list.discs)
        for (const Track &track : disc.tracks) {
            const QStringList fields = warm.lines.value(at++).split(u'\t');
            if (fields.value(3) != track.title ||
                qAbs(fields.value(7).toLongLong() - track.length.value_or(-1)) > 30)
                ++differ;
        }
    if (differ > 0)
        std::printf("  %d tracks differ between the two readings\n", differ);
    QList<double> inside, whole;
    for (int i = 0; i < rounds; ++i) {
        const MutagenRun run = runMutagen(python, folder);
        inside << run.insideMs;
        whole << run.processMs;
    }
    const double ours = median(process), theirs = median(inside);
    std::printf("  mutagen  reading loop         %8.1f ms (median of %d)\n", theirs, rounds);
    std::printf("  mutagen  whole process        %8.1f ms (interpreter start included)\n",
                median(whole));
    std::printf("  ratio in this process/mutagen %.3f\n", median(orlenby) / theirs);
    std::printf("  ratio orlenby/mutagen %.3f (reader process; target < 0.5): %s\n", ours / theirs,
                ours / theirs < 0.5 ? "met" : "missed");
    return 0;
}
