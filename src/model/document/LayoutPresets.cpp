/*
 * Reads label sheet and case presets from ini files, applies one to the layout fields, and saves
 * the user's own presets. Both the catalogue and the user's file pass through readFile(),
 * presetsOf() and take(); format() is the writing counterpart of take(). Presets measure from the
 * paper's corner, fields from the printable area's corner, so apply() subtracts that origin and
 * fromFields() adds it. Fields hold whole millimetres, and apply() keeps what rounding took away
 * as remainders, from which exact() restores the position.
 */
#include "model/document/LayoutPresets.h"

#include "model/common/LenientNumber.h"
#include "model/settings/IniFile.h"
#include "model/settings/ProgramFiles.h"
#include "platform/Logging.h"
#include "platform/NativePath.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineF>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using Kind = LayoutPreset::Kind;
using L = LayoutRecord::Line;

constexpr QSizeF kA4(210.0, 297.0);
constexpr QSizeF kLetter(215.9, 279.4);

QString mm(double value)
{
    return QLocale::c().toString(value, 'f', 2).remove(QRegularExpression(u"\\.?0+$"_s));
}

QString rectText(const QRectF &r)
{
    return u"%1 x %2 at (%3, %4)"_s.arg(mm(r.width()), mm(r.height()), mm(r.left()), mm(r.top()));
}

// The item's rectangle on the paper of frame.
QRectF placed(const LayoutPreset &p, const QRectF &r, const PaperFrame &frame)
{
    // Centring replaces the stored left or top and keeps the size: an item 120 mm wide on 210 mm
    // paper gets left 45, whatever its rectangle says.
    QRectF out = r;
    if (p.centreAcross)
        out.moveLeft((frame.paper.width() - r.width()) / 2);
    if (p.centreDown)
        out.moveTop((frame.paper.height() - r.height()) / 2);
    return out;
}

// Halves go away from zero, as in std::round: 14.5 gives "15" and -0.5 gives "-1".
QString whole(double value)
{
    return QString::number(static_cast<long long>(std::llround(value)));
}

// Sizes less than 1 mm apart on both sides count as the same paper. Width is compared with width,
// so both sizes must be given the same way up.
bool samePaper(QSizeF a, QSizeF b)
{
    return std::abs(a.width() - b.width()) < 1.0 && std::abs(a.height() - b.height()) < 1.0;
}

} // namespace

const QList<LayoutPreset> &LayoutPresets::builtIn()
{
    // Loaded on the first call and kept until the program ends; later changes to the files are not
    // seen. The folder is chosen at that moment too, so a first call before the application object
    // exists settles on the built-in resources.
    static const QList<LayoutPreset> catalogue = loadCatalogue(catalogueFolder());
    return catalogue;
}

QString LayoutPresets::catalogueFolder()
{
    // applicationDirPath() needs an application object. Without one, or when the shipped folder is
    // missing or holds no ini file, the copy in the resources is used.
    if (QCoreApplication::instance()) {
        const QDir shipped(ProgramFolder::shippedFolder(QCoreApplication::applicationDirPath()) +
                           u"/presets"_s);
        if (!shipped.entryList({u"*.ini"_s}, QDir::Files).isEmpty())
            return shipped.path();
    }
    return u":/presets"_s;
}

QList<LayoutPreset> LayoutPresets::loadCatalogue(const QString &folder)
{
    QList<LayoutPreset> presets;
    const QDir dir(folder);
    // Sorting by name keeps the catalogue's order the same on every system.
    for (const QString &name : dir.entryList({u"*.ini"_s}, QDir::Files, QDir::Name)) {
        // Cover is only the starting kind; a "kind" line in a group can turn it into a label
        // sheet. A file that cannot be read is logged and the others still load.
        const PresetFile file = readFile(dir.filePath(name), Kind::Cover);
        if (!file.unread.isEmpty())
            qCWarning(lcLayout) << "preset catalogue" << dir.filePath(name)
                                << "not read:" << file.unread;
        presets += file.presets();
    }
    if (presets.isEmpty())
        qCWarning(lcLayout) << "no label sheets or cases found in" << folder;
    // Label sheets come before cases. The partition is stable, so within each kind the order of
    // files and of groups in them remains.
    std::stable_partition(presets.begin(), presets.end(),
                          [](const LayoutPreset &p) { return p.kind == Kind::LabelSheet; });
    return presets;
}

