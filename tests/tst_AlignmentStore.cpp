// alignment.ini: entries written and read back for printers with any name, entries of other
// printers kept, damaged entries read as no correction with a warning, never a crash.
#include "TestFolder.h"
#include "model/printer/AlignmentStore.h"

#include <QDir>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

using Entry = AlignmentStore::Entry;

namespace {

// Portrait A4 in millimetres. The saved entries, the lookups and the paper=210x297 lines of the
// damaged files all agree on this size, so a mismatch of paper shows up only where otherPaper()
// asks for one.
const QSizeF a4(210, 297);

// The shift goes into the first and third readings only: 1.3 gives 21.3, 19.2, 191.3 and 277.6.
// Different shifts make entries that compare unequal, so a test can tell whose entry, or which
// save, it got back.
Entry sample(double shift = 1.3)
{
    return {{20 + shift, 19.2, 190 + shift, 277.6}, a4, QDate(2026, 12, 15)};
}

} // namespace

class TestAlignmentStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void keepsOtherPrinters();
    void remove();
    void damaged_data();
    void damaged();
    void otherPaper();
    void unreadableFile();
    void onlyARealPrinterIsCorrected();
};

void TestAlignmentStore::roundTrip_data()
{
    QTest::addColumn<QString>("printer");
    QTest::newRow("plain") << u"Office"_s;
    QTest::newRow("INI syntax") << u"[Laser] a=b; #c\\d"_s;
    QTest::newRow("slashes and percent") << u"HP/LaserJet%20 4"_s;
    QTest::newRow("line breaks") << u"two\nlines\r"_s;
    QTest::newRow("not Latin") << u"Dru\u0308cker \u30d7\u30ea\u30f3\u30bf"_s;
}

void TestAlignmentStore::roundTrip()
{
    QFETCH(QString, printer);
    // The store is given no path, yet its file turns up in this folder, so the folder is made
    // first and outlives the store.
    TestFolder folder(false);
    AlignmentStore store;
    QCOMPARE(store.entry(printer), std::nullopt);
    QCOMPARE(store.save(printer, sample()), QString());
    // Read through a second store, so an entry held only in the first object would not pass.
    QCOMPARE(AlignmentStore().entry(printer), sample());
    // Each name has a group of its own: a look-alike name finds nothing.
    QCOMPARE(store.entry(printer + u' '), std::nullopt);
    const QString file = QString::fromUtf8(folder.read(u"alignment.ini"_s));
    // One group line and its readings, paper and date lines make one bracket and four line breaks.
    // A name written raw would raise these counts: "[Laser]" adds a bracket, "two\nlines\r" a line
    // break.
    QCOMPARE(file.count(u'['), 1);
    QCOMPARE(file.count(u'\n'), 4);

    const std::optional<PrinterAlignment> alignment = store.alignment(printer, a4);
    QVERIFY(alignment);
    // Both readings across were moved by 1.3, so that is the shift the alignment has to give back,
    // within floating-point error.
    QCOMPARE_LT(std::abs(alignment->across().d - 1.3), 0.01);
}

void TestAlignmentStore::keepsOtherPrinters()
{
    TestFolder folder(false);
    AlignmentStore store;
    QCOMPARE(store.save(u"one"_s, sample(1)), QString());
    QCOMPARE(store.save(u"two"_s, sample(2)), QString());
    // The second save for "one" has to replace its own group and leave the group of "two" alone.
    QCOMPARE(store.save(u"one"_s, sample(-1)), QString());
    QCOMPARE(store.entry(u"one"_s), sample(-1));
    QCOMPARE(store.entry(u"two"_s), sample(2));
    // Readings that cannot be right are refused, and the file is left as it was.
    const QByteArray before = folder.read(u"alignment.ini"_s);
    Entry wrong = sample();
    // 150 is more than 10 mm from each of the sample's readings, so the entry is refused whichever
    // of them it stands for.
    wrong.readings.bLeft = 150;
    QVERIFY(!store.save(u"one"_s, wrong).isEmpty());
    QCOMPARE(folder.read(u"alignment.ini"_s), before);
}

void TestAlignmentStore::remove()
{
    TestFolder folder(false);
    AlignmentStore store;
    // Removing an entry when there is no file counts as success, and must not create an empty
    // file.
    QCOMPARE(store.remove(u"none yet"_s), QString());
    QVERIFY(!folder.exists(u"alignment.ini"_s));
    QCOMPARE(store.save(u"one"_s, sample(1)), QString());
    QCOMPARE(store.save(u"two"_s, sample(2)), QString());
    QCOMPARE(store.remove(u"one"_s), QString());
    QCOMPARE(store.entry(u"one"_s), std::nullopt);
    QCOMPARE(store.entry(u"two"_s), sample(2));
}

