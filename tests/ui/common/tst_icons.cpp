// SPDX-License-Identifier: GPL-3.0-or-later
// The product's pictures: every icon the windows ask for is compiled in and
// draws at tree and toolbar sizes, the 35 group icons can be told apart at
// tree size, and the tree's background tile is a light 50 by 50 tile.

#include "Resources.h"
#include "ui/common/Icons.h"

#include <QDirIterator>
#include <QIcon>
#include <QImage>
#include <QtTest>

#include <climits>

using namespace sweepora;

namespace {

// Converts the pixmap to ARGB32 so that every later check can read a pixel's alpha and channels
// the same way, whatever format the icon engine produced.
QImage draw(const QIcon &icon, int size)
{
    return icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Counts the pixels that are more than half covered (alpha above 128); the callers want at least
// an eighth of the square, e.g. 32 of 256 pixels at 16 px.
int opaquePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 128;
    return count;
}

// Pixels where the two pictures differ clearly in colour or coverage.
int differentPixels(const QImage &a, const QImage &b)
{
    // Walks `a`'s size and reads `b` at the same places, so `b` must be at least as large; the
    // callers pass two drawings of the same size.
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // The largest difference of any single channel, alpha included, so a pixel that is
            // present in one picture and absent in the other counts as well as a change of hue.
            const int delta = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                        std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            count += delta > 48;
        }
    }
    return count;
}

// Shared between captureWarning and everySvgIsPlainAndDrawsCleanly, which clears it before each
// drawing so that only that picture's messages remain.
QStringList capturedWarnings;

void captureWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Warnings, critical and fatal messages are kept; debug and info output does not fail a
    // picture.
    if (type != QtDebugMsg && type != QtInfoMsg)
        capturedWarnings << message;
}

} // namespace

class TestIcons : public QObject
{
    Q_OBJECT

private slots:
    void groupIconDraws_data();
    void groupIconDraws();
    void groupIconsDifferAtTreeSize();
    void groupIconOutsideRange_data();
    void groupIconOutsideRange();
    void toolbarIcon_data();
    void toolbarIcon();
    void lockWindowIcon_data();
    void lockWindowIcon();
    void programAndFileIconsDraw_data();
    void programAndFileIconsDraw();
    void everySvgIsPlainAndDrawsCleanly_data();
    void everySvgIsPlainAndDrawsCleanly();
    void treeTileIsLightAndFifty();
};

void TestIcons::groupIconDraws_data()
{
    QTest::addColumn<int>("number");
    // Row names are padded to two digits (icon01, icon02, …), so rows sort in number order.
    for (int n = 1; n <= groupIconCount; ++n)
        QTest::addRow("icon%02d", n) << n;
}

void TestIcons::groupIconDraws()
{
    QFETCH(int, number);
    const QIcon icon = groupIcon(number);
    QVERIFY(!icon.isNull());
    for (int size : {16, 32}) {
        const QImage image = draw(icon, size);
        QCOMPARE(image.size(), QSize(size, size));
        // A picture that covers less than an eighth of its square is lost in a tree row.
        QVERIFY2(opaquePixels(image) >= size * size / 8,
                 qPrintable(QStringLiteral("icon %1 is almost empty at %2 px").arg(number).arg(size)));
    }
}

void TestIcons::groupIconsDifferAtTreeSize()
{
    QList<QImage> images;
    for (int n = 1; n <= groupIconCount; ++n)
        images << draw(groupIcon(n), 16);
    // 256 / 20 is 12 in integer division, so every pair of icons must differ clearly in at least
    // 12 of their 256 pixels.
    const int enough = 16 * 16 / 20;
    for (int i = 0; i < images.size(); ++i)
        for (int j = i + 1; j < images.size(); ++j)
            QVERIFY2(differentPixels(images[i], images[j]) >= enough,
                     qPrintable(QStringLiteral("icons %1 and %2 look alike").arg(i + 1).arg(j + 1)));
}

void TestIcons::groupIconOutsideRange_data()
{
    QTest::addColumn<int>("number");
    // Both ends of the range and the extremes of int, to catch off-by-one and overflowing
    // arithmetic on the number.
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -1;
    QTest::newRow("one past the last") << groupIconCount + 1;
    QTest::newRow("smallest int") << INT_MIN;
    QTest::newRow("largest int") << INT_MAX;
}

void TestIcons::groupIconOutsideRange()
{
    QFETCH(int, number);
    QVERIFY(groupIcon(number).isNull());
    // Out of range gives no icon and no path as well, not a fallback picture.
    QVERIFY(groupIconPath(number).isEmpty());
}

