// "print label --disc N": the label of one disc of the album, from a project that keeps
// several, with its own words and picture; a disc the album lacks is wrong usage and writes
// nothing.
#include "TestFolder.h"
#include "cli/PrintCommandLine.h"
#include "cli/PrintRequest.h"
#include "cli/PrintRun.h"
#include "model/document/Document.h"
#include "model/project/ProjectFile.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Runs the command line inside the test process: parse first, then carry out the request. A parse
// error comes back as status 2 with the parser's words, the same status that a run gives for a
// disc the album lacks, so the tests check both kinds of wrong usage alike. A request for help
// also gives 2, with nothing printed.
PrintRun::Outcome print(const QByteArrayList &arguments)
{
    const PrintCommandLine::Parsed parsed = PrintCommandLine::parse(arguments);
    if (!parsed.error.isEmpty() || parsed.help)
        return {2, parsed.error, {}};
    return PrintRun::carryOut(parsed.request);
}

// The final "-" sends the text to standard output, where it is split at any run of white space, so
// the order and line breaks of the page do not matter. When the tool fails the list holds one note
// in brackets, which then shows up in the message of a failed check for an expected word.
QStringList pdfWords(const QString &pdf)
{
    QProcess p;
    p.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {u"(pdftotext failed)"_s};
    return QString::fromUtf8(p.readAllStandardOutput())
        .split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
}

// The colour at the middle of the PDF's label, as pdftoppm draws the page.
QColor labelColour(const QString &pdf, const QPointF &mm)
{
    const QString prefix = pdf + u"-page"_s;
    QProcess p;
    // With -singlefile the tool writes prefix.png and adds no page number, so the name to load is
    // known beforehand.
    p.start(u"pdftoppm"_s, {u"-r"_s, u"50"_s, u"-png"_s, u"-singlefile"_s, pdf, prefix});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    const QImage page(prefix + u".png"_s);
    // Millimetres become pixels at 50 dots an inch: 108 mm gives 108 * 50 / 25.4 = 212.6, cut to
    // 212, and 73 mm gives 143.
    return page.pixelColor(QPoint(int(mm.x() * 50 / 25.4), int(mm.y() * 50 / 25.4)));
}

QString pictureOf(const TestFolder &folder, const QString &name, QColor colour)
{
    QImage image(120, 120, QImage::Format_RGB32);
    // One flat colour, so a single sampled point of the printed label tells which disc's picture
    // is there.
    image.fill(colour);
    const QString path = folder.file(name);
    image.save(path, "PNG");
    return path;
}

// A project of a two-disc album: disc 1 red with "Firstwords", disc 2 blue with its
// "Disc 2" and "Secondwords".
QString twoDiscProject(const TestFolder &folder, ProjectFile::Mode mode)
{
    Document document;
    // setWords() takes a part's whole list, so the present blocks are fetched and the new one is
    // added at the end; passing the new block alone would drop the others.
    QList<TextBlock> one = document.words(CoverPart::Label);
    TextBlock own = CoverText::freeBlock(2);
    own.text = u"Firstwords"_s;
    document.setWords({CoverPart::Label, 1}, one << own);
    PartPicture red;
    red.origin = pictureOf(folder, u"red.png"_s, Qt::red);
    red.fill = PictureFill::Mode::Crop;
    document.setPicture(CoverPart::Label, red);
    // The returned id names the new disc and is used for its words and its picture, so nothing
    // here depends on how discs are numbered.
    const PartId two = document.addDisc();
    QList<TextBlock> second = document.words(two);
    // The last block but one gets the text. The block after it stays as addDisc() left it, which
    // is where the "Disc" and "2" that the printed label must show come from. The list needs at
    // least two blocks for this index to be valid.
    second[second.size() - 2].text = u"Secondwords"_s;
    document.setWords(two, second);
    // A copy keeps the crop fill, so the two discs' pictures differ in their file only.
    PartPicture blue = red;
    blue.origin = pictureOf(folder, u"blue.png"_s, Qt::blue);
    document.setPicture(two, blue);
    const QString path = folder.file(u"album.orlenby"_s);
    const FileResult saved = ProjectFile::save(document.content(), path, mode);
    // An empty path tells the caller that the save failed.
    return saved.ok ? path : QString();
}

} // namespace

