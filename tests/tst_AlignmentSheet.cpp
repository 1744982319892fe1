// The alignment sheet as a PDF: its marks centred 20 mm from the paper's edges, whatever the
// paper; and every PDF we write asks viewers for actual size yet still opens in mutool and
// pdftoppm.
#include "TestFolder.h"
#include "model/page/AlignmentSheet.h"
#include "model/page/PageRenderer.h"
#include "model/page/PdfViewerPreferences.h"
#include "model/pictures/PictureCache.h"

#include <QFile>
#include <QPageSize>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Checks the PDFs from outside, by letting mutool and poppler's tools read them. run() starts a
// tool, waits up to a minute and returns its standard output, with -1 as the status of a tool that
// crashed; strokes() turns mutool's trace into lines in millimetres, which marks() compares with
// the sheet's geometry. The pattern test works on that geometry alone, and the refusal test on
// bytes in memory. If mutool or pdftoppm is not installed, the whole class is skipped.
QString run(const QString &program, const QStringList &arguments, int *status = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    if (status)
        *status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The straight two-point strokes of a page, in millimetres: (x1, y1, x2, y2).
QList<QLineF> strokes(const QString &pdf)
{
    const QString trace = run(u"mutool"_s, {u"trace"_s, pdf});
    // A stroke of one moveto and one lineto: its transform and its two points.
    const QString number = u"\"([^\"]*)\""_s;
    // The one captured group is put in at five places: the transform, then x and y of both points.
    // A path with further points does not match, because the closing tag has to follow the first
    // lineto, so curves and filled shapes are left out.
    static const QRegularExpression path(
        u"<stroke_path [^>]*transform=%1>\\s*<moveto x=%1 y=%1/>\\s*<lineto x=%1 y=%1/>\\s*"
        "</stroke_path>"_s.arg(number));
    QList<QLineF> lines;
    for (const QRegularExpressionMatch &m : path.globalMatch(trace)) {
        const QStringList t = m.captured(1).split(u' ');
        // The transform is six numbers separated by blanks, in the order QTransform's constructor
        // takes them: the four of the matrix, then the shift.
        const QTransform ctm(t[0].toDouble(), t[1].toDouble(), t[2].toDouble(), t[3].toDouble(),
                             t[4].toDouble(), t[5].toDouble());
        // Applies the page's transform first and the scale second. A point is 1/72 inch and an
        // inch 25.4 mm, so 72 points become 25.4 mm.
        const QTransform toMm = ctm * QTransform::fromScale(25.4 / 72, 25.4 / 72);
        lines << toMm.map(QLineF(m.captured(2).toDouble(), m.captured(3).toDouble(),
                                 m.captured(4).toDouble(), m.captured(5).toDouble()));
    }
    return lines;
}

} // namespace

class TestAlignmentSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void marks_data();
    void marks();
    void patternWithinReach_data();
    void patternWithinReach();
    void viewerPreferences();
    void refusesWhatItCannotUpdate_data();
    void refusesWhatItCannotUpdate();
};

void TestAlignmentSheet::initTestCase()
{
    // QSKIP in initTestCase() keeps all test functions from running, the ones that need no tool
    // included.
    if (QStandardPaths::findExecutable(u"mutool"_s).isEmpty() ||
        QStandardPaths::findExecutable(u"pdftoppm"_s).isEmpty())
        QSKIP("needs mutool (mupdf-tools) and pdftoppm (poppler-utils)");
}

void TestAlignmentSheet::marks_data()
{
    QTest::addColumn<QPageSize>("paper");
    QTest::newRow("A4") << QPageSize(QPageSize::A4);
    QTest::newRow("Letter") << QPageSize(QPageSize::Letter);
}

void TestAlignmentSheet::marks()
{
    QFETCH(QPageSize, paper);
    TestFolder folder(false);
    const QString pdf = folder.file(u"sheet.pdf"_s);
    {
        // The block closes the file, so that its bytes are on disk before mutool opens it.
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(AlignmentSheet::writePdf(file, paper, u"Office"_s, QDate(2026, 12, 15)),
                 QString());
    }

    // Two crosses, each a horizontal and a vertical 10 mm line through its mark's centre, and
    // no other straight line anywhere on the sheet.
    const QSizeF mm = paper.size(QPageSize::Millimeter);
    const QList<QLineF> lines = strokes(pdf);
    QCOMPARE(lines.size(), 4);
    const QPointF centres[] = {AlignmentSheet::markA(mm), AlignmentSheet::markB(mm)};
    // The marks are first pinned to fixed numbers, so that the lines below are not compared only
    // with the code that drew them. On A4, B is at (190, 277).
    QCOMPARE(centres[0], QPointF(20, 20));
    QCOMPARE(centres[1], QPointF(mm.width() - 20, mm.height() - 20));
    for (int i = 0; i < 4; ++i) {
        const QLineF &line = lines[i];
        QVERIFY2(QLineF(line.center(), centres[i / 2]).length() < 0.001,
                 qPrintable(u"line %1 is centred at (%2, %3)"_s.arg(i)
                                .arg(line.center().x())
                                .arg(line.center().y())));
        QCOMPARE_LT(std::abs(line.length() - AlignmentSheet::crossLength), 0.001);
    }
}

void TestAlignmentSheet::patternWithinReach_data()
{
    QTest::addColumn<QPageSize>("paper");
    QTest::newRow("A4") << QPageSize(QPageSize::A4);
    QTest::newRow("Letter") << QPageSize(QPageSize::Letter);
    QTest::newRow("Legal") << QPageSize(QPageSize::Legal);
    QTest::newRow("A3") << QPageSize(QPageSize::A3);
}

