/*
 * Sets a track list into a box as rows of number, title and length, in one or more columns, and
 * reports what was drawn and what was left out. The list is flattened into rows, the rows are
 * measured at a trial size and then arranged, and the arrangement that is kept is drawn. Measuring
 * and painting go through the same function, so both get the same layout. Kept rows are a prefix
 * of the flattened ones: index i means the same row in both lists, and drawing relies on that.
 */
#include "model/page/TrackListSetter.h"

#include "model/page/SetterBasics.h"
#include "model/page/TextItems.h"
#include "model/tracks/TrackTime.h"

#include <QPainter>
#include <QTextLayout>
#include <QTransform>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using namespace setting;

// Fields that do not apply stay empty and take no part in drawing: a heading has neither number
// nor length, the total has no number, and a track without a known length has no length.
struct Row
{
    enum class Kind { Heading, Track, Total };
    Kind kind = Kind::Track;
    QString number, title, length;
};

// Flattens the list in printing order. Disc headings appear only with more than one disc, so two
// discs of ten tracks and a total above zero give 2 + 20 + 1 = 23 rows.
QList<Row> rowsOf(const TrackList &list)
{
    QList<Row> rows;
    const bool headings = list.discs.size() > 1;
    for (const TrackList::Disc &disc : list.discs) {
        if (headings)
            rows.append({Row::Kind::Heading, {}, u"Disc %1"_s.arg(disc.number), {}});
        for (const Track &track : disc.tracks) {
            QString title = track.title.simplified();
            if (const QString artist = list.artistShown(track); !artist.isEmpty())
                title += u" — "_s + artist.simplified();
            rows.append({Row::Kind::Track, QString::number(track.number) + u'.', title,
                         track.length ? TrackTime::format(*track.length) : QString()});
        }
    }
    if (list.totalLength() > 0)
        rows.append({Row::Kind::Total, {}, u"Total"_s, TrackTime::format(list.totalLength())});
    return rows;
}

// The layout owns its lines, so it must outlive every QTextLine taken from it. Lines are stacked
// from y = 0, and absolute left alignment keeps right-to-left titles on the column's left side,
// which the x offsets used for drawing assume.
std::unique_ptr<QTextLayout> layOut(const QString &text, const QFont &font, double width,
                                    QTextOption::WrapMode wrap = QTextOption::WordWrap)
{
    auto layout = std::make_unique<QTextLayout>(text, font, &layoutDevice());
    QTextOption option;
    option.setWrapMode(wrap);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setUseDesignMetrics(true);
    option.setTextDirection(Qt::LayoutDirectionAuto);
    layout->setTextOption(option);
    layout->beginLayout();
    double y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return layout;
}

double widthOf(const QString &text, const QFont &font)
{
    return text.isEmpty()
               ? 0.0
               : layOut(text, font, 1.0e7, QTextOption::NoWrap)->lineAt(0).naturalTextWidth();
}

double heightOf(const QTextLayout &layout)
{
    double h = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        h += layout.lineAt(i).height();
    return h;
}

double widestLine(const QTextLayout &layout)
{
    double w = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        w = std::max(w, layout.lineAt(i).naturalTextWidth());
    return w;
}

// The sizes of one type size that do not depend on the columns (units).
struct Measured
{
    double points = 0;
    QFont font, bold;
    double numberWidth = 0; // the widest number, with the space after it
    double lengthWidth = 0; // the widest length, with the space before it
    double space = 0;
    double lineHeight = 0;
};

// Number and length widths are taken over all rows, so every column shares the same inner edges.
// Each string is measured because glyph widths differ: the longest string need not be the widest.
Measured measure(const QList<Row> &rows, const TextStyle &style, double points)
{
    Measured m;
    m.points = points;
    m.font = fontFor(style, points);
    TextStyle bold = style;
    bold.bold = true;
    m.bold = fontFor(bold, points);
    m.space = widthOf(u"\u2002"_s, m.font); // an en space
    for (const Row &row : rows) {
        m.numberWidth = std::max(m.numberWidth, widthOf(row.number, m.font));
        m.lengthWidth = std::max(m.lengthWidth, widthOf(row.length, m.font));
    }
    m.numberWidth += m.space;
    m.lengthWidth += m.space;
    m.lineHeight = layOut(u"0"_s, m.font, 1.0e7)->lineAt(0).height();
    return m;
}

