/*
 * Turns the label's print settings into text and back. settings() lists one reader and one writer
 * for each key; the readers for shape, hole and bleed call the public parse functions, so their
 * limits and messages are the same wherever a value is typed. A parse function gives either a
 * value within its limits or nothing with a reason, and a setting is assigned only in the first
 * case.
 */
#include "model/document/LabelSettings.h"

#include "model/settings/SettingsGroup.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // NaN has to stop here: it compares false with both bounds, so the range checks in parseHole()
    // and parseBleed() would let it through.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString millimetres(double value)
{
    // Ten significant digits without trailing zeros: 41.0 is written as "41", 41.25 as "41.25".
    return QLocale::c().toString(value, 'g', 10);
}

void setError(QString *error, const QString &why)
{
    // The parse functions default error to null, for callers that need no reason.
    if (error)
        *error = why;
}

} // namespace

const SettingsGroup<LabelSettings> &LabelSettings::settings()
{
    using Group = SettingsGroup<LabelSettings>;
    // Each reader returns the reason for a refusal, or nullopt when the value was taken; on a
    // refusal the setting is left untouched.
    static const Group group(
        u"label"_s, u"label settings"_s,
        {{u"shape"_s,
          [](const QString &text, LabelSettings &s, const IniFile &) -> std::optional<QString> {
              QString why;
              if (const std::optional<Shape> shape = parseShape(text, &why))
                  s.shape = *shape;
              else
                  return why;
              return std::nullopt;
          },
          [](const LabelSettings &s, IniFile &) -> std::optional<QString> {
              return shapeName(s.shape);
          }},
         {u"hole"_s,
          [](const QString &text, LabelSettings &s, const IniFile &) -> std::optional<QString> {
              QString why;
              // The outer optional says whether the text was read, the inner one whether there is
              // a hole, so "none" is a success that stores an empty hole.
              if (const std::optional<std::optional<double>> hole = parseHole(text, &why))
                  s.hole = *hole;
              else
                  return why;
              return std::nullopt;
          },
          [](const LabelSettings &s, IniFile &) -> std::optional<QString> {
              // Written without a unit, because number() would not read "41 mm" back.
              return s.hole ? millimetres(*s.hole) : u"none"_s;
          }},
         {u"bleed"_s,
          [](const QString &text, LabelSettings &s, const IniFile &) -> std::optional<QString> {
              QString why;
              if (const std::optional<double> bleed = parseBleed(text, &why))
                  s.bleed = *bleed;
              else
                  return why;
              return std::nullopt;
          },
          [](const LabelSettings &s, IniFile &) -> std::optional<QString> {
              return millimetres(s.bleed);
          }},
         Group::onOff(
             u"cutLines"_s, [](LabelSettings &s) -> bool & { return s.cutLines; }, "true"_L1,
             "false"_L1),
         // The back cover's, kept with the label's since they are set together.
         Group::onOff(
             u"foldLines"_s, [](LabelSettings &s) -> bool & { return s.foldLines; }, "true"_L1,
             "false"_L1)});
    return group;
}

std::optional<LabelSettings::Shape> LabelSettings::parseShape(const QString &text, QString *error)
{
    // Spaces around the word and its case do not matter: " Disc " reads as disc.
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
    // Gives a filled outer optional around an empty one; returning nullopt here would mean an
    // error instead.
    if (text.trimmed().compare("none"_L1, Qt::CaseInsensitive) == 0)
        return std::optional<double>();
    const std::optional<double> mm = number(text);
    // Both bounds are allowed: 5 and 60 pass, 4.9 does not. A failed read is tested first, since
    // the comparisons need a value.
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
    // A bleed of 0 is valid and means none; 2 is the largest that passes.
    if (!mm || *mm < 0.0 || *mm > maximumBleed) {
        setError(error, u"the bleed is from 0 to %1 mm"_s.arg(millimetres(maximumBleed)));
        return std::nullopt;
    }
    return mm;
}

QString LabelSettings::shapeName(Shape shape)
{
    // These words must stay ones parseShape() accepts, or a written file would not read back.
    return shape == Shape::Disc ? u"disc"_s : u"square"_s;
}

QString LabelSettings::holeText(const std::optional<double> &hole)
{
    // For display only: parseHole() refuses the text with its unit.
    return hole ? u"%1 mm"_s.arg(millimetres(*hole)) : u"none"_s;
}
