/*
 * Holds the built-in label and cover positions, reads and writes the user's own, and converts
 * between positions on the paper and the whole-number layout fields. apply goes from a preset to
 * fields: it centres the rectangles, subtracts the corner of the printable area, rounds, and keeps
 * what rounding took away as remainders. fromFields goes the other way and makes a user preset,
 * which saveUser writes to a text file and loadUser reads back. Problems found by apply are
 * reported beside the fields and do not stop it. Lengths are in millimetres throughout.
 */
#include "model/LayoutPresets.h"

#include "model/LenientNumber.h"
#include "platform/AtomicFile.h"
#include "platform/FileReader.h"
#include "platform/Logging.h"
#include "platform/ProgramFolder.h"

#include <QFileInfo>
#include <QLineF>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using Kind = LayoutPreset::Kind;
using L = LayoutRecord::Line;

constexpr QSizeF kA4(210.0, 297.0);
constexpr QSizeF kLetter(215.9, 279.4);
constexpr double kInch = 25.4;
// loadUser refuses a file longer than this as a whole instead of using its first part.
constexpr qint64 kReadCap = 256 * 1024;

// A disc label on a sheet, given by its centre on the paper: a label of the next size on a
// sheet of the same series sits on the same centre.
LayoutPreset sheet(const char *id, const char *name, QSizeF paper, QPointF centre, double diameter,
                   double hole, const char *description)
{
    LayoutPreset p;
    p.id = QString::fromLatin1(id);
    p.name = QString::fromLatin1(name);
    p.description = QString::fromLatin1(description);
    p.kind = Kind::LabelSheet;
    // Of the built-in presets, only the label sheets name a paper, so apply does not tie the
    // covers to a size.
    p.paper = paper;
    // A 117 mm label centred at (105, 79.9) gets its corner at (46.5, 21.4); a 118 mm one on the
    // same centre gets (46, 20.9).
    p.label = QRectF(centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter);
    p.shape = LabelSettings::Shape::Disc;
    p.hole = hole;
    return p;
}

LayoutPreset cover(const char *id, const char *name, QSizeF size, double top, bool front,
                   const char *description)
{
    LayoutPreset p;
    p.id = QString::fromLatin1(id);
    p.name = QString::fromLatin1(name);
    p.description = QString::fromLatin1(description);
    p.kind = Kind::Cover;
    // The left edge of 0 given below is a placeholder: placed works out the real one from the
    // paper in force.
    p.centreAcross = true;
    (front ? p.front : p.back) = QRectF(QPointF(0, top), size);
    return p;
}

LayoutPreset wrap(const char *id, const char *name, QSizeF size, const char *description)
{
    LayoutPreset p = cover(id, name, size, 0, true, description);
    p.orientation = QPageLayout::Landscape;
    // The wrap is centred both ways, so the top of 0 passed to cover is not used either. On
    // landscape A4 a 273 x 183 wrap lands at (12, 13.5).
    p.centreDown = true;
    return p;
}