struct Placed
{
    std::unique_ptr<QTextLayout> title;
    int column = 0;
    double top = 0;
};

struct Arranged
{
    int columns = 0;
    double columnWidth = 0;
    std::vector<Placed> rows; // those kept
    bool usable = false;      // the columns leave titles room enough
};

// The rows in columns within width by height (units), as many as fit, in order.
Arranged arrange(const QList<Row> &rows, const Measured &m, int columns, double width,
                 double height)
{
    Arranged a;
    a.columns = columns;
    // Columns share what the gaps leave, and n columns have n - 1 gaps: with a gap of 400 units,
    // two columns in 12400 are 6000 each.
    a.columnWidth = (width - (columns - 1) * TrackListSetter::columnGap * unitsPerMm) / columns;
    const double titleWidth = a.columnWidth - m.numberWidth - m.lengthWidth;
    // A column narrower than this many line heights would wrap titles a word a line.
    a.usable = titleWidth >= 6 * m.lineHeight;
    if (!a.usable)
        return a;
    int column = 0;
    double y = 0;
    for (const Row &row : rows) {
        const bool heading = row.kind == Row::Kind::Heading;
        const double w = heading ? a.columnWidth : titleWidth;
        const QFont &font = row.kind == Row::Kind::Track ? m.font : m.bold;
        auto title = layOut(row.title, font, w);
        if (widestLine(*title) > w + slack) // a word wider than the column: broken anywhere
            title = layOut(row.title, font, w, QTextOption::WrapAtWordBoundaryOrAnywhere);
        const double h = std::max(heightOf(*title), m.lineHeight);
        // Headings and the total get half a line of air above, but not at the top of a column.
        // With rows 10 high in a height of 100, a heading at y = 90 needs 90 + 5 + 10 = 105, so it
        // opens the next column at 0 and the gap is dropped.
        const double before =
            (heading || row.kind == Row::Kind::Total) && y > 0 ? m.lineHeight / 2 : 0;
        if (y + before + h > height + slack) {
            if (y == 0 || ++column >= columns)
                break;
            y = 0;
        } else {
            y += before;
        }
        // Rows are added strictly in order and the loop stops at the first that cannot be placed,
        // which keeps the result a prefix of the input.
        a.rows.push_back({std::move(title), column, y});
        y += h;
    }
    return a;
}

struct Set
{
    Measured measured;
    Arranged arranged;
};

// Type size comes before column count: a size passes if any allowed count holds all rows. A
// positive onlyColumns fixes the count; otherwise counts from 1 to mostColumns are tried.
Set setRows(const QList<Row> &rows, const TextStyle &style, int onlyColumns, double width,
            double height)
{
    const int fewest = onlyColumns > 0 ? onlyColumns : 1;
    const int most = onlyColumns > 0 ? onlyColumns : TrackListSetter::mostColumns;
    const auto fits = [&](const Measured &m, int columns) {
        const Arranged a = arrange(rows, m, columns, width, height);
        return a.usable && a.rows.size() == std::size_t(rows.size());
    };
    const double points = searchSize(style, [&](double p) {
        const Measured m = measure(rows, style, p);
        for (int c = fewest; c <= most; ++c)
            if (fits(m, c))
                return true;
        return false;
    });
    Set s;
    s.measured = measure(rows, style, points);
    for (int c = fewest; c <= most; ++c) {
        Arranged a = arrange(rows, s.measured, c, width, height);
        // Strictly more rows are needed to replace an earlier choice, so ties go to fewer columns.
        // If no count is usable, the default stays: no columns and no rows, and everything is
        // reported as left out.
        if (a.usable && a.rows.size() > s.arranged.rows.size())
            s.arranged = std::move(a);
        if (s.arranged.rows.size() == std::size_t(rows.size()))
            break;
    }
    return s;
}

// The first words of the first row left out, as the message quotes them.
QString firstWords(const QList<Row> &rows, std::size_t from)
{
    // The index must name an existing row; the caller asks only when something was left out.
    const QStringList words = (rows[qsizetype(from)].number + u' ' + rows[qsizetype(from)].title)
                                  .simplified()
                                  .split(u' ', Qt::SkipEmptyParts);
    constexpr int shown = 3;
    QString quoted = words.mid(0, shown).join(u' ');
    // The ellipsis also stands for further rows: "12. Blue Moon" is quoted bare if it is the last
    // row, and with the ellipsis if more follow.
    if (words.size() > shown || rows.size() > qsizetype(from) + 1)
        quoted += u" …"_s;
    return quoted;
}

