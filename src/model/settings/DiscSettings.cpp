#include "model/settings/DiscSettings.h"

#include "model/settings/IniFile.h"
#include "model/settings/SettingsFile.h"
#include "platform/Logging.h"

#include <QLocale>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView kGroup = u"disc";

QString mm(double value)
{
    return QLocale::c().toString(value, 'g', 10);
}

std::optional<double> inRange(const QString &text, double low, double high, const QString &what,
                              QString *error)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (ok && std::isfinite(value) && value >= low && value <= high)
        return value;
    if (error)
        *error = u"the %1 is %2 to %3 mm"_s.arg(what, mm(low), mm(high));
    return std::nullopt;
}

} // namespace

std::optional<double> DiscSettings::parseOuter(const QString &text, bool mini, QString *error)
{
    if (mini)
        return inRange(text, minimumMiniOuter, std::round(miniOuter * 10) / 10,
                       u"mini disc's printable outer diameter"_s, error);
    return inRange(text, minimumOuter, maximumOuter, u"printable outer diameter"_s, error);
}

std::optional<double> DiscSettings::parseInner(const QString &text, QString *error)
{
    return inRange(text, minimumInner, maximumInner, u"printable inner diameter"_s, error);
}

std::optional<double> DiscSettings::parseMargin(const QString &text, QString *error)
{
    return inRange(text, 0, maximumMargin, u"margin inside the ring"_s, error);
}

QString DiscSettings::check() const
{
    if (inkInner() >= inkOuter())
        return u"the printable ring's inner diameter (%1 mm) must be less than its outer "
               "diameter (%2 mm), margins included"_s.arg(mm(inner), mm(outerDiameter()));
    return {};
}

DiscSettings DiscSettings::inForce()
{
    return load(SettingsFile::path());
}

DiscSettings DiscSettings::load(const QString &path)
{
    return fromIni(SettingsFile::read(path));
}

FileResult DiscSettings::save(const QString &path) const
{
    return SettingsFile::update(path, [this](IniFile &file) { store(file); });
}

DiscSettings DiscSettings::fromIni(const IniFile &file)
{
    DiscSettings s;
    const QList<IniFile::Line> entries = file.entries(kGroup);
    // mini first: it decides the outer diameter's range.
    for (const IniFile::Line &line : entries)
        if (line.key == "mini"_L1)
            s.mini = line.value.trimmed() == "true"_L1;
    for (const IniFile::Line &line : entries) {
        const QString value = line.value.trimmed();
        QString why;
        std::optional<double> read;
        if (line.key == "mini"_L1)
            continue;
        if (line.key == "outer"_L1)
            s.outer = read = parseOuter(value, s.mini, &why);
        else if (line.key == "inner"_L1)
            read = parseInner(value, &why);
        else if (line.key == "margin"_L1)
            read = parseMargin(value, &why);
        else
            why = u"unknown setting"_s;
        if (read && line.key == "inner"_L1)
            s.inner = *read;
        if (read && line.key == "margin"_L1)
            s.margin = *read;
        if (!read)
            qCWarning(lcPrint).noquote() << u"%1: disc settings: %2=%3 ignored (%4)"_s.arg(
                file.where(line), line.key, value.left(80), why);
    }
    if (!s.check().isEmpty()) {
        qCWarning(lcPrint).noquote()
            << u"%1: disc settings ignored: %2"_s.arg(file.source(), s.check());
        return {};
    }
    return s;
}

void DiscSettings::store(IniFile &file) const
{
    IniFile::Group &group = file.ensureGroup(kGroup.toString());
    if (outer)
        group.set(u"outer"_s, mm(*outer));
    else
        group.remove(u"outer");
    group.set(u"inner"_s, mm(inner));
    group.set(u"mini"_s, mini ? u"true"_s : u"false"_s);
    group.set(u"margin"_s, mm(margin));
}
