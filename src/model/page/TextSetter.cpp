#include "model/page/TextSetter.h"

#include "model/page/SetterBasics.h"

#include <QFont>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <QTransform>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using namespace setting;

struct Line
{
    QTextLayout *layout = nullptr;
    int index = 0;
    double width = 0, ascent = 0, descent = 0, height = 0;
    [[nodiscard]] QTextLine line() const { return layout->lineAt(index); }
};

// The block's paragraphs as lines at one size, top to bottom.
struct Lines
{
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    std::vector<Line> lines;
    double widest = 0;
    double height = 0;
};

QStringList paragraphs(const QString &text)
{
    QString t = text;
    t.replace(u"\r\n"_s, u"\n"_s);
    t.replace(QChar::LineSeparator, u'\n');
    t.replace(QChar::ParagraphSeparator, u'\n');
    t.replace(u'\t', u' ');
    QStringList list = t.split(u'\n');
    while (list.size() > 1 && list.last().trimmed().isEmpty())
        list.removeLast();
    while (list.size() > 1 && list.first().trimmed().isEmpty())
        list.removeFirst();
    return list;
}

Qt::Alignment alignment(TextStyle::Align align)
{
    // Absolute: Left and Right are the page's sides for every script, an Arabic line set Left
    // starts at the left edge like a Latin one.
    switch (align) {
    case TextStyle::Align::Left: return Qt::AlignLeft | Qt::AlignAbsolute;
    case TextStyle::Align::Right: return Qt::AlignRight | Qt::AlignAbsolute;
    case TextStyle::Align::Centre: break;
    }
    return Qt::AlignHCenter;
}

// Lays the paragraphs out at width (units) with wrap; NoWrap keeps each paragraph one line.
Lines layOut(const QStringList &paras, const QFont &font, double width, QTextOption::WrapMode wrap,
             Qt::Alignment align)
{
    Lines result;
    QTextOption option;
    option.setWrapMode(wrap);
    option.setAlignment(wrap == QTextOption::NoWrap ? Qt::AlignLeft | Qt::AlignAbsolute : align);
    option.setUseDesignMetrics(true);
    option.setTextDirection(Qt::LayoutDirectionAuto);
    double y = 0;
    for (const QString &para : paras) {
        auto layout = std::make_unique<QTextLayout>(para, font, &layoutDevice());
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(wrap == QTextOption::NoWrap ? 1.0e7 : width);
            line.setPosition(QPointF(0, y));
            Line l{layout.get(),  line.lineNumber(), line.naturalTextWidth(),
                   line.ascent(), line.descent(),    line.height()};
            y += l.height;
            result.widest = std::max(result.widest, l.width);
            result.lines.push_back(l);
        }
        layout->endLayout();
        result.layouts.push_back(std::move(layout));
    }
    result.height = y;
    return result;
}

// The first words of what is left out, as the message quotes them.
QString firstWords(const Lines &set, std::size_t from)
{
    QString rest;
    for (std::size_t i = from; i < set.lines.size(); ++i) {
        const QTextLine line = set.lines[i].line();
        rest += set.lines[i].layout->text().mid(line.textStart(), line.textLength()).trimmed();
        rest += u' ';
    }
    const QStringList words = rest.simplified().split(u' ', Qt::SkipEmptyParts);
    constexpr int shown = 3;
    QString quoted = words.mid(0, shown).join(u' ');
    if (quoted.size() > 40)
        quoted = quoted.left(40).trimmed();
    if (words.size() > shown || quoted.size() < words.mid(0, shown).join(u' ').size())
        quoted += u" …"_s;
    return quoted;
}

// Straight words in a frame width by height (units): the lines kept, moved down so that the
// block is centred in the frame, and the rest counted as left out.
struct Straight
{
    Lines set;
    std::size_t kept = 0;
    double top = 0; // the first line's top in the frame
    double points = 0;
};

