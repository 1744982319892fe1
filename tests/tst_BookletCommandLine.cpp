// "orlenby print booklet": its options read or refused as wrong usage, the PDF of every sheet
// side (one page a side, in sheet order, landscape), the booklet kept in the folder or in a
// project, and a single leaf refused without a file written.
#include "TestFolder.h"
#include "cli/PrintCommandLine.h"
#include "cli/PrintRun.h"
#include "model/document/BookletSettings.h"
#include "model/project/ProjectFile.h"

#include <QImage>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Parses the arguments and carries out the request only if nothing was wrong with them. The status
// tells the two kinds of failure apart: 2 for wrong usage, 1 for a job that was understood but
// could not be done.
PrintRun::Outcome print(const QByteArrayList &arguments)
{
    const PrintCommandLine::Parsed parsed = PrintCommandLine::parse(arguments);
    if (!parsed.error.isEmpty())
        return {2, parsed.error, {}};
    return PrintRun::carryOut(parsed.request);
}

// The PDF's page count and the first page's size in points, as pdfinfo says them.
QString pagesOf(const QString &pdf)
{
    QProcess info;
    info.start(u"pdfinfo"_s, {pdf});
    // A pdfinfo that cannot start, or runs for more than 30 seconds, gives an empty string. That
    // equals no row's expected text, so the caller's comparison fails.
    if (!info.waitForFinished(30000))
        return {};
    const QString said = QString::fromUtf8(info.readAllStandardOutput());
    static const QRegularExpression pages(u"Pages:\\s+(\\d+)"_s);
    // The class takes digits and dots only, so the unit after the second number stays out and the
    // result reads "2 of 842 x 595".
    static const QRegularExpression size(u"Page size:\\s+([\\d.]+ x [\\d.]+)"_s);
    return pages.match(said).captured(1) + u" of "_s + size.match(said).captured(1);
}

} // namespace

// Qt Test runs these slots in the order declared, with initTestCase() first, and gives each X()
// the rows filled in by its X_data(). Every test that prints makes its own TestFolder, so no PDF
// or orlenby.ini carries over from one row to the next.
class tst_BookletCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void options_data();
    void options();
    void printsEverySide_data();
    void printsEverySide();
    void singleLeafIsRefused();
    void fromAProject();
    void projectPagesPrintTheirPictures();
    void trayCardInside_data();
    void trayCardInside();
};

void tst_BookletCommandLine::initTestCase()
{
    if (QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty())
        QSKIP("poppler-utils is not installed");
}

void tst_BookletCommandLine::options_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QString>("error"); // empty: read
    QTest::addColumn<int>("pages");     // --pages as read, 0 for none
    QTest::addColumn<bool>("folded");

    QTest::newRow("pages 12") << QByteArrayList{"booklet", "--pages", "12"} << QString() << 12
                              << false;
    QTest::newRow("folded") << QByteArrayList{"booklet", "--folded"} << QString() << 0 << true;
    QTest::newRow("the document's") << QByteArrayList{"booklet"} << QString() << 0 << false;
    // Six is refused because a stapled sheet, folded once, carries four pages, so the count goes
    // up in fours. The 0 and false of the refused rows only fill the columns: options() stops
    // after comparing the error.
    QTest::newRow("pages 6") << QByteArrayList{"booklet", "--pages", "6"}
                             << u"--pages 6: a booklet has 4, 8, 12 or 16 pages"_s << 0 << false;
    QTest::newRow("pages and folded")
        << QByteArrayList{"booklet", "--pages", "8", "--folded"}
        << u"a folded leaf has two pages; --pages is for a stapled booklet"_s << 0 << false;
    // Eight is a good count for a booklet, so the refusal can only come from the job.
    QTest::newRow("pages for another job")
        << QByteArrayList{"front", "--pages", "8"} << u"--pages is for \"print booklet\" only"_s
        << 0 << false;
    QTest::newRow("landscape") << QByteArrayList{"booklet", "--landscape"}
                               << u"the booklet's sheets are always landscape; --landscape is "
                                  u"not needed"_s
                               << 0 << false;
}