// Apart from parse(), the slots work on real files in a TestFolder. A project is written by
// twoDiscProject() where one is needed, print() or PrintRun acts on it, and the PDF is read back
// with pdftotext and pdftoppm, which must both be on the path.
class TestDiscCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void printsTheDiscAsked_data();
    void printsTheDiscAsked();
    void aDiscTheAlbumLacks_data();
    void aDiscTheAlbumLacks();
    void projectSaveKeepsTheDiscs_data();
    void projectSaveKeepsTheDiscs();
    void eachDiscOnItsLabelOfASheet_data();
    void eachDiscOnItsLabelOfASheet();
};

void TestDiscCommandLine::parse_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<int>("disc"); // 0: none asked
    QTest::addColumn<QString>("error");
    QTest::newRow("none") << QByteArrayList{"label"} << 0 << QString();
    QTest::newRow("label") << QByteArrayList{"label", "--disc", "2"} << 2 << QString();
    QTest::newRow("on a disc") << QByteArrayList{"disc", "--disc=3"} << 3 << QString();
    // The refused rows carry 0 as a filler: parse() compares the disc only when no error is
    // expected.
    QTest::newRow("zero") << QByteArrayList{"label", "--disc", "0"} << 0
                          << u"--disc 0: a disc's number, from 1"_s;
    QTest::newRow("a word") << QByteArrayList{"label", "--disc", "two"} << 0
                            << u"--disc two: a disc's number, from 1"_s;
    QTest::newRow("the front") << QByteArrayList{"front", "--disc", "2"} << 0
                               << u"--disc picks the label of one disc: it goes with print "
                                  "label or print disc"_s;
}

void TestDiscCommandLine::parse()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(int, disc);
    QFETCH(QString, error);
    const PrintCommandLine::Parsed parsed = PrintCommandLine::parse(arguments);
    QCOMPARE(parsed.error, error);
    if (error.isEmpty())
        QCOMPARE(parsed.request.disc.value_or(0), disc);
}

void TestDiscCommandLine::printsTheDiscAsked_data()
{
    QTest::addColumn<bool>("packed");
    QTest::addColumn<QByteArrayList>("options");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<QColor>("colour");
    // Gives six rows, three questions for each way of saving. Asking for no disc has to print disc
    // 1, and disc 1 must not carry the word "Disc", which belongs to disc 2.
    for (const bool packed : {false, true}) {
        const QString how = packed ? u"packed, "_s : u"linked, "_s;
        QTest::newRow(qPrintable(how + u"disc 2"_s))
            << packed << QByteArrayList{"--disc", "2"}
            << QStringList{u"Secondwords"_s, u"Disc"_s, u"2"_s} << QStringList{u"Firstwords"_s}
            << QColor(Qt::blue);
        QTest::newRow(qPrintable(how + u"disc 1"_s))
            << packed << QByteArrayList{"--disc", "1"} << QStringList{u"Firstwords"_s}
            << QStringList{u"Secondwords"_s, u"Disc"_s} << QColor(Qt::red);
        QTest::newRow(qPrintable(how + u"no disc asked"_s))
            << packed << QByteArrayList{} << QStringList{u"Firstwords"_s}
            << QStringList{u"Secondwords"_s} << QColor(Qt::red);
    }
}

