// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/MainWindow.h"

#include "MessageBoxAnswer.h"
#include "TestEnv.h"
#include "WhenOpen.h"
#include "core/Settings.h"
#include "ui/groups/frmRules.h"
#include "core/AppFiles.h"
#include "core/GroupTable.h"
#include "engine/Listing.h"
#include "engine/ListingFeed.h"
#include "ui/main/FileListModel.h"
#include "ui/main/FileListView.h"
#include "ui/main/PreviewPane.h"

#include <QAction>
#include <QWebEnginePage>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QTimer>
#include <QSpinBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QtTest>

using namespace sweepora;
using namespace sweepora::test;

// Drives the main window through its public handlers, tree, list and message boxes, with every
// test getting a fresh environment from init and losing it in cleanup. A test opens its own window
// after init has written the files and the group table, so each window reads that table when it is
// built.
class TestMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    // Absolute paths of the three folders made by init: temp holds a.txt (5 bytes), b.exe (20) and
    // sub/c.log (7), which is 32 bytes in all; recycle holds gone.txt; other holds keep.txt.
    QString temp, recycle, other;

    // Shows the window and waits until it is exposed, so mouse and key events and widget grabs
    // reach real geometry. If the wait fails, only a warning is printed and the test goes on with
    // the window as it is.
    std::unique_ptr<frmMain> openWindow()
    {
        auto window = std::make_unique<frmMain>();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("main window not exposed");
        return window;
    }

    // Finds a top-level node by the key stored in its Qt::UserRole data, which matches the third
    // field of a group row. Returns nullptr when no node has that key, and the callers' QVERIFY or
    // use of the node fails there.
    QTreeWidgetItem *node(frmMain &w, const QString &key)
    {
        for (int i = 0; i < w.folderTree()->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = w.folderTree()->topLevelItem(i);
            if (item->data(0, Qt::UserRole).toString() == key)
                return item;
        }
        return nullptr;
    }

    // Returns the first row whose column-0 text equals the name, or -1 if none does. With -1,
    // selectRow builds an invalid index and the list ends up with no current row.
    int rowOf(frmMain &w, const QString &name)
    {
        for (int r = 0; r < w.fileListModel()->rowCount(); ++r) {
            if (w.fileListModel()->index(r, 0).data().toString() == name)
                return r;
        }
        return -1;
    }

    // Sets the list's current index, which is the selection that ListView1_Click and
    // deleteSelectedFile act on.
    void selectRow(frmMain &w, int row)
    {
        w.fileList()->setCurrentIndex(w.fileListModel()->index(row, 0));
    }

