/*
 * Turns the label's shape, hole, bleed and line switches into settings text and back. Loading
 * passes each line by its key to a parser that checks the value and explains a refusal, so one bad
 * line costs only that setting. The parsers take an optional error text and can be used without a
 * file. store() writes words and numbers in the form these parsers read.
 */
#include "model/document/LabelSettings.h"

#include "model/settings/IniFile.h"
#include "model/settings/SettingsFile.h"
#include "platform/Logging.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView kGroup = u"label";

// Reads with a decimal point whatever the user's language. NaN must be stopped here, since both
// range comparisons in the callers would be false for it and let it through.
std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// No value is different from false: the caller then leaves the setting as it was and logs the
// line.
std::optional<bool> onOff(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t == "true"_L1 || t == "on"_L1 || t == "1"_L1 || t == "yes"_L1)
        return true;
    if (t == "false"_L1 || t == "off"_L1 || t == "0"_L1 || t == "no"_L1)
        return false;
    return std::nullopt;
}

QString millimetres(double value)
{
    // Up to ten significant digits without trailing zeros, so 3.0 becomes "3" and 3.175 stays
    // "3.175".
    return QLocale::c().toString(value, 'g', 10);
}

void setError(QString *error, const QString &why)
{
    if (error)
        *error = why;
}

// Each value that does not read keeps its default, and is logged with its file and line.
LabelSettings fromEntries(const QList<IniFile::Line> &entries, const IniFile &file)
{
    // Starts from the defaults and overwrites what reads, so a missing key keeps its default. When
    // a key comes twice the later readable value wins, and an unreadable one leaves the earlier in
    // place.
    LabelSettings s;
    for (const IniFile::Line &line : entries) {
        const QString &key = line.key;
        const QString value = line.value.trimmed();
        const auto bad = [&](const QString &why) {
            qCWarning(lcLayout).noquote() << u"%1: label settings: %2=%3 ignored (%4)"_s.arg(
                file.where(line), key, value.left(80), why);
        };
        QString why;
        if (key == "shape"_L1) {
            if (const auto shape = LabelSettings::parseShape(value, &why))
                s.shape = *shape;
            else
                bad(why);
        } else if (key == "hole"_L1) {
            // The test asks only whether the text was read. The value inside may itself be empty,
            // which is how "none" removes a default hole.
            if (const auto hole = LabelSettings::parseHole(value, &why))
                s.hole = *hole;
            else
                bad(why);
        } else if (key == "bleed"_L1) {
            if (const auto bleed = LabelSettings::parseBleed(value, &why))
                s.bleed = *bleed;
            else
                bad(why);
        } else if (key == "cutLines"_L1 || key == "foldLines"_L1) {
            // Both switches read alike; the choice in brackets yields the member itself, so the
            // assignment lands in the right one.
            if (const auto on = onOff(value))
                (key == "cutLines"_L1 ? s.cutLines : s.foldLines) = *on;
            else
                bad(u"neither true nor false"_s);
        } else {
            bad(u"unknown setting"_s);
        }
    }
    return s;
}

} // namespace

QString LabelSettings::filePath()
{
    return SettingsFile::path();
}

LabelSettings LabelSettings::inForce()
{
    return load(filePath());
}

LabelSettings LabelSettings::load(const QString &path)
{
    return fromIni(SettingsFile::read(path));
}

LabelSettings LabelSettings::fromIni(const IniFile &file)
{
    return fromEntries(file.entries(kGroup), file);
}

LabelSettings LabelSettings::parse(const QByteArray &text, const QString &source)
{
    const IniFile file = IniFile::parse(text, source);
    return fromEntries(file.allEntries(), file);
}

void LabelSettings::store(IniFile &file) const
{
    IniFile::Group &group = file.ensureGroup(kGroup.toString());
    group.set(u"shape"_s, shapeName(shape));
    // "none" is written out rather than leaving the key away, because a missing key would load as
    // the default.
    group.set(u"hole"_s, hole ? millimetres(*hole) : u"none"_s);
    group.set(u"bleed"_s, millimetres(bleed));
    group.set(u"cutLines"_s, cutLines ? u"true"_s : u"false"_s);
    // The back cover's, kept with the label's since they are set together.
    group.set(u"foldLines"_s, foldLines ? u"true"_s : u"false"_s);
}

FileResult LabelSettings::save(const QString &path) const
{
    return SettingsFile::update(path, [this](IniFile &file) { store(file); });
}

std::optional<LabelSettings::Shape> LabelSettings::parseShape(const QString &text, QString *error)
{
    // Case and outer spaces do not matter, so " Disc " reads as a disc. The error text is set only
    // on failure.
    const QString t = text.trimmed().toLower();
    if (t == "square"_L1)
        return Shape::Square;
    // One word a shape, the word the program writes: "round" or "disk" would be spellings
    // that scripts and settings files come to depend on without their being told.
    if (t == "disc"_L1)
        return Shape::Disc;
    setError(error, u"the label shape is square or disc"_s);
    return std::nullopt;
}

std::optional<std::optional<double>> LabelSettings::parseHole(const QString &text, QString *error)
{
    // Two layers of optional: the outer one is empty when the text is refused, the inner one when
    // there is no hole. Returning a plain nullopt here would report "none" as an error.
    if (text.trimmed().compare("none"_L1, Qt::CaseInsensitive) == 0)
        return std::optional<double>();
    const std::optional<double> mm = number(text);
    // Both limits are themselves allowed, and the message is built from the same constants as the
    // test.
    if (!mm || *mm < minimumHole || *mm > maximumHole) {
        setError(error, u"the hole is a diameter from %1 to %2 mm, or none"_s.arg(
                            millimetres(minimumHole), millimetres(maximumHole)));
        return std::nullopt;
    }
    return std::optional<double>(*mm);
}

std::optional<double> LabelSettings::parseBleed(const QString &text, QString *error)
{
    const std::optional<double> mm = number(text);
    // Zero is a valid bleed and means none, so only negative values and those above the maximum
    // are refused.
    if (!mm || *mm < 0.0 || *mm > maximumBleed) {
        setError(error, u"the bleed is from 0 to %1 mm"_s.arg(millimetres(maximumBleed)));
        return std::nullopt;
    }
    return mm;
}

QString LabelSettings::shapeName(Shape shape)
{
    // These must stay the words parseShape() accepts, or a saved shape would not load.
    return shape == Shape::Disc ? u"disc"_s : u"square"_s;
}

QString LabelSettings::holeText(const std::optional<double> &hole)
{
    // For reading by people: with its unit, "15 mm" is not a number parseHole() would take, so
    // store() writes the bare figure.
    return hole ? u"%1 mm"_s.arg(millimetres(*hole)) : u"none"_s;
}