// Where the sheet makers' templates put their labels. Centres: A4 sheets at the paper's
// middle across, 79.9 and 218.3 mm down (upper and lower label, 21.4 mm and 138.4 mm apart as
// the 117 mm sheets give them); Letter sheets at 4.25 in across, 3 and 8 in down.
const QList<LayoutPreset> kBuiltIn = [] {
    // Corner plus half the diameter of 117 gives the centres: 21.4 + 58.5 = 79.9 for the upper
    // label and 21.4 + 138.43 + 58.5 = 218.33 for the lower one.
    const QPointF a4Upper(105.0, 21.4 + 58.5), a4Lower(105.0, 21.4 + 138.43 + 58.5);
    const QPointF a4FullUpper(105.0, 22.0 + 58.5), a4FullLower(105.0, 22.0 + 137.0 + 58.5);
    const QPointF letterUpper(4.25 * kInch, 3.0 * kInch), letterLower(4.25 * kInch, 8.0 * kInch);
    constexpr double letterLabel = 4.625 * kInch; // 117.5 mm
    constexpr double letterHole = 1.625 * kInch;  // 41.3 mm

    // The ids and names are what find matches, so changing one breaks lookups that use the old
    // text.
    QList<LayoutPreset> t;
    t << sheet("a4-117-upper", "A4 2-up, 117 mm, upper label", kA4, a4Upper, 117, 41,
               "Two 117 mm labels with a 41 mm hole on A4 (sheets like Avery L6015): the upper "
               "label.")
      << sheet("a4-117-lower", "A4 2-up, 117 mm, lower label", kA4, a4Lower, 117, 41,
               "Two 117 mm labels with a 41 mm hole on A4 (sheets like Avery L6015): the lower "
               "label.")
      << sheet("a4-117-full-upper", "A4 2-up, 117 mm full face, upper label", kA4, a4FullUpper, 117,
               17.6,
               "Two 117 mm full-face labels with a 17.6 mm hole on A4 (sheets like Avery "
               "L7676): the upper label.")
      << sheet("a4-117-full-lower", "A4 2-up, 117 mm full face, lower label", kA4, a4FullLower, 117,
               17.6,
               "Two 117 mm full-face labels with a 17.6 mm hole on A4 (sheets like Avery "
               "L7676): the lower label.")
      << sheet("a4-118-upper", "A4 2-up, 118 mm, upper label", kA4, a4Upper, 118, 41,
               "Two 118 mm labels with a 41 mm hole on A4, on the centres of the 117 mm "
               "sheets: the upper label. Check with the calibration print.")
      << sheet("a4-118-lower", "A4 2-up, 118 mm, lower label", kA4, a4Lower, 118, 41,
               "Two 118 mm labels with a 41 mm hole on A4, on the centres of the 117 mm "
               "sheets: the lower label. Check with the calibration print.")
      << sheet("letter-117-upper", "Letter 2-up, 117 mm, upper label", kLetter, letterUpper,
               letterLabel, letterHole,
               "Two 4.625 in (117.5 mm) labels with a 1.625 in (41.3 mm) hole on Letter (sheets "
               "like Avery 5931 and 8931): the upper label.")
      << sheet("letter-117-lower", "Letter 2-up, 117 mm, lower label", kLetter, letterLower,
               letterLabel, letterHole,
               "Two 4.625 in (117.5 mm) labels with a 1.625 in (41.3 mm) hole on Letter (sheets "
               "like Avery 5931 and 8931): the lower label.")
      << sheet("letter-118-upper", "Letter 2-up, 118 mm, upper label", kLetter, letterUpper, 118,
               41,
               "Two 118 mm labels with a 41 mm hole on Letter, on the centres of the 117 mm "
               "sheets: the upper label. Check with the calibration print.")
      << sheet("letter-118-lower", "Letter 2-up, 118 mm, lower label", kLetter, letterLower, 118,
               41,
               "Two 118 mm labels with a 41 mm hole on Letter, on the centres of the 117 mm "
               "sheets: the lower label. Check with the calibration print.");

    t << cover("jewel-booklet", "Jewel case booklet, 120 x 120", {120, 120}, 15, true,
               "The front booklet of a standard CD jewel case, 120 mm square, centred across "
               "the paper.")
      << cover("jewel-booklet-121", "Jewel case booklet, 121 x 120", {121, 120}, 15, true,
               "The slightly wider booklet some cases take: 121 mm wide, 120 mm high.");
    LayoutPreset tray =
        cover("jewel-tray", "Jewel case tray card, 150 x 118", {150, 118}, 140, false,
              "The back tray card of a jewel case: 150 x 118 mm whose two "
              "6.5 mm spines fold; prints the fold lines.");
    // Set on a named copy because cover leaves the fold lines unset, which apply takes as leaving
    // the user's choice alone.
    tray.foldLines = true;
    t << tray;
    LayoutPreset both =
        cover("jewel-case", "Jewel case booklet and tray card", {120, 120}, 15, true,
              "Booklet (120 x 120) above the tray card (150 x 118) on one page, "
              "for Print Front+Back; prints the fold lines.");
    // The booklet covers 15 to 135 mm down the page and the tray card 140 to 258 mm, so they stay
    // 5 mm apart and both end above the foot of A4 and Letter.
    both.back = QRectF(0, 140, 150, 118);
    both.foldLines = true;
    t << both;
    t << cover("slim-case", "Slim case insert, 120 x 120", {120, 120}, 15, true,
               "The single front insert of a slim (5 mm) CD case, which has no tray card.")
      << cover("dvd-front", "DVD case front, 129 x 183", {129, 183}, 15, true,
               "The front half of a DVD case wrap, 129 x 183 mm.")
      << wrap("dvd-wrap", "DVD case full wrap, 273 x 183", {273, 183},
              "The whole wrap of a DVD case: back, 14 mm spine and front, 273 x 183 mm. Needs "
              "landscape paper.")
      << wrap("dvd-slim-wrap", "Slim DVD case full wrap, 265 x 183", {265, 183},
              "The wrap of a slim DVD case with its 7 mm spine, 265 x 183 mm. Needs landscape "
              "paper.");
    return t;
}();

