/*
 * Turns a document's content into a JSON object and back, one pair of functions for each section.
 * Writing starts at toJson, which puts the rows in order and joins the sections. Reading starts at
 * fromJson with default content, and the section readers overwrite what reads, so a bad value
 * costs only itself or the item that holds it. The readers share one Reader, which tests each
 * value and adds a line to the caller's notes for a refused one. Exact lengths pass through
 * lengthText and readLength as decimal text. Where the pictures come from is not written here.
 */
#include "model/project/ProjectJson.h"

#include "model/common/LenientNumber.h"
#include "model/document/FinePositions.h"
#include "model/document/LayoutFile.h"
#include "model/document/PicturePlacement.h"
#include "model/tracks/TrackListJson.h"

#include <QJsonArray>
#include <QJsonValue>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The keys for the parts in "fill", "blocks", "parts" and "rows". The place in this array is the
// part's index, so a new order would read saved files into the wrong parts.
constexpr std::array<QLatin1StringView, CoverText::partCount> kParts{"front"_L1, "back"_L1,
                                                                     "label"_L1};
// A millionth of a millimetre is the last of six decimals, which is why lengthText pads to six
// digits and readLength takes no more.
constexpr qint64 kNmPerMm = 1000000;

// Collects what did not read, each with where it stands in the document.
class Reader
{
public:
    // The list is held by reference, so it must outlive the reader; each note is in the caller's
    // list as soon as it is made.
    explicit Reader(QStringList &notes) : mNotes(notes) {}

    // Adds one sentence, such as "The positions do not read (not an object); the default is kept".
    // The three texts go in by a single arg() call, so a percent sign inside one of them is not
    // taken for a place marker.
    void bad(const QString &where, const QString &why)
    {
        mNotes << u"%1 %2 not read (%3); the default is kept"_s.arg(
            where, many(where) ? u"do"_s : u"does"_s, why);
    }

    // A member that must be an object; absent gives an empty one.
    QJsonObject object(const QJsonObject &in, QLatin1StringView key, const QString &where)
    {
        // A member that is null is not absent: it is noted as not an object. Either way the caller
        // gets an empty object, in which each member is absent, so its fields keep their defaults
        // without a note for each.
        const QJsonValue v = in.value(key);
        if (v.isUndefined())
            return {};
        if (!v.isObject()) {
            bad(where, u"not an object"_s);
            return {};
        }
        return v.toObject();
    }

    // Leaves out as it was when the member is absent or refused. Text longer than longest is cut
    // to that many UTF-16 units without a note.
    void text(const QJsonObject &in, QLatin1StringView key, const QString &where, QString &out,
              qsizetype longest)
    {
        const QJsonValue v = in.value(key);
        if (v.isUndefined())
            return;
        if (!v.isString())
            return bad(where, u"not text"_s);
        out = v.toString().left(longest);
    }

    // Only JSON's own true and false are taken; 1 or "true" is noted and out keeps its value.
    void flag(const QJsonObject &in, QLatin1StringView key, const QString &where, bool &out)
    {
        const QJsonValue v = in.value(key);
        if (v.isUndefined())
            return;
        if (!v.isBool())
            return bad(where, u"neither true nor false"_s);
        out = v.toBool();
    }

    // Both bounds are allowed values. An absent or refused number leaves out untouched, so the
    // caller must put the default there first; a number out of range is refused, not moved to the
    // nearest bound.
    void number(const QJsonObject &in, QLatin1StringView key, const QString &where, double low,
                double high, double &out)
    {
        const QJsonValue v = in.value(key);
        if (v.isUndefined())
            return;
        // Finiteness has its own test because a NaN is neither below low nor above high and would
        // pass both comparisons.
        const double n = v.toDouble(std::nan(""));
        if (!v.isDouble() || !std::isfinite(n) || n < low || n > high)
            return bad(where, u"not a number from %1 to %2"_s.arg(low).arg(high));
        out = n;
    }

    // A name out of a list of names: parse gives none for a name that is not one.
    template <typename T, typename Parse>
    void named(const QJsonObject &in, QLatin1StringView key, const QString &where, T &out,
               Parse parse)
    {
        // T is taken from out, and parse must return an optional of that same type. It is called
        // only for text; any other kind of value counts as a name it does not know.
        const QJsonValue v = in.value(key);
        if (v.isUndefined())
            return;
        const std::optional<T> value = v.isString() ? parse(v.toString()) : std::nullopt;
        if (!value)
            return bad(where, u"not a name it takes"_s);
        out = *value;
    }

private:
    // The subjects named here are English nouns: "The positions", "The label's cut lines" are
    // many, "The album's title", "The front cover's block 2" one.
    static bool many(const QString &where)
    {
        // Only the ending is looked at: "cut lines" gives "do", "outline's colour" gives "does". A
        // new subject in the singular that ends in s would be given "do".
        return where.endsWith(u's') && !where.endsWith(u"'s"_s);
    }

    QStringList &mNotes;
};

// Each field is keyed by its widget name, while its position is found by its line. The exact
// length goes out as text and not as a JSON number, so no nanometre is lost to rounding in a
// double; null stands for no exact length.
QJsonObject positionsToJson(const Document::Content &content)
{
    QJsonObject out;
    for (const LayoutField &f : LayoutFields::all()) {
        const Document::Position &p = content.positions[std::size_t(f.line)];
        out.insert(QString(f.widget),
                   QJsonObject{{u"text"_s, p.text},
                               {u"mm"_s, p.exact ? QJsonValue(ProjectJson::lengthText(*p.exact))
                                                 : QJsonValue(QJsonValue::Null)}});
    }
    return out;
}