QList<LayoutPreset> LayoutPresets::all(const QString &userFile)
{
    // Built-in presets come first, so find() prefers one of them to a user's preset of the same
    // name.
    return builtIn() + loadUser(userFile);
}

std::optional<LayoutPreset> LayoutPresets::find(const QList<LayoutPreset> &presets,
                                                const QString &idOrName)
{
    const QString wanted = idOrName.trimmed();
    // Ids and names of the whole list are tried before any alias; in a single pass an early
    // preset's alias could hide a later preset that really has the name.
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
    // The spaces between the parts are squashed away as well, so "la-505" finds "LA 505".
    const QString haystack = squashed(
        QStringList{preset.id, preset.name, preset.description, preset.aliases.join(u' ')}.join(
            u' '));
    // Every word must occur, in any order and anywhere in the text. An empty filter matches every
    // preset, and a word of punctuation alone squashes to nothing and excludes none.
    for (const QString &word : filter.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts))
        if (!haystack.contains(squashed(word)))
            return false;
    return true;
}

QString LayoutPresets::unusedBy(const LayoutPreset &preset, const QString &name, bool label,
                                bool front, bool back)
{
    // One printed item that the preset sets is enough for an empty answer. The message is for a
    // preset that changes nothing in the job, such as one with a front cover only when just the CD
    // label prints.
    if ((label && preset.label) || (front && preset.front) || (back && preset.back))
        return {};
    QStringList sets;
    if (preset.label)
        sets << u"the CD label"_s;
    if (preset.front)
        sets << u"the front cover"_s;
    if (preset.back)
        sets << u"the back cover"_s;
    QStringList prints;
    if (label)
        prints << u"the CD label"_s;
    if (front)
        prints << u"the front cover"_s;
    if (back)
        prints << u"the back cover"_s;
    return u"preset %1 sets %2 only; this job prints %3, which %4"_s.arg(
        name.trimmed(), sets.join(u" and "_s), prints.join(u" and "_s),
        prints.size() > 1 ? u"keep their layout"_s : u"keeps its layout"_s);
}

double PresetApplication::exact(LayoutRecord::Line line) const
{
    // A position of 14.6 is held as the text "15" and the remainder -0.4, which add up to 14.6
    // again. A field the preset did not set has no remainder and counts as its text alone.
    return fields[std::size_t(line)].toDouble() + remainders[std::size_t(line)].value_or(0.0);
}

