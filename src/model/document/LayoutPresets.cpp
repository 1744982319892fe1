/*
 * Builds the list of label sheets and cases the program offers, looks entries up in it and
 * describes it as text. Preset files are read from one folder, label sheets are put before the
 * rest, and labels whose ids share a stem are joined into sheet presets. builtIn() keeps labels
 * that know their sheet, but not the sheets; all() makes those anew and appends the user's
 * presets, and its result is the kind of list named() needs. Placing presets and reading or saving
 * their files is passed on to PresetPlacement and PresetFileFormat.
 */
#include "model/document/LayoutPresets.h"

#include "model/document/PresetFileFormat.h"
#include "model/document/PresetPlacement.h"

#include "model/settings/ProgramFiles.h"
#include "platform/Logging.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using Kind = LayoutPreset::Kind;

QString mm(double value)
{
    // Two decimals are written first, then trailing zeros go, and the point with them if nothing
    // is left behind it: 46.50 gives 46.5 and 100.00 gives 100. The C locale keeps the decimal
    // point the same in every language.
    return QLocale::c().toString(value, 'f', 2).remove(QRegularExpression(u"\\.?0+$"_s));
}

QString rectText(const QRectF &r)
{
    return u"%1 x %2 at (%3, %4)"_s.arg(mm(r.width()), mm(r.height()), mm(r.left()), mm(r.top()));
}

} // namespace

const QList<LayoutPreset> &LayoutPresets::builtIn()
{
    // Read at the first call and kept for the run, so the application object must exist by then if
    // the installed folder is to be considered.
    static const QList<LayoutPreset> catalogue = loadCatalogue(catalogueFolder());
    return catalogue;
}

QString LayoutPresets::catalogueFolder()
{
    if (QCoreApplication::instance()) {
        const QDir shipped(ProgramFolder::shippedFolder(QCoreApplication::applicationDirPath()) +
                           u"/presets"_s);
        // A folder that is absent or holds no ini file counts as none. The two sources are not
        // merged: one ini file here replaces the whole compiled-in copy.
        if (!shipped.entryList({u"*.ini"_s}, QDir::Files).isEmpty())
            return shipped.path();
    }
    return u":/presets"_s;
}

QList<LayoutPreset> LayoutPresets::loadCatalogue(const QString &folder)
{
    QList<LayoutPreset> presets;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({u"*.ini"_s}, QDir::Files, QDir::Name)) {
        const PresetFile file = PresetFileFormat::read(dir.filePath(name), Kind::Cover);
        // The warning does not skip the file: whatever presets it gave are still added.
        if (!file.unread.isEmpty())
            qCWarning(lcLayout) << "preset catalogue" << dir.filePath(name)
                                << "not read:" << file.unread;
        presets += file.presets();
    }
    if (presets.isEmpty())
        qCWarning(lcLayout) << "no label sheets or cases found in" << folder;
    // The stable form keeps the name order within the label sheets and within the others.
    std::stable_partition(presets.begin(), presets.end(),
                          [](const LayoutPreset &p) { return p.kind == Kind::LabelSheet; });
    // Each label learns its sheet; the sheets themselves are made by all().
    presets = withSheets(presets);
    presets.removeIf([](const LayoutPreset &p) { return p.isSheet(); });
    return presets;
}

namespace {
// "herma-5115-upper" and "rayfilm-scd1-4" are labels of "herma-5115" and "rayfilm-scd1".
QString sheetKey(const LayoutPreset &p)
{
    static const QRegularExpression tail(u"-(upper|lower|[0-9]+)$"_s);
    if (p.kind != Kind::LabelSheet || !p.label)
        return {};
    QString key = p.id;
    key.remove(tail);
    // An id without such a tail belongs to no sheet and gives an empty key.
    return key == p.id ? QString() : key;
}
} // namespace