void tst_BookletCommandLine::options()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QString, error);
    QFETCH(int, pages);
    QFETCH(bool, folded);
    const PrintCommandLine::Parsed parsed = PrintCommandLine::parse(arguments);
    QCOMPARE(parsed.error, error);
    if (!error.isEmpty())
        return;
    QCOMPARE(parsed.request.job, PrintRequest::Job::Booklet);
    // 0 can stand for an absent --pages because it is not one of the counts a booklet may have.
    QCOMPARE(parsed.request.bookletPages.value_or(0), pages);
    QCOMPARE(parsed.request.folded, folded);
}

// A stapled booklet of n pages gives n / 2 sheet sides, as each side holds two pages: 4 pages make
// 2 sides, 12 make 6 and 16 make 8. The size is in points with the long edge first, so A4 lying
// down is 842 x 595.
void tst_BookletCommandLine::printsEverySide_data()
{
    QTest::addColumn<QByteArrayList>("options");
    QTest::addColumn<QByteArray>("kept"); // orlenby.ini
    QTest::addColumn<QString>("pdf");

    QTest::newRow("4 pages") << QByteArrayList{"--pages", "4"} << QByteArray()
                             << u"2 of 842 x 595"_s;
    QTest::newRow("16 pages") << QByteArrayList{"--pages", "16"} << QByteArray()
                              << u"8 of 842 x 595"_s;
    QTest::newRow("folded leaf") << QByteArrayList{"--folded"} << QByteArray()
                                 << u"1 of 842 x 595"_s;
    QTest::newRow("kept: 12 pages")
        << QByteArrayList{} << QByteArray("[booklet]\nkind=stapled\npages=12\n")
        << u"6 of 842 x 595"_s;
    // Eight pages make 4 sides, and the turning page is the fifth page of the PDF.
    QTest::newRow("one side at a time: the turning page between")
        << QByteArrayList{"--pages", "8", "--one-side"} << QByteArray() << u"5 of 842 x 595"_s;
    // Letter is 11 x 8.5 inches; at 72 points an inch that is 792 x 612. The paper does not change
    // the count of 4 sides.
    QTest::newRow("on Letter") << QByteArrayList{"--pages", "8", "--paper", "Letter"}
                               << QByteArray() << u"4 of 792 x 612"_s;
}

void tst_BookletCommandLine::printsEverySide()
{
    QFETCH(QByteArrayList, options);
    QFETCH(QByteArray, kept);
    QFETCH(QString, pdf);
    TestFolder folder;
    if (!kept.isEmpty())
        folder.write(u"orlenby.ini"_s, kept);
    const QString out = folder.file(u"booklet.pdf"_s);
    const PrintRun::Outcome outcome =
        print(QByteArrayList{"booklet", "--front", QFile::encodeName(folder.file(u"front1.jpg"_s)),
                             "--pdf", QFile::encodeName(out)} +
              options);
    QVERIFY2(outcome.status == 0, qPrintable(outcome.message));
    QVERIFY2(outcome.warnings.isEmpty(), qPrintable(outcome.warnings.join(u'\n')));
    QCOMPARE(pagesOf(out), pdf);
}

// The designed single leaf stays the front job's: the booklet job says so and writes nothing.
void tst_BookletCommandLine::singleLeafIsRefused()
{
    TestFolder folder;
    const QString out = folder.file(u"booklet.pdf"_s);
    // The same bare "booklet" is read without an error in options(). It is the settings in force
    // that rule the job out, not the usage, hence status 1 and not 2.
    const PrintRun::Outcome outcome =
        print({"booklet", "--front", QFile::encodeName(folder.file(u"front1.jpg"_s)), "--pdf",
               QFile::encodeName(out)});
    QCOMPARE(outcome.status, 1);
    QVERIFY(outcome.message.contains(u"single leaf"_s));
    QVERIFY(!QFile::exists(out));
}