// A field's text as the document reads it, with the exact length kept where it is the text's
// whole millimetres plus less than one: what a preset placed. A length that no longer goes
// with the text is left behind, as orlenby.ini's fine positions are.
Document::Position position(const QString &text, const std::optional<Length> &exact,
                            const QString &where, Reader &reader)
{
    // Text that is not a number is kept as it was typed, with no length beside it, and a length
    // given for it is dropped without a note.
    const LenientNumber n = LenientNumber::convert(text);
    if (!n.ok())
        return {text, std::nullopt};
    const Length whole = Length::millimetres(n.value);
    if (!exact)
        return {text, whole};
    // With the text "12" and the length 12.345678 the rest is 0.345678 and the exact length
    // stands. With the text "12" and the length 15 the rest is 3, so the text wins, 12 mm is used
    // and a note is made. The rest may be negative, as its magnitude is compared.
    const Length rest = *exact - whole;
    if (std::abs(rest.toMm()) >= FinePositions::largestRemainder) {
        reader.bad(where, u"its millimetres are not those of its text"_s);
        return {text, whole};
    }
    return {text, *exact};
}

// Goes through the known fields, not through the members of the file, so a member with an unknown
// name is passed over and a field the file lacks still gets its default text and the length that
// belongs to it.
void positionsFromJson(const QJsonObject &in, Document::Content &content, Reader &reader)
{
    for (const LayoutField &f : LayoutFields::all()) {
        const QString where = LayoutFields::messageName(f);
        // Text and length start afresh for each field and are judged apart: a refused text leaves
        // the default here, and the length read below is then measured against that default.
        QString text = f.defaultText;
        std::optional<Length> exact;
        const QJsonValue v = in.value(f.widget);
        if (v.isObject()) {
            const QJsonObject o = v.toObject();
            const QJsonValue t = o.value("text"_L1);
            const QString s = t.toString();
            // As a layout file's line: text of one line, of a length a layout file reads.
            if (t.isString() && s.size() <= LayoutFile::maxLineLength && !s.contains(u'\n') &&
                !s.contains(u'\r') && !s.contains(QChar(0)))
                text = s;
            else if (!t.isUndefined())
                reader.bad(where, u"not the text of a field"_s);
            // Only text is tried as a length. A JSON number here is noted like unreadable text,
            // while null and an absent member mean that there is no exact length and are not
            // noted.
            const QJsonValue mm = o.value("mm"_L1);
            if (mm.isString())
                exact = ProjectJson::readLength(mm.toString());
            if (!mm.isUndefined() && !mm.isNull() && !exact)
                reader.bad(where, u"its millimetres are not a number"_s);
        } else if (!v.isUndefined()) {
            reader.bad(where, u"not an object"_s);
        }
        content.positions[std::size_t(f.line)] = position(text, exact, where, reader);
    }
}

QJsonObject bookletToJson(const BookletSettings &booklet)
{
    return {{u"kind"_s, QString(BookletSettings::name(booklet.kind))},
            {u"pages"_s, booklet.pages},
            {u"notes"_s, booklet.notes}};
}

// An absent section arrives as an empty object and gives a default booklet, which is the very case
// in which toJson leaves the section out.
BookletSettings bookletFromJson(const QJsonObject &in, Reader &reader)
{
    BookletSettings b;
    reader.named(in, "kind"_L1, u"The booklet's kind"_s, b.kind,
                 [](const QString &t) { return BookletSettings::kindNamed(t); });
    if (const QJsonValue pages = in.value("pages"_L1); !pages.isUndefined()) {
        // toInt(0) gives 0 for anything but a whole number, so 8.5 fails the comparison of 8.5
        // with 0. The text "8" gives 0 in both calls and passes that comparison, so it is
        // isPageCount that has to refuse 0.
        if (BookletSettings::isPageCount(pages.toInt(0)) && pages.toDouble() == pages.toInt(0))
            b.pages = pages.toInt();
        else
            reader.bad(u"The booklet's pages"_s, u"not 4, 8, 12 or 16"_s);
    }
    reader.text(in, "notes"_L1, u"The booklet's notes"_s, b.notes, BookletSettings::longestNotes);
    return b;
}

// A label without a hole is written as null, not left out, because labelFromJson reads an absent
// hole as the default one.
QJsonObject labelToJson(const LabelSettings &label)
{
    return {{u"shape"_s, LabelSettings::shapeName(label.shape)},
            {u"hole"_s, label.hole ? QJsonValue(*label.hole) : QJsonValue(QJsonValue::Null)},
            {u"bleed"_s, label.bleed},
            {u"cutLines"_s, label.cutLines},
            {u"foldLines"_s, label.foldLines}};
}

