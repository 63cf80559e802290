// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/TreeBackground.h"

#include "ui/common/Contrast.h"
#include "ui/common/Icons.h"

#include <QPainter>
#include <QScrollBar>
#include <QTreeWidget>
#include <QtTest>

using namespace sweepora;

class TestTreeBackground : public QObject
{
    Q_OBJECT

    // A tile with a marked corner, so that where each tile starts is visible.
    static QPixmap markedTile()
    {
        QPixmap tile(50, 50);
        tile.fill(QColor(240, 240, 255));
        QPainter painter(&tile);
        painter.fillRect(0, 0, 3, 3, Qt::red);
        return tile;
    }

    static bool isMark(const QImage &image, int x, int y) { return image.pixelColor(x + 1, y + 1) == QColor(Qt::red); }

private slots:
    void tilesStartAtTheCorner()
    {
        QTreeWidget tree;
        tree.setHeaderHidden(true);
        setTiledBackground(&tree, markedTile());
        tree.resize(175, 230);
        const QImage image = tree.grab().toImage();
        for (int x : {0, 50, 100, 150}) {
            for (int y : {0, 50, 100, 150, 200})
                QVERIFY2(isMark(image, x, y), qPrintable(QStringLiteral("no tile at %1,%2").arg(x).arg(y)));
        }
        QVERIFY(!isMark(image, 25, 25));
    }

    void tilesStayWhileItemsScroll()
    {
        QTreeWidget tree;
        tree.setHeaderHidden(true);
        setTiledBackground(&tree, markedTile());
        for (int i = 0; i < 100; ++i)
            new QTreeWidgetItem(&tree, {QStringLiteral("g%1").arg(i)});
        tree.resize(175, 230);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        const QImage before = tree.viewport()->grab().toImage();
        tree.verticalScrollBar()->setValue(tree.verticalScrollBar()->maximum() / 2);
        const QImage after = tree.viewport()->grab().toImage();
        // Far right of each row holds no text: the tiles there do not move.
        for (int y : {50, 100, 150})
            QVERIFY(isMark(before, 150, y) && isMark(after, 150, y));
    }

    void tileFollowsPalette_data()
    {
        QTest::addColumn<QColor>("base");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<bool>("asDrawn");
        QTest::newRow("light") << QColor(Qt::white) << QColor(Qt::black) << true;
        QTest::newRow("light, grey text") << QColor(Qt::white) << QColor(0x59, 0x59, 0x59) << true;
        QTest::newRow("dark") << QColor(0x2d, 0x2d, 0x2d) << QColor(Qt::white) << false;
        QTest::newRow("dark, grey text") << QColor(0x2d, 0x2d, 0x2d) << QColor(0x9a, 0x9a, 0x9a) << false;
        QTest::newRow("high contrast") << QColor(Qt::black) << QColor(Qt::white) << false;
        QTest::newRow("light text on a light base") << QColor(0xdd, 0xdd, 0xdd) << QColor(Qt::white) << false;
    }

    // The product's tile as drawn for a scheme: the picture itself where
    // the text is readable on it; otherwise the base as its ground with the
    // pattern still there, and the text readable on every pixel, unless the
    // scheme's own text is unreadable on its base (then the plain base).
    void tileFollowsPalette()
    {
        QFETCH(QColor, base);
        QFETCH(QColor, text);
        QFETCH(bool, asDrawn);
        const QPixmap picture = treeBackgroundTile();
        const QImage tile = paletteTile(picture, base, text).toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(tile.size(), picture.size());
        if (asDrawn) {
            QCOMPARE(tile, picture.toImage().convertToFormat(QImage::Format_RGB32));
            return;
        }
        QSet<QRgb> colours;
        double lowest = 21.0;
        for (int y = 0; y < tile.height(); ++y) {
            for (int x = 0; x < tile.width(); ++x) {
                colours.insert(tile.pixel(x, y));
                lowest = std::min(lowest, contrastRatio(tile.pixelColor(x, y), text));
            }
        }
        QCOMPARE(tile.pixelColor(3, 3), base); // the ground
        if (contrastRatio(base, text) < minimumTextContrast) {
            QCOMPARE(colours.size(), 1);
            return;
        }
        QVERIFY2(lowest >= minimumTextContrast, qPrintable(QString::number(lowest)));
        QVERIFY(colours.size() > 1); // the pattern shows
    }

    void productTileIsUsed()
    {
        QTreeWidget tree;
        setTiledBackground(&tree, treeBackgroundTile());
        QCOMPARE(tree.palette().brush(QPalette::Base).texture().size(), QSize(50, 50));
    }
};

QTEST_MAIN(TestTreeBackground)
#include "tst_treebackground.moc"