// A project keeps the booklet: saved with it, it prints the same sheets from elsewhere.
void tst_BookletCommandLine::fromAProject()
{
    TestFolder folder;
    folder.write(u"orlenby.ini"_s,
                 "[booklet]\nkind=stapled\npages=8\nnotes=Words and music: Ada Quay\n");
    const QString project = folder.file(u"album.orlenby"_s);
    // The content is filled by hand with the same values as the orlenby.ini above, so the
    // comparison after reopening covers the kind, the pages and the notes.
    Document::Content content;
    content.booklet.kind = BookletSettings::Kind::Stapled;
    content.booklet.pages = 8;
    content.booklet.notes = u"Words and music: Ada Quay"_s;
    QVERIFY(ProjectFile::save(content, project, ProjectFile::Mode::Linked).ok);
    // This opening only checks the round trip; the print below is given the project file itself
    // through --project.
    const ProjectFile::Opened opened = ProjectFile::open(project, folder.file(u"unpacked"_s));
    QVERIFY(opened.ok());
    QCOMPARE(opened.project.booklet, content.booklet);

    // The folder says nothing of a booklet: the project's is printed.
    folder.write(u"orlenby.ini"_s, "");
    const QString out = folder.file(u"booklet.pdf"_s);
    const PrintRun::Outcome outcome =
        print({"booklet", "--project", QFile::encodeName(project), "--front",
               QFile::encodeName(folder.file(u"front1.jpg"_s)), "--pdf", QFile::encodeName(out)});
    QVERIFY2(outcome.status == 0, qPrintable(outcome.message));
    // The project's 8 pages make 4 sides. With only the emptied orlenby.ini to go by, the job
    // would be refused as in singleLeafIsRefused().
    QCOMPARE(pagesOf(out), u"4 of 842 x 595"_s);
}

// The project's further front cover rows are the pages: page 4's picture lands on the first
// front beside the front cover (4|1 of a 4-page booklet), pages 2 and 3 on its back.
void tst_BookletCommandLine::projectPagesPrintTheirPictures()
{
    // initTestCase() looks for pdfinfo only. This skip ends the one test that needs pdfimages and
    // leaves the others running.
    if (QStandardPaths::findExecutable(u"pdfimages"_s).isEmpty())
        QSKIP("poppler-utils is not installed");
    TestFolder folder;
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(folder.file(u"page.png"_s)));
    Document document;
    BookletSettings booklet;
    booklet.kind = BookletSettings::Kind::Stapled;
    booklet.pages = 4;
    document.setBooklet(booklet);
    // A document starts with front row 1, so three calls add rows 2, 3 and 4.
    for (int n = 2; n <= 4; ++n)
        (void)document.addRow(CoverPart::Front);
    PartPicture page;
    page.origin = folder.file(u"page.png"_s);
    document.setPicture(PartId(CoverPart::Front, 2), page);
    document.setPicture(PartId(CoverPart::Front, 4), page);
    // Page 3 takes a copy that is then given another origin, so pages 2 and 4 share the red
    // picture and page 3 alone is blue.
    PartPicture blue = page;
    QImage blueImage(40, 40, QImage::Format_RGB32);
    blueImage.fill(Qt::blue);
    QVERIFY(blueImage.save(folder.file(u"blue.png"_s)));
    blue.origin = folder.file(u"blue.png"_s);
    document.setPicture(PartId(CoverPart::Front, 3), blue);
    const QString project = folder.file(u"album.orlenby"_s);
    QVERIFY(ProjectFile::save(document.content(), project, ProjectFile::Mode::Packed).ok);

    const QString out = folder.file(u"booklet.pdf"_s);
    QImage white(40, 40, QImage::Format_RGB32);
    white.fill(Qt::white);
    QVERIFY(white.save(folder.file(u"front.png"_s)));
    const PrintRun::Outcome outcome =
        print({"booklet", "--project", QFile::encodeName(project), "--front",
               QFile::encodeName(folder.file(u"front.png"_s)), "--pdf", QFile::encodeName(out)});
    QVERIFY2(outcome.status == 0, qPrintable(outcome.message));
    QProcess images;
    images.start(u"pdfimages"_s, {u"-list"_s, out});
    QVERIFY(images.waitForFinished(30000));
    // One line a picture after the two heading lines: its page first.
    QStringList pages;
    const QStringList lines = QString::fromUtf8(images.readAllStandardOutput()).split(u'\n');
    // The split leaves an empty piece after the last newline, which the check drops. simplified()
    // turns the padding between the columns into single blanks, so the first field is the page
    // number.
    for (const QString &line : lines.mid(2))
        if (!line.trimmed().isEmpty())
            pages << line.simplified().section(u' ', 0, 0);
    // Each side carries two pictures: the cover with page 4, then page 2 with page 3. A page
    // printed without its picture would make the list shorter.
    QCOMPARE(pages, (QStringList{u"1"_s, u"1"_s, u"2"_s, u"2"_s}));
}