QString mm(double value)
{
    // Two decimals are written and then trailing zeros cut: 117.00 becomes "117" and 17.60 becomes
    // "17.6". The expression cannot eat the zero of "120.00", since only zeros at the very end
    // match. The same text goes into the presets file, so saved figures are good to 0.01 mm.
    return QLocale::c().toString(value, 'f', 2).remove(QRegularExpression(u"\\.?0+$"_s));
}

QString rectText(const QRectF &r)
{
    return u"%1 x %2 at (%3, %4)"_s.arg(mm(r.width()), mm(r.height()), mm(r.left()), mm(r.top()));
}

// The item's rectangle on the paper of frame.
QRectF placed(const LayoutPreset &p, const QRectF &r, const PaperFrame &frame)
{
    // On paper 210 mm wide a 121 mm booklet centred across starts at (210 - 121) / 2 = 44.5 mm; an
    // edge that is not centred keeps the preset's own position.
    QRectF out = r;
    if (p.centreAcross)
        out.moveLeft((frame.paper.width() - r.width()) / 2);
    if (p.centreDown)
        out.moveTop((frame.paper.height() - r.height()) / 2);
    return out;
}

QString whole(double value)
{
    // llround and std::round both take halves away from zero, so the field text agrees with the
    // remainders that apply works out.
    return QString::number(static_cast<long long>(std::llround(value)));
}

bool samePaper(QSizeF a, QSizeF b)
{
    // Wider than any rounding to whole millimetres, so a paper reported as 216 x 279 mm still
    // passes for Letter at 215.9 x 279.4.
    return std::abs(a.width() - b.width()) < 1.0 && std::abs(a.height() - b.height()) < 1.0;
}

} // namespace

const QList<LayoutPreset> &LayoutPresets::builtIn()
{
    // Hands out the one shared list, built when the program starts.
    return kBuiltIn;
}

QList<LayoutPreset> LayoutPresets::all(const QString &userFile)
{
    // The built-in presets come first, so find picks a built-in one when a user preset has the
    // same name.
    return builtIn() + loadUser(userFile);
}

std::optional<LayoutPreset> LayoutPresets::find(const QList<LayoutPreset> &presets,
                                                const QString &idOrName)
{
    // Case and outer spaces do not matter, and the first match wins.
    for (const LayoutPreset &p : presets)
        if (p.id.compare(idOrName.trimmed(), Qt::CaseInsensitive) == 0 ||
            p.name.compare(idOrName.trimmed(), Qt::CaseInsensitive) == 0)
            return p;
    return std::nullopt;
}

