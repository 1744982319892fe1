/*
 * Ties each remainder to the exact text of its field. take() stores the pairs, remainders() gives
 * back those whose text still matches, and settings() turns them into one key per field and back.
 * All three use the same index, the field's layout line.
 */
#include "model/document/FinePositions.h"

#include "model/document/LayoutPresets.h"
#include "model/settings/SettingsGroup.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

using namespace Qt::StringLiterals;

FinePositions::Remainders FinePositions::remainders(const LayoutFields::Texts &fields) const
{
    Remainders r{};
    // Texts are compared, not numbers: an entry for "12" gives nothing to a field that reads
    // "12.0".
    for (std::size_t i = 0; i < r.size(); ++i)
        if (entries[i] && entries[i]->value == fields[i])
            r[i] = entries[i]->remainder;
    return r;
}

void FinePositions::take(const PresetApplication &applied)
{
    take(applied.fields, applied.remainders);
}

void FinePositions::take(const LayoutFields::Texts &fields, const Taken &remainders)
{
    // A field without a remainder keeps its older entry, which counts again only if the field
    // shows that old text.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (remainders[i])
            entries[i] = Entry{fields[i], *remainders[i]};
}

const SettingsGroup<FinePositions> &FinePositions::settings()
{
    using Group = SettingsGroup<FinePositions>;
    static const Group group = [] {
        QList<Group::Key> keys;
        for (const LayoutField &field : LayoutFields::all()) {
            // Captured by value below, as the readers and writers outlive this loop.
            const std::size_t i = std::size_t(field.line);
            keys.append(
                {QString(field.widget),
                 [i](const QString &text, FinePositions &fine,
                     const IniFile &) -> std::optional<QString> {
                     // "VALUE REMAINDER": the field's text as the preset set it, then the mm.
                     const QStringList parts = text.trimmed().split(u' ', Qt::SkipEmptyParts);
                     // "12 0.25" gives the value "12" and 0.25 mm; a lone "12" leaves ok false and
                     // is refused.
                     bool ok = false;
                     const double remainder =
                         parts.size() == 2 ? QLocale::c().toDouble(parts[1], &ok) : 0.0;
                     // The bound itself is refused: 1 fails, while -0.5 passes.
                     if (!ok || !std::isfinite(remainder) ||
                         std::abs(remainder) >= FinePositions::largestRemainder)
                         return u"not a value and a remainder below a millimetre"_s;
                     fine.entries[i] = FinePositions::Entry{parts[0], remainder};
                     return std::nullopt;
                 },
                 [i](const FinePositions &fine, IniFile &) -> std::optional<QString> {
                     const std::optional<Entry> &e = fine.entries[i];
                     if (!e)
                         return std::nullopt;
                     return u"%1 %2"_s.arg(e->value, QLocale::c().toString(e->remainder, 'g', 12));
                 }});
        }
        return Group(u"fine"_s, u"fine positions"_s, keys);
    }();
    return group;
}