LabelSettings labelFromJson(const QJsonObject &in, Reader &reader)
{
    LabelSettings s;
    reader.named(in, "shape"_L1, u"The label's shape"_s, s.shape,
                 [](const QString &t) { return LabelSettings::parseShape(t); });
    // Three cases: null means no hole, an absent member keeps what LabelSettings starts with, and
    // anything else must be a size in range.
    const QJsonValue hole = in.value("hole"_L1);
    if (hole.isNull()) {
        s.hole.reset();
    } else if (!hole.isUndefined()) {
        // Starts at the default size, so that a refused value still gives a label with a hole and
        // not one without.
        double mm = LabelSettings::defaultHole;
        reader.number(in, "hole"_L1, u"The label's hole"_s, LabelSettings::minimumHole,
                      LabelSettings::maximumHole, mm);
        s.hole = mm;
    }
    reader.number(in, "bleed"_L1, u"The label's bleed"_s, 0.0, LabelSettings::maximumBleed,
                  s.bleed);
    reader.flag(in, "cutLines"_L1, u"The label's cut lines"_s, s.cutLines);
    reader.flag(in, "foldLines"_L1, u"The back cover's fold lines"_s, s.foldLines);
    return s;
}

// The pane number is used as the index into kParts, here and in fillFromJson, so paneCount must
// not be larger than the number of parts.
QJsonObject fillToJson(const PictureFill &fill)
{
    QJsonObject out;
    for (int pane = 0; pane < PictureFill::paneCount; ++pane)
        out.insert(kParts[std::size_t(pane)], PictureFill::modeName(fill.mode(pane)));
    return out;
}

PictureFill fillFromJson(const QJsonObject &in, Reader &reader)
{
    PictureFill fill;
    for (int pane = 0; pane < PictureFill::paneCount; ++pane) {
        // Declared inside the loop so that a pane whose mode is absent or refused gets Stretch,
        // and not the mode of the pane before it.
        PictureFill::Mode mode = PictureFill::Mode::Stretch;
        reader.named(in, kParts[std::size_t(pane)],
                     u"The %1's fill"_s.arg(CoverText::partName(pane)), mode,
                     [](const QString &t) { return PictureFill::parseMode(t); });
        fill.setMode(pane, mode);
    }
    return fill;
}