PresetApplication LayoutPresets::apply(const LayoutPreset &preset, const PaperFrame &frame,
                                       const LayoutFields::Texts &fields,
                                       const LabelSettings &label)
{
    PresetApplication a;
    // Starts from the caller's values, so what the preset leaves out stays as it was.
    a.fields = fields;
    a.label = label;
    // The printable area's corner on the paper: with a left margin of 4 mm, an item 46 mm from the
    // paper's edge gets 42 in its field.
    const QPointF origin(frame.printable.left(), frame.printable.top());
    const QRectF area = frame.printableRect();

    // Problems are collected and do not stop the work; the fields are filled in all the same and
    // the caller decides. The upright size is compared here, since orientation has its own test.
    if (preset.paper && !samePaper(*preset.paper, frame.upright()))
        a.problems << u"made for %1 x %2 mm paper; the paper in force is %3 (%4 x %5 mm)"_s.arg(
            mm(preset.paper->width()), mm(preset.paper->height()), frame.name,
            mm(frame.upright().width()), mm(frame.upright().height()));
    if (preset.orientation != frame.orientation)
        a.problems << (preset.orientation == QPageLayout::Landscape
                           ? u"needs the paper in landscape"_s
                           : u"needs the paper in portrait"_s);
    // Must be taken before check() runs, because check() adds problems of another sort to the same
    // list.
    a.otherPaper = !a.problems.isEmpty();

    // Writes the rounded value, keeps the signed remainder and raises rounding to the largest
    // shift so far.
    const auto set = [&](L line, double value, double exact) {
        a.fields[std::size_t(line)] = whole(value);
        a.rounding = std::max(a.rounding, std::abs(std::round(value) - exact));
        a.remainders[std::size_t(line)] = exact - double(std::llround(value));
    };
    const auto check = [&](const QString &item, const QRectF &r) {
        // The largest overrun of the four sides; negative while the item lies inside. It is
        // measured on the exact rectangle, not the rounded fields.
        const double off = std::max({area.left() - r.left(), area.top() - r.top(),
                                     r.right() - area.right(), r.bottom() - area.bottom()});
        // An overrun of up to 0.005 mm is let pass as calculation noise; it would show as next to
        // nothing with two decimals.
        if (off > 0.005)
            a.problems << u"the %1 runs %2 mm off the printable area"_s.arg(item, mm(off));
    };

    if (preset.label) {
        const QRectF r = placed(preset, *preset.label, frame);
        // The diameter first: the label keeps its centre when it is rounded.
        const double d = std::round(r.width());
        // A label 117.5 mm wide at left 46.5 has its centre at 105.25. With the diameter rounded
        // to 118 and a margin of 4, the corner is 105.25 - 59 - 4 = 42.25, so Left becomes 42.
        const QPointF corner = r.center() - QPointF(d / 2, d / 2) - origin;
        a.fields[L::Offset] = whole(d);
        a.remainders[L::Offset] = r.width() - d;
        set(L::Xcoord, corner.x(), corner.x());
        set(L::Ycoord, corner.y(), corner.y());
        // With every remainder added the label lands on the sheet's own corner and diameter.
        const QPointF exact = r.topLeft() - origin;
        // Replaces the remainders set() has just stored, which lead to the corner of the rounded
        // label. In the example above the sheet's own corner is 46.5 - 4 = 42.5, so the remainder
        // is 0.5 and goes with the diameter's -0.5. This has to follow the calls of set().
        a.remainders[L::Xcoord] = exact.x() - std::round(corner.x());
        a.remainders[L::Ycoord] = exact.y() - std::round(corner.y());
        // For the label the shift is the distance its centre moves: 0.3 mm across and 0.4 mm down
        // make 0.5 mm. The change in diameter is not counted.
        a.rounding = std::max(
            a.rounding,
            QLineF(QPointF(std::round(corner.x()), std::round(corner.y())), corner).length());
        check(u"label"_s, r);
    }
    // Unlike the label, a cover keeps its top-left corner: position and size are each rounded on
    // their own.
    const auto box = [&](const QString &item, const QRectF &r0, L x, L y, L w, L h) {
        const QRectF r = placed(preset, r0, frame);
        const QPointF corner = r.topLeft() - origin;
        set(x, corner.x(), corner.x());
        set(y, corner.y(), corner.y());
        set(w, r.width(), r.width());
        set(h, r.height(), r.height());
        check(item, r);
    };
    if (preset.front)
        box(u"front cover"_s, *preset.front, L::Fx, L::Fy, L::Fw, L::Fh);
    if (preset.back)
        box(u"back cover"_s, *preset.back, L::Rx, L::Ry, L::Rw, L::Rh);

    // Only what the preset states is changed; bleed and cut lines stay as the caller gave them.
    if (preset.shape)
        a.label.shape = *preset.shape;
    // hole is an optional within an optional: the outer one tells whether the preset speaks of the
    // hole at all, the inner one is empty for "none". A preset can thus take the hole away.
    if (preset.hole)
        a.label.hole = *preset.hole;
    if (preset.foldLines)
        a.label.foldLines = *preset.foldLines;
    return a;
}

std::optional<LayoutPreset>
LayoutPresets::fromFields(const QString &name, const LayoutFields::Texts &fields,
                          const LabelSettings &label, const PaperFrame &frame, QString *error,
                          const std::array<double, LayoutFields::size> &fine)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        if (error)
            *error = u"a preset needs a name"_s;
        return std::nullopt;
    }
    // All fields are read before the preset is built, and the first that does not convert ends the
    // attempt with its name in error. error may be null.
    std::array<double, LayoutFields::size> v{};
    for (const LayoutField &f : LayoutFields::all()) {
        const LenientNumber n = LenientNumber::convert(fields[std::size_t(f.line)]);
        if (!n.ok()) {
            if (error)
                *error = u"%1 value is out of range"_s.arg(LayoutFields::messageName(f));
            return std::nullopt;
        }
        // fine adds the part that the whole-number field cannot show: 15 with -0.4 gives 14.6.
        v[std::size_t(f.line)] = n.value + fine[std::size_t(f.line)];
    }
    const double ox = frame.printable.left(), oy = frame.printable.top();
    LayoutPreset p;
    // With id and name alike, format() writes no id line and take() restores the id from the name.
    p.id = trimmed;
    p.name = trimmed;
    p.kind = Kind::User;
    p.orientation = frame.orientation;
    // The paper is named in the description only. paper itself stays unset, so apply() will test
    // this preset for orientation but not for paper size.
    p.description = u"Saved from the fields on %1 paper."_s.arg(frame.name);
    // The fields become positions on the paper, so the preset can be applied with another
    // printer's margins. The label's one diameter serves as both width and height.
    p.label = QRectF(v[L::Xcoord] + ox, v[L::Ycoord] + oy, v[L::Offset], v[L::Offset]);
    p.front = QRectF(v[L::Fx] + ox, v[L::Fy] + oy, v[L::Fw], v[L::Fh]);
    p.back = QRectF(v[L::Rx] + ox, v[L::Ry] + oy, v[L::Rw], v[L::Rh]);
    p.shape = label.shape;
    p.hole = label.hole;
    p.foldLines = label.foldLines;
    return p;
}

