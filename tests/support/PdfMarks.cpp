#include "PdfMarks.h"

#include <QPolygonF>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTransform>

using namespace Qt::StringLiterals;

namespace {

double mm(double pt)
{
    return pt * 25.4 / 72;
}

QTransform transformOf(const QString &text)
{
    const QStringList t = text.split(u' ', Qt::SkipEmptyParts);
    return QTransform(t[0].toDouble(), t[1].toDouble(), t[2].toDouble(), t[3].toDouble(),
                      t[4].toDouble(), t[5].toDouble());
}

// The extent of each path of this element in the trace.
QList<QRectF> pathExtents(const QString &trace, const QString &element)
{
    const QRegularExpression path(
        uR"re(<%1 [^>]*transform="([-\d. ]+)">(.*?)</%1>)re"_s.arg(element),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression point(uR"re(<(?:moveto|lineto) x="([-\d.]+)" y="([-\d.]+)")re"
                                          uR"re(|<curveto [^>]*x3="([-\d.]+)" y3="([-\d.]+)")re"_s);
    QList<QRectF> out;
    for (auto p = path.globalMatch(trace); p.hasNext();) {
        const auto m = p.next();
        const QTransform toPage = transformOf(m.captured(1));
        QPolygonF points;
        for (auto q = point.globalMatch(m.captured(2)); q.hasNext();) {
            const auto c = q.next();
            const int at = c.captured(1).isEmpty() ? 3 : 1;
            points << toPage.map(QPointF(c.captured(at).toDouble(), c.captured(at + 1).toDouble()));
        }
        const QRectF r = points.boundingRect();
        out << QRectF(QPointF(mm(r.left()), mm(r.top())), QPointF(mm(r.right()), mm(r.bottom())));
    }
    return out;
}

} // namespace

PdfMarks PdfMarks::trace(const QString &pdf)
{
    QProcess mutool;
    mutool.start(u"mutool"_s, {u"trace"_s, pdf});
    if (!mutool.waitForFinished(60000) || mutool.exitCode() != 0)
        return {};
    const QString trace = QString::fromUtf8(mutool.readAllStandardOutput());
    PdfMarks marks;
    static const QRegularExpression page(uR"re(<page [^>]*mediabox="([-\d. ]+)")re"_s);
    if (const auto m = page.match(trace); m.hasMatch()) {
        const QStringList box = m.captured(1).split(u' ');
        marks.page = QSizeF(mm(box[2].toDouble() - box[0].toDouble()),
                            mm(box[3].toDouble() - box[1].toDouble()));
        marks.read = true;
    }
    marks.paths = pathExtents(trace, u"stroke_path"_s);
    marks.clips = pathExtents(trace, u"clip_path"_s);
    // A picture is the unit square under its transform.
    static const QRegularExpression image(uR"re(<fill_image [^>]*transform="([-\d. ]+)")re"_s);
    for (auto i = image.globalMatch(trace); i.hasNext();) {
        const QRectF r = transformOf(i.next().captured(1)).mapRect(QRectF(0, 0, 1, 1));
        marks.images << QRectF(QPointF(mm(r.left()), mm(r.top())),
                               QPointF(mm(r.right()), mm(r.bottom())));
    }
    return marks;
}
