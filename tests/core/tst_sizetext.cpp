// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Helpers.h"
#include "core/SizeText.h"

#include <QLocale>
#include <QtTest>

using namespace sweepora;

// Monitoring limits as the user types them.
class TestSizeText : public QObject
{
    Q_OBJECT

private slots:
    // The locale is fixed to US English so "1,048,576" groups with commas and "1.5" uses a dot on
    // any machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void entries_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("hasLimit");
        QTest::addColumn<quint64>("bytes");

        // Units count in powers of 1024 whether written MB or MiB: 500 MB is 500 × 1048576 =
        // 524288000 bytes.
        const quint64 KiB = 1024, MiB = KiB * KiB, GiB = MiB * KiB, TiB = GiB * KiB;
        QTest::newRow("500 MB") << "500 MB" << true << true << 500 * MiB;
        // With a unit a fraction is allowed: 1.5 GB is 3 × 1073741824 / 2 = 1610612736 bytes.
        QTest::newRow("1.5 GB") << "1.5 GB" << true << true << 3 * GiB / 2;
        QTest::newRow("2 GiB") << "2 GiB" << true << true << 2 * GiB;
        QTest::newRow("no blank, lower case") << "700kb" << true << true << 700 * KiB;
        QTest::newRow("letter alone") << "3g" << true << true << 3 * GiB;
        QTest::newRow("TB") << "1 TB" << true << true << TiB;
        QTest::newRow("byte count") << "1048576" << true << true << MiB;
        QTest::newRow("grouped byte count") << "1,048,576" << true << true << MiB;
        QTest::newRow("bytes unit") << "12 bytes" << true << true << quint64(12);
        QTest::newRow("zero") << "0" << true << true << quint64(0);
        QTest::newRow("blanks around") << "  2 GB  " << true << true << 2 * GiB;
        // Empty, blank and none in either case are valid and mean no limit, so valid is true while
        // bytes stays empty.
        QTest::newRow("empty clears") << "" << true << false << quint64(0);
        QTest::newRow("blank clears") << "   " << true << false << quint64(0);
        QTest::newRow("none clears") << "none" << true << false << quint64(0);
        QTest::newRow("None clears") << "None" << true << false << quint64(0);
        QTest::newRow("unknown unit") << "5 apples" << false << false << quint64(0);
        // A bare number is a count of whole bytes, so 1.5 fails though 1.5 GB passes.
        QTest::newRow("decimal bytes") << "1.5" << false << false << quint64(0);
        QTest::newRow("negative") << "-1 GB" << false << false << quint64(0);
        QTest::newRow("unit alone") << "GB" << false << false << quint64(0);
        QTest::newRow("two numbers") << "1 2 GB" << false << false << quint64(0);
        // 16 EiB is 16 × 2^60 = 2^64, one past the largest quint64, 18446744073709551615; the next
        // row writes the same 2^64 as digits.
        QTest::newRow("past 64 bits") << "16 EiB" << false << false << quint64(0);
        QTest::newRow("byte count past 64 bits") << "18446744073709551616" << false << false << quint64(0);
        QTest::newRow("words") << "lots" << false << false << quint64(0);
    }

    void entries()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(bool, hasLimit);
        QFETCH(quint64, bytes);
        const SizeEntry entry = parseSizeEntry(text);
        QCOMPARE(entry.valid, valid);
        QCOMPARE(entry.bytes.has_value(), hasLimit);
        // bytes is compared only when a limit is expected, since for the other rows it holds no
        // value.
        if (hasLimit)
            QCOMPARE(*entry.bytes, bytes);
    }

    // What FormatSize shows reads back as nearly the same size, so a limit
    // copied from the window's column means what it says.
    void formattedSizesReadBack_data()
    {
        QTest::addColumn<quint64>("bytes");
        QTest::newRow("KB") << quint64(1536);
        QTest::newRow("MB") << quint64(500) * 1024 * 1024;
        QTest::newRow("GB") << quint64(3) * 1024 * 1024 * 1024 / 2;
        QTest::newRow("bytes") << quint64(1000);
    }

    void formattedSizesReadBack()
    {
        QFETCH(quint64, bytes);
        // The text FormatSize produces is parsed back.
        const SizeEntry entry = parseSizeEntry(FormatSize(bytes));
        QVERIFY(entry.valid && entry.bytes);
        // Within 1%: the 1536-byte row must read back between 1520.64 and 1551.36 bytes.
        QVERIFY(std::abs(double(*entry.bytes) - double(bytes)) <= double(bytes) * 0.01);
    }
};

QTEST_GUILESS_MAIN(TestSizeText)
#include "tst_sizetext.moc"