// A colour as "#RRGGBB", or "#AARRGGBB" when it lets the picture through.
QString colourText(const QColor &colour)
{
    // Opaque red gives "#ff0000"; the same red with an alpha of 128 gives "#80ff0000". readColour
    // takes both forms back.
    return colour.name(colour.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

// The keys and the nesting must stay in step with blockFromJson, which reads them one by one. A
// start angle that is not set is written as null, so that it is told apart from a start at 0
// degrees.
QJsonObject blockToJson(const TextBlock &b)
{
    const TextStyle &s = b.style;
    return {{u"words"_s, CoverText::name(b.words)},
            {u"text"_s, b.text},
            {u"place"_s, CoverText::name(b.place)},
            {u"box"_s, QJsonArray{b.box.x(), b.box.y(), b.box.width(), b.box.height()}},
            {u"family"_s, s.family},
            {u"size"_s, s.points},
            {u"minimum"_s, s.minimumPoints},
            {u"fit"_s, s.fit},
            {u"bold"_s, s.bold},
            {u"italic"_s, s.italic},
            {u"colour"_s, colourText(s.colour)},
            {u"align"_s, CoverText::name(s.align)},
            {u"shown"_s, b.shown},
            {u"curved"_s, b.curved},
            {u"turned"_s, b.turned},
            {u"angle"_s, b.angle},
            {u"outline"_s, QJsonObject{{u"on"_s, b.outline.on},
                                       {u"colour"_s, colourText(b.outline.colour)},
                                       {u"width"_s, b.outline.mm}}},
            {u"shadow"_s,
             QJsonObject{{u"on"_s, b.shadow.on},
                         {u"colour"_s, colourText(b.shadow.colour)},
                         {u"offset"_s, QJsonArray{b.shadow.offset.x(), b.shadow.offset.y()}}}},
            {u"arc"_s, QJsonObject{{u"inset"_s, b.arcInset},
                                   {u"span"_s, b.arcSpan},
                                   {u"start"_s, b.arcStart ? QJsonValue(*b.arcStart)
                                                           : QJsonValue(QJsonValue::Null)}}}};
}

// A colour member: "#RRGGBB" or "#AARRGGBB", eight bits a channel.
void readColour(const QJsonObject &in, QLatin1StringView key, const QString &where, Reader &reader,
                QColor &out)
{
    // An absent colour leaves out alone without a note; null is noted, as it is not text. Callers
    // for which null has a meaning test for it before they call.
    const QJsonValue colour = in.value(key);
    if (colour.isUndefined())
        return;
    // Spaces around the text are dropped, and colour names that QColor knows, such as "red", are
    // taken as well as the # forms.
    const QColor c = QColor::fromString(colour.toString().trimmed());
    // Eight bits a channel, as the file keeps it: "#rrrrggggbbbb" would not save again as it
    // read.
    if (colour.isString() && c.isValid())
        out = QColor::fromRgba(c.rgba());
    else
        reader.bad(where, u"not a colour"_s);
}

// Two numbers from low to high, as [x, y].
void readPair(const QJsonObject &in, QLatin1StringView key, const QString &where, Reader &reader,
              double low, double high, QPointF &out)
{
    const QJsonValue v = in.value(key);
    if (v.isUndefined())
        return;
    // A value that is not an array gives an empty one, and at() past the end gives an undefined
    // value, which becomes NaN here. So the numbers can be taken before the size is tested, and
    // within() refuses what was not there.
    const QJsonArray a = v.toArray();
    const double x = a.at(0).toDouble(std::nan("")), y = a.at(1).toDouble(std::nan(""));
    const auto within = [&](double n) { return std::isfinite(n) && n >= low && n <= high; };
    if (v.isArray() && a.size() == 2 && within(x) && within(y))
        out = QPointF(x, y);
    else
        reader.bad(where, u"not two numbers from %1 to %2"_s.arg(low).arg(high));
}

// The rules of CoverText::fromIni: each value that does not read keeps the block's default.
TextBlock blockFromJson(const QJsonObject &in, const QString &where, Reader &reader)
{
    // Every member is optional: the block starts with its defaults, and each call below replaces
    // one of them or leaves it. The block itself is never refused, however many of its members
    // are.
    TextBlock b;
    TextStyle &s = b.style;
    // Names the place in a note, as in "The front's block 2: size".
    const auto at = [&](const char *what) {
        return u"%1: %2"_s.arg(where, QLatin1StringView(what));
    };
    reader.named(in, "words"_L1, at("words"), b.words, &CoverText::wordsNamed);
    reader.text(in, "text"_L1, at("text"), b.text, CoverText::maximumLength);
    reader.named(in, "place"_L1, at("place"), b.place, &CoverText::placeNamed);
    const QJsonValue box = in.value("box"_L1);
    if (!box.isUndefined()) {
        const QJsonArray a = box.toArray();
        // An element that is not a number becomes NaN. The array and size tests do not catch that,
        // so isBox must.
        const QRectF r(a.at(0).toDouble(std::nan("")), a.at(1).toDouble(std::nan("")),
                       a.at(2).toDouble(std::nan("")), a.at(3).toDouble(std::nan("")));
        if (box.isArray() && a.size() == 4 && CoverText::isBox(r))
            b.box = r;
        else
            reader.bad(at("box"), u"not four shares of the part's box"_s);
    }
    reader.text(in, "family"_L1, at("font"), s.family, 200);
    // Trimmed after the cut, so spaces in front of the name count towards the 200 characters.
    s.family = s.family.trimmed();
    reader.number(in, "size"_L1, at("size"), TextStyle::smallestPoints, TextStyle::largestPoints,
                  s.points);
    reader.number(in, "minimum"_L1, at("smallest size"), TextStyle::smallestPoints,
                  TextStyle::largestPoints, s.minimumPoints);
    reader.flag(in, "fit"_L1, at("fit"), s.fit);
    reader.flag(in, "bold"_L1, at("bold"), s.bold);
    reader.flag(in, "italic"_L1, at("italic"), s.italic);
    readColour(in, "colour"_L1, at("colour"), reader, s.colour);
    reader.named(in, "align"_L1, at("alignment"), s.align, &CoverText::alignNamed);
    reader.flag(in, "shown"_L1, at("shown"), b.shown);
    reader.flag(in, "curved"_L1, at("curved"), b.curved);
    reader.flag(in, "turned"_L1, at("turned"), b.turned);
    // Angles of up to a hundred full turns either way are taken and kept as written, not brought
    // into 0 to 360.
    reader.number(in, "angle"_L1, at("angle"), -36000, 36000, b.angle);
    // An outline that is not an object makes one note here and none for its members; the shadow
    // and the arc below work the same way.
    const QJsonObject outline = reader.object(in, "outline"_L1, at("outline"));
    reader.flag(outline, "on"_L1, at("outline"), b.outline.on);
    readColour(outline, "colour"_L1, at("outline's colour"), reader, b.outline.colour);
    reader.number(outline, "width"_L1, at("outline's width"), 0, TextOutline::widestMm,
                  b.outline.mm);
    const QJsonObject shadow = reader.object(in, "shadow"_L1, at("shadow"));
    reader.flag(shadow, "on"_L1, at("shadow"), b.shadow.on);
    readColour(shadow, "colour"_L1, at("shadow's colour"), reader, b.shadow.colour);
    readPair(shadow, "offset"_L1, at("shadow's offset"), reader, -TextShadow::farthestMm,
             TextShadow::farthestMm, b.shadow.offset);
    const QJsonObject arc = reader.object(in, "arc"_L1, at("arc"));
    reader.number(arc, "inset"_L1, at("arc's distance from the edge"), 0, 60, b.arcInset);
    reader.number(arc, "span"_L1, at("arc's span"), 1, 360, b.arcSpan);
    // null: centred, as earlier versions set an arc.
    if (const QJsonValue start = arc.value("start"_L1); !start.isUndefined() && !start.isNull()) {
        // Tested by hand because the field is optional: a refused start leaves it unset, which
        // centres the arc, where number() would need a plain double to fill.
        const double n = start.toDouble(std::nan(""));
        if (start.isDouble() && std::isfinite(n) && std::abs(n) <= 36000)
            b.arcStart = n;
        else
            reader.bad(at("arc's start"), u"not an angle in degrees"_s);
    }
    // Must follow the reading of both sizes. With a size of 8 and a minimum of 10 the minimum
    // becomes 8, without a note; if the size was refused, the default size is the limit.
    s.minimumPoints = std::min(s.minimumPoints, s.points);
    return b;
}

QJsonObject textToJson(const CoverText &text)
{
    QJsonObject parts;
    for (int part = 0; part < CoverText::partCount; ++part) {
        // A part without blocks is written as an empty list and not left out. textFromJson reads
        // an empty list as no blocks, but gives an absent part its starting blocks again.
        QJsonArray blocks;
        for (const TextBlock &b : text.parts[std::size_t(part)])
            blocks.append(blockToJson(b));
        parts.insert(kParts[std::size_t(part)], blocks);
    }
    const TrackListStyle &t = text.tracks;
    // The family, the colour and the box are null while nothing is set for them; for the box that
    // is a rectangle with neither width nor height. trackStyleFromJson leaves them unset when it
    // reads null.
    const QJsonObject tracks{
        {u"family"_s, t.family ? QJsonValue(*t.family) : QJsonValue(QJsonValue::Null)},
        {u"colour"_s, t.colour ? QJsonValue(colourText(*t.colour)) : QJsonValue(QJsonValue::Null)},
        {u"size"_s, t.points},
        {u"minimum"_s, t.minimumPoints},
        {u"fit"_s, t.fit},
        {u"bold"_s, t.bold},
        {u"italic"_s, t.italic},
        {u"columns"_s, t.columns},
        {u"box"_s, t.box.isNull()
                       ? QJsonValue(QJsonValue::Null)
                       : QJsonArray{t.box.x(), t.box.y(), t.box.width(), t.box.height()}}};
    return {{u"title"_s, text.title},
            {u"artist"_s, text.artist},
            {u"spine"_s, text.spine},
            {u"blocks"_s, parts},
            {u"trackList"_s, tracks}};
}

// The track list's style: each value that does not read keeps its default, a null one (the
// family, the colour, the box) takes what earlier versions gave the list.
TrackListStyle trackStyleFromJson(const QJsonObject &in, Reader &reader)
{
    TrackListStyle t;
    const auto at = [](const char *what) {
        return u"The track list's %1"_s.arg(QLatin1StringView(what));
    };
    // Trimmed before the cut, so here only the name itself counts towards the 200 characters. Null
    // or an absent member leaves the family unset without a note.
    if (const QJsonValue f = in.value("family"_L1); f.isString())
        t.family = f.toString().trimmed().left(200);
    else if (!f.isUndefined() && !f.isNull())
        reader.bad(at("font"), u"not text"_s);
    if (const QJsonValue c = in.value("colour"_L1); !c.isUndefined() && !c.isNull()) {
        // Starts as an invalid colour, so that isValid() afterwards tells whether readColour took
        // the value. A refused one leaves t.colour unset.
        QColor colour;
        readColour(in, "colour"_L1, at("colour"), reader, colour);
        if (colour.isValid())
            t.colour = colour;
    }
    reader.number(in, "size"_L1, at("size"), TextStyle::smallestPoints, TextStyle::largestPoints,
                  t.points);
    reader.number(in, "minimum"_L1, at("smallest size"), TextStyle::smallestPoints,
                  TextStyle::largestPoints, t.minimumPoints);
    reader.flag(in, "fit"_L1, at("fit"), t.fit);
    reader.flag(in, "bold"_L1, at("bold"), t.bold);
    reader.flag(in, "italic"_L1, at("italic"), t.italic);
    if (const QJsonValue c = in.value("columns"_L1); !c.isUndefined()) {
        // Zero is a value the list takes, so -1 stands for what is not a number. The test against
        // floor refuses a fraction such as 2.5, which int() would otherwise cut to 2.
        const double n = c.toDouble(-1);
        if (c.isDouble() && n >= 0 && n <= TrackListStyle::mostColumns && n == std::floor(n))
            t.columns = int(n);
        else
            reader.bad(at("columns"), u"not a number of columns from 0 to 3"_s);
    }
    if (const QJsonValue box = in.value("box"_L1); !box.isUndefined() && !box.isNull()) {
        const QJsonArray a = box.toArray();
        const QRectF r(a.at(0).toDouble(std::nan("")), a.at(1).toDouble(std::nan("")),
                       a.at(2).toDouble(std::nan("")), a.at(3).toDouble(std::nan("")));
        if (box.isArray() && a.size() == 4 && CoverText::isBox(r))
            t.box = r;
        else
            reader.bad(at("box"), u"not four shares of the part's box"_s);
    }
    // Keeps the smallest size from being above the size, as blockFromJson does for a block, and
    // again only once both are read.
    t.minimumPoints = std::min(t.minimumPoints, t.points);
    return t;
}

CoverText textFromJson(const QJsonObject &in, Reader &reader)
{
    // Starts from defaults() so that a part absent from "blocks" keeps its starting blocks; the
    // loop below replaces a part's list only when the file gives one.
    CoverText t = CoverText::defaults();
    reader.text(in, "title"_L1, u"The album's title"_s, t.title, CoverText::maximumLength);
    reader.text(in, "artist"_L1, u"The album's artist"_s, t.artist, CoverText::maximumLength);
    reader.text(in, "spine"_L1, u"The spine's words"_s, t.spine, CoverText::maximumLength);
    const QJsonObject parts = reader.object(in, "blocks"_L1, u"The words' blocks"_s);
    for (int part = 0; part < CoverText::partCount; ++part) {
        const QString name = CoverText::partName(part);
        const QJsonValue v = parts.value(kParts[std::size_t(part)]);
        // A part the file does not name keeps the blocks every folder starts with.
        if (v.isUndefined())
            continue;
        if (!v.isArray()) {
            reader.bad(u"The %1's words"_s.arg(name), u"not a list"_s);
            continue;
        }
        // Collected apart from t.parts, because the file's list replaces the starting blocks and
        // is not added to them. An empty list therefore leaves the part without blocks.
        QList<TextBlock> blocks;
        const QJsonArray listed = v.toArray();
        for (qsizetype i = 0; i < listed.size(); ++i) {
            const QJsonValue block = listed[i];
            // Numbered as the file lists them, a block left out counted too.
            const QString where = u"The %1's block %2"_s.arg(name).arg(i + 1);
            if (!block.isObject()) {
                // An item that is not an object is left out, with no default block in its place.
                // If the second of three is bad, two blocks remain and notes about the last one
                // still call it block 3.
                reader.bad(where, u"not an object"_s);
                continue;
            }
            blocks << blockFromJson(block.toObject(), where, reader);
        }
        t.parts[std::size_t(part)] = blocks;
    }
    t.tracks =
        trackStyleFromJson(reader.object(in, "trackList"_L1, u"The track list's style"_s), reader);
    return t;
}

QJsonArray blocksToJson(const QList<TextBlock> &blocks)
{
    QJsonArray out;
    for (const TextBlock &b : blocks)
        out.append(blockToJson(b));
    return out;
}

// The rows beyond the kinds' places (a label for each further disc): each with its number, how
// its picture is placed and its words. Where the picture is, the project's pictures say.
QJsonArray rowsToJson(const Document::Content &content)
{
    // sliced() needs at least CoverParts::count rows; toJson calls this only when there are more.
    QJsonArray out;
    for (const Document::PartContent &row : content.parts.sliced(CoverParts::count)) {
        const PartPicture &p = row.picture;
        // The turn is brought to 0, 90, 180 or 270 whatever the sign of quarterTurns, as % keeps
        // the sign of a negative number: -1 gives -1, then 3, then 270, and 5 gives 1, then 90.
        out.append(QJsonObject{{u"part"_s, kParts[std::size_t(CoverParts::index(row.part))]},
                               {u"number"_s, row.number},
                               {u"fill"_s, PictureFill::modeName(p.fill)},
                               // Placed as "parts" places the first rows.
                               {u"across"_s, p.cropOffset.x()},
                               {u"down"_s, p.cropOffset.y()},
                               {u"zoom"_s, p.zoom},
                               {u"turn"_s, 90 * (((p.quarterTurns % 4) + 4) % 4)},
                               {u"mirrored"_s, p.mirrored},
                               {u"colour"_s, row.background.isValid()
                                                 ? QJsonValue(row.background.name(QColor::HexRgb))
                                                 : QJsonValue(QJsonValue::Null)},
                               {u"blocks"_s, blocksToJson(row.words)}});
    }
    return out;
}

// Appends the further rows to content.parts, behind the rows already there. A row without a usable
// part and number is dropped with a note, while a bad value inside a row costs only that value.
void rowsFromJson(const QJsonValue &value, Document::Content &content, Reader &reader)
{
    // An album without further rows has no such member, so its absence is not worth a note.
    if (value.isUndefined() || value.isNull())
        return;
    if (!value.isArray())
        return reader.bad(u"The further parts"_s, u"not a list"_s);
    const QJsonArray rows = value.toArray();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString where = u"The further part %1"_s.arg(i + 1);
        if (!rows[i].isObject()) {
            reader.bad(where, u"not an object"_s);
            continue;
        }
        const QJsonObject in = rows[i].toObject();
        // Stays empty when the name is none of kParts; an absent name reads as empty text and
        // matches none of them.
        std::optional<CoverPart> kind;
        for (std::size_t k = 0; k < kParts.size(); ++k)
            if (in.value("part"_L1).toString() == kParts[k])
                kind = CoverParts::fromIndex(int(k));
        // A missing number becomes -1 and fails the lower bound. The range is tested before
        // int(number) is used, since converting a double too large for an int is undefined; a
        // fraction such as 2.5 is refused too.
        const double number = in.value("number"_L1).toDouble(-1);
        if (!kind || number < 2 || number > ProjectJson::maxRowNumber ||
            number != std::floor(number)) {
            reader.bad(where, u"no part and number from 2 this version takes"_s);
            continue;
        }
        // The first row with a given part and number wins and later ones are noted. The limit
        // counts the rows taken so far, so refused ones do not use it up.
        if (content.row({*kind, int(number)}) ||
            content.parts.size() >= CoverParts::count + ProjectJson::maxRows) {
            reader.bad(where, u"a part already read, or one too many"_s);
            continue;
        }
        Document::PartContent row;
        row.part = *kind;
        row.number = int(number);
        PartPicture &p = row.picture;
        reader.named(in, "fill"_L1, where + u"'s fill"_s, p.fill,
                     [](const QString &t) { return PictureFill::parseMode(t); });
        double across = 0, down = 0, turn = 0;
        reader.number(in, "across"_L1, where + u"'s picture offset across"_s, -1, 1, across);
        reader.number(in, "down"_L1, where + u"'s picture offset down"_s, -1, 1, down);
        p.cropOffset = {across, down};
        reader.number(in, "zoom"_L1, where + u"'s picture zoom"_s, 1, PicturePlacement::maximumZoom,
                      p.zoom);
        reader.number(in, "turn"_L1, where + u"'s picture turn"_s, 0, 270, turn);
        // The range alone would let 45 through. Such a turn is noted and becomes 0, while 180
        // gives two quarter turns below.
        if (std::fmod(turn, 90) != 0) {
            reader.bad(where + u"'s picture turn"_s, u"not 0, 90, 180 or 270"_s);
            turn = 0;
        }
        p.quarterTurns = int(turn) / 90;
        reader.flag(in, "mirrored"_L1, where + u"'s picture mirror"_s, p.mirrored);
        const QJsonValue colour = in.value("colour"_L1);
        // Stricter than readColour: exactly # and six digits. A colour name or a form with alpha
        // is refused, because a background is written without alpha and would not save again as it
        // read.
        if (colour.isString() && colour.toString().startsWith(u'#') &&
            colour.toString().size() == 7 && QColor::fromString(colour.toString()).isValid())
            row.background = QColor::fromString(colour.toString());
        else if (!colour.isUndefined() && !colour.isNull())
            reader.bad(where + u"'s colour"_s, u"not a colour #RRGGBB"_s);
        // An absent list adds no words to the row. Further rows have no starting blocks to fall
        // back on as the first rows do in textFromJson.
        const QJsonArray blocks = in.value("blocks"_L1).toArray();
        for (qsizetype b = 0; b < blocks.size(); ++b) {
            const QString at = where + u"'s block %1"_s.arg(b + 1);
            if (blocks[b].isObject())
                row.words << blockFromJson(blocks[b].toObject(), at, reader);
            else
                reader.bad(at, u"not an object"_s);
        }
        // Added only now, once it is filled; from here on the test for a repeated part and number
        // sees it.
        content.parts << row;
    }
}

} // namespace

