// Words in a PDF are real text: pdftotext reads the front's title and artist, the spines and
// the label's arcs, in any script; pdffonts shows every font embedded; a printer's alignment
// moves words as it moves pictures. Skips when poppler's tools are missing.
#include "PdfMarks.h"
#include "TestFolder.h"
#include "model/page/PageRenderer.h"
#include "model/page/TextItems.h"
#include "model/page/TrackListSetter.h"
#include "model/pictures/PictureCache.h"
#include "model/tracks/TrackTime.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QString run(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

const QRectF kFront(20, 15, 120, 120), kBack(20, 140, 150, 118), kLabel(140, 10, 60, 60);

// A page with the usual blocks: title and artist on the front, both spines on the back, and
// the title and artist curved around a small disc label.
PageDescription coverPage(const QString &title, const QString &artist, const QString &spine)
{
    CoverText text = CoverText::defaults();
    text.title = title;
    text.artist = artist;
    text.spine = spine;
    LabelSettings label;
    label.shape = LabelSettings::Shape::Disc;
    label.hole = 15.0;
    PageDescription page;
    page.fullPage = true;
    page.addBox(kFront.left(), kFront.top(), kFront.right(), kFront.bottom());
    TextItems::add(page, text, 0, kFront, label);
    TextItems::add(page, text, 1, kBack, label);
    TextItems::add(page, text, 2, kLabel, label);
    return page;
}

// One word of pdftotext -bbox: its text and box in points.
struct Word
{
    QString text;
    QRectF box;
};

QList<Word> words(const QString &pdf)
{
    static const QRegularExpression wordLine(
        u"<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
        u"yMax=\"([\\d.]+)\">([^<]*)</word>"_s);
    QList<Word> list;
    const QString html = run(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
    for (const QRegularExpressionMatch &m : wordLine.globalMatch(html)) {
        const QPointF a(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF b(m.captured(3).toDouble(), m.captured(4).toDouble());
        list.append({m.captured(5), QRectF(a, b)});
    }
    return list;
}

} // namespace

class tst_TextPdf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void realText_data();
    void realText();
    void wrappedWordsStayWhole();
    void sameAtEveryResolution();
    void printerAlignmentMovesWords();
    void trackListInsideTheBack();

private:
    PictureCache mCache;
};

void tst_TextPdf::initTestCase()
{
    for (const QString &tool : {u"pdftotext"_s, u"pdffonts"_s})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP("poppler-utils is not installed");
}

void tst_TextPdf::realText_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("spine");

    QTest::newRow("Latin") << u"Long Night Train"_s << u"Harbour Quartet"_s << u"HQ SPINE WORDS"_s;
    QTest::newRow("Japanese title, Arabic artist")
        << u"夜行列車の歌"_s << u"فرقة الميناء"_s << u"Spine Latin"_s;
    QTest::newRow("Hebrew and Korean") << u"바다의 노래"_s << u"להקת הנמל"_s << u"צד"_s;
}

