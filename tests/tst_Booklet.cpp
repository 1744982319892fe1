// The booklet: where its pages land on the sheets (checked by folding the printed sheets
// virtually and reading the pages back), its marks, the track list and the notes on the inside
// pages, the one-side-at-a-time order, and its kind kept in orlenby.ini and the project.
#include "TestFolder.h"
#include "model/document/BookletSettings.h"
#include "model/document/Document.h"
#include "model/page/BookletImposition.h"
#include "model/page/BookletSheets.h"
#include "model/page/PageRenderer.h"
#include "model/page/TrayInside.h"
#include "model/pictures/PictureCache.h"
#include "model/project/ProjectJson.h"
#include "model/settings/SettingsStore.h"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using Side = BookletImposition::Side;
using Kind = PageDescription::Item::Kind;

const QSizeF kPage(120, 120);
const QSizeF kA4Landscape(297, 210);

QString sidesText(const QList<Side> &sides)
{
    QStringList out;
    for (const Side &s : sides)
        out << u"%1%2:%3|%4"_s.arg(s.sheet).arg(s.back ? u"b"_s : u"f"_s).arg(s.left).arg(s.right);
    return out.join(u' ');
}

// Folds printed sides as paper folds: each sheet, printed front and back, is folded in the
// middle with its front outside and the sheets nested, the first outermost. A sheet's front
// right half is the page in front of its first leaf, its back left half the page behind it;
// its back right half and front left half are its second leaf. The pages are read leaf by
// leaf from the outside in and back out.
template <class Page>
QList<Page> folded(const QList<std::array<Page, 2>> &fronts,
                   const QList<std::array<Page, 2>> &backs)
{
    QList<Page> read;
    for (qsizetype i = 0; i < fronts.size(); ++i) {
        read << fronts[i][1];
        if (i < backs.size())
            read << backs[i][0];
    }
    for (qsizetype i = fronts.size() - 1; i >= 0; --i) {
        if (i < backs.size())
            read << backs[i][1];
        read << fronts[i][0];
    }
    return read;
}

QList<int> foldedNumbers(const QList<Side> &sides)
{
    QList<std::array<int, 2>> fronts, backs;
    for (const Side &s : sides)
        (s.back ? backs : fronts).append({s.left, s.right});
    return folded(fronts, backs);
}

TextBlock ownWords(const QString &text)
{
    TextBlock block;
    block.text = text;
    block.box = QRectF(0.1, 0.4, 0.8, 0.2);
    block.style.points = 14;
    return block;
}

// A booklet whose every page says its number ("Seite7") and nothing else.
BookletSheets::Request numberedBooklet(int pages)
{
    BookletSheets::Request request;
    request.booklet.kind = BookletSettings::Kind::Stapled;
    request.booklet.pages = pages;
    request.pageMm = kPage;
    request.paperMm = kA4Landscape;
    request.text.parts = {};
    for (int n = 1; n <= pages; ++n) {
        BookletSheets::Page page;
        page.blocks = {ownWords(u"Seite%1"_s.arg(n))};
        page.name = u"page %1"_s.arg(n);
        request.pages << page;
    }
    return request;
}

TrackList someTracks()
{
    QList<Track> tracks;
    for (const char *title : {"Quayside", "Lanterns", "Undertow"}) {
        Track t;
        t.number = int(tracks.size()) + 1;
        t.title = QString::fromLatin1(title);
        t.length = 200000;
        tracks << t;
    }
    return TrackList::fromTracks(tracks);
}