void TestAlignmentStore::damaged_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("warning"); // a pattern; empty: the entry is read without one

    // Has neither a group line nor a date, so that rows can put their own around it.
    const QByteArray good = "readings=21.3,19.2,191.8,277.6\npaper=210x297\n";
    QTest::newRow("good") << "[P]\n" + good + "date=2026-12-15\n" << QString();
    // There is no date line here either: a correction does not depend on one.
    QTest::newRow("CR LF and blanks") << QByteArray("[P]\r\n readings = 21.3, 19.2 ,191.8,277.6\r\n"
                                                    "paper=210x297\r\n")
                                      << QString();
    QTest::newRow("bad date is harmless") << "[P]\n" + good + "date=yesterday\n" << QString();
    QTest::newRow("three readings")
        << QByteArray("[P]\nreadings=21,19,191\npaper=210x297\n") << u"not four numbers"_s;
    // Split at its commas this gives five pieces (21 | 3;19 | 2;191 | 8;277 | 6), so the count
    // alone refuses it.
    QTest::newRow("locale comma") << QByteArray("[P]\nreadings=21,3;19,2;191,8;277,6\n")
                                  << u"not four numbers"_s;
    QTest::newRow("word") << QByteArray("[P]\nreadings=21.3,x,191.8,277.6\npaper=210x297\n")
                          << u"reading 2 is not a number"_s;
    // Qt's conversion to double accepts "inf", so a successful conversion is not enough: the value
    // has to be finite too.
    QTest::newRow("infinite") << QByteArray("[P]\nreadings=inf,19,191,277\npaper=210x297\n")
                              << u"reading 1 is not a number"_s;
    QTest::newRow("no paper") << QByteArray("[P]\nreadings=21.3,19.2,191.8,277.6\n")
                              << u"no paper size"_s;
    QTest::newRow("readings far off")
        << QByteArray("[P]\nreadings=45,19.2,191.8,277.6\npaper=210x297\n")
        << u"more than 10 mm away"_s;
    // The cut leaves "19", a valid number by itself; only the count of three gives the damage
    // away.
    QTest::newRow("truncated") << QByteArray("[P]\nreadings=21.3,19.2,19") << u"not four"_s;
    // The length is passed because the data holds a zero byte, where a plain C string would end.
    QTest::newRow("binary") << QByteArray("[P]\n\0\xff\xfe=\x01\n", 9) << u"not four"_s;
}

void TestAlignmentStore::damaged()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, warning);
    TestFolder folder(false);
    folder.write(u"alignment.ini"_s, file);
    // The message has to be announced before the lookup. QtTest fails the row if it never comes,
    // so a damaged row proves its warning as well as the missing alignment.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"printer \"P\" is damaged.*"_s + warning));
    const std::optional<PrinterAlignment> alignment = AlignmentStore().alignment(u"P"_s, a4);
    QCOMPARE(alignment.has_value(), warning.isEmpty());
}

void TestAlignmentStore::otherPaper()
{
    TestFolder folder(false);
    AlignmentStore store;
    QCOMPARE(store.save(u"P"_s, sample()), QString());
    QVERIFY(store.alignment(u"P"_s, QSizeF(210.2, 296.8))); // rounded by a driver
    // Letter paper is 5.9 mm wider and 17.6 mm shorter than A4, far beyond the 0.2 mm accepted
    // above.
    QVERIFY(!store.alignment(u"P"_s, QSizeF(215.9, 279.4)));
}

void TestAlignmentStore::unreadableFile()
{
    TestFolder folder(false);
    // A folder in the file's place cannot be read as a file by any user, whereas permission bits
    // would not stop root.
    QVERIFY(QDir(folder.path()).mkdir(u"alignment.ini"_s));
    AlignmentStore store;
    const QRegularExpression refused(u"cannot read .*alignment\\.ini: is a folder"_s);
    QTest::ignoreMessage(QtWarningMsg, refused);
    QCOMPARE(store.entry(u"P"_s), std::nullopt);
    // Each announcement covers one message, and save() reads the file too, so it is announced
    // again.
    QTest::ignoreMessage(QtWarningMsg, refused);
    QVERIFY(!store.save(u"P"_s, sample()).isEmpty());
    QVERIFY(QFileInfo(folder.file(u"alignment.ini"_s)).isDir());
}

// What a job is corrected with: a PDF, a print to a file or a picture never is, whatever the
// store holds for a printer of that name.
void TestAlignmentStore::onlyARealPrinterIsCorrected()
{
    TestFolder folder(false);
    AlignmentStore store;
    // Saved under the name and paper the PDF printer is given below, so neither a missing entry
    // nor another paper size explains the empty answer.
    QCOMPARE(store.save(u"P"_s, sample()), QString());
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setPrinterName(u"P"_s);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    QCOMPARE(store.forDevice(pdf), std::nullopt);
    QImage image(10, 10, QImage::Format_RGB32);
    QCOMPARE(store.forDevice(image), std::nullopt);
}

QTEST_MAIN(TestAlignmentStore)
#include "tst_AlignmentStore.moc"
