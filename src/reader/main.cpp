// orlenby-read-tracks SOURCE NAME: reads one track-list source (as TrackSource::read takes it,
// named NAME in what it says) and writes the answer on standard output as TrackReaderAnswer
// describes it. The program starts it for every source, so that a file that crashes or hangs
// the libraries behind the readers ends this process, not the window; what the libraries say
// on standard error goes to the program's log.
#include "model/tracks/FolderReader.h"
#include "model/tracks/TrackReaderAnswer.h"
#include "model/tracks/TrackSource.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <new>

namespace {

void write(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

TrackSource::Result read(const QString &source, const QString &name)
{
    if (TrackSource::hasToc(source) || !QFileInfo(source).isDir())
        return TrackSource::read(source, name);
    // A folder reports each file as it is reached, which is how the program knows the read
    // is alive and how far it is.
    FolderReader::Watch watch;
    watch.progress = [](int done, int total) {
        write(TrackReaderAnswer::progressLine(done, total));
    };
    TrackSource::Result result = FolderReader::read(source, watch);
    if (result.problem) {
        result.problem->subject = name;
        result.list = {};
    }
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fputs("usage: orlenby-read-tracks SOURCE NAME\n", stderr);
        return TrackReaderAnswer::usage;
    }
    try {
        const QString source = QFile::decodeName(argv[1]);
        const QString name = QString::fromLocal8Bit(argv[2]);
        write(TrackReaderAnswer::resultLine(read(source, name.isEmpty() ? source : name)));
    } catch (const std::bad_alloc &) {
        // Under the memory limit the program set; it words the sentence.
        return TrackReaderAnswer::outOfMemory;
    }
    return 0;
}