QString LayoutPresets::userFilePath()
{
    return ProgramFiles::path(ProgramFiles::File::Presets);
}

namespace {

std::optional<QRectF> readRect(const QString &text)
{
    // Exactly four numbers: left, top, width, height, separated by spaces, in the order
    // writeRect() puts them.
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = QLocale::c().toDouble(parts[i], &ok);
        // Text such as "nan" or "inf" can convert to a double, hence the test for finite values
        // besides ok.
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
    // The ranges are tested in negated form so that a NaN, for which every comparison is false, is
    // refused too.
    if (!okW || !okH || !(size.width() > 0 && size.width() < 2000) ||
        !(size.height() > 0 && size.height() < 2000))
        return std::nullopt;
    return size;
}

QString writeRect(const QRectF &r)
{
    return u"%1 %2 %3 %4"_s.arg(mm(r.left()), mm(r.top()), mm(r.width()), mm(r.height()));
}

// The reverse of readPaper(). A size within 1 mm of a named paper is written as the name, and so
// reads back as exactly that paper's size.
QString paperText(QSizeF paper)
{
    if (samePaper(paper, kA4))
        return u"A4"_s;
    if (samePaper(paper, kLetter))
        return u"Letter"_s;
    return u"%1 %2"_s.arg(mm(paper.width()), mm(paper.height()));
}

// Stands in for a missing description: presetsOf() fills it in and format() leaves it out, so it
// does not get into the file.
const QString kUserDescription = u"Your own preset."_s;

// One preset as a group of the file; what the reader takes back unchanged.
void format(const LayoutPreset &p, IniFile::Group &group)
{
    // The id is written only when it differs, since take() lets the id follow the name. The other
    // optional keys are likewise left out when unset, so that "not stated" survives saving and
    // loading.
    if (p.id != p.name)
        group.set(u"id"_s, p.id);
    group.set(u"name"_s, p.name);
    group.set(u"orientation"_s,
              p.orientation == QPageLayout::Landscape ? u"landscape"_s : u"portrait"_s);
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
    // Two levels: no line when the preset does not speak of the hole, "none" when it states that
    // there is none, else the diameter.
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
        // The id follows the name until an id line has set it to something else, so the two lines
        // may come in either order.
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
        // Compared exactly, in lower case; another word makes the whole preset count as damaged.
        if (value == "sheet"_L1)
            p.kind = Kind::LabelSheet;
        else if (value == "case"_L1)
            p.kind = Kind::Cover;
        else
            return false;
    } else if (key == "paper"_L1) {
        // A value that does not read leaves the optional empty, and the false returned here makes
        // presetsOf() drop the preset instead of using it without its paper.
        p.paper = readPaper(value);
        return p.paper.has_value();
    } else if (key == "centre"_L1) {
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
        // "none" reads as a set outer value with an empty inner one, so it passes has_value();
        // only text that is no hole at all fails.
        p.hole = LabelSettings::parseHole(value);
        return p.hole.has_value();
    } else if (key == "foldLines"_L1) {
        // Whatever is not "true" reads as false and does not damage the preset.
        p.foldLines = value == "true"_L1;
    } else if (key == "aliases"_L1) {
        // Aliases are added to those already there, so several alias lines in a group add up.
        for (const QString &alias : value.split(u';', Qt::SkipEmptyParts))
            if (!alias.trimmed().isEmpty())
                p.aliases << alias.trimmed();
    }
    // Keys not known here also end up at this point and are accepted, so an additional key does
    // not damage a preset.
    return true;
}

