// A C library loaded by its SONAME when first needed: every function of a table resolved, or a
// reason, never a table with holes in it.
#include "platform/LateLibrary.h"

#include <QtTest>
#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {
// zlib, which every Qt program has loaded already, and one name it lacks.
#define TEST_ZLIB_FUNCTIONS(F) F(crc32) F(adler32)
struct Zlib
{
    TEST_ZLIB_FUNCTIONS(ORLENBY_LATE_POINTER)
};
} // namespace

class TestLateLibrary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resolve_data();
    void resolve();
    void tableCallsTheLibrary();
};

void TestLateLibrary::resolve_data()
{
    QTest::addColumn<QByteArray>("soName");
    QTest::addColumn<QByteArrayList>("names");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("why"); // part of the reason when not ok

    QTest::newRow("all there") << "libz.so.1"_ba << QByteArrayList{"crc32", "adler32"} << true
                               << QString();
    QTest::newRow("one missing") << "libz.so.1"_ba
                                 << QByteArrayList{"crc32", "orlenby_no_such_function"} << false
                                 << u"orlenby_no_such_function"_s;
    QTest::newRow("no such library")
        << "liborlenby-no-such-library.so.7"_ba << QByteArrayList{"crc32"} << false
        << u"liborlenby-no-such-library.so.7"_s;
}

void TestLateLibrary::resolve()
{
    QFETCH(QByteArray, soName);
    QFETCH(QByteArrayList, names);
    QFETCH(bool, ok);
    QFETCH(QString, why);
    std::vector<const char *> pointers;
    for (const QByteArray &name : names)
        pointers.push_back(name.constData());
    std::vector<QFunctionPointer> slots(names.size(), nullptr);
    QString reason;
    QCOMPARE(LateLibrary::resolve(soName.constData(), pointers.data(), slots.data(),
                                  int(names.size()), &reason),
             ok);
    if (ok) {
        QVERIFY(reason.isEmpty());
        for (const QFunctionPointer slot : slots)
            QVERIFY(slot);
        QVERIFY(LateLibrary::isLoaded(soName.constData()));
    } else {
        QVERIFY2(reason.contains(why), qPrintable(reason));
    }
}

void TestLateLibrary::tableCallsTheLibrary()
{
    // The table's pointers have the functions' own types: a call through one is the call.
    static constexpr const char *names[] = {TEST_ZLIB_FUNCTIONS(ORLENBY_LATE_NAME)};
    QFunctionPointer slots[std::size(names)] = {};
    QString why;
    QVERIFY(LateLibrary::resolve("libz.so.1", names, slots, int(std::size(names)), &why));
    Zlib functions;
    int i = 0;
    TEST_ZLIB_FUNCTIONS(ORLENBY_LATE_TAKE)
    const QByteArray bytes = "The quick brown fox";
    const auto *data = reinterpret_cast<const Bytef *>(bytes.constData());
    QCOMPARE(functions.crc32(0, data, uInt(bytes.size())), ::crc32(0, data, uInt(bytes.size())));
    QCOMPARE(functions.adler32(1, data, uInt(bytes.size())),
             ::adler32(1, data, uInt(bytes.size())));
    QVERIFY(!LateLibrary::isLoaded("liborlenby-no-such-library.so.7"));
}

QTEST_GUILESS_MAIN(TestLateLibrary)
#include "tst_LateLibrary.moc"