PresetApplication LayoutPresets::apply(const LayoutPreset &preset, const PaperFrame &frame,
                                       const LayoutFields::Texts &fields,
                                       const LabelSettings &label)
{
    PresetApplication a;
    // Starting from the caller's values leaves the fields and label settings that the preset says
    // nothing about as they were.
    a.fields = fields;
    a.label = label;
    // Presets count from the paper's corner, the fields from the corner of the printable area.
    const QPointF origin(frame.printable.left(), frame.printable.top());
    const QRectF area = frame.printableRect();

    if (preset.paper && !samePaper(*preset.paper, frame.upright()))
        a.problems << u"made for %1 x %2 mm paper; the paper in force is %3 (%4 x %5 mm)"_s.arg(
            mm(preset.paper->width()), mm(preset.paper->height()), frame.name,
            mm(frame.upright().width()), mm(frame.upright().height()));
    // The size test above uses the upright paper, so a turned sheet is reported here and not as a
    // wrong size.
    if (preset.orientation != frame.orientation)
        a.problems << (preset.orientation == QPageLayout::Landscape
                           ? u"needs the paper in landscape"_s
                           : u"needs the paper in portrait"_s);

    // Writes the whole number into the field and keeps the rest: 42.3 gives "42" with a remainder
    // of 0.3. rounding collects the largest error, so that the caller can tell how far the plain
    // fields are off.
    const auto set = [&](L line, double value, double exact) {
        a.fields[std::size_t(line)] = whole(value);
        a.rounding = std::max(a.rounding, std::abs(std::round(value) - exact));
        a.remainders[std::size_t(line)] = exact - double(std::llround(value));
    };
    const auto check = [&](const QString &item, const QRectF &r) {
        // The largest overrun of the four edges; it is negative when the rectangle lies inside the
        // area.
        const double off = std::max({area.left() - r.left(), area.top() - r.top(),
                                     r.right() - area.right(), r.bottom() - area.bottom()});
        // An overrun smaller than this would be shown as 0 mm.
        if (off > 0.005)
            a.problems << u"the %1 runs %2 mm off the printable area"_s.arg(item, mm(off));
    };

    if (preset.label) {
        const QRectF r = placed(preset, *preset.label, frame);
        // The diameter first: the label keeps its centre when it is rounded.
        const double d = std::round(r.width());
        // The corner follows from the rounded diameter. A 117.475 mm label centred at 107.95
        // across, with the printable area starting at 4, gives 107.95 - 58.5 - 4 = 45.45, so the
        // field becomes 45.
        const QPointF corner = r.center() - QPointF(d / 2, d / 2) - origin;
        a.fields[L::Offset] = whole(d);
        a.remainders[L::Offset] = r.width() - d;
        set(L::Xcoord, corner.x(), corner.x());
        set(L::Ycoord, corner.y(), corner.y());
        // With every remainder added the label lands on the sheet's own corner and diameter.
        const QPointF exact = r.topLeft() - origin;
        // These replace the remainders from set, which were measured from the corner of the
        // rounded label. In the example above the exact corner is 107.95 - 58.7375 - 4 = 45.2125,
        // so the remainder is 0.2125, and 0.475 goes with the diameter.
        a.remainders[L::Xcoord] = exact.x() - std::round(corner.x());
        a.remainders[L::Ycoord] = exact.y() - std::round(corner.y());
        // The centre can be off on both axes at once, so the length of the shift counts: 0.45
        // across and 0.3 down make 0.54 mm.
        a.rounding = std::max(
            a.rounding,
            QLineF(QPointF(std::round(corner.x()), std::round(corner.y())), corner).length());
        // The exact rectangle is tested, not the rounded one.
        check(u"label"_s, r);
    }
    const auto box = [&](const QString &item, const QRectF &r0, L x, L y, L w, L h) {
        // Centring comes before the shift to field coordinates, because placed works on the whole
        // paper.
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

    if (preset.shape)
        a.label.shape = *preset.shape;
    // The hole is optional twice over: an unset outer value leaves the user's hole alone, while a
    // set outer value with nothing inside means no hole.
    if (preset.hole)
        a.label.hole = *preset.hole;
    if (preset.foldLines)
        a.label.foldLines = *preset.foldLines;
    return a;
}

// The reverse of apply: the printable area's corner is added back and fine restores what rounding
// took away, so 42 + 0.3 + 4.2 gives 46.5 mm on the paper. A failure returns nothing and fills
// error when it is given.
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
    std::array<double, LayoutFields::size> v{};
    // All fields must convert, even those that the preset does not use; the first that fails is
    // named in the message.
    for (const LayoutField &f : LayoutFields::all()) {
        const LenientNumber n = LenientNumber::convert(fields[std::size_t(f.line)]);
        if (!n.ok()) {
            if (error)
                *error = u"%1 value is out of range"_s.arg(LayoutFields::messageName(f));
            return std::nullopt;
        }
        v[std::size_t(f.line)] = n.value + fine[std::size_t(f.line)];
    }
    const double ox = frame.printable.left(), oy = frame.printable.top();
    LayoutPreset p;
    // A user preset has no separate id, and loadUser also sets both to the name.
    p.id = trimmed;
    p.name = trimmed;
    p.kind = Kind::User;
    p.orientation = frame.orientation;
    // The paper is named for information only: p.paper is not set, so apply will not object to
    // another size. format does not write this text, and loadUser puts a general one in its place.
    p.description = u"Saved from the fields on %1 paper."_s.arg(frame.name);
    // The one diameter field serves as both width and height.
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
    return ProgramFolder::file(u"presets.ini"_s);
}