QList<LayoutPreset> LayoutPresets::withSheets(QList<LayoutPreset> presets)
{
    // QHash has no fixed order, so this list remembers the keys as they first appear.
    QStringList order;
    QHash<QString, QList<qsizetype>> members;
    for (qsizetype i = 0; i < presets.size(); ++i)
        if (const QString key = sheetKey(presets[i]); !key.isEmpty()) {
            if (!members.contains(key))
                order << key;
            members[key] << i;
        }
    // Sheets are held back by index and put in during a last pass, since inserting them at once
    // would shift the indexes in members.
    QHash<qsizetype, LayoutPreset> sheetBefore; // a sheet goes before its first label
    for (const QString &key : order) {
        const QList<qsizetype> &at = members[key];
        const LayoutPreset &first = presets[at.first()];
        const bool samePaper = std::all_of(at.cbegin(), at.cend(), [&](qsizetype i) {
            return presets[i].paper == first.paper && presets[i].orientation == first.orientation;
        });
        // A lone label, or labels made for different papers, stay as they are.
        if (at.size() < 2 || !samePaper || find(presets, key))
            continue;
        // The copy brings label 1's paper, hole, shape and label rectangle over to the sheet.
        LayoutPreset sheet = first;
        sheet.id = key;
        // The name up to the first comma and blank: "Maker 117 mm, upper" becomes "Maker 117 mm".
        sheet.name = first.name.section(u", "_s, 0, 0);
        // The sheet stands before its labels in the result, so an alias left on it would make
        // find() return the sheet where the label was meant.
        sheet.aliases.clear();
        for (const qsizetype i : at) {
            sheet.places << *presets[i].label;
            presets[i].sheet = key;
            // Taken after the append, so the first label gets 1. The number follows the order of
            // the list, not the tail of the id.
            presets[i].place = int(sheet.places.size());
        }
        sheetBefore.insert(at.first(), sheet);
    }
    QList<LayoutPreset> out;
    for (qsizetype i = 0; i < presets.size(); ++i) {
        if (sheetBefore.contains(i))
            out << sheetBefore.value(i);
        out << presets[i];
    }
    return out;
}

std::optional<LayoutPreset> LayoutPresets::sheetOf(const QList<LayoutPreset> &presets,
                                                   const QString &id)
{
    for (const LayoutPreset &p : presets)
        if (p.isSheet() && p.id.compare(id, Qt::CaseInsensitive) == 0)
            return p;
    return std::nullopt;
}

LayoutPresets::Named LayoutPresets::named(const QList<LayoutPreset> &presets, const QString &name)
{
    Named out;
    if ((out.preset = find(presets, name)))
        return out;
    // A blank name has no words, and matches() then accepts everything; without this return the
    // whole list would become candidates.
    if (name.trimmed().isEmpty())
        return out;
    // What Find shows, each label of a sheet taken as its sheet.
    QList<LayoutPreset> fits;
    for (const LayoutPreset &p : presets) {
        if (!matches(p, name))
            continue;
        // The list must hold the sheet that a label names, as the result of all() does; builtIn()
        // alone has the labels without their sheets.
        const std::optional<LayoutPreset> whole = p.sheet.isEmpty() ? p : sheetOf(presets, p.sheet);
        // When a sheet and both its labels match, they count as one entry, so the name is still
        // unambiguous.
        if (!std::any_of(fits.cbegin(), fits.cend(),
                         [&](const LayoutPreset &f) { return f.id == whole->id; }))
            fits << *whole;
    }
    if (fits.size() == 1)
        out.preset = fits.first();
    else
        for (const LayoutPreset &p : fits)
            out.candidates << p.id;
    return out;
}

QList<LayoutPreset> LayoutPresets::all(const QString &userFile)
{
    // User presets are added after the grouping, so they are not joined into sheets here. On an
    // equal name find() meets the built-in preset first.
    return withSheets(builtIn()) + loadUser(userFile);
}

std::optional<LayoutPreset> LayoutPresets::find(const QList<LayoutPreset> &presets,
                                                const QString &idOrName)
{
    const QString wanted = idOrName.trimmed();
    // The ids and names of the whole list are tried before any alias, so an old name that is now
    // another preset's own name finds that preset.
    for (const LayoutPreset &p : presets)
        if (p.id.compare(wanted, Qt::CaseInsensitive) == 0 ||
            p.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return p;
    for (const LayoutPreset &p : presets)
        if (p.aliases.contains(wanted, Qt::CaseInsensitive))
            return p;
    return std::nullopt;
}

namespace {
// Letters and digits only, lower case: "LA 505" and "la-505" both become "la505".
QString squashed(const QString &text)
{
    QString out;
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            out += c.toLower();
    return out;
}
} // namespace

bool LayoutPresets::matches(const LayoutPreset &preset, const QString &filter)
{
    // All fields run together without blanks, so "LA505" finds "LA 505". A word may also match
    // across the end of one field and the start of the next.
    const QString haystack = squashed(
        QStringList{preset.id, preset.name, preset.description, preset.aliases.join(u' ')}.join(
            u' '));
    // The filter is split before squashing, so its words are sought one by one and in any order. A
    // filter without words matches every preset; a word of punctuation alone squashes to nothing
    // and rules nothing out.
    for (const QString &word : filter.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts))
        if (!haystack.contains(squashed(word)))
            return false;
    return true;
}