// The disc's own words and picture, and none of the other disc's.
void TestDiscCommandLine::printsTheDiscAsked()
{
    QFETCH(bool, packed);
    QFETCH(QByteArrayList, options);
    QFETCH(QStringList, found);
    QFETCH(QStringList, absent);
    QFETCH(QColor, colour);
    TestFolder folder;
    const QString project =
        twoDiscProject(folder, packed ? ProjectFile::Mode::Packed : ProjectFile::Mode::Linked);
    QVERIFY(!project.isEmpty());
    // With the picture files gone, the right colour can only come from the copies packed in the
    // project.
    if (packed) {
        QVERIFY(QFile::remove(folder.file(u"red.png"_s)));
        QVERIFY(QFile::remove(folder.file(u"blue.png"_s)));
    }
    const QString pdf = folder.file(u"label.pdf"_s);
    const PrintRun::Outcome outcome =
        print(QByteArrayList{"label", "--project", QFile::encodeName(project), "--pdf",
                             QFile::encodeName(pdf)} +
              options);
    QVERIFY2(outcome.status == 0, qPrintable(outcome.message));
    const QStringList words = pdfWords(pdf);
    for (const QString &word : found)
        QVERIFY2(words.contains(word), qPrintable(word + u" not in: "_s + words.join(u' ')));
    for (const QString &word : absent)
        QVERIFY2(!words.contains(word), qPrintable(word + u" in: "_s + words.join(u' ')));
    // The default layout's label, its box's corner at (15, 15) mm on the page: a point right
    // of the hole, clear of the words.
    const QColor ink = labelColour(pdf, {15 + 58 + 35, 15 + 58});
    // Red ink is 255 in red and 0 in blue, blue ink the reverse. A drift below 40 on either
    // channel is accepted, which is far from enough to take one disc for the other.
    QVERIFY2(qAbs(ink.red() - colour.red()) < 40 && qAbs(ink.blue() - colour.blue()) < 40,
             qPrintable(ink.name()));
}

void TestDiscCommandLine::aDiscTheAlbumLacks_data()
{
    QTest::addColumn<bool>("withProject");
    QTest::addColumn<QByteArray>("disc");
    QTest::addColumn<QString>("said");
    // With no project given, the disc is looked up in the design kept in the folder. The wording
    // changes with the count: "one disc" here, "discs 1 to 2" for the project.
    QTest::newRow("the folder's one disc")
        << false << QByteArray("2") << u"--disc 2: the album has one disc"_s;
    QTest::newRow("past the project's two")
        << true << QByteArray("3") << u"--disc 3: the album has discs 1 to 2"_s;
}

// Wrong usage, one line, and no PDF.
void TestDiscCommandLine::aDiscTheAlbumLacks()
{
    QFETCH(bool, withProject);
    QFETCH(QByteArray, disc);
    QFETCH(QString, said);
    TestFolder folder;
    QByteArrayList arguments{"label", "--disc", disc, "--pdf",
                             QFile::encodeName(folder.file(u"label.pdf"_s))};
    if (withProject)
        arguments << "--project"
                  << QFile::encodeName(twoDiscProject(folder, ProjectFile::Mode::Linked));
    const PrintRun::Outcome outcome = print(arguments);
    // The parser accepts 2 and 3 as disc numbers, as parse_data() shows, so this refusal comes
    // from the run, once the number of discs is known.
    QCOMPARE(outcome.status, 2);
    QCOMPARE(outcome.message, said);
    QVERIFY(!QFile::exists(folder.file(u"label.pdf"_s)));
}

void TestDiscCommandLine::projectSaveKeepsTheDiscs_data()
{
    QTest::addColumn<bool>("packed"); // the project saved again
    QTest::addColumn<bool>("pack");   // the copy
    QTest::addColumn<int>("status");
    QTest::newRow("linked, linked") << false << false << 0;
    QTest::newRow("packed, packed") << true << true << 0;
    // A packed project's pictures are this run's copies: a linked copy cannot name them.
    QTest::newRow("packed, linked") << true << false << 1;
}

