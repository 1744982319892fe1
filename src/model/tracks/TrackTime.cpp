#include "model/tracks/TrackTime.h"

#include <QList>

using namespace Qt::StringLiterals;

std::optional<qint64> TrackTime::parse(QStringView text)
{
    const QList<QStringView> parts = text.split(u':');
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    qint64 values[3] = {};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QStringView part = parts[i];
        // The first part one or two digits (up to four for minutes alone), the others two.
        const qsizetype most = i > 0 ? 2 : (parts.size() == 2 ? 4 : 2);
        if (part.isEmpty() || part.size() > most || (i > 0 && part.size() != 2))
            return std::nullopt;
        for (const QChar c : part)
            if (c < u'0' || c > u'9')
                return std::nullopt;
        values[i] = part.toLongLong();
        if (i > 0 && values[i] >= 60)
            return std::nullopt;
    }
    const qint64 seconds = parts.size() == 2 ? values[0] * 60 + values[1]
                                             : (values[0] * 60 + values[1]) * 60 + values[2];
    return seconds * 1000;
}

QString TrackTime::format(qint64 milliseconds)
{
    const qint64 seconds = (std::max<qint64>(milliseconds, 0) + 500) / 1000;
    const qint64 h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    if (h > 0)
        return u"%1:%2:%3"_s.arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return u"%1:%2"_s.arg(m).arg(s, 2, 10, QLatin1Char('0'));
}