// Writes millimetres as exact decimal text without passing through a double, so readLength gets
// the same nanometres back: -1500000 nm gives "-1.5".
QString ProjectJson::lengthText(Length length)
{
    const qint64 nm = length.toNanometres();
    // The magnitude in two parts, so that even the most negative length has one.
    const quint64 magnitude = nm < 0 ? quint64(0) - quint64(nm) : quint64(nm);
    QString text = (nm < 0 ? u"-"_s : QString()) + QString::number(magnitude / kNmPerMm);
    // Whole millimetres get no decimal point. The zeros in front matter: 250 nm is padded to
    // "000250", loses its last zero and gives "0.00025". As rest is not 0, the loop that drops
    // zeros always meets another digit.
    if (const quint64 rest = magnitude % kNmPerMm) {
        QString digits = u"%1"_s.arg(rest, 6, 10, QChar(u'0'));
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += u'.' + digits;
    }
    return text;
}

// Takes an optional minus, one to twelve digits and, after a point, one to six more, and nothing
// else: no plus, space or exponent. "-1.5" gives whole 1 and fraction 500000, so -1500000 nm.
// Anything else gives none, which the caller notes.
std::optional<Length> ProjectJson::readLength(const QString &text)
{
    qsizetype i = 0;
    const bool negative = text.startsWith(u'-');
    if (negative)
        ++i;
    qint64 whole = 0;
    int wholeDigits = 0;
    // Twelve digits: a million kilometres, far past any page, and no overflow in nanometres.
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
        if (++wholeDigits > 12)
            return std::nullopt;
        // isDigit() is also true for the digits of other scripts, for which taking away '0' would
        // give a wrong value; the loop's limit to ASCII keeps them out.
        whole = whole * 10 + (text[i].unicode() - u'0');
    }
    // A number must have a digit before the point, so "-" and ".5" do not read.
    if (wholeDigits == 0)
        return std::nullopt;
    qint64 fraction = 0;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        int digits = 0;
        for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
            // A seventh decimal is refused, not rounded, as it would be finer than a nanometre.
            if (++digits > 6)
                return std::nullopt;
            fraction = fraction * 10 + (text[i].unicode() - u'0');
        }
        if (digits == 0)
            return std::nullopt;
        // Scales the digits to millionths: the 5 of "1.5" is multiplied by ten five times and
        // becomes 500000.
        for (; digits < 6; ++digits)
            fraction *= 10;
    }
    // Whatever stopped the loops before the end, such as a letter, a space or a second point,
    // makes the whole text unreadable.
    if (i != text.size())
        return std::nullopt;
    // At most 999999999999 whole millimetres come to just under 10^18 nm, and a qint64 holds about
    // 9.2 times that, so neither the sum nor its negative overflows.
    const qint64 nm = whole * kNmPerMm + fraction;
    return Length::nanometres(negative ? -nm : nm);
}