void TestIcons::toolbarIcon_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("known");
    for (const char *key : {"Monitor", "Minimize", "Groups", "View", "Space", "Report", "Lock", "Shutdown", "Help"})
        QTest::newRow(key) << QString::fromLatin1(key) << true;
    // Case is ignored in the lookup, but the key is not trimmed: "Lock " with a blank is unknown.
    QTest::newRow("upper case") << QStringLiteral("SHUTDOWN") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("unknown key") << QStringLiteral("Exit") << false;
    QTest::newRow("trailing blank") << QStringLiteral("Lock ") << false;
    QTest::newRow("path-like") << QStringLiteral("../sweepora") << false;
}

void TestIcons::toolbarIcon()
{
    QFETCH(QString, key);
    QFETCH(bool, known);
    const QIcon icon = sweepora::toolbarIcon(key);
    QCOMPARE(!icon.isNull(), known);
    if (known)
        QVERIFY(opaquePixels(draw(icon, 24)) >= 24 * 24 / 8);
}

void TestIcons::lockWindowIcon_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("known");
    for (const char *key : {"Browse", "Lock", "Unlock", "Exit"})
        QTest::newRow(key) << QString::fromLatin1(key) << true;
    QTest::newRow("upper case") << QStringLiteral("UNLOCK") << true;
    // A key that is valid for the toolbar is rejected here, so the two lookups do not share one
    // table.
    QTest::newRow("a toolbar key") << QStringLiteral("Help") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestIcons::lockWindowIcon()
{
    QFETCH(QString, key);
    QFETCH(bool, known);
    const QIcon icon = sweepora::lockWindowIcon(key);
    QCOMPARE(!icon.isNull(), known);
    if (known) {
        QVERIFY(opaquePixels(draw(icon, 24)) >= 24 * 24 / 8);
        QVERIFY(opaquePixels(draw(icon, 32)) >= 32 * 32 / 8);
    }
}

void TestIcons::programAndFileIconsDraw_data()
{
    QTest::addColumn<QIcon>("icon");
    QTest::addColumn<int>("size");
    QTest::newRow("program icon, tray size") << appIcon() << 16;
    QTest::newRow("program icon, large") << appIcon() << 256;
    QTest::newRow("file icon, list size") << fileIcon() << 16;
    QTest::newRow("file icon, large") << fileIcon() << 32;
}

void TestIcons::programAndFileIconsDraw()
{
    QFETCH(QIcon, icon);
    QFETCH(int, size);
    const QImage image = draw(icon, size);
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(opaquePixels(image) >= size * size / 8);
}

void TestIcons::everySvgIsPlainAndDrawsCleanly_data()
{
    // The resources are registered here, since the rows are listed from the resource tree before
    // any test function runs.
    initResources();
    QTest::addColumn<QString>("path");
    int found = 0;
    for (const char *root : {":/icons", ":/pictures"}) {
        QDirIterator it(QString::fromLatin1(root), {QStringLiteral("*.svg")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QTest::newRow(qPrintable(path)) << path;
            ++found;
        }
    }
    // With no pictures compiled in there would be no rows and the test would pass without checking
    // anything; more SVGs than group icons proves that they are present.
    QVERIFY2(found > groupIconCount, "the pictures are not compiled in");
}

void TestIcons::everySvgIsPlainAndDrawsCleanly()
{
    // A broken reference or a bad path shows as a warning and a gap in the
    // picture. Filters, masks, clipping and style sheets are dropped without
    // a word, so the picture would differ from its drawing: refuse them too.
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // A plain search for the text, so a word such as "style=" anywhere in the file, even in a
    // comment, fails the picture.
    for (const char *unsupported : {"<filter", "<mask", "<clipPath", "<style", "class=", "style="})
        QVERIFY2(!text.contains(unsupported), unsupported);

    capturedWarnings.clear();
    // The handler is put back before the QVERIFY below, because a failing QVERIFY returns at once
    // and would otherwise leave it installed for the tests that follow.
    const QtMessageHandler previous = qInstallMessageHandler(captureWarning);
    const QImage image = draw(QIcon(path), 64);
    qInstallMessageHandler(previous);
    QVERIFY2(capturedWarnings.isEmpty(), qPrintable(capturedWarnings.join(u'\n')));
    QVERIFY(opaquePixels(image) > 0);
}

void TestIcons::treeTileIsLightAndFifty()
{
    // Converted so that the alpha check below is meaningful even if the tile is stored without an
    // alpha channel.
    const QImage tile = treeBackgroundTile().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(tile.size(), QSize(50, 50));
    // Dark tree text must stay readable on every pixel, and nothing may show
    // through the tile.
    for (int y = 0; y < tile.height(); ++y) {
        for (int x = 0; x < tile.width(); ++x) {
            const QRgb p = tile.pixel(x, y);
            // qGray weights red, green and blue; 200 of 255 keeps the whole tile light, and alpha
            // must be exactly 255, fully opaque.
            QVERIFY2(qAlpha(p) == 255 && qGray(p) >= 200,
                     qPrintable(QStringLiteral("pixel %1,%2 is too dark or transparent").arg(x).arg(y)));
        }
    }
}

// QTEST_MAIN creates the application object, which drawing pixmaps requires.
QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
