/*
 * Reads, matches and writes the part of a millimetre that a preset adds to a field's whole number.
 * Loading turns each settings line into an entry at its field's index, remainders() compares those
 * entries with the current field texts, and store() writes them back as lines of the same form.
 * Entries, texts and remainders share one index, the field's line, so their order must agree.
 */
#include "model/document/FinePositions.h"

#include "model/document/LayoutPresets.h"
#include "model/settings/IniFile.h"
#include "model/settings/SettingsFile.h"
#include "platform/Logging.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView kGroup = u"fine";

// "VALUE REMAINDER" for a field named as its text box; what does not read is left out (logged
// with its file and line).
FinePositions fromEntries(const QList<IniFile::Line> &entries, const IniFile &file)
{
    FinePositions fine;
    for (const IniFile::Line &line : entries) {
        const LayoutField *field = LayoutFields::byWidget(line.key);
        const QStringList parts = line.value.trimmed().split(u' ', Qt::SkipEmptyParts);
        bool ok = false;
        const double remainder = parts.size() == 2 ? QLocale::c().toDouble(parts[1], &ok) : 0.0;
        // "60 0.25" gives the value "60" and the remainder 0.25; "60" alone leaves ok false, and
        // "60 1.0" is refused since the bound itself is excluded. The finite test is needed
        // because a NaN would pass the size comparison. If a field comes twice, the later readable
        // line wins.
        if (!field || line.key != field->widget || !ok || !std::isfinite(remainder) ||
            std::abs(remainder) >= FinePositions::largestRemainder) {
            qCWarning(lcLayout).noquote() << u"%1: fine positions: \"%2\" ignored"_s.arg(
                file.where(line), QStringView(line.raw).trimmed().left(80));
            continue;
        }
        fine.entries[std::size_t(field->line)] = FinePositions::Entry{parts[0], remainder};
    }
    return fine;
}

} // namespace

FinePositions::Remainders FinePositions::remainders(const LayoutFields::Texts &fields) const
{
    // Texts are compared, not numbers: with an entry of "60" and 0.25, the field "60" gets 0.25,
    // while "61" or "060" gets 0. The entry stays, so typing "60" again brings 0.25 back.
    Remainders r{};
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
    // A field without a remainder keeps its earlier entry. A remainder of zero is still a value
    // and replaces it.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (remainders[i])
            entries[i] = Entry{fields[i], *remainders[i]};
}

QString FinePositions::filePath()
{
    return SettingsFile::path();
}

FinePositions FinePositions::inForce()
{
    return load(filePath());
}

FinePositions FinePositions::load(const QString &path)
{
    return fromIni(SettingsFile::read(path));
}

FinePositions FinePositions::fromIni(const IniFile &file)
{
    return fromEntries(file.entries(kGroup), file);
}

FinePositions FinePositions::parse(const QByteArray &text, const QString &source)
{
    const IniFile file = IniFile::parse(text, source);
    return fromEntries(file.allEntries(), file);
}

void FinePositions::store(IniFile &file) const
{
    IniFile::Group &group = file.ensureGroup(kGroup.toString());
    for (const LayoutField &field : LayoutFields::all()) {
        const QString key(field.widget);
        // The C locale writes the decimal point that the reader expects, whatever the user's
        // language. A field without an entry has its key removed, or an old remainder would return
        // at the next load.
        if (const auto &e = entries[std::size_t(field.line)])
            group.set(key, u"%1 %2"_s.arg(e->value, QLocale::c().toString(e->remainder, 'g', 12)));
        else
            group.remove(key);
    }
}

FileResult FinePositions::save(const QString &path) const
{
    return SettingsFile::update(path, [this](IniFile &file) { store(file); });
}