// Without a painter this only measures. An empty list or box returns the default result.
TrackListSetter::Result run(QPainter *painter, const PageDescription::Item &item)
{
    TrackListSetter::Result r;
    const QRectF box = item.mm.normalized();
    const QList<Row> rows = rowsOf(item.tracks);
    if (rows.isEmpty() || box.isEmpty())
        return r;
    const double width = box.width() * unitsPerMm, height = box.height() * unitsPerMm;
    const Set s = setRows(rows, item.words.style, item.words.columns, width, height);
    const Measured &m = s.measured;
    const Arranged &a = s.arranged;
    r.points = m.points;
    r.columns = a.columns;
    const std::size_t kept = a.rows.size();
    r.linesLeftOut = int(std::size_t(rows.size()) - kept);
    r.fits = r.linesLeftOut == 0;
    if (!r.fits)
        r.leftOut = firstWords(rows, kept);

    // Points are scaled from units to millimetres first and then moved to the box's corner, so the
    // offset is in millimetres.
    QTransform frame;
    frame.translate(box.left(), box.top());
    frame.scale(1 / unitsPerMm, 1 / unitsPerMm);
    if (painter) {
        painter->save();
        // Combined with the painter's own transform, so that its mapping of page millimetres stays
        // in force.
        painter->setTransform(frame, true);
        painter->setPen(item.words.style.colour);
    }
    for (std::size_t i = 0; i < kept; ++i) {
        const Row &row = rows[qsizetype(i)];
        const Placed &p = a.rows[i];
        const double left = p.column * (a.columnWidth + TrackListSetter::columnGap * unitsPerMm);
        const double titleLeft = row.kind == Row::Kind::Heading ? left : left + m.numberWidth;
        const auto draw = [&](const QTextLayout &layout, double x) {
            for (int l = 0; l < layout.lineCount(); ++l)
                r.bounds |= frame.mapRect(layout.lineAt(l).naturalTextRect().translated(x, p.top));
            if (painter)
                layout.draw(painter, QPointF(x, p.top));
        };
        draw(*p.title, titleLeft);
        if (!row.number.isEmpty()) {
            const auto number = layOut(row.number, m.font, 1.0e7, QTextOption::NoWrap);
            // Numbers are right-aligned, ending one space before the title: with numberWidth 300,
            // space 50 and a number 180 wide, it runs from 70 to 250.
            draw(*number, left + m.numberWidth - m.space - number->lineAt(0).naturalTextWidth());
        }
        if (!row.length.isEmpty()) {
            const QFont &font = row.kind == Row::Kind::Total ? m.bold : m.font;
            const auto length = layOut(row.length, font, 1.0e7, QTextOption::NoWrap);
            const double x = left + a.columnWidth - length->lineAt(0).naturalTextWidth();
            draw(*length, x);
            r.lengths << frame.mapRect(length->lineAt(0).naturalTextRect().translated(x, p.top));
        }
        QStringList line{row.number, p.title->text(), row.length};
        // Dropping empty parts avoids stray spaces in the joined line: a heading reads just "Disc
        // 2".
        line.removeAll(QString());
        r.lines << line.join(u' ');
    }
    if (painter)
        painter->restore();
    return r;
}

} // namespace

// Leaves a spine strip and a margin free on each side: a box 150 wide has strips of 6.5, so 137
// remain before the margins. Normalizing first keeps the insets pointing inward for a box of
// negative width.
QRectF TrackListSetter::area(const QRectF &backBox)
{
    const QRectF box = backBox.normalized();
    const double spine = TextItems::spineWidthFor(box.width());
    return box.adjusted(spine + margin, margin, -spine - margin, -margin);
}

TrackListSetter::Result TrackListSetter::set(const PageDescription::Item &item)
{
    return run(nullptr, item);
}

TrackListSetter::Result TrackListSetter::paint(QPainter &painter, const PageDescription::Item &item)
{
    return run(&painter, item);
}