Straight setStraight(const PageDescription::Item &item, double width, double height)
{
    const TextStyle &style = item.words.style;
    const QStringList paras = paragraphs(item.words.text);
    const Qt::Alignment align = alignment(style.align);
    Straight s;
    s.points = searchSize(style, [&](double points) {
        const Lines l = layOut(paras, fontFor(style, points), width, QTextOption::WordWrap, align);
        return l.widest <= width + slack && l.height <= height + slack;
    });
    const QFont font = fontFor(style, s.points);
    s.set = layOut(paras, font, width, QTextOption::WordWrap, align);
    if (s.set.widest > width + slack) // a word wider than the box: broken anywhere, at last
        s.set = layOut(paras, font, width, QTextOption::WrapAtWordBoundaryOrAnywhere, align);
    double used = 0;
    while (s.kept < s.set.lines.size() && used + s.set.lines[s.kept].height <= height + slack)
        used += s.set.lines[s.kept++].height;
    s.top = std::max(0.0, (height - used) / 2);
    return s;
}

// Where the straight frame lies on the page: a box as it is, a spine strip turned so that the
// words run along it, top to bottom (or bottom to top when turned).
QTransform straightFrame(const PageDescription::Item &item, double *width, double *height)
{
    const QRectF box = item.mm.normalized();
    QTransform t;
    if (item.words.place == TextBlock::Place::SpineLeft ||
        item.words.place == TextBlock::Place::SpineRight) {
        *width = box.height() * unitsPerMm;
        *height = box.width() * unitsPerMm;
        if (item.words.turned) {
            t.translate(box.left(), box.bottom());
            t.rotate(-90);
        } else {
            t.translate(box.right(), box.top());
            t.rotate(90);
        }
    } else {
        *width = box.width() * unitsPerMm;
        *height = box.height() * unitsPerMm;
        if (item.words.angle != 0.0) {
            t.translate(box.center().x(), box.center().y());
            t.rotate(item.words.angle);
            t.translate(-box.center().x(), -box.center().y());
        }
        t.translate(box.left(), box.top());
    }
    t.scale(1 / unitsPerMm, 1 / unitsPerMm);
    return t;
}

// The ring arc words may use, and where each line of an arc goes.
struct Ring
{
    QPointF centre;              // mm
    double outer = 0, inner = 0; // units, margins applied
    bool top = true;
    double span = TextSetter::arcSpanDegrees * std::numbers::pi / 180.0;
    // How far the words' start is turned clockwise from the span centred on the top or the
    // bottom (radians).
    double turn = 0;
};

Ring ringOf(const PageDescription::Item &item)
{
    Ring r;
    const QRectF disc = item.mm.normalized();
    r.centre = disc.center();
    r.outer = (std::min(disc.width(), disc.height()) / 2 - item.words.arcInset) * unitsPerMm;
    const double hole =
        item.hole.isNull() ? 0.0 : std::min(item.hole.width(), item.hole.height()) / 2;
    r.inner = (std::abs(hole) + TextSetter::ringMargin) * unitsPerMm;
    r.top = item.words.place == TextBlock::Place::ArcTop;
    r.span = item.words.arcSpan * std::numbers::pi / 180.0;
    if (item.words.arcStart) {
        TextBlock centred;
        centred.place = item.words.place;
        centred.arcSpan = item.words.arcSpan;
        r.turn = (*item.words.arcStart - centred.centredArcStart()) * std::numbers::pi / 180.0;
    }
    return r;
}

// Lines of an arc and their baseline radii (units), visual order top to bottom.
struct Arc
{
    Lines set;
    std::vector<double> radius; // per line kept
    std::size_t kept = 0;
    double points = 0;
};

// The baseline radii of count lines, or an empty list when they do not fit the ring. The top
// arc starts at the outer edge and goes inward; the bottom arc's last line is at the outer
// edge, so that both read top to bottom when the label is turned to them.
std::vector<double> radii(const Ring &ring, const Lines &set, std::size_t count)
{
    // A glyph's box turned to the tangent reaches past its centre's radius at its corners:
    // keep corners of glyphs up to the line's height wide inside the edge.
    const auto within = [](double edge, const Line &l) {
        const double half = (l.ascent + l.descent) / 2;
        return std::sqrt(std::max(0.0, edge * edge - half * half));
    };
    std::vector<double> r(count);
    if (ring.top) {
        double edge = ring.outer;
        for (std::size_t i = 0; i < count; ++i) {
            const Line &l = set.lines[i];
            r[i] = within(edge, l) - l.ascent;
            edge = r[i] - l.descent - (l.height - l.ascent - l.descent);
            if (r[i] - l.descent < ring.inner - slack)
                return {};
        }
    } else {
        double edge = ring.outer;
        for (std::size_t i = count; i-- > 0;) {
            const Line &l = set.lines[i];
            r[i] = within(edge, l) - l.descent;
            edge = r[i] - l.ascent - (l.height - l.ascent - l.descent);
            if (r[i] - l.ascent < ring.inner - slack)
                return {};
        }
    }
    return r;
}

