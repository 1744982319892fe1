/*
 * Checks the printable ring's values in two ways: the parse functions take one typed value and
 * explain a refusal, while settings() describes the [disc] group for SettingsStore. Some rules
 * span several values, since outer's range depends on mini and a ring needs its inner edge inside
 * its outer one. The group therefore reads each value on its own first and settles those rules in
 * its finish step.
 */
#include "model/settings/DiscSettings.h"

#include "model/settings/IniFile.h"
#include "model/settings/SettingsFile.h"
#include "model/settings/SettingsStore.h"
#include "platform/Logging.h"

#include <QLocale>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The C locale keeps the decimal point a dot whatever the user's language. Up to ten significant
// digits are written without trailing zeros, so 43.0 gives "43".
QString mm(double value)
{
    return QLocale::c().toString(value, 'g', 10);
}

// Both bounds are themselves allowed. The error is written on refusal alone; a success leaves the
// caller's string as it was.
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
    // miniOuter is 184 × 25.4 / 72 = 64.911... mm; rounded to a tenth, the limit applied and the
    // limit named in the message are both 64.9.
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

// Values that are each in range can still fail: a mini disc with outer 50, inner 46 and margin 2
// has ink from 50 mm to 46 mm. Equal diameters fail too.
QString DiscSettings::check() const
{
    if (inkInner() >= inkOuter())
        return u"the printable ring's inner diameter (%1 mm) must be less than its outer "
               "diameter (%2 mm), margins included"_s.arg(mm(inner), mm(outerDiameter()));
    return {};
}

const SettingsGroup<DiscSettings> &DiscSettings::settings()
{
    using Group = SettingsGroup<DiscSettings>;
    static const Group group = [] {
        Group g(
            u"disc"_s, u"disc settings"_s,
            {// Read over both discs' ranges: which one holds is known once mini is read.
             {u"outer"_s,
              [](const QString &text, DiscSettings &s, const IniFile &) -> std::optional<QString> {
                  bool ok = false;
                  const double value = QLocale::c().toDouble(text.trimmed(), &ok);
                  if (!ok || !std::isfinite(value) || value < minimumMiniOuter ||
                      value > maximumOuter)
                      return u"not a number from %1 to %2"_s.arg(mm(minimumMiniOuter),
                                                                 mm(maximumOuter));
                  s.outer = value;
                  return std::nullopt;
              },
              [](const DiscSettings &s, IniFile &) -> std::optional<QString> {
                  // An outer that was not chosen stays unset; given as a number, it would no
                  // longer follow mini to the other disc's default.
                  if (!s.outer)
                      return std::nullopt;
                  return mm(*s.outer);
              }},
             Group::number(
                 u"inner"_s, [](DiscSettings &s) -> double & { return s.inner; }, minimumInner,
                 maximumInner),
             Group::onOff(
                 u"mini"_s, [](DiscSettings &s) -> bool & { return s.mini; }, "true"_L1,
                 "false"_L1),
             Group::number(
                 u"margin"_s, [](DiscSettings &s) -> double & { return s.margin; }, 0,
                 maximumMargin)});
        g.setFinish([](DiscSettings &s) {
            QString why;
            // Only outer is given up here: 118 with mini on is above 64.9, so it is reset and
            // outerDiameter() falls back to miniOuter.
            if (s.outer && !parseOuter(mm(*s.outer), s.mini, &why)) {
                qCWarning(lcPrint).noquote() << u"disc settings: outer ignored (%1)"_s.arg(why);
                s.outer.reset();
            }
            // Comes after outer's reset, so the ring is judged by the diameter that will hold. The
            // fault lies between values, not in one, so all of them go back to their defaults,
            // mini included.
            if (!s.check().isEmpty()) {
                qCWarning(lcPrint).noquote() << u"disc settings ignored: %1"_s.arg(s.check());
                s = DiscSettings();
            }
        });
        return g;
    }();
    return group;
}

DiscSettings DiscSettings::inForce()
{
    return SettingsStore().read<DiscSettings>();
}

DiscSettings DiscSettings::load(const QString &path)
{
    return SettingsStore(path).read<DiscSettings>();
}

FileResult DiscSettings::save(const QString &path) const
{
    return SettingsStore(path).write(*this);
}
