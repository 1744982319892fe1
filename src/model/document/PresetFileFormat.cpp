/*
 * Reads preset files into LayoutPreset values and writes a user's preset back among the groups
 * already there. IniFile splits the text into groups, presetsOf() makes a preset or an empty place
 * of each, and take() reads one key. The list from presetsOf() runs index for index with the
 * file's groups, and both read() and saveUser() rely on that. format() is the writing side of
 * take(), so a key added to one is needed in the other. Saving reads the file afresh, drops the
 * groups of the same name, appends the new one and writes the whole file.
 */
#include "model/document/PresetFileFormat.h"

#include "model/common/LenientNumber.h"
#include "model/document/PresetPlacement.h"
#include "model/settings/IniFile.h"
#include "platform/Logging.h"
#include "platform/NativePath.h"

#include <QLocale>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using Kind = LayoutPreset::Kind;

constexpr QSizeF kA4(210.0, 297.0);
constexpr QSizeF kLetter(215.9, 279.4);

QString mm(double value)
{
    return LayoutPresets::millimetres(value);
}

} // namespace

namespace {

// Four numbers in the order left, top, width, height, as writeRect() puts them. The C locale keeps
// the decimal point a point whatever the user's language. Text that is not a finite number within
// LenientNumber's maximum fails the whole rectangle.
std::optional<QRectF> readRect(const QString &text)
{
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = QLocale::c().toDouble(parts[i], &ok);
        if (!ok || !std::isfinite(v[i]) || std::abs(v[i]) > LenientNumber::maximum)
            return std::nullopt;
    }
    return QRectF(v[0], v[1], v[2], v[3]);
}

// "A4", "Letter" or "WIDTH HEIGHT" in mm, upright.
std::optional<QSizeF> readPaper(const QString &text)
{
    if (text.compare("A4"_L1, Qt::CaseInsensitive) == 0)
        return kA4;
    if (text.compare("Letter"_L1, Qt::CaseInsensitive) == 0)
        return kLetter;
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 2)
        return std::nullopt;
    bool okW = false, okH = false;
    const QSizeF size(QLocale::c().toDouble(parts[0], &okW), QLocale::c().toDouble(parts[1], &okH));
    // Put as the negation of a range, so that NaN, for which every comparison is false, is refused
    // too.
    if (!okW || !okH || !(size.width() > 0 && size.width() < 2000) ||
        !(size.height() > 0 && size.height() < 2000))
        return std::nullopt;
    return size;
}

QString writeRect(const QRectF &r)
{
    return u"%1 %2 %3 %4"_s.arg(mm(r.left()), mm(r.top()), mm(r.width()), mm(r.height()));
}

// The names come first, with samePaper()'s tolerance: 210.4 x 297 is written as A4 and reads back
// as 210 x 297. Other sizes are written as two numbers, the form readPaper() splits.
QString paperText(QSizeF paper)
{
    if (PresetPlacement::samePaper(paper, kA4))
        return u"A4"_s;
    if (PresetPlacement::samePaper(paper, kLetter))
        return u"Letter"_s;
    return u"%1 %2"_s.arg(mm(paper.width()), mm(paper.height()));
}

const QString kUserDescription = u"Your own preset."_s;

// One preset as a group of the file; what the reader takes back unchanged.
void format(const LayoutPreset &p, IniFile::Group &group)
{
    // An id equal to the name is left out, because take() sets the id from the name when none is
    // given.
    if (p.id != p.name)
        group.set(u"id"_s, p.id);
    group.set(u"name"_s, p.name);
    group.set(u"orientation"_s,
              p.orientation == QPageLayout::Landscape ? u"landscape"_s : u"portrait"_s);
    // The stock description is not written; presetsOf() puts it back for a preset that has none.
    if (!p.description.isEmpty() && p.description != kUserDescription)
        group.set(u"description"_s, p.description);
    if (p.paper)
        group.set(u"paper"_s, paperText(*p.paper));
    if (p.centreAcross || p.centreDown)
        group.set(u"centre"_s, p.centreAcross && p.centreDown ? u"both"_s
                               : p.centreAcross               ? u"across"_s
                                                              : u"down"_s);
    if (p.label)
        group.set(u"label"_s, writeRect(*p.label));
    if (p.front)
        group.set(u"front"_s, writeRect(*p.front));
    if (p.back)
        group.set(u"back"_s, writeRect(*p.back));
    if (p.shape)
        group.set(u"shape"_s, LabelSettings::shapeName(*p.shape));
    // Two optionals, one in the other: an empty outer one means the preset says nothing of the
    // hole and no key is written, an empty inner one means no hole and is written as "none".
    if (p.hole)
        group.set(u"hole"_s, *p.hole ? mm(**p.hole) : u"none"_s);
    if (p.foldLines)
        group.set(u"foldLines"_s, *p.foldLines ? u"true"_s : u"false"_s);
    if (!p.aliases.isEmpty())
        group.set(u"aliases"_s, p.aliases.join(u"; "_s));
}

