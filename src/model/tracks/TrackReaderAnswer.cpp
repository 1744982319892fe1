/*
 * Writes the lines that carry a track reading from one process to another, and takes them apart
 * again. The writing half gives progress lines and a closing line of JSON; the reading half tells
 * the two apart by the leading word. Nothing half read comes back: the first thing out of shape
 * ends the reading with a fault and its reason. The list itself goes through TrackListJson both
 * ways, so the limits it sets on reading hold here too.
 */
#include "model/tracks/TrackReaderAnswer.h"

#include "model/tracks/TrackListJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

TrackReaderAnswer::Line fault(const QString &why)
{
    // A new Line is a Fault already, so only the reason is set.
    TrackReaderAnswer::Line line;
    line.fault = why;
    return line;
}

// A whole number of at most six digits: no folder holds more files than that.
bool count(const QByteArray &word, int &out)
{
    if (word.isEmpty() || word.size() > 6)
        return false;
    // toInt alone would also take a sign; with digits only, and six at most, the largest is 999999
    // and nothing overflows.
    for (const char c : word)
        if (c < '0' || c > '9')
            return false;
    out = word.toInt();
    return true;
}

} // namespace

QByteArray TrackReaderAnswer::progressLine(int done, int total)
{
    return "progress " + QByteArray::number(done) + ' ' + QByteArray::number(total) + '\n';
}

QByteArray TrackReaderAnswer::resultLine(const TrackSource::Result &result)
{
    QJsonObject object{{u"list"_s, TrackListJson::toJson(result.list)},
                       {u"skipped"_s, QJsonArray::fromStringList(result.skipped)},
                       {u"notes"_s, QJsonArray::fromStringList(result.notes)}};
    if (result.problem)
        object.insert(u"problem"_s, QJsonObject{{u"subject"_s, result.problem->subject},
                                                {u"reason"_s, result.problem->reason}});
    // Compact JSON has no line breaks and a newline inside a text is escaped, so the one added
    // here is the only one.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

TrackReaderAnswer::Line TrackReaderAnswer::read(QByteArrayView text)
{
    if (text.startsWith("progress ")) {
        // "progress 3 12" leaves "3" and "12"; a doubled space makes a third, empty word and the
        // line is refused.
        const QList<QByteArray> words = text.sliced(9).toByteArray().split(' ');
        Line line;
        line.kind = Line::Kind::Progress;
        if (words.size() != 2 || !count(words[0], line.done) || !count(words[1], line.total) ||
            line.done > line.total)
            return fault(u"a progress line is not \"progress DONE TOTAL\""_s);
        return line;
    }
    QJsonParseError parsed{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toByteArray(), &parsed);
    if (parsed.error != QJsonParseError::NoError)
        return fault(u"not JSON: "_s + parsed.errorString());
    if (!document.isObject())
        return fault(u"not a JSON object"_s);
    const QJsonObject object = document.object();
    Line line;
    line.kind = Line::Kind::Result;
    QString error;
    const QJsonValue list = object.value("list"_L1);
    if (!list.isObject())
        return fault(u"\"list\" is not an object"_s);
    std::optional<TrackList> tracks = TrackListJson::fromJson(list.toObject(), &error);
    if (!tracks)
        return fault(error);
    line.result.list = *tracks;
    // Lines of text: the files left out, and the notes on what was read.
    const auto texts = [&](QLatin1StringView key, QStringList &into, const QString &notText) {
        // An absent key leaves the list empty and is no fault. What is returned is the reason,
        // empty when all is well.
        const QJsonValue value = object.value(key);
        if (value.isUndefined())
            return QString();
        if (!value.isArray())
            return u"\"%1\" is not a list"_s.arg(key);
        for (const QJsonValue &entry : value.toArray()) {
            if (!entry.isString())
                return notText;
            into << entry.toString();
        }
        return QString();
    };
    if (const QString wrong =
            texts("skipped"_L1, line.result.skipped, u"a file left out is not text"_s);
        !wrong.isEmpty())
        return fault(wrong);
    if (const QString wrong = texts("notes"_L1, line.result.notes, u"a note is not text"_s);
        !wrong.isEmpty())
        return fault(wrong);
    const QJsonValue problem = object.value("problem"_L1);
    if (!problem.isUndefined()) {
        // Anything but an object gives an empty one here, so the check can follow.
        const QJsonObject p = problem.toObject();
        if (!problem.isObject() || !p.value("subject"_L1).isString() ||
            !p.value("reason"_L1).isString())
            return fault(u"\"problem\" is not {\"subject\", \"reason\"}"_s);
        // The line carries no kind: whatever the reader reports becomes TracksUnreadable.
        line.result.problem =
            Problem{Problem::Kind::TracksUnreadable, p.value("subject"_L1).toString(),
                    p.value("reason"_L1).toString()};
        // A problem never comes with a list; skipped files and notes stay.
        line.result.list = {};
    }
    return line;
}
