#include "model/tracks/CueSheet.h"

#include <QRegularExpression>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <libcue.h>

using namespace Qt::StringLiterals;

namespace {

QString field(const char *value)
{
    return value ? QString::fromUtf8(value).left(1000).trimmed() : QString();
}

// libcue's parser keeps its state in globals and reports a syntax error by printing to
// stderr. One sheet is parsed at a time, with stderr pointed at a buffer for that moment,
// so the words become the reason instead of noise on the user's terminal.
std::mutex parserLock;

struct CapturedError
{
    CapturedError()
    {
        std::fflush(stderr);
        mSaved = stderr;
        if (FILE *buffer = open_memstream(&mText, &mSize))
            stderr = buffer;
    }
    ~CapturedError()
    {
        release();
        std::free(mText);
    }
    QString text()
    {
        release();
        return mText ? QString::fromUtf8(mText, qsizetype(mSize)) : QString();
    }

private:
    void release()
    {
        if (stderr != mSaved) {
            std::fclose(stderr);
            stderr = mSaved;
        }
    }
    FILE *mSaved = nullptr;
    char *mText = nullptr;
    size_t mSize = 0;
};

// libcue's last words, "3: syntax error", without the line number: libcue keeps counting
// lines from the sheets it read before.
QString reasonFrom(const QString &printed)
{
    const QStringList lines = printed.split(u'\n', Qt::SkipEmptyParts);
    static const QRegularExpression numbered(u"^\\d+: (.+)$"_s);
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        if (const QRegularExpressionMatch m = numbered.match(*line); m.hasMatch())
            return u"not a cue sheet (%1)"_s.arg(m.captured(1).left(200));
    return u"not a cue sheet"_s;
}

} // namespace

std::optional<CueSheet> CueSheet::parse(const QByteArray &text, QString *why)
{
    Cd *cd = nullptr;
    QString printed;
    {
        const std::lock_guard lock(parserLock);
        CapturedError captured;
        cd = cue_parse_string(text.constData());
        printed = captured.text();
    }
    if (!cd) {
        *why = reasonFrom(printed);
        return std::nullopt;
    }
    CueSheet sheet;
    sheet.title = field(cdtext_get(PTI_TITLE, cd_get_cdtext(cd)));
    sheet.performer = field(cdtext_get(PTI_PERFORMER, cd_get_cdtext(cd)));
    const int count = cd_get_ntrack(cd);
    for (int i = 1; i <= count; ++i) {
        const ::Track *track = cd_get_track(cd, i);
        if (!track)
            continue;
        Entry entry;
        entry.title = field(cdtext_get(PTI_TITLE, track_get_cdtext(track)));
        entry.performer = field(cdtext_get(PTI_PERFORMER, track_get_cdtext(track)));
        entry.file = field(track_get_filename(track));
        entry.start = track_get_start(track);
        sheet.tracks.append(entry);
    }
    cd_delete(cd);
    return sheet;
}
