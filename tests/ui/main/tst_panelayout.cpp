// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/PaneLayout.h"

#include <QtTest>

using namespace sweepora;

// Checks the twip arithmetic of PaneLayout: designLayout gives the starting rectangles,
// Form_Resize spreads an inner size over them, and the bar helpers turn a drag offset into a
// clamped splitter position that a release then applies. Each drag test first resizes to 9000 by
// 6000 twips, because the bar positions and their clamps are measured from the resized rectangles.
// A later Form_Resize puts the proportions back, which undoes a drag.
class TestPaneLayout : public QObject
{
    Q_OBJECT

private slots:
    void proportionsOfAnInnerSize()
    {
        PaneLayout l = designLayout();
        // The two delete buttons split the 9000 width into 4500 each. The folder tree's 3555 plus
        // the 45-wide splitter ends at 3600, where the list starts.
        Form_Resize(l, 9000, 6000);
        QCOMPARE(l.FolderTree, (TwipRect{0, 1260, 3555, 2400}));
        QCOMPARE(l.ListView1, (TwipRect{3600, 780, 5400, 2880}));
        QCOMPARE(l.HImgSplitter.top, 3660.0f);
        // The browser starts 50 below the horizontal bar (3660 + 50 = 3710). It ends at 5470,
        // which leaves room for the progress bar at 5530.
        QCOMPARE(l.WebBrowser1, (TwipRect{0, 3710, 9000, 1760}));
        QCOMPARE(l.ProgressBar1, (TwipRect{5000, 5530, 4000, 210}));
        QCOMPARE(l.btnDelSelected, (TwipRect{0, 420, 4500, 255}));
        QCOMPARE(l.btnDelAll, (TwipRect{4500, 420, 4500, 255}));
        QCOMPARE(l.btnSelectAll, (TwipRect{0, 780, 3555, 255}));
        QCOMPARE(l.imgSplitter, (TwipRect{3555, 780, 45, 2910}));
    }

    void zeroSizeNeverGoesNegative()
    {
        PaneLayout l = designLayout();
        // At zero size, widths and heights are held at zero, but tops keep their offsets from the
        // bottom edge.
        Form_Resize(l, 0, 0);
        for (const TwipRect &r : {l.btnDelSelected, l.btnDelAll, l.btnSelectAll, l.btnUnCheckAll, l.FolderTree,
                                  l.imgSplitter, l.ListView1, l.HImgSplitter, l.WebBrowser1, l.ProgressBar1}) {
            QVERIFY(r.width >= 0);
            QVERIFY(r.height >= 0);
        }
        QCOMPARE(l.ProgressBar1.top, -470.0f); // positions may be negative
    }

    void verticalDrag()
    {
        PaneLayout l = designLayout();
        Form_Resize(l, 9000, 6000);
        const TwipRect bar = verticalBarAtPress(l);
        QCOMPARE(bar, (TwipRect{3555, 780, 22, 2890}));
        const float W = 9120; // outer width
        // The offset is added to the splitter's left and held within 1500 of each outer edge. 800
        // - 3555 is below 1500, so the result is 1500, and 3555 + 1000 = 4555.
        QCOMPARE(verticalBarLeft(l, 800 - l.imgSplitter.left, W), 1500.0f);
        QCOMPARE(verticalBarLeft(l, 9000 - l.imgSplitter.left, W), W - 1500);
        QCOMPARE(verticalBarLeft(l, 1000, W), 4555.0f);

        // Releasing at 1500 in a 9000 width gives the tree 1500 - 45 = 1455 and gives the list
        // 9000 - 1500 = 7500.
        verticalSplitterRelease(l, 1500, 9000);
        QCOMPARE(l.FolderTree.width, 1455.0f);
        QCOMPARE(l.ListView1.left, 1500.0f);
        QCOMPARE(l.ListView1.width, 7500.0f);
        QCOMPARE(l.imgSplitter.left, 1455.0f);
        QCOMPARE(l.btnSelectAll.width, 1455.0f);
        QCOMPARE(l.FolderTree.height, 2400.0f); // heights stay

        Form_Resize(l, 9000, 6000); // the next resize restores the proportions
        QCOMPARE(l.FolderTree.width, 3555.0f);
        QCOMPARE(l.ListView1.left, 3600.0f);
    }

    void horizontalDrag()
    {
        PaneLayout l = designLayout();
        Form_Resize(l, 9000, 6000);
        const PaneLayout before = l;
        QCOMPARE(horizontalBarAtPress(l), (TwipRect{-60, 3660, 8980, 22}));

        // Press and release without moving: nothing changes.
        horizontalSplitterRelease(l, int(horizontalBarAtPress(l).top - l.HImgSplitter.top));
        QCOMPARE(l.WebBrowser1, before.WebBrowser1);
        QCOMPARE(l.HImgSplitter, before.HImgSplitter);

        const float H = 6800; // outer height
        // The top is held within 2000 of each edge. 3660 - 3000 becomes 2000, 3660 + 2000 becomes
        // 6800 - 2000 = 4800, and 3660 + 500 = 4160 stays as it is.
        QCOMPARE(horizontalBarTop(l, -3000, H), 2000.0f);
        QCOMPARE(horizontalBarTop(l, 2000, H), H - 2000);
        const float top = horizontalBarTop(l, 500, H);
        QCOMPARE(top, 4160.0f);
        // Moving the bar 500 down grows each upper pane by 500 (2400 to 2900, 2880 to 3380, 2910
        // to 3410). The browser moves down by 500 and shrinks by 500 (1760 to 1260).
        horizontalSplitterRelease(l, int(top - l.HImgSplitter.top));
        QCOMPARE(l.FolderTree.height, 2900.0f);
        QCOMPARE(l.ListView1.height, 3380.0f);
        QCOMPARE(l.imgSplitter.height, 3410.0f);
        QCOMPARE(l.WebBrowser1.top, 4210.0f);
        QCOMPARE(l.WebBrowser1.height, 1260.0f);
        QCOMPARE(l.HImgSplitter.top, 4160.0f);
    }
};

QTEST_GUILESS_MAIN(TestPaneLayout)
#include "tst_panelayout.moc"