bool linesFit(const Ring &ring, const Lines &set, const std::vector<double> &r, std::size_t count)
{
    if (r.size() != count)
        return false;
    for (std::size_t i = 0; i < count; ++i)
        if (set.lines[i].width > ring.span * r[i] + slack)
            return false;
    return true;
}

// The lines of an arc at one size: the paragraphs as typed when they fit, else wrapped at word
// boundaries (WrapAnywhere: anywhere) to the arc length of the innermost line that takes them.
Arc arcAt(const Ring &ring, const QStringList &paras, const QFont &font, QTextOption::WrapMode wrap)
{
    Arc a;
    a.set = layOut(paras, font, 0, QTextOption::NoWrap, {});
    a.radius = radii(ring, a.set, a.set.lines.size());
    if (linesFit(ring, a.set, a.radius, a.set.lines.size()) || a.set.lines.empty())
        return a;
    // With k lines the innermost is about k pitches in from the edge: wrap to its length.
    const double pitch = std::max(1.0, a.set.lines.front().height);
    // No line is longer than the outermost arc: fewer lines than that allows cannot take it.
    double total = 0;
    for (const Line &l : a.set.lines)
        total += l.width;
    const int fewest =
        int(std::max<double>(paras.size(), std::floor(total / (ring.span * ring.outer))));
    for (int k = fewest; k < 200; ++k) {
        const double innermost = ring.outer - pitch * k;
        if (innermost <= ring.inner)
            break;
        Arc w;
        w.set = layOut(paras, font, ring.span * innermost, wrap, Qt::AlignLeft | Qt::AlignAbsolute);
        if (int(w.set.lines.size()) > k)
            continue;
        w.radius = radii(ring, w.set, w.set.lines.size());
        if (linesFit(ring, w.set, w.radius, w.set.lines.size()))
            return w;
    }
    a.radius.clear();
    return a;
}

Arc setArc(const PageDescription::Item &item, const Ring &ring)
{
    const TextStyle &style = item.words.style;
    const QStringList paras = paragraphs(item.words.text);
    Arc a;
    a.points = searchSize(style, [&](double points) {
        return !arcAt(ring, paras, fontFor(style, points), QTextOption::WordWrap).radius.empty();
    });
    const QFont font = fontFor(style, a.points);
    Arc fitted = arcAt(ring, paras, font, QTextOption::WordWrap);
    if (fitted.radius.empty())
        fitted = arcAt(ring, paras, font, QTextOption::WrapAtWordBoundaryOrAnywhere);
    fitted.points = a.points;
    if (!fitted.radius.empty()) {
        fitted.kept = fitted.set.lines.size();
        return fitted;
    }
    // Still too much at the smallest size: as many lines as the ring takes, at the arc length
    // of the innermost, the rest left out.
    const double pitch = fitted.set.lines.empty() ? 1.0 : fitted.set.lines.front().height;
    std::size_t slots = 0;
    while (ring.outer - pitch * double(slots + 1) >= ring.inner - slack && slots < 1000)
        ++slots;
    const double innermost = std::max(1.0, ring.outer - pitch * double(slots));
    fitted.set =
        layOut(paras, font, ring.span * innermost, QTextOption::WrapAtWordBoundaryOrAnywhere,
               Qt::AlignLeft | Qt::AlignAbsolute);
    for (std::size_t k = std::min(slots, fitted.set.lines.size()); k > 0; --k) {
        std::vector<double> r = radii(ring, fitted.set, k);
        if (linesFit(ring, fitted.set, r, k)) {
            fitted.radius = std::move(r);
            fitted.kept = k;
            break;
        }
    }
    if (fitted.kept == 0)
        fitted.radius.clear();
    return fitted;
}