// The preset of each group of a file; none for a group that holds none: the lines before the
// first group, another kind of group, a damaged preset (logged).
QList<std::optional<LayoutPreset>> presetsOf(const IniFile &file, LayoutPreset::Kind kind)
{
    // One entry for each group, in the same order, with an empty one where there is no preset.
    // readFile() and saveUser() match entries to groups by index, so no group may be skipped
    // without an entry.
    QList<std::optional<LayoutPreset>> out;
    for (const IniFile::Group &group : file.groups()) {
        if (group.header.isEmpty()) {
            out << std::nullopt;
            continue;
        }
        LayoutPreset p;
        // Set before the lines are read, because take() ignores "kind" lines in the user's
        // presets.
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
        // A single bad line drops the whole preset, as does a missing name; a partly read one
        // would place items wrongly.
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

PresetFile LayoutPresets::readFile(const QString &path, LayoutPreset::Kind kind)
{
    PresetFile file;
    const IniFile::Read read = IniFile::read(path, readCap);
    // Only an unreadable file fills unread. With any other status that is not ok, the result has
    // no groups and no error, and the callers log nothing.
    if (read.status == IniFile::Read::Status::Unreadable)
        file.unread = read.error;
    if (!read.ok())
        return file;
    const QList<std::optional<LayoutPreset>> presets = presetsOf(read.file, kind);
    // A group without a preset keeps its text too, so the file can be shown in full.
    for (qsizetype i = 0; i < presets.size(); ++i)
        file.groups << PresetFile::Group{read.file.groups()[i].text(), presets[i]};
    return file;
}

QList<LayoutPreset> LayoutPresets::loadUser(const QString &path)
{
    const PresetFile file = readFile(path, Kind::User);
    if (!file.unread.isEmpty())
        qCWarning(lcLayout) << "presets" << path << "not read:" << file.unread;
    return file.presets();
}

FileResult LayoutPresets::saveUser(const QString &path, const LayoutPreset &preset)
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
    // Without a file to carry over, saving starts from an empty one.
    IniFile file = read.ok() ? std::move(read.file) : IniFile(path);
    // Every group is kept as it stood, but the one of the same name.
    const QList<std::optional<LayoutPreset>> presets = presetsOf(file, Kind::User);
    QList<IniFile::Group> &groups = file.groups();
    // Backwards, so that removing a group does not shift the indexes still to be visited. All
    // groups of that name go, whatever the case of its letters; damaged ones have no entry in
    // presets and stay.
    for (qsizetype i = presets.size() - 1; i >= 0; --i)
        if (presets[i] && presets[i]->name.compare(preset.name, Qt::CaseInsensitive) == 0)
            groups.removeAt(i);
    // Appended last, so a preset saved again moves to the end of the file and of the list.
    format(preset, file.appendGroup(u"preset"_s));
    FileResult written = file.write(path);
    // A failure is logged here and also returned, so the caller can tell the user.
    if (!written)
        qCWarning(lcFiles) << "presets" << path << "not written:" << written.error;
    return written;
}

QString LayoutPresets::millimetres(double value)
{
    // Gives other code the same number format as the preset file and the messages here.
    return mm(value);
}

QStringList LayoutPresets::listing(const QList<LayoutPreset> &presets)
{
    QStringList lines;
    for (const LayoutPreset &p : presets) {
        // An item centred both ways has no position to show, and one centred across shows only its
        // top; the stored left is not used then.
        const auto where = [&p](const QRectF &r) {
            if (p.centreAcross && p.centreDown)
                return u"%1 x %2 centred"_s.arg(mm(r.width()), mm(r.height()));
            if (p.centreAcross)
                return u"%1 x %2 centred across, top %3"_s.arg(mm(r.width()), mm(r.height()),
                                                               mm(r.top()));
            return rectText(r);
        };
        QStringList items;
        if (p.label)
            items << u"label %1 mm at (%2, %3)"_s.arg(mm(p.label->width()), mm(p.label->left()),
                                                      mm(p.label->top()));
        if (p.front)
            items << u"front "_s + where(*p.front);
        if (p.back)
            items << u"back "_s + where(*p.back);
        const QString paper = p.paper
                                  ? u"%1 x %2 mm"_s.arg(mm(p.paper->width()), mm(p.paper->height()))
                                  : u"any paper"_s;
        // Four columns separated by tabs: id, name, paper and items, such as "front 120 x 120
        // centred". Landscape is added to the paper column, while portrait goes unmentioned.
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
