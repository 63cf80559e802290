// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/Contrast.h"
#include "ui/common/WarningColour.h"

#include <QtTest>

using namespace sweepora;

// The warning colour reads well on the view's base colour, light or dark,
// and stays a red.
class TestWarningColour : public QObject
{
    Q_OBJECT

private slots:
    // The rows cover light bases, dark bases of several tints and a dark base with a blue cast, so
    // one warning colour must work at both ends.
    void readableRedOnEveryBase_data()
    {
        QTest::addColumn<QColor>("base");
        QTest::newRow("white") << QColor(Qt::white);
        QTest::newRow("light grey") << QColor(0xef, 0xef, 0xef);
        QTest::newRow("Breeze dark") << QColor(0x23, 0x26, 0x29);
        QTest::newRow("Adwaita dark") << QColor(0x2d, 0x2d, 0x2d);
        QTest::newRow("black") << QColor(Qt::black);
        QTest::newRow("dark blue") << QColor(0x10, 0x18, 0x40);
    }

    void readableRedOnEveryBase()
    {
        QFETCH(QColor, base);
        // Only Base is set; every other role keeps the default palette's value.
        QPalette palette;
        palette.setColor(QPalette::Base, base);
        const QColor red = warningColour(palette);
        // A ratio of at least 4.5 to 1 is required; on failure the message names both colours, for
        // example "#rrggbb on #ffffff".
        QVERIFY2(contrastRatio(red, base) >= 4.5, qPrintable(red.name() + " on " + base.name()));
        // QColor gives hue -1 for a grey, so this also fails if the colour loses all its red.
        QCOMPARE(red.hslHue(), 0);
    }
};

QTEST_MAIN(TestWarningColour)
#include "tst_warningcolour.moc"