void tst_TextPdf::realText()
{
    QFETCH(QString, title);
    QFETCH(QString, artist);
    QFETCH(QString, spine);
    TestFolder folder(false);
    const QString pdf = folder.file(u"cover.pdf"_s);
    QCOMPARE(PageRenderer(mCache).writePdf(pdf, QPageSize(QPageSize::A4),
                                           coverPage(title, artist, spine)),
             QString());
    const QString text = run(u"pdftotext"_s, {pdf, u"-"_s});
    // Each block read as it is typed; the arcs' glyphs, each drawn alone, join up again.
    // Arabic comes back as presentation forms between direction marks: compare letters.
    const QString flat =
        text.normalized(QString::NormalizationForm_KC)
            .remove(QRegularExpression(u"[\\s\\x{200e}\\x{200f}\\x{202a}-\\x{202e}]"_s));
    for (const QString &w : {title, artist, spine})
        QVERIFY2(flat.contains(QString(w).remove(u' ')),
                 qPrintable(u"%1 not in: %2"_s.arg(w, text)));

    // Subsets: a CJK font of megabytes adds kilobytes.
    QVERIFY2(QFileInfo(pdf).size() < 200'000, qPrintable(QString::number(QFileInfo(pdf).size())));
    const QStringList fonts = run(u"pdffonts"_s, {pdf}).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(fonts.size() > 2, qPrintable(fonts.join(u'\n')));
    for (const QString &row : fonts.mid(2)) {
        // name type encoding emb sub uni object ID
        const QStringList cells = row.split(u' ', Qt::SkipEmptyParts);
        QVERIFY2(cells.size() >= 7 && cells[cells.size() - 5] == u"yes"_s, qPrintable(row));
    }
}

void tst_TextPdf::wrappedWordsStayWhole()
{
    PageDescription page;
    page.fullPage = true;
    PageDescription::Item::Words w;
    w.text = u"northern lights over harbour"_s;
    w.style.points = 14;
    w.style.fit = false;
    w.name = u"front cover text 1"_s;
    page.addText(w, QRectF(20, 20, 30, 40));
    TestFolder folder(false);
    const QString pdf = folder.file(u"wrap.pdf"_s);
    QCOMPARE(PageRenderer(mCache).writePdf(pdf, QPageSize(QPageSize::A4), page), QString());
    const QList<Word> found = words(pdf);
    QStringList texts;
    for (const Word &word : found) {
        texts << word.text;
        // Inside the box, in points.
        QVERIFY(word.box.left() >= 20 * 72 / 25.4 - 0.5 &&
                word.box.right() <= 50 * 72 / 25.4 + 0.5);
    }
    QCOMPARE(texts, w.text.split(u' '));
    // Two words a line at most: not all on one line.
    QVERIFY(found.first().box.top() < found.last().box.top() - 5);
}

void tst_TextPdf::sameAtEveryResolution()
{
    // A 300 dpi and a 1200 dpi writer set the same lines in the same places.
    const PageDescription page = coverPage(u"The Long Night Train and Other Songs of the Harbour"_s,
                                           u"Harbour Quartet"_s, {});
    TestFolder folder(false);
    QList<QList<Word>> found;
    for (const int dpi : {300, 1200}) {
        const QString pdf = folder.file(u"dpi%1.pdf"_s.arg(dpi));
        QCOMPARE(PageRenderer(mCache).writePdf(pdf, QPageSize(QPageSize::A4), page, dpi),
                 QString());
        found << words(pdf);
    }
    QCOMPARE(found[0].size(), found[1].size());
    QVERIFY(found[0].size() > 10);
    for (qsizetype i = 0; i < found[0].size(); ++i) {
        QCOMPARE(found[0][i].text, found[1][i].text);
        const QRectF a = found[0][i].box, b = found[1][i].box;
        QVERIFY2(std::abs(a.left() - b.left()) < 0.3 && std::abs(a.top() - b.top()) < 0.3 &&
                     std::abs(a.right() - b.right()) < 0.3,
                 qPrintable(found[0][i].text));
    }
}

void tst_TextPdf::printerAlignmentMovesWords()
{
    // A printer (here one that writes a PDF) corrected by its alignment moves the words with
    // the boxes and pictures.
    PageDescription page;
    page.fullPage = true;
    PageDescription::Item::Words w;
    w.text = u"Aligned"_s;
    w.style.points = 20;
    w.style.align = TextStyle::Align::Left;
    w.name = u"front cover title"_s;
    page.addText(w, QRectF(40, 40, 80, 20));
    page.addBox(40, 40, 120, 60);
    TestFolder folder(false);
    QList<QRectF> where, boxes;
    for (const double shift : {0.0, 6.0}) {
        const QString pdf = folder.file(u"aligned%1.pdf"_s.arg(shift));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setFullPage(true);
        QPainter painter;
        QVERIFY(painter.begin(&printer));
        PageRenderer(mCache).paint(painter, page, PrinterAlignment({1.0, shift}, {1.0, shift / 2}));
        QVERIFY(painter.end());
        const QList<Word> found = words(pdf);
        QCOMPARE(found.size(), 1);
        const double mm = 25.4 / 72;
        where << QRectF(found.first().box.topLeft() * mm, found.first().box.size() * mm);
        const PdfMarks marks = PdfMarks::trace(pdf);
        if (!marks.read || marks.paths.isEmpty())
            QSKIP("mutool cannot trace the PDF");
        boxes << marks.paths.first();
    }
    const QPointF moved = where[1].topLeft() - where[0].topLeft();
    const QPointF boxMoved = boxes[1].topLeft() - boxes[0].topLeft();
    QVERIFY(std::abs(boxMoved.x()) > 5 && std::abs(boxMoved.y()) > 2);
    QVERIFY2(std::abs(moved.x() - boxMoved.x()) < 0.05 && std::abs(moved.y() - boxMoved.y()) < 0.05,
             qPrintable(u"words %1,%2, box %3,%4"_s.arg(moved.x())
                            .arg(moved.y())
                            .arg(boxMoved.x())
                            .arg(boxMoved.y())));
}

// Every title and length of the back's list is text in the PDF, in the list's order, and lies
// between the spines inside the back cover.
void tst_TextPdf::trackListInsideTheBack()
{
    const QStringList names{u"Alder"_s, u"Birch"_s,  u"Cedar"_s, u"Damson"_s, u"Elm"_s,
                            u"Fir"_s,   u"Ginkgo"_s, u"Hazel"_s, u"Ilex"_s,   u"Juniper"_s};
    QList<Track> tracks;
    for (qsizetype i = 0; i < names.size(); ++i)
        tracks.append({0, names[i], {}, 61'000 + 30'000 * i, 1, {}});
    const TrackList list = TrackList::fromTracks(tracks);
    PageDescription page;
    page.fullPage = true;
    TextItems::addTracks(page, list, CoverText::defaults(), kBack);
    TestFolder folder(false);
    const QString pdf = folder.file(u"tracks.pdf"_s);
    QCOMPARE(PageRenderer(mCache).writePdf(pdf, QPageSize(QPageSize::A4), page), QString());

    // A reader takes the titles and the right-aligned lengths as two columns: each in order.
    QStringList titles, lengths;
    for (const Track &t : list.discs.first().tracks) {
        titles << names[t.number - 1];
        lengths << TrackTime::format(*t.length);
    }
    lengths << TrackTime::format(list.totalLength());
    const QRectF area = TrackListSetter::area(kBack);
    const QRectF inPoints(area.topLeft() * 72 / 25.4, area.size() * 72 / 25.4);
    QStringList seenTitles, seenLengths;
    for (const Word &word : words(pdf)) {
        QVERIFY2(inPoints.adjusted(-0.5, -0.5, 0.5, 0.5).contains(word.box), qPrintable(word.text));
        if (titles.contains(word.text))
            seenTitles << word.text;
        if (lengths.contains(word.text))
            seenLengths << word.text;
    }
    QCOMPARE(seenTitles, titles);
    QCOMPARE(seenLengths, lengths);
}

QTEST_MAIN(tst_TextPdf)
#include "tst_TextPdf.moc"