// Reads one group's key; false when its value does not read.
bool take(LayoutPreset &p, const QString &key, const QString &value)
{
    if (key == "name"_L1) {
        // Lets id and name come in either order. With the name first, the id follows it until an
        // id line replaces it; with the id first, it differs from the name by then and is kept.
        const bool idWasName = p.id.isEmpty() || p.id == p.name;
        p.name = value;
        if (idWasName)
            p.id = value;
    } else if (key == "id"_L1) {
        p.id = value;
    } else if (key == "description"_L1) {
        p.description = value;
    } else if (key == "kind"_L1) {
        if (p.kind == Kind::User)
            return true; // the user's file holds the user's presets, whatever they say
        if (value == "sheet"_L1)
            p.kind = Kind::LabelSheet;
        else if (value == "case"_L1)
            p.kind = Kind::Cover;
        else
            return false;
    } else if (key == "paper"_L1) {
        // A value that does not read leaves the field empty, but the false returned here makes
        // presetsOf() drop the whole preset, so the half-read one goes no further.
        p.paper = readPaper(value);
        return p.paper.has_value();
    } else if (key == "centre"_L1) {
        // "none" is accepted although format() never writes it: it leaves the key out when neither
        // direction is centred.
        if (value != "across"_L1 && value != "down"_L1 && value != "both"_L1 && value != "none"_L1)
            return false;
        p.centreAcross = value == "across"_L1 || value == "both"_L1;
        p.centreDown = value == "down"_L1 || value == "both"_L1;
    } else if (key == "orientation"_L1) {
        if (value != "landscape"_L1 && value != "portrait"_L1)
            return false;
        p.orientation = value == "landscape"_L1 ? QPageLayout::Landscape : QPageLayout::Portrait;
    } else if (key == "label"_L1 || key == "front"_L1 || key == "back"_L1) {
        const std::optional<QRectF> r = readRect(value);
        (key == "label"_L1 ? p.label : key == "front"_L1 ? p.front : p.back) = r;
        return r.has_value();
    } else if (key == "shape"_L1) {
        p.shape = LabelSettings::parseShape(value);
        return p.shape.has_value();
    } else if (key == "hole"_L1) {
        p.hole = LabelSettings::parseHole(value);
        return p.hole.has_value();
    } else if (key == "foldLines"_L1) {
        p.foldLines = value == "true"_L1;
    } else if (key == "aliases"_L1) {
        // Aliases are added to those already read, so a second aliases line extends the list.
        // Blank pieces, as between two semicolons, are passed over.
        for (const QString &alias : value.split(u';', Qt::SkipEmptyParts))
            if (!alias.trimmed().isEmpty())
                p.aliases << alias.trimmed();
    }
    // A key not known here also ends up as read, so it does not make the preset damaged.
    return true;
}