void TestAlignmentSheet::patternWithinReach()
{
    // The camera's fields and turn mark are printed wherever the marks are (no nearer an edge
    // than their circles), apart from each other and from the marks.
    QFETCH(QPageSize, paper);
    const QSizeF mm = paper.size(QPageSize::Millimeter);
    QVERIFY(AlignmentSheet::hasPattern(mm));
    // The index in a failure message follows this order: 0 to 4 are the fields, 5 is the turn
    // mark, 6 and 7 are the squares round the circles of A and B.
    QList<QRectF> parts;
    for (const AlignmentSheet::Field &field : AlignmentSheet::patternFields(mm))
        parts << field.rect();
    QCOMPARE(parts.size(), 5);
    parts << AlignmentSheet::turnMark(mm);
    const double r = AlignmentSheet::circleRadius;
    for (const QPointF &mark : {AlignmentSheet::markA(mm), AlignmentSheet::markB(mm)})
        parts << QRectF(mark - QPointF(r, r), QSizeF(2 * r, 2 * r));
    const QRectF reach =
        QRectF(QPointF(), mm)
            .adjusted(AlignmentSheet::reachNeeded(), AlignmentSheet::reachNeeded(),
                      -AlignmentSheet::reachNeeded(), -AlignmentSheet::reachNeeded());
    for (int i = 0; i < parts.size(); ++i) {
        QVERIFY2(reach.contains(parts[i]), qPrintable(u"part %1 is out of reach"_s.arg(i)));
        // Each pair is looked at once. Growing one part by 3 mm on all sides makes a gap under 3
        // mm count as an overlap.
        for (int j = i + 1; j < parts.size(); ++j)
            QVERIFY2(!parts[i].adjusted(-3, -3, 3, 3).intersects(parts[j]),
                     qPrintable(u"parts %1 and %2 are too close"_s.arg(i).arg(j)));
    }
}

void TestAlignmentSheet::viewerPreferences()
{
    TestFolder folder(false);
    const QString pdf = folder.file(u"page.pdf"_s);
    PageDescription page;
    // One box makes one stroked path, which is counted below after the file has been updated.
    page.addBox(15, 15, 135, 135);
    PictureCache cache;
    QCOMPARE(PageRenderer(cache).writePdf(pdf, QPageSize(QPageSize::A4), page), QString());

    int status = -1;
    const QString shown =
        run(u"mutool"_s, {u"show"_s, pdf, u"trailer/Root/ViewerPreferences"_s}, &status);
    QCOMPARE(status, 0);
    QVERIFY2(shown.contains(u"/PrintScaling /None"_s), qPrintable(shown));
    // The incremental update did not disturb the page, and poppler reads it as well.
    QCOMPARE(run(u"mutool"_s, {u"trace"_s, pdf}).count(u"<stroke_path"_s), 1);
    // A low resolution is enough to prove that the page renders. pdftoppm adds the page number
    // itself, hence page-1.png.
    run(u"pdftoppm"_s, {u"-r"_s, u"20"_s, u"-png"_s, pdf, folder.file(u"page"_s)}, &status);
    QCOMPARE(status, 0);
    QVERIFY(folder.exists(u"page-1.png"_s));
    const QString info = run(u"pdfinfo"_s, {pdf}, &status);
    if (status == 0)
        QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+1\n"_s)), qPrintable(info));

    // A second request changes nothing.
    const QByteArray once = folder.read(u"page.pdf"_s);
    QCOMPARE(PdfViewerPreferences::requestActualSize(pdf), QString());
    QCOMPARE(folder.read(u"page.pdf"_s), once);
}

void TestAlignmentSheet::refusesWhatItCannotUpdate_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a PDF") << QByteArray("hello\nstartxref\n5\n%%EOF\n");
    // The offset 9 is right, just past the header line, but an object with a stream stands there
    // instead of a plain table.
    QTest::newRow("cross-reference stream")
        << QByteArray("%PDF-1.5\n1 0 obj\n<< /Type /XRef /Size 1 >>\nstream\nendstream\nendobj\n"
                      "startxref\n9\n%%EOF\n");
    QTest::newRow("startxref out of the file") << QByteArray("%PDF-1.4\nstartxref\n99999\n%%EOF\n");
    // The table is found at offset 9, but it places object 1, the catalog, at offset 3, in the
    // middle of the header.
    QTest::newRow("catalog elsewhere")
        << QByteArray("%PDF-1.4\nxref\n0 2\n0000000000 65535 f \n0000000003 00000 n \ntrailer\n"
                      "<< /Size 2 /Root 1 0 R >>\nstartxref\n9\n%%EOF\n");
    // Ends inside the /Root key, and has no startxref at all.
    QTest::newRow("truncated trailer")
        << QByteArray("%PDF-1.4\nxref\n0 1\n0000000000 65535 f \ntrailer\n<< /Size 2 /Ro");
}

// A refusal shows in two ways that have to go together: no bytes are returned, and the error says
// why.
void TestAlignmentSheet::refusesWhatItCannotUpdate()
{
    QFETCH(QByteArray, bytes);
    QString error;
    QVERIFY(PdfViewerPreferences::withActualSize(bytes, &error).isEmpty());
    QVERIFY(!error.isEmpty());
}

QTEST_MAIN(TestAlignmentSheet)
#include "tst_AlignmentSheet.moc"
