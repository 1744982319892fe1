#include "model/tracks/TrackSource.h"

using namespace Qt::StringLiterals;

TrackSource::Result TrackSource::failure(const QString &reason)
{
    Result result;
    result.problem = Problem{Problem::Kind::TracksUnreadable, {}, reason};
    return result;
}

bool TrackSource::isDisc(const QString &source)
{
    return source.compare(u"cd"_s, Qt::CaseInsensitive) == 0 ||
           source.startsWith(u"cd:"_s, Qt::CaseInsensitive);
}

bool TrackSource::hasToc(const QString &source)
{
    return source.startsWith(u"toc:"_s, Qt::CaseInsensitive) || isDisc(source);
}