QString run(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The words of each PDF page with the left edge of each, in points.
struct PdfWord
{
    QString text;
    double x = 0;
};
QList<QList<PdfWord>> pdfWords(const QString &pdf, double *pageWidth)
{
    static const QRegularExpression page(u"<page width=\"([\\d.]+)\"[^>]*>(.*?)</page>"_s,
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression word(
        u"<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"[\\d.]+\" yMax=\"[\\d.]+\">([^<]*)"
        u"</word>"_s);
    QList<QList<PdfWord>> pages;
    const QString html = run(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
    for (const QRegularExpressionMatch &p : page.globalMatch(html)) {
        *pageWidth = p.captured(1).toDouble();
        QList<PdfWord> words;
        for (const QRegularExpressionMatch &w : word.globalMatch(p.captured(2)))
            words.append({w.captured(2), w.captured(1).toDouble()});
        pages << words;
    }
    return pages;
}

// The words of one half of a printed side, in reading order.
QString half(const QList<PdfWord> &words, double centre, bool right)
{
    QStringList out;
    for (const PdfWord &w : words)
        if ((w.x >= centre) == right)
            out << w.text;
    return out.join(u' ');
}

} // namespace

class tst_Booklet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void imposition_data();
    void imposition();
    void refusesOtherCounts();
    void printedSheetsFoldIntoOrder_data();
    void printedSheetsFoldIntoOrder();
    void marksOutsideTheSpread();
    void spreadLargerThanThePaperIsSaid();
    void trackListOnAnInsidePage();
    void pagesAreTheFrontCoversRows();
    void pagesPrintTheirColour_data();
    void pagesPrintTheirColour();
    void notesRunOnFromPageToPage();
    void oneSideAtATime();
    void keptInSettings();
    void keptInProject();
    void singleLeafByDefault();
    void trayInsideBehindTheCard_data();
    void trayInsideBehindTheCard();
    void trayInsidePage();

private:
    PictureCache mCache;
};

void tst_Booklet::imposition_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("sides");
    QTest::addColumn<QString>("frontsThenBacks");

    QTest::newRow("folded leaf") << 2 << u"1f:2|1"_s << u"1f:2|1"_s;
    QTest::newRow("4") << 4 << u"1f:4|1 1b:2|3"_s << u"1f:4|1 1b:2|3"_s;
    QTest::newRow("8") << 8 << u"1f:8|1 1b:2|7 2f:6|3 2b:4|5"_s << u"1f:8|1 2f:6|3 1b:2|7 2b:4|5"_s;
    QTest::newRow("12") << 12 << u"1f:12|1 1b:2|11 2f:10|3 2b:4|9 3f:8|5 3b:6|7"_s
                        << u"1f:12|1 2f:10|3 3f:8|5 1b:2|11 2b:4|9 3b:6|7"_s;
    QTest::newRow("16") << 16 << u"1f:16|1 1b:2|15 2f:14|3 2b:4|13 3f:12|5 3b:6|11 4f:10|7 4b:8|9"_s
                        << u"1f:16|1 2f:14|3 3f:12|5 4f:10|7 1b:2|15 2b:4|13 3b:6|11 4b:8|9"_s;
}

void tst_Booklet::imposition()
{
    QFETCH(int, pages);
    QFETCH(QString, sides);
    QFETCH(QString, frontsThenBacks);
    const QList<Side> imposed = BookletImposition::sides(pages);
    QCOMPARE(sidesText(imposed), sides);
    QCOMPARE(sidesText(BookletImposition::frontsThenBacks(pages)), frontsThenBacks);
    // Folded as paper folds, the sheets read 1, 2, 3 ...
    QList<int> order(pages);
    std::iota(order.begin(), order.end(), 1);
    QCOMPARE(foldedNumbers(imposed), order);
}

void tst_Booklet::refusesOtherCounts()
{
    for (const int pages : {-4, 0, 1, 3, 6, 10})
        QVERIFY2(BookletImposition::sides(pages).isEmpty(), qPrintable(QString::number(pages)));
    for (const QString &text : {u"2"_s, u"6"_s, u"20"_s, u"eight"_s, u""_s}) {
        QString why;
        QVERIFY(!BookletSettings::parsePages(text, &why));
        QVERIFY(!why.isEmpty());
    }
    QCOMPARE(BookletSettings::parsePages(u" 12 "_s), 12);
}

void tst_Booklet::printedSheetsFoldIntoOrder_data()
{
    QTest::addColumn<int>("pages");
    QTest::newRow("4 pages") << 4;
    QTest::newRow("8 pages") << 8;
}