private slots:
    // Each group row is {display name, folder with trailing slash, node key, icon number}. The
    // icon number is what nodeImage reports for an unmarked node, e.g. 10 for Temp and 3 for
    // Other.
    void init()
    {
        env = std::make_unique<TestEnv>();
        temp = env->makeDir(QStringLiteral("temp"));
        recycle = env->makeDir(QStringLiteral("trash"));
        other = env->makeDir(QStringLiteral("other"));
        writeFile(temp + QStringLiteral("/a.txt"), "hello");
        writeFile(temp + QStringLiteral("/b.exe"), QByteArray(20, 'b'));
        writeFile(temp + QStringLiteral("/sub/c.log"), QByteArray(7, 'c'));
        writeFile(recycle + QStringLiteral("/gone.txt"), "x");
        writeFile(other + QStringLiteral("/keep.txt"), "keep");
        SaveGroups({{QStringLiteral("Temp files"), temp + u'/', QStringLiteral("Temp"), QStringLiteral("10")},
                    {QStringLiteral("Trash"), recycle + u'/', QStringLiteral("Recycle"), QStringLiteral("7")},
                    {QStringLiteral("Other"), other + u'/', QStringLiteral("Other"), QStringLiteral("3")}});
    }

    // Dropping the environment ends each test before the next init builds a new one, so no files
    // or tables carry over between tests.
    void cleanup() { env.reset(); }

    void firstStartWritesDefaults()
    {
        // Without the group file the window has to write its built-in table, which has six groups.
        // The stale report line checks that opening the window empties the report.
        QFile::remove(env->groupFile());
        writeFile(reportPath(), "old report line\r\n");
        auto w = openWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("Sweepora"));
        QCOMPARE(w->folderTree()->topLevelItemCount(), 6);
        QCOMPARE(w->folderTree()->topLevelItem(0)->text(0), QStringLiteral("Temporary Files"));
        QCOMPARE(w->fileListModel()->columnCount(), 5);
        QCOMPARE(w->fileListModel()->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Modified"));
        // Before any group is listed, the list holds one placeholder row with "------" in the size
        // column.
        QCOMPARE(w->fileListModel()->rowCount(), 1);
        QCOMPARE(w->fileListModel()->index(0, 0).data().toString(), QStringLiteral("SELECT FOLDER"));
        QCOMPARE(w->fileListModel()->index(0, 1).data().toString(), QStringLiteral("------"));
        QCOMPARE(readFile(reportPath()), QByteArray()); // emptied at every start
        QCOMPARE(LoadGroups().complete.size(), 6);
    }

    // A first click on a group marks it and lists its files. A second click only clears the mark
    // and leaves the listing in place.
    void clickListsThenOnlyToggles()
    {
        auto w = openWindow();
        QTreeWidgetItem *tempNode = node(*w, QStringLiteral("Temp"));
        QVERIFY(tempNode);
        // Unmarked, the node shows the icon number from its group row ("10").
        QCOMPARE(w->nodeImage(tempNode), 10);

        w->FolderTree_NodeClick(tempNode);
        QCOMPARE(w->nodeImage(tempNode), frmMain::CheckedImage);
        QCOMPARE(w->fileListModel()->rowCount(), 3);
        QCOMPARE(w->filesTotalText(), QStringLiteral("4 Files found in 2 Directories"));
        // 32 bytes is 5 + 20 + 7, the three files under temp, sub/c.log included.
        QCOMPARE(w->filesTotalSpaceText(),
                 QStringLiteral("Size of files found under %1/ = 32 bytes").arg(temp));
        QCOMPARE(w->fileListModel()->index(rowOf(*w, QStringLiteral("b.exe")), 1).data().toString(),
                 QStringLiteral("20 bytes"));

        w->FolderTree_NodeClick(tempNode); // same group again: only the mark goes
        QCOMPARE(w->nodeImage(tempNode), 10);
        QCOMPARE(w->fileListModel()->rowCount(), 3);

        // With "View Files" off a click only toggles the mark; the toolbar
        // button and the menu item share one check mark.
        w->Toolbar1_ButtonClick(QStringLiteral("View"));
        QVERIFY(!w->viewAction()->isChecked());
        QTreeWidgetItem *otherNode = node(*w, QStringLiteral("Other"));
        w->FolderTree_NodeClick(otherNode);
        QCOMPARE(w->nodeImage(otherNode), frmMain::CheckedImage);
        QCOMPARE(w->fileListModel()->rowCount(), 3);
        w->Toolbar1_ButtonClick(QStringLiteral("View"));
        QVERIFY(w->viewAction()->isChecked());
    }

    // Three keys are each expected to act like a mouse click on the current node: Space, Return,
    // and Enter with the keypad modifier.
    void keyboardActsAsAClick_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers();
        QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
        QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
    }

    void keyboardActsAsAClick()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        auto w = openWindow();
        QTreeWidget *tree = w->folderTree();
        tree->setFocus();
        QTreeWidgetItem *tempNode = node(*w, QStringLiteral("Temp"));
        tree->setCurrentItem(tempNode);

        // The key goes to the tree, which has focus and the Temp node as its current item, so the
        // window has to map the key onto its node-click path.
        QTest::keyClick(tree, Qt::Key(key), modifiers);
        QCOMPARE(w->nodeImage(tempNode), frmMain::CheckedImage);
        QCOMPARE(w->fileListModel()->rowCount(), 3);
        QCOMPARE(w->filesTotalText(), QStringLiteral("4 Files found in 2 Directories"));

        QTest::keyClick(tree, Qt::Key(key), modifiers); // again: only the mark goes
        QCOMPARE(w->nodeImage(tempNode), 10);
    }

    // Hot tracking is checked by grabbing the Other row's pixels with the mouse away, over the
    // row, and away again. The image must change while the mouse is over the row and return
    // exactly to the first grab. It depends on the Fusion style that main sets.
    void hotTrackingUnderFusion()
    {
        auto w = openWindow();
        QTreeWidget *tree = w->folderTree();
        QVERIFY(QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) == 0);
        QWidget *viewport = tree->viewport();
        const QRect item = tree->visualItemRect(node(*w, QStringLiteral("Other")));
        const QPoint away = tree->visualItemRect(node(*w, QStringLiteral("Temp"))).center();

        QTest::mouseMove(viewport, away);
        // Events are processed after each move so that the hover repaint has happened before the
        // grab.
        QCoreApplication::processEvents();
        const QImage cold = viewport->grab(item).toImage();
        QTest::mouseMove(viewport, item.center());
        QCoreApplication::processEvents();
        const QImage hot = viewport->grab(item).toImage();
        QVERIFY2(hot != cold, "nothing changes under the mouse");
        QTest::mouseMove(viewport, away);
        QCoreApplication::processEvents();
        QCOMPARE(viewport->grab(item).toImage(), cold);
    }

    // The group table is rewritten while the window is open, so Recycle is no longer in it. Its
    // node is still in the tree: the click toggles the mark but lists nothing, and the Temp
    // listing and its total stay.
    void groupGoneFromTheTableListsNothing()
    {
        auto w = openWindow();
        w->FolderTree_NodeClick(node(*w, QStringLiteral("Temp")));
        SaveGroups({{QStringLiteral("Other"), other + u'/', QStringLiteral("Other"), QStringLiteral("3")}});
        QTreeWidgetItem *trash = node(*w, QStringLiteral("Recycle"));
        w->FolderTree_NodeClick(trash);
        QCOMPARE(w->nodeImage(trash), frmMain::CheckedImage); // the mark still toggles
        QCOMPARE(w->fileListModel()->rowCount(), 3);          // the Temp listing stays
        QCOMPARE(w->filesTotalSpaceText(), QStringLiteral("Size of files found under %1/ = 32 bytes").arg(temp));
    }

    // A click on the header is expected to select every row and leave the row order as it was. The
    // order is recorded first, then the click signal is emitted directly.
    void headerClickSelectsAllWithoutSorting()
    {
        auto w = openWindow();
        w->FolderTree_NodeClick(node(*w, QStringLiteral("Temp")));
        QStringList before;
        for (int r = 0; r < w->fileListModel()->rowCount(); ++r)
            before << w->fileListModel()->index(r, 0).data().toString();
        emit w->fileList()->header()->sectionClicked(1);
        QCOMPARE(w->fileList()->selectionModel()->selectedRows().size(), 3);
        for (int r = 0; r < before.size(); ++r)
            QCOMPARE(w->fileListModel()->index(r, 0).data().toString(), before.at(r));
    }

    // A .txt row is previewed. A .exe row is not, so the preview keeps showing the previous file.
    void previewOnlyKnownEndings()
    {
        auto w = openWindow();
        w->FolderTree_NodeClick(node(*w, QStringLiteral("Temp")));
        selectRow(*w, rowOf(*w, QStringLiteral("a.txt")));
        w->ListView1_Click();
        QCOMPARE(w->previewPane()->currentFile(), temp + QStringLiteral("/a.txt"));
        selectRow(*w, rowOf(*w, QStringLiteral("b.exe")));
        w->ListView1_Click();
        QCOMPARE(w->previewPane()->currentFile(), temp + QStringLiteral("/a.txt"));
    }

    // The file has eight header bytes followed by 600 zero bytes. It becomes current in the
    // preview, but the page has to show a note that names the file.
    void documentsGetANoteNotADownload()
    {
        // Outlives the window: the page answers its last questions as it ends.
        QString text;
        auto w = openWindow();
        writeFile(temp + QStringLiteral("/letter.doc"), QByteArray("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8) + QByteArray(600, 0));
        w->FolderTree_NodeClick(node(*w, QStringLiteral("Temp")));
        selectRow(*w, rowOf(*w, QStringLiteral("letter.doc")));
        w->ListView1_Click();
        QCOMPARE(w->previewPane()->currentFile(), temp + QStringLiteral("/letter.doc"));
        // Each poll asks the page for its text, which arrives asynchronously in the lambda. The
        // comma operator then tests whatever text the last answer left, for up to 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(
            (w->previewPane()->page()->toPlainText([&text](const QString &t) { text = t; }),
             text.contains(QStringLiteral("No preview for this kind of file"))),
            30000);
        QVERIFY(text.contains(QStringLiteral("letter.doc")));
    }

    // Deleting the selected file asks first. No keeps the file. Yes removes both the file and its
    // row, and the status text stays as it was before the delete.
    void deleteSingleFile()
    {
        auto w = openWindow();
        w->FolderTree_NodeClick(node(*w, QStringLiteral("Temp")));
        const QString status = w->filesTotalText();

        // The answerer replies to each message box with the next queued answer and records what
        // every box showed in seen, in order.
        BoxAnswerer boxes;
        boxes.answer(QMessageBox::No);
        selectRow(*w, rowOf(*w, QStringLiteral("b.exe")));
        w->deleteSelectedFile();
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].title, QStringLiteral("Delete Warning"));
        QCOMPARE(boxes.seen[0].text, QStringLiteral("Do you wish to delete the file: %1/b.exe ?").arg(temp));
        QVERIFY(QFile::exists(temp + QStringLiteral("/b.exe")));
        QCOMPARE(w->fileListModel()->rowCount(), 3);

        boxes.answer(QMessageBox::Yes);
        w->deleteSelectedFile();
        QVERIFY(!QFile::exists(temp + QStringLiteral("/b.exe")));
        QCOMPARE(w->fileListModel()->rowCount(), 2);
        QCOMPARE(w->filesTotalText(), status);

        // A file held open by a running program is refused with the LOCKED box.
        QFile held(temp + QStringLiteral("/a.txt"));
        // The file is opened and held here, and the test expects the window to refuse to delete it
        // while it is held.
        QVERIFY(held.open(QIODevice::ReadOnly));
        boxes.answer(QMessageBox::Yes);
        boxes.answer(QMessageBox::Ok);
        selectRow(*w, rowOf(*w, QStringLiteral("a.txt")));
        w->deleteSelectedFile();
        // Four boxes so far: No, Yes, then Yes to this question and Ok to the error box, which is
        // why the error is at index 3.
        QCOMPARE(boxes.seen.size(), 4);
        QCOMPARE(boxes.seen[3].title, QStringLiteral("Delete Error!"));
        QCOMPARE(boxes.seen[3].text,
                 QStringLiteral("This file is LOCKED by the system and can't be deleted at this time"));
        QVERIFY(QFile::exists(temp + QStringLiteral("/a.txt")));
        QCOMPARE(w->fileListModel()->rowCount(), 2);
    }

    // A row listed under the Recycle group is expected to bring up one information box instead of
    // a delete question. No answer is queued, and the file is left in place.
    void recycleRowsRefuse()
    {
        auto w = openWindow();
        w->FolderTree_NodeClick(node(*w, QStringLiteral("Recycle")));
        BoxAnswerer boxes;
        selectRow(*w, 0);
        w->deleteSelectedFile();
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].title, QStringLiteral("Delete Information"));
        QVERIFY(QFile::exists(recycle + QStringLiteral("/gone.txt")));
    }

    void splitterDragMovesPanesOnRelease()
    {
        auto w = openWindow();
        w->resize(900, 680);
        QCoreApplication::processEvents();
        auto *splitter = w->findChild<QWidget *>(QStringLiteral("imgSplitter"));
        auto *bar = w->findChild<QWidget *>(QStringLiteral("picSplit"));
        QVERIFY(splitter && bar);
        const int treeWidth = w->folderTree()->width();
        // 1440 divided by the logical DPI. Dividing a twip count by it gives pixels, e.g. at 96
        // DPI it is 15, so 1500 twips is 100 pixels.
        const float tpp = 1440.0f / float(w->logicalDpiX());

        // Pressing on the splitter shows the drag bar. The panes do not move until release, so the
        // move event is sent by hand to a point far past the left edge.
        QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(2, 10));
        QVERIFY(bar->isVisible());
        // Far to the left: the bar stops 1500 twips from the window's edge.
        QMouseEvent move(QEvent::MouseMove, QPointF(-2000, 10), splitter->mapToGlobal(QPointF(-2000, 10)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(splitter, &move);
        QCOMPARE(w->folderTree()->width(), treeWidth); // nothing moves before the release
        QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(-2000, 10));
        QVERIFY(!bar->isVisible());
        // At release the split is clamped to 1500 twips. The tree ends 45 twips before it and the
        // file list starts on it, e.g. 97 and 100 pixels at 96 DPI.
        QCOMPARE(w->folderTree()->width(), int((1500 - 45) / tpp));
        QCOMPARE(w->fileList()->x(), int(1500 / tpp));

        // A one-pixel resize re-lays the panes by their proportions, so the tree grows back past
        // the clamped width.
        w->resize(901, 680); // the next resize restores the proportions
        QCoreApplication::processEvents();
        QVERIFY(w->folderTree()->width() > int(1500 / tpp));
    }

    // The question tells what the run would delete; afterwards a refused
    // group is named with the reason, and the other groups are cleaned.
    void cleaningTellsTotalsAndRefusedGroups()
    {
        // The Rel group has a relative folder, which the run is expected to refuse while it still
        // cleans Temp.
        SaveGroups({{QStringLiteral("Temp files"), temp + u'/', QStringLiteral("Temp"), QStringLiteral("10")},
                    {QStringLiteral("Relative"), QStringLiteral("rel/"), QStringLiteral("Rel"), QStringLiteral("3")}});
        auto w = openWindow();
        BoxAnswerer boxes;
        // Four answers in the order the boxes come: Yes to the question, Ok to "Operation
        // Complete", Ok to the warning about the refused group, and No to viewing the report.
        boxes.answer(QMessageBox::Yes);
        boxes.answer(QMessageBox::Ok);
        boxes.answer(QMessageBox::Ok);
        boxes.answer(QMessageBox::No);
        w->btnDelAll_Click();
        QCOMPARE(boxes.seen.size(), 4);
        QCOMPARE(boxes.seen[0].title, QStringLiteral("DELETE ALERT"));
        QVERIFY2(boxes.seen[0].details.contains(QStringLiteral("Temp: 3 files, 32 bytes")), qPrintable(boxes.seen[0].details));
        // The totals count only Temp (3 files, 5+20+7 = 32 bytes in 1 group). The refused Rel
        // group adds nothing.
        QCOMPARE(boxes.seen[0].informative, QStringLiteral("3 files, 32 bytes in 1 groups"));
        QCOMPARE(boxes.seen[1].text, QStringLiteral("Operation Complete"));
        QCOMPARE(boxes.seen[1].informative, QStringLiteral("Freed 32 bytes: 3 files in 1 groups"));
        QCOMPARE(boxes.seen[2].icon, QMessageBox::Warning);
        QVERIFY2(boxes.seen[2].text.contains(QStringLiteral("Group Rel: \"rel/\" is not a full path")),
                 qPrintable(boxes.seen[2].text));
        QVERIFY(!QFile::exists(temp + QStringLiteral("/a.txt")));
    }

    // The splitters see every event of their widget; only mouse events are
    // read as such (the undefined-behaviour build checks the casts).
    void splittersPassOtherEventsOn()
    {
        auto w = openWindow();
        // Leave, key press and wheel events are sent to both splitters. None of them may be taken
        // as a drag, so both bars stay hidden afterwards.
        for (const char *name : {"imgSplitter", "HImgSplitter"}) {
            auto *splitter = w->findChild<QWidget *>(QLatin1String(name));
            QVERIFY(splitter);
            QEvent leave(QEvent::Leave);
            QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QWheelEvent wheel(QPointF(2, 2), splitter->mapToGlobal(QPointF(2, 2)), {}, QPoint(0, 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            for (QEvent *event : std::initializer_list<QEvent *>{&leave, &key, &wheel})
                QApplication::sendEvent(splitter, event);
        }
        QVERIFY(!w->findChild<QWidget *>(QStringLiteral("picSplit"))->isVisible());
        QVERIFY(!w->findChild<QWidget *>(QStringLiteral("HPicSplit"))->isVisible());
    }

    // Cleaning while a file is previewed: the list then shows one "FOLDERS CLEAN" row, and the
    // preview moves from the deleted file to the report.
    void afterCleaningTheNoteReadsInFull()
    {
        auto w = openWindow();
        w->FolderTree_NodeClick(node(*w, QStringLiteral("Temp"))); // short names: a narrow column would do
        selectRow(*w, rowOf(*w, QStringLiteral("a.txt")));
        w->ListView1_Click();
        QCOMPARE(w->previewPane()->currentFile(), temp + QStringLiteral("/a.txt"));
        BoxAnswerer boxes;
        boxes.answer(QMessageBox::Yes);
        boxes.answer(QMessageBox::Ok);
        // Three answers cover all three groups in the table: Yes, Ok, then No to viewing the
        // report. No group is refused, so no warning box comes.
        boxes.answer(QMessageBox::No);
        w->btnDelAll_Click();
        QCOMPARE(w->fileListModel()->index(0, 0).data().toString(), QStringLiteral("FOLDERS CLEAN"));
        // The preview no longer shows a deleted file: it shows the report.
        QTRY_COMPARE(w->previewPane()->url(), QUrl::fromLocalFile(reportPath()));
        const QFontMetrics metrics = w->fileList()->fontMetrics();
        const QRect cell = w->fileList()->visualRect(w->fileListModel()->index(0, 0));
        // The column first sized for short file names must now be wide enough for the whole
        // placeholder text.
        QVERIFY2(cell.width() > metrics.horizontalAdvance(QStringLiteral("FOLDERS CLEAN")),
                 qPrintable(QString::number(cell.width())));
    }

    // Each row gives a file name, a file size and a subfolder under "listed" (empty for none). The
    // long path repeats a 60-character folder name five times, making 304 characters.
    void columnsStayInView_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("folder");
        QTest::newRow("short name") << QStringLiteral("a.txt") << qint64(5) << QString();
        QTest::newRow("long name") << QString(200, u'n') + QStringLiteral(".txt") << qint64(5) << QString();
        QTest::newRow("ten-digit size") << QStringLiteral("big.iso") << qint64(5368709120) << QString();
        QTest::newRow("long path") << QStringLiteral("a.txt") << qint64(5)
                                   << QStringLiteral("%1/%1/%1/%1/%1").arg(QString(60, u'd'));
    }

    void columnsStayInView()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(QString, folder);
        // An empty folder column puts the file straight into "listed". Otherwise the nested
        // folders are created under it.
        const QString dir = env->makeDir(folder.isEmpty() ? QStringLiteral("listed") : QStringLiteral("listed/") + folder);
        {
            QFile file(dir + u'/' + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // resize only sets the length, so a ten-digit size needs no real data written.
            QVERIFY(file.resize(size)); // sparse: no room taken on the disk
        }
        SaveGroups({{QStringLiteral("Listed"), dir + u'/', QStringLiteral("Listed"), QStringLiteral("3")}});

        // The window is not resized, so the columns have to fit its default width.
        auto w = openWindow(); // at its default size
        w->FolderTree_NodeClick(node(*w, QStringLiteral("Listed")));
        QCOMPARE(w->fileListModel()->rowCount(), 1);

        // All five columns are in the list's view, none pushed out.
        const QHeaderView *header = w->fileList()->header();
        const int viewport = w->fileList()->viewport()->width();
        for (int column = 0; column < 5; ++column) {
            // A section counts as in view only if it starts at or after 0 and ends at or before
            // the viewport's width. Either side failing means it was pushed out.
            const int right = header->sectionViewportPosition(column) + header->sectionSize(column);
            QVERIFY2(header->sectionViewportPosition(column) >= 0 && right <= viewport,
                     qPrintable(QStringLiteral("column %1 ends at %2 of %3").arg(column).arg(right).arg(viewport)));
        }
        // The size is never cut.
        const QFontMetrics metrics = w->fileList()->fontMetrics();
        const QString sizeText = w->fileListModel()->index(0, 1).data().toString();
        QCOMPARE(sizeText, QString::number(size) + QStringLiteral(" bytes"));
        // The size column must be wider than its text, e.g. "5368709120 bytes", so that the text
        // is never cut.
        QVERIFY(header->sectionSize(1) > metrics.horizontalAdvance(sizeText));

        // The status line gives way in the path, never in the total.
        const auto *line = w->findChild<QLabel *>(QStringLiteral("FilesTotalSpaceText"));
        QVERIFY(line);
        const QString full = w->filesTotalSpaceText();
        // The total is the tail starting at the last " = ", so a path that itself contains " = "
        // still splits at the right place.
        const QString total = full.mid(full.lastIndexOf(QStringLiteral(" = ")));
        // The label's shown text may shorten the path but must end with the full total and fit
        // inside the label.
        QVERIFY2(line->text().endsWith(total), qPrintable(line->text()));
        QVERIFY2(line->fontMetrics().horizontalAdvance(line->text()) <= line->contentsRect().width(),
                 qPrintable(line->text()));
        QCOMPARE(line->accessibleName(), full); // read in full by a screen reader
    }

    // A group's rows are inserted in batches as the walk delivers them,
    // each after the rows shown, and come in walk order; a batch leaves the
    // selection and the scroll position as they were.
    void rowsComeInBatchesAndKeepTheSelection()
    {
        const QString dir = env->makeDir(QStringLiteral("many"));
        // 40 folders d00 to d39 with 30 one-byte files each give 1200 rows, enough for the listing
        // to arrive in more than one batch.
        for (int folder = 0; folder < 40; ++folder)
            for (int file = 0; file < 30; ++file)
                writeFile(dir + QStringLiteral("/d%1/f%2").arg(folder, 2, 10, QLatin1Char('0')).arg(file), "x");
        SaveGroups({{QStringLiteral("Many"), dir + u'/', QStringLiteral("Many"), QStringLiteral("3")}});

        auto w = openWindow();
        FileListModel *model = w->fileListModel();
        QList<std::pair<int, int>> batches;
        // Each rowsInserted range is recorded. Every batch must start where the previous one
        // ended, so rows are only ever appended.
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [&](const QModelIndex &, int first, int last) { batches.append({first, last}); });
        w->FolderTree_NodeClick(node(*w, QStringLiteral("Many")));
        QCOMPARE(model->rowCount(), 1200);
        QVERIFY(!batches.isEmpty());
        int next = 0;
        for (const auto &[first, last] : batches) {
            QCOMPARE(first, next);
            next = last + 1;
        }
        // A direct listing of the same folder sets the order and the status text that the batched
        // rows must match.
        const Listing whole = listFolder(dir);
        for (int row = 0; row < model->rowCount(); ++row)
            QCOMPARE(model->path(row), whole.fullPath(row));
        QCOMPARE(w->filesTotalText(), whole.filesTotalText());

        // A batch arriving under a selected row scrolled into view.
        ListingFeed feed;
        ListingOptions options;
        options.feed = &feed;
        options.walkers = 1;
        listFolder(dir, {}, options);
        model->clear();
        std::vector<ListingPiece> pieces = feed.take();
        QVERIFY(pieces.size() > 1);
        std::vector<ListingPiece> rest(std::make_move_iterator(pieces.begin() + 1),
                                       std::make_move_iterator(pieces.end()));
        pieces.resize(1);
        model->appendPieces(std::move(pieces));
        // The second-to-last row of the first piece is selected and scrolled to, so the scroll
        // value is above 0 before the rest arrives under it.
        const int selected = model->rowCount() - 2;
        w->fileList()->setCurrentIndex(model->index(selected, 0));
        w->fileList()->scrollTo(model->index(selected, 0));
        QCoreApplication::processEvents();
        const int scrolled = w->fileList()->verticalScrollBar()->value();
        QVERIFY(scrolled > 0);
        // Appending the rest must leave the current row, its selection and the scroll value
        // unchanged.
        model->appendPieces(std::move(rest));
        QCoreApplication::processEvents();
        QCOMPARE(model->rowCount(), 1200);
        QCOMPARE(w->fileList()->currentIndex().row(), selected);
        QVERIFY(w->fileList()->selectionModel()->isRowSelected(selected, {}));
        QCOMPARE(w->fileList()->verticalScrollBar()->value(), scrolled);
    }

    void smallestWindowKeepsTheStatusTextClear()
    {
        auto w = openWindow();
        w->FolderTree_NodeClick(node(*w, QStringLiteral("Temp")));
        // The window refuses a size this small, which the next check shows. The test then checks,
        // at the size it keeps, that the progress bar lies clear of the status text.
        w->resize(200, 150);
        QCoreApplication::processEvents();
        QVERIFY(w->width() > 200 && w->height() > 150);
        const auto *text = w->findChild<QLabel *>(QStringLiteral("FilesTotalText"));
        const auto *progress = w->findChild<QWidget *>(QStringLiteral("ProgressBar1"));
        QVERIFY(text && progress);
        // Right edge of the drawn text in window coordinates, from the label's origin plus the
        // text's advance rather than the label's full width.
        const int textRight = text->mapTo(w.get(), QPoint(text->fontMetrics().horizontalAdvance(text->text()), 0)).x();
        const QRect bar(progress->mapTo(w.get(), QPoint(0, 0)), progress->size());
        const QRect line(text->mapTo(w.get(), QPoint(0, 0)), text->size());
        // Either the bar and the label do not meet, or the bar starts to the right of the text's
        // end.
        QVERIFY2(!bar.intersects(line) || bar.left() > textRight, "the progress bar covers the status text");
    }

    // Both splitters are labels that take Tab focus and have accessible names, so they can be
    // moved without a mouse.
    void splittersMoveFromTheKeyboard()
    {
        auto w = openWindow();
        auto *vertical = w->findChild<QLabel *>(QStringLiteral("imgSplitter"));
        auto *horizontal = w->findChild<QLabel *>(QStringLiteral("HImgSplitter"));
        QVERIFY(vertical && horizontal);
        QVERIFY(vertical->focusPolicy() & Qt::TabFocus);
        QVERIFY(horizontal->focusPolicy() & Qt::TabFocus);
        QVERIFY(!vertical->accessibleName().isEmpty());
        QVERIFY(!horizontal->accessibleName().isEmpty());

        const int treeWidth = w->folderTree()->width();
        QTest::keyClick(vertical, Qt::Key_Right);
        QVERIFY(w->folderTree()->width() > treeWidth);
        // After a key step the file list starts right where the vertical splitter ends.
        QCOMPARE(w->fileList()->x(), vertical->x() + vertical->width());
        // One step right and then two steps left leave the tree one step narrower than at the
        // start.
        QTest::keyClick(vertical, Qt::Key_Left);
        QTest::keyClick(vertical, Qt::Key_Left);
        QVERIFY(w->folderTree()->width() < treeWidth);
        for (int i = 0; i < 200; ++i) // held against the limit of a drag
            QTest::keyClick(vertical, Qt::Key_Left);
        const float tpp = 1440.0f / static_cast<float>(w->logicalDpiX());
        // 200 more steps left must stop at the same limit as a drag. 1400 twips is the lower bound
        // checked, so at 96 DPI at least 93 pixels.
        QVERIFY(w->folderTree()->width() >= int(1400 / tpp));

        const int treeHeight = w->folderTree()->height();
        const int previewTop = w->previewPane()->y();
        // The horizontal splitter moves the boundary between the tree and the preview: Down makes
        // the tree taller and pushes the preview down, and Up undoes it.
        QTest::keyClick(horizontal, Qt::Key_Down);
        QVERIFY(w->folderTree()->height() > treeHeight);
        QVERIFY(w->previewPane()->y() > previewTop);
        QTest::keyClick(horizontal, Qt::Key_Up);
        QCOMPARE(w->folderTree()->height(), treeHeight);
    }

    void cleanSelectedGroups()
    {
        auto w = openWindow();
        BoxAnswerer boxes;
        // No: nothing changes.
        boxes.answer(QMessageBox::No);
        // With nothing marked, cleaning all still asks. No keeps every file and leaves the
        // placeholder row.
        w->btnDelAll_Click();
        QVERIFY(QFile::exists(temp + QStringLiteral("/a.txt")));
        QCOMPARE(w->fileListModel()->index(0, 0).data().toString(), QStringLiteral("SELECT FOLDER"));

        // Mark only the temporary files and clean the marked groups.
        w->FolderTree_NodeClick(node(*w, QStringLiteral("Temp")));
        // Three more boxes follow the first, so their indices are 1 to 3.
        boxes.answer(QMessageBox::Yes);
        boxes.answer(QMessageBox::Ok);
        boxes.answer(QMessageBox::No);
        w->btnDelSelected_Click();
        QCOMPARE(boxes.seen.size(), 4);
        QCOMPARE(boxes.seen[1].title, QStringLiteral("DELETE ALERT"));
        QCOMPARE(boxes.seen[1].defaultButton, QMessageBox::Yes);
        QCOMPARE(boxes.seen[2].text, QStringLiteral("Operation Complete"));
        QCOMPARE(boxes.seen[2].title, QStringLiteral("Folders Cleaned"));
        QCOMPARE(boxes.seen[3].text, QStringLiteral("Do you want to view the deleted files report?"));
        QCOMPARE(boxes.seen[3].title, QStringLiteral("Sweepora"));

        // The run empties temp, subfolders and hidden or system entries included, but keeps the
        // folder. Other is not marked and keeps its file.
        QVERIFY(QDir(temp).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
        QVERIFY(QDir(temp).exists());
        QVERIFY(QFile::exists(other + QStringLiteral("/keep.txt")));
        QCOMPARE(w->fileListModel()->rowCount(), 1);
        QCOMPARE(w->fileListModel()->index(0, 0).data().toString(), QStringLiteral("FOLDER CLEAN"));
        QCOMPARE(w->filesTotalText(), QString());
        const QByteArray report = readFile(reportPath());
        QVERIFY(report.contains((temp + QStringLiteral("/sub/c.log")).toUtf8()));
        // One CRLF-ended line per deleted file: a.txt, b.exe and sub/c.log. The report was emptied
        // at start, so nothing older is in it.
        QCOMPARE(report.count("\r\n"), 3);

        // Mark all, then give every node its own icon back.
        w->btnSelectAll_Click();
        QCOMPARE(w->nodeImage(node(*w, QStringLiteral("Other"))), frmMain::CheckedImage);
        w->btnUnCheckAll_Click();
        QCOMPARE(w->nodeImage(node(*w, QStringLiteral("Other"))), 3);
        QCOMPARE(w->nodeImage(node(*w, QStringLiteral("Temp"))), 10);
    }

    // The tree's pop-up menu opens the rules of the group it was opened on,
    // by mouse or by the menu key; on no group the item is off.
    void groupRulesFromThePopUpMenu_data()
    {
        // Each row names how the pop-up menu is opened: by a right click or by a keyboard
        // context-menu event.
        QTest::addColumn<QString>("how");
        QTest::newRow("right click") << "mouse";
        QTest::newRow("menu key") << "keyboard";
    }

    void groupRulesFromThePopUpMenu()
    {
        QFETCH(QString, how);
        auto w = openWindow();
        QTreeWidget *tree = w->folderTree();
        auto *menu = w->findChild<QMenu *>(QStringLiteral("mnuDirectoryProp"));
        auto *item = w->findChild<QAction *>(QStringLiteral("mnuGroupRules"));
        QVERIFY(menu && item);
        QCOMPARE(item->text(), QStringLiteral("Group &Rules"));

        QTreeWidgetItem *other = node(*w, QStringLiteral("Other"));
        if (how == u"mouse") {
            // A right click near the bottom of the viewport, which the test takes as a point on no
            // group, must open the menu with the rules item turned off.
            QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, QPoint(5, tree->viewport()->height() - 2));
            QTRY_VERIFY(menu->isVisible());
            QVERIFY(!item->isEnabled());
            menu->close();
            QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->visualItemRect(other).center());
        } else {
            tree->setFocus();
            tree->setCurrentItem(other);
            // A keyboard context-menu event is sent to the tree, so the menu is for the tree's
            // current item, which is Other.
            QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), tree->mapToGlobal(QPoint()));
            QApplication::sendEvent(tree, &key);
        }
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(item->isEnabled());
        menu->close();

        QString shownGroup;
        // The callback runs once the rules dialog opens. It reads the group label, sets a minimum
        // age of 4, and presses OK. opened counts how often the dialog was opened.
        WhenOpen<frmRules> act([&](frmRules *dialog) {
            shownGroup = dialog->findChild<QLabel *>(QStringLiteral("lblGroup"))->text();
            dialog->findChild<QSpinBox *>(QStringLiteral("txtMinimumAge"))->setValue(4);
            dialog->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        });
        item->trigger();
        QCOMPARE(act.opened, 1);
        QCOMPARE(shownGroup, QStringLiteral("Group: Other"));
        // The rules are saved under the Other group only, and Temp keeps its default rules.
        QCOMPARE(Settings().groupRules(QStringLiteral("Other")).minimumAgeDays, 4);
        QVERIFY(Settings().groupRules(QStringLiteral("Temp")).isDefault());
    }

    // With rules, the listing dims what a run would leave and tells why;
    // the question and the outcome count it; a file that appears while
    // the question is open is not deleted.
    void rulesInTheListingAndTheRun()
    {
        // keep.part (4 bytes) matches the keep pattern, so it is listed but the run must leave it.
        writeFile(temp + QStringLiteral("/keep.part"), "part");
        {
            // The Settings object lives only in this block, which ends before the window is
            // opened.
            Settings settings;
            GroupRules rules;
            rules.keepPatterns = QStringList{QStringLiteral("*.part")};
            settings.setGroupRules(QStringLiteral("Temp"), rules);
        }
        auto w = openWindow();
        w->FolderTree_NodeClick(node(*w, QStringLiteral("Temp")));
        FileListModel *model = w->fileListModel();
        const QModelIndex kept = model->index(rowOf(*w, QStringLiteral("keep.part")), 0);
        const QModelIndex gone = model->index(rowOf(*w, QStringLiteral("a.txt")), 0);
        QCOMPARE(kept.data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("matches keep pattern *.part"));
        QVERIFY(kept.data(Qt::ToolTipRole).toString().endsWith(QStringLiteral("matches keep pattern *.part")));
        // A kept row is drawn in the palette's placeholder colour and gives its reason in both the
        // tooltip and the accessible description. A row that will be deleted sets neither.
        QCOMPARE(kept.data(Qt::ForegroundRole).value<QBrush>().color(),
                 QGuiApplication::palette().color(QPalette::PlaceholderText));
        QVERIFY(!gone.data(Qt::ForegroundRole).isValid());
        QVERIFY(gone.data(Qt::AccessibleDescriptionRole).toString().isEmpty());

        // Written while the question is open: not in the plan it showed.
        // (Made before the answerer, this watcher sees the box first.)
        WhenOpen<QMessageBox> question([this](QMessageBox *) { writeFile(temp + QStringLiteral("/late.txt"), "late"); });
        BoxAnswerer boxes;
        boxes.answer(QMessageBox::Yes);
        boxes.answer(QMessageBox::Ok);
        boxes.answer(QMessageBox::No);
        w->btnDelSelected_Click();
        QCOMPARE(boxes.seen[0].title, QStringLiteral("DELETE ALERT"));
        // The plan leaves out keep.part, so the totals are still 3 files and 32 bytes. The outcome
        // adds one file left by the rules.
        QCOMPARE(boxes.seen[0].informative, QStringLiteral("3 files, 32 bytes in 1 groups"));
        QVERIFY2(boxes.seen[1].informative.startsWith(QStringLiteral("Freed 32 bytes: 3 files in 1 groups\n1 left by the group rules")),
                 qPrintable(boxes.seen[1].informative));
        QVERIFY(QFile::exists(temp + QStringLiteral("/keep.part")));
        QVERIFY(QFile::exists(temp + QStringLiteral("/late.txt")));
        QVERIFY(!QFile::exists(temp + QStringLiteral("/a.txt")));
    }

    // A report that cannot be written (here a link in its place) is not
    // written through; after "Operation Complete" the window says why.
    void cleaningWithoutItsReportSaysSo()
    {
        // The report path is replaced by a link to this file. The run must not write through the
        // link, so the file keeps its text.
        const QString precious = env->root() + QStringLiteral("/precious");
        QVERIFY(writeFile(precious, "keep me"));
        auto w = openWindow();
        QFile::remove(reportPath());
        QVERIFY(QFile::link(precious, reportPath()));
        BoxAnswerer boxes;
        boxes.answer(QMessageBox::Yes);
        boxes.answer(QMessageBox::Ok);
        // The second Ok answers the warning box about the report, which comes after "Operation
        // Complete" and names the report path.
        boxes.answer(QMessageBox::Ok);
        boxes.answer(QMessageBox::No);
        w->btnDelAll_Click();
        QCOMPARE(boxes.seen.size(), 4);
        QCOMPARE(boxes.seen[1].text, QStringLiteral("Operation Complete"));
        QVERIFY2(boxes.seen[2].text.contains(reportPath()), qPrintable(boxes.seen[2].text));
        QCOMPARE(boxes.seen[2].icon, QMessageBox::Warning);
        QCOMPARE(boxes.seen[3].text, QStringLiteral("Do you want to view the deleted files report?"));
        QVERIFY(!QFile::exists(temp + QStringLiteral("/a.txt")));
        QCOMPARE(readFile(precious), QByteArray("keep me"));
    }

    // Without a usable configuration folder the window says which and why,
    // and reads no table at the root of the file system.
    void unusableConfigFolderIsShown()
    {
        const QString notAFolder = env->root() + QStringLiteral("/config-file");
        QVERIFY(writeFile(notAFolder, "x"));
        // The configuration home is set to a regular file, which the window cannot use as a
        // folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(notAFolder));
        BoxAnswerer boxes(QMessageBox::Ok);
        auto w = openWindow();
        // The error box may come after the window is shown, so its arrival is polled for.
        QTRY_COMPARE(boxes.seen.size(), 1);
        QVERIFY2(boxes.seen[0].text.contains(notAFolder), qPrintable(boxes.seen[0].text));
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
        // No group table is read, so the tree is empty, and the file standing in for the folder is
        // left unchanged.
        QCOMPARE(w->folderTree()->topLevelItemCount(), 0);
        QCOMPARE(readFile(notAFolder), QByteArray("x"));
    }
};

int main(int argc, char *argv[])
{
    // This attribute has to be set before the QApplication is built for Qt WebEngine, which the
    // preview pane's page uses.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // hotTrackingUnderFusion checks that this style is in effect.
    QApplication::setStyle(QStringLiteral("Fusion")); // the style Qt picks where the desktop names none
    TestMainWindow test;
    // qExec runs every private slot as a test, with init before and cleanup after each one, and
    // data slots giving the rows.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
