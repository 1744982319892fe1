// The printer dialog works on a copy of the printer settings in force: the copy must carry every
// setting the user can change, or confirming the dialog would quietly reset the rest.
#include "platform/QtPrinterDialogs.h"

#include <QPrinter>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestQtPrinterDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copyKeepsTheSettings();
};

void TestQtPrinterDialogs::copyKeepsTheSettings()
{
    QPrinter from(QPrinter::HighResolution);
    from.setOutputFormat(QPrinter::PdfFormat);
    from.setOutputFileName(u"/tmp/somewhere.pdf"_s);
    from.setPageSize(QPageSize(QPageSize::Letter));
    from.setPageOrientation(QPageLayout::Landscape);
    from.setPageMargins(QMarginsF(3, 4, 5, 6), QPageLayout::Millimeter);
    from.setCopyCount(3);
    from.setColorMode(QPrinter::GrayScale);
    from.setDuplex(QPrinter::DuplexLongSide);
    from.setDocName(u"Orlenby - Front Cover"_s);

    const std::unique_ptr<QPrinter> to = QtPrinterDialogs::copy(from);
    QCOMPARE(to->outputFormat(), QPrinter::PdfFormat);
    QCOMPARE(to->outputFileName(), from.outputFileName());
    QCOMPARE(to->resolution(), from.resolution());
    QVERIFY(to->pageLayout().pageSize().isEquivalentTo(QPageSize(QPageSize::Letter)));
    QCOMPARE(to->pageLayout().orientation(), QPageLayout::Landscape);
    QCOMPARE(to->pageLayout().margins(QPageLayout::Millimeter), QMarginsF(3, 4, 5, 6));
    QCOMPARE(to->copyCount(), 3);
    QCOMPARE(to->colorMode(), from.colorMode());
    QCOMPARE(to->duplex(), from.duplex());
    QCOMPARE(to->docName(), from.docName());
}

QTEST_MAIN(TestQtPrinterDialogs)
#include "tst_QtPrinterDialogs.moc"