namespace {

// How each part's picture is placed by hand, and its colour.
QJsonObject partsToJson(const Document::Content &content)
{
    QJsonObject out;
    // The rows in the panes' places; further rows keep their placement in "rows".
    for (const Document::PartContent &part :
         content.parts.first(std::min<qsizetype>(CoverParts::count, content.parts.size()))) {
        // The key comes from the row's part and not from its place in the list; a row whose part
        // has no key is left out.
        const int index = CoverParts::index(part.part);
        if (index < 0 || index >= CoverText::partCount)
            continue;
        const PartPicture &p = part.picture;
        // The fill and the words of these rows are not repeated here, since toJson writes them
        // under "fill" and "text"; a further row carries its own in rowsToJson.
        out.insert(kParts[std::size_t(index)],
                   QJsonObject{{u"across"_s, p.cropOffset.x()},
                               {u"down"_s, p.cropOffset.y()},
                               {u"zoom"_s, p.zoom},
                               {u"turn"_s, 90 * (((p.quarterTurns % 4) + 4) % 4)},
                               {u"mirrored"_s, p.mirrored},
                               {u"colour"_s, part.background.isValid()
                                                 ? QJsonValue(part.background.name(QColor::HexRgb))
                                                 : QJsonValue(QJsonValue::Null)}});
    }
    return out;
}

// Changes the first rows where they stand and adds none, so content must already hold them, as
// fresh content is expected to. Only placement and colour are touched.
void partsFromJson(const QJsonObject &in, Document::Content &content, Reader &reader)
{
    for (qsizetype at = 0; at < std::min<qsizetype>(CoverParts::count, content.parts.size());
         ++at) {
        Document::PartContent &part = content.parts[at];
        const int index = CoverParts::index(part.part);
        if (index < 0 || index >= CoverText::partCount)
            continue;
        const QString name = CoverText::partName(index);
        const QJsonObject p =
            reader.object(in, kParts[std::size_t(index)], u"The %1's placement"_s.arg(name));
        PartPicture &picture = part.picture;
        // These four are assigned to the picture below whether they were read or not, so a part
        // absent from the file gets no offset, a zoom of 1 and no turn. The mirror and the colour
        // keep what the part had.
        double across = 0, down = 0, zoom = 1, turn = 0;
        reader.number(p, "across"_L1, u"The %1's picture offset across"_s.arg(name), -1, 1, across);
        reader.number(p, "down"_L1, u"The %1's picture offset down"_s.arg(name), -1, 1, down);
        reader.number(p, "zoom"_L1, u"The %1's picture zoom"_s.arg(name), 1,
                      PicturePlacement::maximumZoom, zoom);
        reader.number(p, "turn"_L1, u"The %1's picture turn"_s.arg(name), 0, 270, turn);
        // As for a further row, only quarter turns pass: 270 gives 3, and 100 is noted and gives
        // 0.
        if (std::fmod(turn, 90) != 0) {
            reader.bad(u"The %1's picture turn"_s.arg(name), u"not 0, 90, 180 or 270"_s);
            turn = 0;
        }
        picture.cropOffset = {across, down};
        picture.zoom = zoom;
        picture.quarterTurns = int(turn) / 90;
        reader.flag(p, "mirrored"_L1, u"The %1's picture mirror"_s.arg(name), picture.mirrored);
        const QJsonValue colour = p.value("colour"_L1);
        // The same strict #RRGGBB as in rowsFromJson. Null means that no colour is set and, like
        // an absent member, makes no note.
        if (colour.isString()) {
            const QString t = colour.toString();
            const QColor c = QColor::fromString(t);
            if (t.startsWith(u'#') && t.size() == 7 && c.isValid())
                part.background = c;
            else
                reader.bad(u"The %1's colour"_s.arg(name), u"not a colour #RRGGBB"_s);
        } else if (!colour.isUndefined() && !colour.isNull()) {
            reader.bad(u"The %1's colour"_s.arg(name), u"not a colour #RRGGBB"_s);
        }
    }
}

} // namespace