// "project save --project" writes every disc again: the copy prints disc 2 as the original.
void TestDiscCommandLine::projectSaveKeepsTheDiscs()
{
    QFETCH(bool, packed);
    QFETCH(bool, pack);
    QFETCH(int, status);
    TestFolder folder;
    const QString project =
        twoDiscProject(folder, packed ? ProjectFile::Mode::Packed : ProjectFile::Mode::Linked);
    // The request is filled in by hand and given straight to saveProject(), so this test does not
    // go through the command line's parser until it prints the copy.
    PrintRequest request;
    request.project = QFile::encodeName(project);
    const QString copy = folder.file(u"copy.orlenby"_s);
    const PrintRun::Outcome saved = PrintRun::saveProject(request, QFile::encodeName(copy), pack);
    QCOMPARE(saved.status, status);
    // A refused save must leave no file behind. The row ends here because the rest prints from the
    // copy.
    if (status != 0) {
        QVERIFY(!QFile::exists(copy));
        return;
    }
    const QString pdf = folder.file(u"label.pdf"_s);
    const PrintRun::Outcome printed =
        print({"label", "--disc", "2", "--project", QFile::encodeName(copy), "--pdf",
               QFile::encodeName(pdf)});
    QVERIFY2(printed.status == 0, qPrintable(printed.message));
    QVERIFY(pdfWords(pdf).contains(u"Secondwords"_s));
    // The same sampling point as in printsTheDiscAsked(). The limits are that test's tolerance
    // written out for blue: above 255 - 40 = 215 in blue and below 40 in red.
    const QColor ink = labelColour(pdf, {15 + 58 + 35, 15 + 58});
    QVERIFY2(ink.blue() > 215 && ink.red() < 40, qPrintable(ink.name()));
}

void TestDiscCommandLine::eachDiscOnItsLabelOfASheet_data()
{
    QTest::addColumn<QByteArrayList>("options");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QStringList>("absent");
    // Without a choice each disc goes to its own label, so both words are on the page. Choosing
    // label 2 leaves disc 2 alone, while choosing disc 1 puts it on both labels and disc 2 on
    // none.
    QTest::newRow("the whole sheet")
        << QByteArrayList{} << QStringList{u"Firstwords"_s, u"Secondwords"_s} << QStringList{};
    QTest::newRow("the lower label: disc 2")
        << QByteArrayList{"--labels", "2"} << QStringList{u"Secondwords"_s}
        << QStringList{u"Firstwords"_s};
    QTest::newRow("one disc on every label")
        << QByteArrayList{"--disc", "1"} << QStringList{u"Firstwords"_s}
        << QStringList{u"Secondwords"_s};
}

// A two-up sheet of a two-disc album: disc 1 on label 1, disc 2 on label 2.
void TestDiscCommandLine::eachDiscOnItsLabelOfASheet()
{
    QFETCH(QByteArrayList, options);
    QFETCH(QStringList, found);
    QFETCH(QStringList, absent);
    TestFolder folder;
    const QString project = twoDiscProject(folder, ProjectFile::Mode::Linked);
    const QString pdf = folder.file(u"sheet.pdf"_s);
    const PrintRun::Outcome outcome =
        print(QByteArrayList{"label", "--project", QFile::encodeName(project), "--preset",
                             "herma-5115", "--pdf", QFile::encodeName(pdf)} +
              options);
    QVERIFY2(outcome.status == 0, qPrintable(outcome.message));
    // The words are gathered from the whole page, so this tells which discs were printed and not
    // where on the sheet they are.
    const QStringList words = pdfWords(pdf);
    for (const QString &word : found)
        QVERIFY2(words.contains(word), qPrintable(word + u" not in: "_s + words.join(u' ')));
    for (const QString &word : absent)
        QVERIFY2(!words.contains(word), qPrintable(word + u" in: "_s + words.join(u' ')));
}

QTEST_MAIN(TestDiscCommandLine)
#include "tst_DiscCommandLine.moc"