namespace {

std::optional<QRectF> readRect(const QString &text)
{
    // Several spaces between the numbers count as one.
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

QString writeRect(const QRectF &r)
{
    // Left, top, width, height: readRect hands its four numbers to QRectF in this same order.
    return u"%1 %2 %3 %4"_s.arg(mm(r.left()), mm(r.top()), mm(r.width()), mm(r.height()));
}

QByteArray format(const QList<LayoutPreset> &presets)
{
    QString out;
    // Optional parts are written only when set, so reading them back leaves the others unset. The
    // paper, the centring and the description are not written.
    for (const LayoutPreset &p : presets) {
        // Both values go into one arg call, so a "%2" inside a name is not taken for a place to
        // fill.
        out += u"[preset]\nname=%1\norientation=%2\n"_s.arg(
            p.name, p.orientation == QPageLayout::Landscape ? u"landscape"_s : u"portrait"_s);
        if (p.label)
            out += u"label=%1\n"_s.arg(writeRect(*p.label));
        if (p.front)
            out += u"front=%1\n"_s.arg(writeRect(*p.front));
        if (p.back)
            out += u"back=%1\n"_s.arg(writeRect(*p.back));
        if (p.shape)
            out += u"shape=%1\n"_s.arg(LabelSettings::shapeName(*p.shape));
        // "none" records that the preset asks for no hole, which differs from leaving the line
        // out.
        if (p.hole)
            out += u"hole=%1\n"_s.arg(*p.hole ? mm(**p.hole) : u"none"_s);
        if (p.foldLines)
            out += u"foldLines=%1\n"_s.arg(*p.foldLines ? u"true"_s : u"false"_s);
        out += u'\n';
    }
    return out.toUtf8();
}

} // namespace

QList<LayoutPreset> LayoutPresets::loadUser(const QString &path)
{
    QList<LayoutPreset> presets;
    // Having no file is the normal state before the first save, so nothing is logged.
    if (!QFileInfo::exists(path))
        return presets;
    const FileReader::Result read = FileReader::read(path, kReadCap);
    if (!read.ok() || read.truncated) {
        qCWarning(lcLayout) << "presets" << path
                            << "not read:" << (read.ok() ? u"too large"_s : read.status.error);
        return presets;
    }
    std::optional<LayoutPreset> current;
    bool damaged = false;
    // Closes the preset being read: it is kept if sound and named, otherwise skipped with a
    // warning, so one bad preset does not cost the others. It then clears both variables for the
    // next one.
    const auto finish = [&] {
        if (current && !damaged && !current->name.isEmpty())
            presets << *current;
        else if (current)
            qCWarning(lcLayout) << "presets" << path
                                << "- a damaged preset skipped:" << current->name;
        current.reset();
        damaged = false;
    };
    // Trimming each line also removes the CR of files with CR LF line ends.
    for (const QString &raw : QString::fromUtf8(read.data).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        // Any line that starts with a bracket begins a new preset, whatever the bracket holds.
        if (line.startsWith(u'[')) {
            finish();
            current = LayoutPreset{};
            current->kind = Kind::User;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!current || eq < 0) {
            // Before the first header this has no effect, since finish clears the flag there;
            // within a preset it drops the whole preset.
            damaged = true;
            continue;
        }
        const QString key = line.left(eq).trimmed(), value = line.mid(eq + 1).trimmed();
        // Keys not listed here are ignored without marking the preset as damaged.
        if (key == "name"_L1) {
            current->name = current->id = value;
            current->description = u"Your own preset."_s;
        } else if (key == "orientation"_L1) {
            // Anything but "landscape" is read as portrait.
            current->orientation =
                value == "landscape"_L1 ? QPageLayout::Landscape : QPageLayout::Portrait;
        } else if (key == "label"_L1 || key == "front"_L1 || key == "back"_L1) {
            const std::optional<QRectF> r = readRect(value);
            // An unreadable rectangle marks the preset as damaged, so it is not offered with a
            // part missing.
            damaged |= !r;
            (key == "label"_L1   ? current->label
             : key == "front"_L1 ? current->front
                                 : current->back) = r;
        } else if (key == "shape"_L1) {
            current->shape = LabelSettings::parseShape(value);
            damaged |= !current->shape;
        } else if (key == "hole"_L1) {
            // The outer optional tells whether the text could be read, the inner one whether there
            // is a hole.
            current->hole = LabelSettings::parseHole(value);
            damaged |= !current->hole;
        } else if (key == "foldLines"_L1) {
            current->foldLines = value == "true"_L1;
        }
    }
    // No header follows the last preset, so it has to be closed here or it would be lost.
    finish();
    return presets;
}

FileResult LayoutPresets::saveUser(const QString &path, const LayoutPreset &preset)
{
    QList<LayoutPreset> presets = loadUser(path);
    // Saving under an existing name replaces that preset, whatever the case of its letters, and
    // moves it to the end.
    presets.removeIf([&](const LayoutPreset &p) {
        return p.name.compare(preset.name, Qt::CaseInsensitive) == 0;
    });
    presets << preset;
    FileResult written = AtomicFile::write(path, format(presets));
    if (!written)
        qCWarning(lcFiles) << "presets" << path << "not written:" << written.error;
    return written;
}

QStringList LayoutPresets::listing(const QList<LayoutPreset> &presets)
{
    QStringList lines;
    for (const LayoutPreset &p : presets) {
        // A centred edge has no fixed position until the paper is known, so the text says
        // "centred" instead of giving the placeholder 0.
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
        // One line a preset, with tabs between id, name, paper and items; the orientation is
        // joined to the paper and appears only for landscape. A single arg call keeps a percent
        // sign in a user's name as it is.
        lines << u"%1\t%2\t%3%4\t%5"_s.arg(
            p.id, p.name, paper,
            p.orientation == QPageLayout::Landscape ? u", landscape"_s : QString(),
            items.join(u"; "_s));
    }
    return lines;
}

QString LayoutPresets::help()
{
    // The positions described here are those that apply shifts by the printable area's corner, so
    // this text must change if that rule does.
    return u"Positions are on the paper, in mm from its top-left corner; the fields are set "
           u"for the printer in force, whose printable area starts a little inside the paper. "
           u"Your label sheet's figures (label diameter, hole, and the distance of each label "
           u"from the sheet's top and left edge) are printed on its packet or given in the "
           u"maker's template for word processors. Check them with Calibrate Printer on plain "
           u"paper: hold the paper against a label sheet in front of a light; the circles should "
           u"follow the die cuts. Move the label's Left and Top fields by what you see."_s;
}