QJsonObject ProjectJson::toJson(const Document::Content &shown)
{
    // Everything below is taken from this ordered copy. partsToJson and rowsToJson divide the list
    // at CoverParts::count, so the first rows must stand before the further ones.
    const Document::Content content = shown.inOrder();
    QJsonObject out{{u"positions"_s, positionsToJson(content)},
                    {u"label"_s, labelToJson(content.label)},
                    {u"fill"_s, fillToJson(content.fill())},
                    {u"text"_s, textToJson(content.text)},
                    {u"tracks"_s, TrackListJson::toJson(content.tracks)},
                    {u"parts"_s, partsToJson(content)}};
    // A single leaf's file is as before.
    if (content.booklet != BookletSettings())
        out.insert(u"booklet"_s, bookletToJson(content.booklet));
    // A one-disc album's file is as before.
    if (content.parts.size() > CoverParts::count)
        out.insert(u"rows"_s, rowsToJson(content));
    return out;
}

// Always returns usable content, and what did not read shows only in notes. Entries already in
// that list are kept, as new ones are added behind them.
Document::Content ProjectJson::fromJson(const QJsonObject &object, QStringList &notes)
{
    Reader reader(notes);
    Document::Content content;
    positionsFromJson(reader.object(object, "positions"_L1, u"The positions"_s), content, reader);
    content.label = labelFromJson(reader.object(object, "label"_L1, u"The label"_s), reader);
    content.setFill(fillFromJson(reader.object(object, "fill"_L1, u"The fill"_s), reader));
    content.text = textFromJson(reader.object(object, "text"_L1, u"The words"_s), reader);
    content.booklet =
        bookletFromJson(reader.object(object, "booklet"_L1, u"The booklet"_s), reader);
    partsFromJson(reader.object(object, "parts"_L1, u"The parts"_s), content, reader);
    // Handed over as a plain value and not through reader.object(), since this member is a list.
    rowsFromJson(object.value("rows"_L1), content, reader);
    // The track list is taken whole or not at all. Its notes are written here directly because the
    // ending that bad() adds, that the default is kept, would not tell the user that the project
    // has no list.
    const QJsonValue tracks = object.value("tracks"_L1);
    if (tracks.isObject()) {
        QString why;
        if (const std::optional<TrackList> list = TrackListJson::fromJson(tracks.toObject(), &why))
            content.tracks = *list;
        else
            notes << u"The track list does not read (%1); the project has none"_s.arg(why);
    } else if (!tracks.isUndefined() && !tracks.isNull()) {
        notes << u"The track list does not read (not an object); the project has none"_s;
    }
    return content;
}
