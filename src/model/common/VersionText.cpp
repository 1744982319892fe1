#include "model/common/VersionText.h"

#include "BuildInfo.h"

using namespace Qt::StringLiterals;

QString VersionText::text()
{
    return u"Version %1.%2.%3"_s.arg(BuildInfo::versionMajor)
        .arg(BuildInfo::versionMinor)
        .arg(BuildInfo::versionRevision);
}
