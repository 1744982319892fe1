// Print CD Label from the window on a whole two-up sheet for a two-disc album: disc 1 on the
// first label printed, disc 2 on the next, each with its own picture and words.
#include "CommandFixture.h"
#include "TestFolder.h"
#include "commands/PrintCommands.h"
#include "model/document/LayoutPresets.h"
#include "model/document/LoadedSheet.h"
#include "model/settings/SettingsStore.h"
#include "widgets/LabelChoiceDialog.h"
#include "widgets/PreviewEngine.h"

#include <QFileInfo>
#include <QPrinter>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestDiscSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachDiscOnItsLabel_data();
    void eachDiscOnItsLabel();
};

void TestDiscSheet::eachDiscOnItsLabel_data()
{
    QTest::addColumn<QList<int>>("labels");
    QTest::addColumn<int>("shown"); // the disc the label pane shows
    QTest::addColumn<QStringList>("pictures");
    QTest::addColumn<QStringList>("discWords");
    QTest::newRow("both, disc 1 shown")
        << QList<int>{1, 2} << 1 << QStringList{u"one.png"_s, u"two.png"_s}
        << QStringList{u"Disc 2"_s};
    QTest::newRow("both, disc 2 shown")
        << QList<int>{1, 2} << 2 << QStringList{u"one.png"_s, u"two.png"_s}
        << QStringList{u"Disc 2"_s};
    // The labels printed take the discs in turn: the first one printed, disc 1.
    QTest::newRow("the lower only")
        << QList<int>{2} << 1 << QStringList{u"one.png"_s} << QStringList{};
    QTest::newRow("the upper only, disc 2 shown")
        << QList<int>{1} << 2 << QStringList{u"one.png"_s} << QStringList{};
}

void TestDiscSheet::eachDiscOnItsLabel()
{
    QFETCH(QList<int>, labels);
    QFETCH(int, shown);
    QFETCH(QStringList, pictures);
    QFETCH(QStringList, discWords);
    TestFolder folder;
    CommandFixture commands;
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageSize(QPageSize(QPageSize::A4));
    commands.printerDialog.printer = printer;
    commands.makeEngine().setPreviewer([](PreviewEngine &) {});
    const QList<LayoutPreset> all = LayoutPresets::all(QString());
    commands.document.place(LayoutPresets::apply(
        *LayoutPresets::find(all, u"herma-5115-upper"_s), PaperFrame::of(*printer),
        commands.document.texts(), commands.document.label()));
    LoadedSheet loaded;
    loaded.whole = true;
    loaded.id = LayoutPresets::sheetOf(all, u"herma-5115"_s)->id;
    QVERIFY(SettingsStore().write(loaded).ok);
    commands.print->setChooseLabels([&](const LabelChoice &) { return labels; });

    // Disc 1 and disc 2 from files of their own, as a project opened in the window holds them.
    PartPicture one;
    one.origin = one.source = one.workingCopy = folder.file(u"one.png"_s);
    commands.document.setPicture(CoverPart::Label, one);
    const PartId two = commands.document.addDisc();
    PartPicture second = one;
    second.origin = second.source = second.workingCopy = folder.file(u"two.png"_s);
    commands.document.setPicture(two, second);
    commands.document.show({CoverPart::Label, shown});

    commands.print->printCdLabel();
    QStringList drawn, words;
    for (const PageDescription::Item &item : commands.engine()->page().items) {
        if (item.kind == PageDescription::Item::Kind::Picture)
            drawn << QFileInfo(item.path).fileName();
        if (item.kind == PageDescription::Item::Kind::Text && item.words.text.startsWith(u"Disc"_s))
            words << item.words.text;
    }
    QCOMPARE(drawn, pictures);
    QCOMPARE(words, discWords);
}

QTEST_MAIN(TestDiscSheet)
#include "tst_DiscSheet.moc"