void tst_BookletCommandLine::trayCardInside_data()
{
    // INSIDE and NOTES in the rows mark paths that exist only once the test has made its folder;
    // trayCardInside() swaps them for the real ones.
    QTest::addColumn<QByteArrayList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said"); // the PDF's pages, or the start of the failure's line

    QTest::newRow("a picture for the inside")
        << QByteArrayList{"back", "--inside-picture", "INSIDE"} << 0 << u"2 of 595 x 842"_s;
    QTest::newRow("landscape") << QByteArrayList{"back", "--inside-picture", "INSIDE",
                                                 "--landscape"}
                               << 0 << u"2 of 842 x 595"_s;
    QTest::newRow("no inside") << QByteArrayList{"back", "--inside"} << 1
                               << u"there is no tray card inside"_s;
    QTest::newRow("not a picture") << QByteArrayList{"back", "--inside-picture", "NOTES"} << 1
                                   << u"tray card inside picture"_s;
    // The parser refuses this row, hence status 2; the two rows above get past it and fail in the
    // run with 1.
    QTest::newRow("another job") << QByteArrayList{"front", "--inside"} << 2
                                 << u"--inside is for \"print back\" only"_s;
}

void tst_BookletCommandLine::trayCardInside()
{
    QFETCH(QByteArrayList, options);
    QFETCH(int, status);
    QFETCH(QString, said);
    TestFolder folder;
    folder.write(u"notes.jpg"_s, "not a picture at all");
    for (QByteArray &option : options)
        if (option == "INSIDE")
            option = QFile::encodeName(folder.file(u"front1.jpg"_s));
        else if (option == "NOTES")
            option = QFile::encodeName(folder.file(u"notes.jpg"_s));
    const QString out = folder.file(u"tray.pdf"_s);
    // Every row gets --back and --pdf, the "front" one too, and there the parser must still answer
    // with the line about --inside.
    const PrintRun::Outcome outcome =
        print(options + QByteArrayList{"--back", QFile::encodeName(folder.file(u"back1.jpg"_s)),
                                       "--pdf", QFile::encodeName(out)});
    QCOMPARE(outcome.status, status);
    if (status == 0) {
        QCOMPARE(pagesOf(out), said);
        return;
    }
    QVERIFY2(outcome.message.startsWith(said), qPrintable(outcome.message));
    QVERIFY(!QFile::exists(out));
}

// The class with its Q_OBJECT is declared in this .cpp, so the .moc file has to be included below
// it for the program to link.
QTEST_MAIN(tst_BookletCommandLine)
#include "tst_BookletCommandLine.moc"