// Where a glyph's origin goes and how it turns, for a glyph whose centre is at distance along
// the arc from the span's left end, on a baseline of radius (units).
struct GlyphPlace
{
    QPointF at;     // mm
    double degrees; // clockwise on the page
};

GlyphPlace placeOnArc(const Ring &ring, double along, double radius)
{
    const double phi = along / radius;
    // Angles counter-clockwise from the right, as in mathematics; the page's y runs down.
    double angle = ring.top ? std::numbers::pi / 2 + ring.span / 2 - phi
                            : 3 * std::numbers::pi / 2 - ring.span / 2 + phi;
    if (ring.turn != 0)
        angle -= ring.turn;
    const double rMm = radius / unitsPerMm;
    GlyphPlace g;
    g.at = ring.centre + QPointF(rMm * std::cos(angle), -rMm * std::sin(angle));
    g.degrees = (ring.top ? 90.0 - angle * 180.0 / std::numbers::pi
                          : 270.0 - angle * 180.0 / std::numbers::pi);
    return g;
}

// The outlines of a line's glyphs at offset, in the line's units.
QPainterPath glyphPath(const QList<QGlyphRun> &runs, QPointF offset)
{
    QPainterPath path;
    for (const QGlyphRun &run : runs) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype g = 0; g < glyphs.size(); ++g)
            path.addPath(font.pathForGlyph(glyphs[g]).translated(positions.value(g) + offset));
    }
    return path;
}

// The shadow and the outline under the words, drawn as shapes so that the page keeps the
// words once, as text, on top. The painter's units are the setter's, frame maps them to page
// millimetres: a shadow falls by its offset on the page, whichever way the words run.
void drawEffects(QPainter &painter, const PageDescription::Item::Words &words,
                 const QPainterPath &path, const QTransform &frame)
{
    const bool outline = words.outline.on && words.outline.mm > 0;
    if (path.isEmpty() || (!words.shadow.on && !outline))
        return;
    // Twice as wide as asked: the words drawn over the line cover its inner half.
    const auto outlinePen = [&](const QColor &colour) {
        return QPen(colour, 2 * words.outline.mm * unitsPerMm, Qt::SolidLine, Qt::RoundCap,
                    Qt::RoundJoin);
    };
    painter.save();
    painter.setPen(Qt::NoPen);
    if (words.shadow.on) {
        const QTransform back = frame.inverted();
        const QPointF moved =
            back.map(frame.map(QPointF()) + words.shadow.offset) - back.map(frame.map(QPointF()));
        const QPainterPath shadow = path.translated(moved);
        painter.fillPath(shadow, words.shadow.colour);
        if (outline)
            painter.strokePath(shadow, outlinePen(words.shadow.colour));
    }
    if (outline)
        painter.strokePath(path, outlinePen(words.outline.colour));
    painter.restore();
}

double lineStart(const TextStyle &style, double length, double width)
{
    switch (style.align) {
    case TextStyle::Align::Left: return 0;
    case TextStyle::Align::Right: return length - width;
    case TextStyle::Align::Centre: break;
    }
    return (length - width) / 2;
}

// Each glyph of the arc's kept lines, with its place; draws them when painter is given.
QRectF drawArc(QPainter *painter, const PageDescription::Item &item, const Ring &ring,
               const Arc &arc)
{
    QRectF bounds;
    for (std::size_t i = 0; i < arc.kept; ++i) {
        const Line &l = arc.set.lines[i];
        const QTextLine line = l.line();
        const double r = arc.radius[i];
        const double start = lineStart(item.words.style, ring.span * r, l.width);
        const double lineLeft = line.naturalTextRect().left();
        for (const QGlyphRun &run : line.glyphRuns()) {
            const QRawFont font = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
            for (qsizetype g = 0; g < glyphs.size(); ++g) {
                const double advance = advances.value(g).x();
                const double along = start + positions[g].x() - lineLeft + advance / 2;
                const GlyphPlace place = placeOnArc(ring, along, r);
                QTransform t;
                t.translate(place.at.x(), place.at.y());
                t.rotate(place.degrees);
                t.scale(1 / unitsPerMm, 1 / unitsPerMm);
                const QRectF box(-advance / 2, -l.ascent, advance, l.ascent + l.descent);
                bounds |= t.mapRect(box);
                if (!painter)
                    continue;
                QGlyphRun one;
                one.setRawFont(font);
                one.setGlyphIndexes({glyphs[g]});
                one.setPositions({QPointF(-advance / 2, 0)});
                painter->save();
                painter->setTransform(t, true);
                drawEffects(*painter, item.words, glyphPath({one}, QPointF()), t);
                painter->drawGlyphRun(QPointF(0, 0), one);
                painter->restore();
            }
        }
    }
    return bounds;
}