PresetApplication LayoutPresets::apply(const LayoutPreset &preset, const PaperFrame &frame,
                                       const LayoutFields::Texts &fields,
                                       const LabelSettings &label)
{
    return PresetPlacement::apply(preset, frame, fields, label);
}

std::optional<LayoutPreset>
LayoutPresets::fromFields(const QString &name, const LayoutFields::Texts &fields,
                          const LabelSettings &label, const PaperFrame &frame, QString *error,
                          const std::array<double, LayoutFields::size> &fine)
{
    return PresetPlacement::fromFields(name, fields, label, frame, error, fine);
}

QString LayoutPresets::userFilePath()
{
    return ProgramFiles::path(ProgramFiles::File::Presets);
}

QList<LayoutPreset> LayoutPresets::loadUser(const QString &path)
{
    return PresetFileFormat::loadUser(path);
}

PresetFile LayoutPresets::readFile(const QString &path, LayoutPreset::Kind kind)
{
    return PresetFileFormat::read(path, kind);
}

FileResult LayoutPresets::saveUser(const QString &path, const LayoutPreset &preset)
{
    return PresetFileFormat::saveUser(path, preset);
}

QString LayoutPresets::millimetres(double value)
{
    return mm(value);
}

QStringList LayoutPresets::listing(const QList<LayoutPreset> &presets)
{
    QStringList lines;
    for (const LayoutPreset &p : presets) {
        const auto where = [&p](const QRectF &r) {
            // A centred axis shows no position, because the rectangle's own left or top does not
            // count there.
            if (p.centreAcross && p.centreDown)
                return u"%1 x %2 centred"_s.arg(mm(r.width()), mm(r.height()));
            if (p.centreAcross)
                return u"%1 x %2 centred across, top %3"_s.arg(mm(r.width()), mm(r.height()),
                                                               mm(r.top()));
            return rectText(r);
        };
        QStringList items;
        // Asked before label, because a sheet holds its label 1 there too.
        if (p.isSheet()) {
            QStringList at;
            for (const QRectF &r : p.places)
                at << u"(%1, %2)"_s.arg(mm(r.left()), mm(r.top()));
            // The first width stands for all labels. Two places of 117 mm give, say, "2 labels 117
            // mm at (46.5, 20), (46.5, 160)".
            items << u"%1 labels %2 mm at %3"_s.arg(p.places.size())
                         .arg(mm(p.places.first().width()))
                         .arg(at.join(u", "_s));
        } else if (p.label)
            items << u"label %1 mm at (%2, %3)"_s.arg(mm(p.label->width()), mm(p.label->left()),
                                                      mm(p.label->top()));
        if (p.front)
            items << u"front "_s + where(*p.front);
        if (p.back)
            items << u"back "_s + where(*p.back);
        const QString paper = p.paper
                                  ? u"%1 x %2 mm"_s.arg(mm(p.paper->width()), mm(p.paper->height()))
                                  : u"any paper"_s;
        // Four columns parted by tabs. Passing all strings to one arg() call fills the markers in
        // a single pass, so "%1" inside a name is not taken for a marker.
        lines << u"%1\t%2\t%3%4\t%5"_s.arg(
            p.id, p.name, paper,
            p.orientation == QPageLayout::Landscape ? u", landscape"_s : QString(),
            items.join(u"; "_s));
    }
    return lines;
}

QString LayoutPresets::help()
{
    return u"Positions are on the paper, in mm from its top-left corner; the fields are set "
           u"for the printer in force, whose printable area starts a little inside the paper. "
           u"Your label sheet's figures (label diameter, hole, and the distance of each label "
           u"from the sheet's top and left edge) are printed on its packet or given in the "
           u"maker's template for word processors. Check them with Calibrate Printer on plain "
           u"paper: hold the paper against a label sheet in front of a light; the circles should "
           u"follow the die cuts. Move the label's Left and Top fields by what you see."_s;
}