// The PDF's pages are the sheet sides in print order; the words each half of a side shows,
// folded as paper folds, read Seite1, Seite2 ... in order.
void tst_Booklet::printedSheetsFoldIntoOrder()
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("poppler-utils is not installed");
    QFETCH(int, pages);
    TestFolder folder(false);
    const BookletSheets::Result made = BookletSheets::make(numberedBooklet(pages));
    QVERIFY(made.unfitted.isEmpty());
    QCOMPARE(made.sheets.size(), pages / 2);

    PageRenderer renderer(mCache);
    QFile file(folder.file(u"booklet.pdf"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(!renderer.writePdf(file, QPageSize(QPageSize::A4), made.pages(),
                               PageRenderer::MissingPicture::Fail));
    file.close();

    double width = 0;
    const QList<QList<PdfWord>> printed = pdfWords(file.fileName(), &width);
    QCOMPARE(printed.size(), pages / 2);
    QVERIFY(qAbs(width - 297 / 25.4 * 72) < 1); // landscape A4
    // Sides alternate front, back of each sheet, as a duplex printer takes them.
    QList<std::array<QString, 2>> fronts, backs;
    for (qsizetype i = 0; i < printed.size(); ++i)
        (i % 2 ? backs : fronts)
            .append({half(printed[i], width / 2, false), half(printed[i], width / 2, true)});
    QStringList expected;
    for (int n = 1; n <= pages; ++n)
        expected << u"Seite%1"_s.arg(n);
    QCOMPARE(QStringList(folded(fronts, backs)), expected);
}

void tst_Booklet::marksOutsideTheSpread()
{
    const BookletSheets::Result made = BookletSheets::make(numberedBooklet(8));
    const QRectF spread = BookletSheets::spread(kPage, kA4Landscape);
    QCOMPARE(spread, QRectF(28.5, 45, 240, 120));
    for (const BookletSheets::Sheet &sheet : made.sheets) {
        QVERIFY(sheet.page.fullPage);
        QCOMPARE(sheet.page.orientation, PageOrientation::Landscape);
        int folds = 0, crops = 0;
        for (const PageDescription::Item &item : sheet.page.items) {
            if (item.kind != Kind::FoldLine && item.kind != Kind::CropMark)
                continue;
            // Every mark stays off the pages.
            QVERIFY(!item.mm.normalized().adjusted(0.01, 0.01, -0.01, -0.01).intersects(spread));
            if (item.kind == Kind::FoldLine) {
                ++folds;
                QCOMPARE(item.mm.left(), 148.5);
                QCOMPARE(item.mm.right(), 148.5);
            } else {
                ++crops;
            }
        }
        QCOMPARE(folds, 2); // above and below the fold
        QCOMPARE(crops, 8); // two at each corner
    }

    // Painted: ink on the fold line above the spread, none beside it.
    QImage image(QSize(2970, 2100), QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(10000);
    QPainter painter(&image);
    PageRenderer(mCache).paint(painter, made.sheets.first().page);
    painter.end();
    const auto inked = [&image](double xMm, double yMm) {
        return qGray(image.pixel(qRound(xMm * 10), qRound(yMm * 10))) < 128;
    };
    QVERIFY(inked(148.5, spread.top() - BookletSheets::markGap - 1));
    QVERIFY(!inked(140, spread.top() - BookletSheets::markGap - 1));
    QVERIFY(inked(spread.left(), spread.bottom() + BookletSheets::markGap + 3));
}

void tst_Booklet::spreadLargerThanThePaperIsSaid()
{
    BookletSheets::Request request = numberedBooklet(4);
    request.pageMm = QSizeF(150, 150); // 300 mm across a 297 mm sheet
    const BookletSheets::Result made = BookletSheets::make(request);
    QCOMPARE(made.unfitted.size(), 1);
    QVERIFY(made.unfitted.first().contains(u"300 x 150 mm"_s));
    QVERIFY(BookletSheets::make(numberedBooklet(4)).unfitted.isEmpty());
}

void tst_Booklet::trackListOnAnInsidePage()
{
    Document::Content content;
    content.booklet.kind = BookletSettings::Kind::Stapled;
    content.booklet.pages = 8;
    content.tracks = someTracks();
    BookletSheets::Request request;
    request.booklet = content.booklet;
    request.pageMm = kPage;
    request.paperMm = kA4Landscape;
    request.pages = BookletSheets::pagesOf(content, u"front.jpg"_s);
    request.tracks = content.tracks;
    QCOMPARE(request.pages.size(), 8);
    QCOMPARE(request.pages[0].picture, u"front.jpg"_s);
    QVERIFY(request.pages[1].tracks);

    const BookletSheets::Result made = BookletSheets::make(request);
    // Page 2 is the left half of the first sheet's back.
    const BookletSheets::Sheet &back = made.sheets[1];
    QCOMPARE(back.side.left, 2);
    const QRectF left(BookletSheets::spread(kPage, kA4Landscape).topLeft(), kPage);
    int lists = 0;
    for (const BookletSheets::Sheet &sheet : made.sheets)
        for (const PageDescription::Item &item : sheet.page.items)
            if (item.kind == Kind::TrackList) {
                ++lists;
                QCOMPARE(&sheet, &back);
                QVERIFY(left.contains(item.mm));
                QCOMPARE(item.tracks, content.tracks);
            }
    QCOMPARE(lists, 1);
    // The front cover's picture is on page 1 only: the right half of the first front.
    QCOMPARE(made.pictures, QStringList{u"front.jpg"_s});
    QCOMPARE(made.sheets[0].page.items.first().mm, left.translated(kPage.width(), 0));
}

// Page 3 is the front cover's row number 3: its picture and its words land on the right half of
// the second sheet's front (8 pages: 6|3); a page without a row of its own stays blank.
void tst_Booklet::pagesAreTheFrontCoversRows()
{
    Document document;
    const PartId second = document.addRow(CoverPart::Front);
    const PartId third = document.addRow(CoverPart::Front);
    QCOMPARE(third.number, 3);
    PartPicture picture;
    picture.origin = picture.workingCopy = u"page3.png"_s;
    picture.fill = PictureFill::Mode::Stretch;
    document.setPicture(third, picture);
    document.setWords(third, {ownWords(u"Liner notes"_s)});
    BookletSettings booklet;
    booklet.kind = BookletSettings::Kind::Stapled;
    booklet.pages = 8;
    document.setBooklet(booklet);

    BookletSheets::Request request;
    request.booklet = booklet;
    request.pageMm = kPage;
    request.paperMm = kA4Landscape;
    request.pages = BookletSheets::pagesOf(document.content(), u"front.png"_s);
    QCOMPARE(request.pages[2].picture, u"page3.png"_s);
    QCOMPARE(request.pages[2].blocks.size(), 1);
    QVERIFY(request.pages[4].picture.isEmpty());
    QVERIFY(request.pages[4].blocks.isEmpty());

    // With page 3 in the front pane the pages stay where they are.
    Document::Content shownThird = document.content().showing(third);
    const QList<BookletSheets::Page> stillInOrder =
        BookletSheets::pagesOf(shownThird, u"pane.png"_s);
    QCOMPARE(stillInOrder[2].picture, u"page3.png"_s);
    QCOMPARE(stillInOrder[2].blocks, request.pages[2].blocks);
    QVERIFY(stillInOrder[0].picture != u"pane.png"_s);
    QCOMPARE(stillInOrder[0].blocks, document.content().text.parts[0]);

    const BookletSheets::Result made = BookletSheets::make(request);
    // Page 2 draws what its row prints from (a new row's copy of the front's own file).
    const QString secondFile = document.content().row(second)->picture.workingCopy;
    QCOMPARE(request.pages[1].picture, secondFile);
    QCOMPARE(made.pictures, (QStringList{u"front.png"_s, secondFile, u"page3.png"_s}));
    const BookletSheets::Sheet &sheet = made.sheets[2];
    QCOMPARE(sheet.side.right, 3);
    const QRectF right =
        QRectF(BookletSheets::spread(kPage, kA4Landscape).topLeft(), kPage).translated(120, 0);
    bool drawn = false, said = false;
    for (const PageDescription::Item &item : sheet.page.items) {
        if (item.kind == Kind::Picture) {
            QCOMPARE(item.path, u"page3.png"_s);
            QCOMPARE(item.mm, right);
            drawn = true;
        }
        if (item.kind == Kind::Text) {
            QCOMPARE(item.words.text, u"Liner notes"_s);
            QVERIFY(right.contains(item.mm));
            QVERIFY(item.words.name.startsWith(u"booklet page 3"_s));
            said = true;
        }
    }
    QVERIFY(drawn && said);
}

void tst_Booklet::pagesPrintTheirColour_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("picture"); // a tall picture fitted, leaving the page's sides
    QTest::newRow("front cover, fitted picture") << 1 << true;
    QTest::newRow("inside page, no picture") << 2 << false;
    QTest::newRow("inside page, fitted picture") << 3 << true;
    QTest::newRow("back page, no picture") << 4 << false;
}

void tst_Booklet::pagesPrintTheirColour()
{
    QFETCH(int, page);
    QFETCH(bool, picture);
    TestFolder folder(false);
    const QColor colour(20, 90, 200);
    QImage tall(50, 100, QImage::Format_RGB32);
    tall.fill(Qt::red);
    const QString tallFile = folder.file(u"tall.bmp"_s);
    QVERIFY(tall.save(tallFile, "BMP"));

    Document document;
    for (int n = 2; n <= 4; ++n)
        (void)document.addRow(CoverPart::Front);
    BookletSettings booklet;
    booklet.kind = BookletSettings::Kind::Stapled;
    booklet.pages = 4;
    document.setBooklet(booklet);
    // Coloured as the window colours it: the page shown in the front pane, then put back.
    document.show(PartId(CoverPart::Front, page));
    document.setBackground(CoverPart::Front, colour);
    PartPicture fitted;
    fitted.origin = fitted.workingCopy = picture ? tallFile : QString();
    fitted.fill = PictureFill::Mode::Fit;
    document.setPicture(CoverPart::Front, fitted);
    document.show(PartId(CoverPart::Front, 1));

    BookletSheets::Request request;
    request.booklet = booklet;
    request.pageMm = kPage;
    request.paperMm = kA4Landscape;
    request.text.parts = {};
    request.pages =
        BookletSheets::pagesOf(document.content(), page == 1 && picture ? tallFile : QString());
    // The shipped pictures are not in this folder; only the one fitted here is drawn.
    for (BookletSheets::Page &p : request.pages) {
        p.blocks.clear();
        if (p.picture != tallFile)
            p.picture.clear();
    }
    QCOMPARE(request.pages[page - 1].fill, PictureFill::Mode::Fit);
    const BookletSheets::Result made = BookletSheets::make(request);

    const QRectF spread = BookletSheets::spread(kPage, kA4Landscape);
    for (const BookletSheets::Sheet &sheet : made.sheets) {
        const bool left = sheet.side.left == page;
        if (!left && sheet.side.right != page)
            continue;
        QImage image(QSize(594, 420), QImage::Format_RGB32);
        image.fill(Qt::white);
        image.setDotsPerMeterX(2000);
        image.setDotsPerMeterY(2000);
        QPainter painter(&image);
        const QStringList unread = PageRenderer(mCache).paint(painter, sheet.page);
        painter.end();
        QVERIFY2(unread.isEmpty(), qPrintable(unread.join(u", "_s)));
        const double pageLeft = spread.left() + (left ? 0 : kPage.width());
        const double otherLeft = spread.left() + (left ? kPage.width() : 0);
        const auto at = [&image, &spread](double xMm, double yMm) {
            return QColor(image.pixel(qRound(xMm * 2), qRound((spread.top() + yMm) * 2)));
        };
        // Beside the fitted picture, or anywhere on a page without one: the colour.
        QCOMPARE(at(pageLeft + 10, 60), colour);
        QCOMPARE(at(pageLeft + 110, 20), colour);
        QCOMPARE(at(pageLeft + 60, 60), picture ? QColor(Qt::red) : colour);
        // The page beside it has none, and neither has the paper round the spread.
        QCOMPARE(at(otherLeft + 10, 60), QColor(Qt::white));
        QCOMPARE(at(spread.left() - 1, 60), QColor(Qt::white));
        return;
    }
    QFAIL("no side holds the page");
}

void tst_Booklet::notesRunOnFromPageToPage()
{
    QStringList verses;
    for (int n = 1; n <= 60; ++n)
        verses << u"Verse%1 of the long night the harbour lights keep burning"_s.arg(n);
    Document::Content content;
    content.booklet.kind = BookletSettings::Kind::Stapled;
    content.booklet.pages = 8;
    content.booklet.notes = verses.join(u'\n');
    content.tracks = someTracks();
    BookletSheets::Request request;
    request.booklet = content.booklet;
    request.pageMm = kPage;
    request.paperMm = kA4Landscape;
    request.pages = BookletSheets::pagesOf(content, QString());
    request.tracks = content.tracks;
    // After the track list, pages 3 to 7 receive the notes; the back page does not.
    for (int n = 0; n < 8; ++n)
        QCOMPARE(request.pages[n].receivesNotes, n >= 2 && n <= 6);

    const BookletSheets::Result made = BookletSheets::make(request);
    QVERIFY(made.unfitted.isEmpty());
    // Each page's notes, by page number, from where the sides put them.
    QMap<int, QString> notes;
    const double middle = kA4Landscape.width() / 2;
    for (const BookletSheets::Sheet &sheet : made.sheets)
        for (const PageDescription::Item &item : sheet.page.items)
            if (item.kind == Kind::Text && item.words.name.endsWith(u" notes"_s))
                notes[item.mm.left() < middle ? sheet.side.left : sheet.side.right] =
                    item.words.text;
    QVERIFY2(notes.size() >= 2, "the notes did not run on to a second page");
    QCOMPARE(notes.firstKey(), 3);
    QStringList pages;
    int expected = 3;
    for (auto it = notes.cbegin(); it != notes.cend(); ++it, ++expected) {
        QCOMPARE(it.key(), expected); // no page skipped
        pages << it.value().trimmed();
    }
    // Nothing lost or repeated where a page ends.
    QCOMPARE(pages.join(u'\n').simplified(), content.booklet.notes.simplified());

    // Too long for five pages: said, not silently cut.
    request.booklet.notes = QStringList(8, content.booklet.notes).join(u'\n');
    QCOMPARE(BookletSheets::make(request).unfitted.size(), 1);
}

void tst_Booklet::oneSideAtATime()
{
    BookletSheets::Request request = numberedBooklet(8);
    request.manual = true;
    const BookletSheets::Result made = BookletSheets::make(request);
    QStringList order;
    for (const BookletSheets::Sheet &sheet : made.sheets)
        order << (sheet.side.sheet == 0 ? u"turn"_s
                                        : u"%1|%2"_s.arg(sheet.side.left).arg(sheet.side.right));
    QCOMPARE(order.join(u' '), u"8|1 6|3 turn 2|7 4|5"_s);
    const PageDescription &turn = made.sheets[2].page;
    QCOMPARE(turn.items.size(), 1);
    QCOMPARE(turn.items.first().kind, Kind::Text);
    QVERIFY(turn.items.first().words.text.contains(u"short edge"_s));
}

void tst_Booklet::keptInSettings()
{
    TestFolder folder(false);
    const SettingsStore store(folder.file(u"orlenby.ini"_s));
    BookletSettings booklet;
    booklet.kind = BookletSettings::Kind::Stapled;
    booklet.pages = 12;
    booklet.notes = u"Words and music: Ada\nRecorded at the harbour"_s;
    QVERIFY(store.write(booklet).ok);
    QCOMPARE(store.read<BookletSettings>(), booklet);
    QVERIFY(folder.read(u"orlenby.ini"_s).contains("[booklet]\nkind=stapled\npages=12\n"));

    // A value that does not read keeps its default; the others still read.
    folder.write(u"orlenby.ini"_s, "[booklet]\nkind=spiral\npages=7\nnotes=Credits\n");
    const BookletSettings read = store.read<BookletSettings>();
    QCOMPARE(read.kind, BookletSettings::Kind::Single);
    QCOMPARE(read.pages, 8);
    QCOMPARE(read.notes, u"Credits"_s);
}

void tst_Booklet::keptInProject()
{
    Document::Content content;
    content.booklet.kind = BookletSettings::Kind::Folded;
    content.booklet.pages = 16;
    content.booklet.notes = u"Lyrics\n\nCredits"_s;
    QStringList notes;
    QCOMPARE(ProjectJson::fromJson(ProjectJson::toJson(content), notes).booklet, content.booklet);
    QVERIFY(notes.isEmpty());

    // A project of an earlier version has no booklet: a single leaf, said nothing of.
    QJsonObject earlier = ProjectJson::toJson(content);
    earlier.remove(u"booklet"_s);
    QCOMPARE(ProjectJson::fromJson(earlier, notes).booklet, BookletSettings());
    QVERIFY(notes.isEmpty());

    // A page count that is not one is told and left at its default.
    QJsonObject wrong = ProjectJson::toJson(content);
    wrong.insert(u"booklet"_s, QJsonObject{{u"kind"_s, u"stapled"_s}, {u"pages"_s, 10}});
    const BookletSettings read = ProjectJson::fromJson(wrong, notes).booklet;
    QCOMPARE(read.kind, BookletSettings::Kind::Stapled);
    QCOMPARE(read.pages, 8);
    QCOMPARE(notes.size(), 1);
}

void tst_Booklet::singleLeafByDefault()
{
    TestFolder folder;
    Document document;
    document.load();
    QCOMPARE(document.booklet(), BookletSettings());
    QCOMPARE(document.booklet().pageCount(), 1);
    QVERIFY(!document.booklet().isImposed());
    // Loading writes nothing of the booklet into orlenby.ini.
    QVERIFY(!folder.read(u"orlenby.ini"_s).contains("[booklet]"));
}

void tst_Booklet::trayInsideBehindTheCard_data()
{
    QTest::addColumn<QSizeF>("paper");
    QTest::addColumn<QMarginsF>("printable");
    QTest::addColumn<QRectF>("box");    // as the back job draws it, from the printable corner
    QTest::addColumn<QRectF>("inside"); // on the paper, from its corner
    QTest::addColumn<int>("duplex");

    const QSizeF a4(210, 297), a4Turned(297, 210);
    QTest::newRow("A4, whole sheet") << a4 << QMarginsF() << QRectF(15, 140, 150, 118)
                                     << QRectF(45, 140, 150, 118) << int(QPrinter::DuplexLongSide);
    // The printable area starts 4.2333 mm in: the card lies at 19.2333 mm on the paper, so its
    // inside ends that far from the right edge.
    QTest::newRow("A4, printer margins")
        << a4 << QMarginsF(4.2333, 6.35, 7.0556, 10.5833) << QRectF(15, 140, 150, 118)
        << QRectF(40.7667, 146.35, 150, 118) << int(QPrinter::DuplexLongSide);
    QTest::newRow("landscape") << a4Turned << QMarginsF() << QRectF(20, 30, 150, 118)
                               << QRectF(127, 30, 150, 118) << int(QPrinter::DuplexShortSide);
}

void tst_Booklet::trayInsideBehindTheCard()
{
    QFETCH(QSizeF, paper);
    QFETCH(QMarginsF, printable);
    QFETCH(QRectF, box);
    QFETCH(QRectF, inside);
    QFETCH(int, duplex);
    PaperFrame frame;
    frame.paper = paper;
    frame.printable = printable;
    const QRectF got = TrayInside::mirrored(box, frame);
    QVERIFY2(qAbs(got.left() - inside.left()) < 1e-9 && qAbs(got.top() - inside.top()) < 1e-9 &&
                 got.size() == inside.size(),
             qPrintable(u"%1, %2"_s.arg(got.left()).arg(got.top())));
    // Turned over on that edge, the inside's right edge meets the card's left edge.
    QCOMPARE(paper.width() - got.right(), box.left() + printable.left());
    QCOMPARE(int(TrayInside::duplex(paper.width() > paper.height() ? PageOrientation::Landscape
                                                                   : PageOrientation::Portrait)),
             duplex);
}

void tst_Booklet::trayInsidePage()
{
    PaperFrame frame;
    frame.paper = QSizeF(210, 297);
    frame.printable = QMarginsF(4, 6, 4, 6);
    const QRectF card(15, 140, 150, 118);
    Document document;
    // No inside: nothing printed on the other side.
    QVERIFY(TrayInside::page(document.content(), card, frame, PageOrientation::Portrait)
                .items.isEmpty());

    const PartId inside = document.addRow(CoverPart::Back);
    QCOMPARE(inside.number, TrayInside::number);
    PartPicture picture;
    picture.origin = picture.workingCopy = u"inside.png"_s;
    document.setPicture(inside, picture);
    document.setWords(inside, {ownWords(u"Thanks"_s)});
    const PageDescription page =
        TrayInside::page(document.content(), card, frame, PageOrientation::Portrait);
    QVERIFY(!page.fullPage); // the back job's frame, so both sides print as one job
    // 210 - (4 + 15 + 150) = 41 mm on the paper, 37 mm from the printable corner.
    const QRectF box(37, 140, 150, 118);
    QCOMPARE(page.items.size(), 2);
    QCOMPARE(page.items[0].kind, Kind::Picture);
    QCOMPARE(page.items[0].path, u"inside.png"_s);
    QCOMPARE(page.items[0].mm, box);
    QCOMPARE(page.items[1].kind, Kind::Text);
    QCOMPARE(page.items[1].words.text, u"Thanks"_s);
    QVERIFY(box.contains(page.items[1].mm));
    QVERIFY(page.items[1].words.name.startsWith(u"tray card's inside"_s));
}

QTEST_MAIN(tst_Booklet)
#include "tst_Booklet.moc"