// The preset of each group of a file; none for a group that holds none: the lines before the
// first group, another kind of group, a damaged preset (logged).
QList<std::optional<LayoutPreset>> presetsOf(const IniFile &file, LayoutPreset::Kind kind)
{
    // Exactly one entry is added for each group, an empty one where there is no preset. Leaving an
    // entry out would shift the later ones, and saveUser() would then remove the wrong group.
    QList<std::optional<LayoutPreset>> out;
    for (const IniFile::Group &group : file.groups()) {
        if (group.header.isEmpty()) {
            out << std::nullopt;
            continue;
        }
        LayoutPreset p;
        p.kind = kind;
        // Only [preset] groups are presets; another header is kept, never read.
        bool damaged = QStringView(group.header).trimmed() != u"[preset]";
        for (const IniFile::Line &line : group.lines) {
            // A line with no key before its '=' was always passed over.
            if (line.kind == IniFile::Line::Kind::Unreadable && !line.raw.contains(u'='))
                damaged = true;
            else if (line.kind == IniFile::Line::Kind::Entry &&
                     !take(p, line.key, line.value.trimmed()))
                damaged = true;
        }
        // A preset must have a name, even if each of its lines reads.
        if (damaged || p.name.isEmpty()) {
            qCWarning(lcLayout).noquote()
                << u"presets %1:%2 - a damaged preset skipped, kept in the file as it stands: "
                   u"\"%3\""_s.arg(file.source())
                       .arg(group.number)
                       .arg(p.name);
            out << std::nullopt;
            continue;
        }
        if (p.description.isEmpty())
            p.description = kUserDescription;
        out << p;
    }
    return out;
}

} // namespace

QList<LayoutPreset> PresetFile::presets() const
{
    QList<LayoutPreset> out;
    for (const Group &g : groups)
        if (g.preset)
            out << *g.preset;
    return out;
}

PresetFile PresetFileFormat::read(const QString &path, LayoutPreset::Kind kind)
{
    PresetFile file;
    // Only a file that is there but unreadable sets unread. Any other status that is not ok gives
    // an empty result without an error text, so a caller that must tell the two apart has to look
    // at unread.
    const IniFile::Read read = IniFile::read(path, readCap);
    if (read.status == IniFile::Read::Status::Unreadable)
        file.unread = read.error;
    if (!read.ok())
        return file;
    const QList<std::optional<LayoutPreset>> presets = presetsOf(read.file, kind);
    // Each group's text is kept beside its preset, also where the preset is empty, so a damaged
    // group still shows up in the result.
    for (qsizetype i = 0; i < presets.size(); ++i)
        file.groups << PresetFile::Group{read.file.groups()[i].text(), presets[i]};
    return file;
}

QList<LayoutPreset> PresetFileFormat::loadUser(const QString &path)
{
    const PresetFile file = read(path, Kind::User);
    // The failure is only logged; the caller gets an empty list, the same as for a file without
    // presets.
    if (!file.unread.isEmpty())
        qCWarning(lcLayout) << "presets" << path << "not read:" << file.unread;
    return file.presets();
}

// Nothing reaches the disk before the final write, and both failures are logged as well as
// returned. The saved preset always goes to the end of the file, even when it replaces one from
// the middle.
FileResult PresetFileFormat::saveUser(const QString &path, const LayoutPreset &preset)
{
    IniFile::Read read = IniFile::read(path, readCap);
    if (read.status == IniFile::Read::Status::Unreadable) {
        // What cannot be read cannot be carried over: the file stays as it is.
        const FileResult refused = FileResult::failure(
            u"%1 is not rewritten: it could not be read whole (%2), and the presets in it "
            u"would be lost"_s.arg(NativePath::display(path), read.error));
        qCWarning(lcFiles) << "presets" << path << "not written:" << refused.error;
        return refused;
    }
    // A status that is neither ok nor Unreadable starts an empty file, which the new preset then
    // begins.
    IniFile file = read.ok() ? std::move(read.file) : IniFile(path);
    // Every group is kept as it stood, but the one of the same name.
    const QList<std::optional<LayoutPreset>> presets = presetsOf(file, Kind::User);
    // A reference to the file's own list, so removing here changes what is written below.
    QList<IniFile::Group> &groups = file.groups();
    // Runs from the end, so that a removal does not move the groups still to be compared with
    // presets[i]. Names match whatever their case: saving "Disc" replaces "disc", and several such
    // groups all go. A damaged group has an empty entry, never matches, and so is kept.
    for (qsizetype i = presets.size() - 1; i >= 0; --i)
        if (presets[i] && presets[i]->name.compare(preset.name, Qt::CaseInsensitive) == 0)
            groups.removeAt(i);
    // Comes after the loop: appended earlier, the new group would be in the list while presets has
    // no entry for it.
    format(preset, file.appendGroup(u"preset"_s));
    FileResult written = file.write(path);
    if (!written)
        qCWarning(lcFiles) << "presets" << path << "not written:" << written.error;
    return written;
}