TextSetter::Result settle(const Lines &set, std::size_t kept, double points)
{
    TextSetter::Result r;
    r.points = points;
    r.linesLeftOut = int(set.lines.size() - kept);
    r.fits = r.linesLeftOut == 0;
    if (!r.fits)
        r.leftOut = firstWords(set, kept);
    for (std::size_t i = 0; i < kept; ++i) {
        const QTextLine line = set.lines[i].line();
        r.lines << set.lines[i].layout->text().mid(line.textStart(), line.textLength()).trimmed();
    }
    return r;
}

TextSetter::Result run(QPainter *painter, const PageDescription::Item &item)
{
    if (item.words.text.trimmed().isEmpty() || item.mm.normalized().isEmpty())
        return {};
    const bool arc = item.words.place == TextBlock::Place::ArcTop ||
                     item.words.place == TextBlock::Place::ArcBottom;
    if (arc) {
        const Ring ring = ringOf(item);
        if (ring.outer <= ring.inner) {
            TextSetter::Result r;
            r.points = item.words.style.minimumPoints;
            r.fits = false;
            r.linesLeftOut = int(paragraphs(item.words.text).size());
            r.leftOut =
                firstWords(layOut(paragraphs(item.words.text), fontFor(item.words.style, r.points),
                                  0, QTextOption::NoWrap, {}),
                           0);
            return r;
        }
        const Arc a = setArc(item, ring);
        TextSetter::Result r = settle(a.set, a.kept, a.points);
        if (painter) {
            painter->save();
            painter->setPen(item.words.style.colour);
        }
        r.bounds = drawArc(painter, item, ring, a);
        if (painter)
            painter->restore();
        return r;
    }

    double width = 0, height = 0;
    const QTransform frame = straightFrame(item, &width, &height);
    const Straight s = setStraight(item, width, height);
    TextSetter::Result r = settle(s.set, s.kept, s.points);
    const double shift = s.kept > 0 ? s.top - s.set.lines.front().line().y() : 0;
    for (std::size_t i = 0; i < s.kept; ++i)
        r.bounds |= frame.mapRect(s.set.lines[i].line().naturalTextRect().translated(0, shift));
    if (painter && s.kept > 0) {
        painter->save();
        painter->setTransform(frame, true);
        painter->setPen(item.words.style.colour);
        for (std::size_t i = 0; i < s.kept; ++i)
            drawEffects(*painter, item.words,
                        glyphPath(s.set.lines[i].line().glyphRuns(), QPointF(0, shift)), frame);
        for (std::size_t i = 0; i < s.kept; ++i)
            s.set.lines[i].line().draw(painter, QPointF(0, shift));
        painter->restore();
    }
    return r;
}

} // namespace

TextSetter::Result TextSetter::set(const PageDescription::Item &item)
{
    return run(nullptr, item);
}

TextSetter::Result TextSetter::paint(QPainter &painter, const PageDescription::Item &item)
{
    return run(&painter, item);
}

QString TextSetter::unfitWords(const PageDescription::Item &item, const Result &result)
{
    const QString size = QString::number(std::round(result.points * 10) / 10);
    const QString lines =
        result.linesLeftOut == 1 ? u"1 line"_s : u"%1 lines"_s.arg(result.linesLeftOut);
    return u"The %1 does not fit at %2 pt: %3 left out (“%4”)."_s.arg(item.words.name, size, lines,
                                                                      result.leftOut);
}
