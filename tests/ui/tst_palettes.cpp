// SPDX-License-Identifier: GPL-3.0-or-later
// The windows in a light, a dark and a high-contrast scheme: the group
// tree's rows on its tile, the texts and pictures of every window, and the
// preview pane's own pages, measured from the windows' pixels.

#include "MessageBoxAnswer.h"
#include "Palettes.h"
#include "TestEnv.h"
#include "TextContrast.h"
#include "core/AppFiles.h"
#include "core/GroupTable.h"
#include "ui/lock/frmPassword.h"
#include "ui/lock/frmSecret.h"
#include "ui/space/frmFreeSpace.h"
#include "ui/about/frmAbout.h"
#include "ui/about/frmSplash.h"
#include "ui/common/Icons.h"
#include "ui/groups/frmPathAddPopUp.h"
#include "ui/groups/frmPathMain.h"
#include "ui/main/FileListModel.h"
#include "ui/main/FileListView.h"
#include "ui/main/MainWindow.h"
#include "ui/main/PreviewPane.h"
#include "ui/main/TreeBackground.h"
#include "ui/monitor/frmMonitor.h"

#include <QTreeWidget>
#include <QWebEnginePage>
#include <QtTest>

#include <functional>

using namespace sweepora;
using namespace sweepora::test;

namespace {

using WindowMaker = std::function<QWidget *()>;

// Counts the paints a widget gets.
class PaintCounter : public QObject
{
public:
    // Tests set this back to zero just before a change, so any count above zero afterwards comes
    // from that change.
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the paint event still reach the widget, so counting never stops it
        // from drawing.
        return false;
    }
};

// Reads a computed CSS colour such as "rgb(12, 34, 56)" into QColor(12, 34, 56); any alpha is
// ignored, and with fewer than three numbers the colour is invalid, so a comparison against it
// fails.
QColor cssColour(const QString &css)
{
    // "rgb(r, g, b)" or "rgba(r, g, b, a)"
    static const QRegularExpression numbers(QStringLiteral("([0-9.]+)"));
    QList<int> values;
    for (auto match = numbers.globalMatch(css); match.hasNext();)
        values << int(match.next().captured(1).toDouble());
    return values.size() >= 3 ? QColor(values[0], values[1], values[2]) : QColor();
}

} // namespace

// A std::function can only be a QTest data column once it is a registered metatype.
Q_DECLARE_METATYPE(WindowMaker)

class TestPalettes : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    // Folders for the two groups that init() saves; temp holds a.txt, other stays empty.
    QString temp, other;

    // runJavaScript answers asynchronously, so the callback fills the locals and qWaitFor runs the
    // event loop until it has; after 20 seconds without an answer an empty string is returned,
    // which cssColour turns into an invalid colour.
    static QString runJs(QWebEnginePage *page, const QString &script)
    {
        QString result;
        bool done = false;
        page->runJavaScript(script, [&](const QVariant &value) {
            result = value.toString();
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, 20000))
            qWarning("no answer from the page");
        return result;
    }

    // The main window with the first group marked and listed, a file
    // selected, and the status lines filled in.
    static frmMain *listedMainWindow()
    {
        // ensureLoaded() fills the group tree before its first item is clicked; clicking the first
        // group lists its folder, and row 0 of the file list is then made current.
        auto *window = new frmMain;
        window->ensureLoaded();
        window->FolderTree_NodeClick(window->folderTree()->topLevelItem(0));
        window->fileList()->setCurrentIndex(window->fileListModel()->index(0, 0));
        return window;
    }

    static std::unique_ptr<frmMain> openMainWindow()
    {
        auto window = std::make_unique<frmMain>();
        window->show();
        // A window that is not exposed only warns here; later grabs then show what it drew.
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("main window not exposed");
        return window;
    }

    // The contrast of each of the tree's node rows, and of the check mark's
    // outline, measured on the tree's own pixels.
    static void measureTree(QTreeWidget *tree, QList<double> *rows, std::optional<double> *mark, QTreeWidgetItem *marked)
    {
        // Three grabs of the whole window differ in one thing each: as shown, without the text,
        // and without the check mark, so comparing them isolates the text pixels and the mark's
        // pixels.
        QWidget *window = tree->window();
        const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPalette saved = hideText(tree);
        const QImage noText = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The palette is restored before the no-mark grab, so that grab differs from the shown one
        // only by the icon.
        tree->setPalette(saved);
        const QIcon icon = marked->icon(0);
        marked->setIcon(0, blankIcon(tree->iconSize()));
        const QImage noMark = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        marked->setIcon(0, icon);
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            // Item rectangles are in viewport coordinates, so rectIn maps them into the window
            // grab.
            const QRect row = rectIn(window, tree->viewport(), tree->visualItemRect(tree->topLevelItem(i)));
            // A row whose contrast cannot be measured counts as 0, which fails any threshold
            // rather than being skipped.
            rows->append(textContrast(shown, noText, row).value_or(0.0));
        }
        *mark = pictureSilhouette(shown, noMark, rectIn(window, tree->viewport(), tree->visualItemRect(marked)));
    }

private slots:
    void init()
    {
        // Every test starts in the light scheme, and cleanup() restores it because tests change
        // the application's palette.
        QApplication::setPalette(lightPalette());
        env = std::make_unique<TestEnv>();
        temp = env->makeDir(QStringLiteral("temp"));
        other = env->makeDir(QStringLiteral("other"));
        writeFile(temp + QStringLiteral("/a.txt"), "hello");
        // Two groups give the tree two top-level rows, which treeRowsReadable relies on.
        SaveGroups({{QStringLiteral("Temporary Files"), temp + u'/', QStringLiteral("Temp"), QStringLiteral("10")},
                    {QStringLiteral("Other Things"), other + u'/', QStringLiteral("Other"), QStringLiteral("17")}});
    }

    void cleanup()
    {
        QApplication::setPalette(lightPalette());
        env.reset();
    }

    void treeRowsReadable_data()
    {
        QTest::addColumn<QPalette>("palette");
        // One data row per scheme that namedPalettes() provides.
        for (const auto &[name, palette] : namedPalettes())
            QTest::newRow(qPrintable(name)) << palette;
    }

    // Two named groups, one marked for cleaning and one selected: every
    // row's text stands out from the tile, and so does the check mark.
    void treeRowsReadable()
    {
        QFETCH(QPalette, palette);
        QApplication::setPalette(palette);
        auto w = openMainWindow();
        QTreeWidget *tree = w->folderTree();
        QCOMPARE(tree->topLevelItemCount(), 2);
        QTreeWidgetItem *marked = tree->topLevelItem(0);
        // With viewing turned off, the click only marks the group for cleaning, which nodeImage
        // then confirms as checked.
        w->viewAction()->setChecked(false); // a click only marks the group
        w->FolderTree_NodeClick(marked);
        QCOMPARE(w->nodeImage(marked), frmMain::CheckedImage);
        tree->setCurrentItem(tree->topLevelItem(1));
        // Events are processed so the selection's repaint is done before the tree is grabbed.
        QCoreApplication::processEvents();

        QList<double> rows;
        std::optional<double> mark;
        measureTree(tree, &rows, &mark, marked);
        qInfo() << "row contrasts" << rows << "check mark outline seen" << mark.value_or(-1);
        // The selected row is drawn in the palette's own selection colours:
        // the tile takes nothing from them.
        const double selection = contrastRatio(palette.color(QPalette::Active, QPalette::HighlightedText),
                                               palette.color(QPalette::Active, QPalette::Highlight));
        // Row 0 is marked but not selected, so it must reach the full minimum on the tile.
        QVERIFY2(rows.at(0) >= minimumTextContrast, qPrintable(QString::number(rows.at(0))));
        // Row 1 is selected, and a palette's own selection colours may fall below the minimum, so
        // the bar is the lower of the two, with 5% allowed for measuring from pixels.
        QVERIFY2(rows.at(1) >= 0.95 * std::min(selection, minimumTextContrast), qPrintable(QString::number(rows.at(1))));
        QVERIFY(mark);
        QVERIFY2(*mark >= 0.6, qPrintable(QString::number(*mark)));
    }

    // The desktop changes its scheme while the window is shown: the tile is
    // painted again in the new colours, and back in the picture's own when
    // the light scheme returns.
    void paletteChangeRepaintsTile()
    {
        auto w = openMainWindow();
        QTreeWidget *tree = w->folderTree();
        PaintCounter counter;
        tree->viewport()->installEventFilter(&counter);
        // A point 5 pixels in from the viewport's bottom-right corner, past the two rows, so only
        // the tile's ground is sampled there.
        const QPoint empty(tree->viewport()->width() - 5, tree->viewport()->height() - 5);
        const auto groundAt = [&] { return tree->viewport()->grab().toImage().pixelColor(empty); };
        const QColor lightGround = groundAt();
        QVERIFY(!isDarkColour(lightGround));
        const QImage picture = treeBackgroundTile().toImage();
        // The Base brush's texture must be the tile picture itself, converted to the texture's
        // image format so the pixels compare like for like.
        QCOMPARE(tree->palette().brush(QPalette::Base).texture().toImage(), picture.convertToFormat(tree->palette().brush(QPalette::Base).texture().toImage().format()));

        // Reset here so the count that follows covers only the paints that the scheme change
        // caused.
        counter.paints = 0;
        QApplication::setPalette(darkPalette());
        QTRY_VERIFY(isDarkColour(groundAt()));
        QTRY_VERIFY(counter.paints > 0);
        QList<double> rows;
        std::optional<double> mark;
        measureTree(tree, &rows, &mark, tree->topLevelItem(0));
        for (double contrast : rows)
            QVERIFY2(contrast >= minimumTextContrast, qPrintable(QString::number(contrast)));

        counter.paints = 0;
        QApplication::setPalette(lightPalette());
        // Back in the light scheme, the ground must return to exactly the colour first seen, not a
        // near one.
        QTRY_COMPARE(groundAt(), lightGround);
        QTRY_VERIFY(counter.paints > 0);
    }

    void windowsReadable_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<WindowMaker>("make");
        QTest::addColumn<QByteArray>("loadSignal");
        // Windows that fill themselves in after showing name their loadFinished signal, so the
        // test waits for it before measuring; the others have an empty signal.
        const QList<std::tuple<const char *, WindowMaker, QByteArray>> windows = {
            {"main window", [] { return new frmMain; }, {}},
            {"main window with a group listed", [] { return listedMainWindow(); }, {}},
            {"group list", [] { return new frmPathMain; }, {}},
            {"add group", [] { return new frmPathAddPopUp; }, {}},
            {"monitor", [] { return new frmMonitor; }, QByteArray(SIGNAL(loadFinished()))},
            {"drive space", [] { return new frmFreeSpace; }, QByteArray(SIGNAL(loadFinished()))},
            {"lock window", [] { return new frmSecret; }, {}},
            {"password", [] { return new frmPassword; }, {}},
            {"splash", [] { return new frmSplash([] {}, 3600 * 1000); }, {}},
            {"about", [] { return new frmAbout; }, {}},
        };
        // Every window is paired with every scheme, giving ten rows for each palette.
        for (const auto &[name, palette] : namedPalettes()) {
            for (const auto &[window, make, signal] : windows)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(window), name)))
                    << palette << make << signal;
        }
    }

    // Every text of every window stands out from what is around it, and no
    // button picture disappears on its ground.
    void windowsReadable()
    {
        QFETCH(QPalette, palette);
        QFETCH(WindowMaker, make);
        QFETCH(QByteArray, loadSignal);
        QApplication::setPalette(palette);
        // Any message box a window raises while opening is answered with Ok, so showing cannot
        // block.
        BoxAnswerer answerer(QMessageBox::Ok);
        std::unique_ptr<QWidget> window(make());
        std::unique_ptr<QSignalSpy> loaded;
        // The spy is attached before show(), so a load that finishes during showing still counts
        // in loaded->count().
        if (!loadSignal.isEmpty())
            loaded = std::make_unique<QSignalSpy>(window.get(), loadSignal.constData());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        if (loaded)
            QVERIFY(loaded->count() > 0 || loaded->wait(60000));
        // A short pause lets paints still queued after the load reach the window before it is
        // measured.
        QTest::qWait(50);

        const QStringList texts = lowContrastTexts(window.get());
        QVERIFY2(texts.isEmpty(), qPrintable(texts.join(QStringLiteral("; "))));
        const QStringList pictures = hiddenPictures(window.get());
        QVERIFY2(pictures.isEmpty(), qPrintable(pictures.join(QStringLiteral("; "))));
    }

    // The guide's pictures of the main window in the three schemes, written
    // to the folder SWEEPORA_SCREENSHOTS names (skipped without it).
    void mainWindowScreenshots()
    {
        const QString folder = qEnvironmentVariable("SWEEPORA_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("SWEEPORA_SCREENSHOTS names no folder for the pictures");
        writeFile(temp + QStringLiteral("/notes.txt"), "Shopping list\n- milk\n- bread\n");
        writeFile(temp + QStringLiteral("/setup.log"), QByteArray(2048, 'x'));
        const QList<std::pair<QString, QPalette>> schemes = namedPalettes();
        for (const auto &[name, palette] : schemes) {
            QApplication::setPalette(palette);
            std::unique_ptr<frmMain> w(listedMainWindow());
            w->resize(900, 680);
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            QSignalSpy loaded(w->previewPane()->page(), &QWebEnginePage::loadFinished);
            int row = 0;
            // Stops at the row named notes.txt; if none has that name, row ends at rowCount() and
            // the index made from it is invalid.
            while (row < w->fileListModel()->rowCount()
                   && w->fileListModel()->index(row, 0).data().toString() != QLatin1String("notes.txt"))
                ++row;
            w->fileList()->setCurrentIndex(w->fileListModel()->index(row, 0));
            w->ListView1_Click();
            // The preview page must finish loading before the picture is taken.
            QVERIFY(loaded.wait(30000));
            QTest::qWait(500); // the page's first frame reaches the window
            // Spaces in a scheme's name become hyphens, so a scheme named "dark blue" gives
            // main-window-dark-blue.png.
            const QString file = QStringLiteral("%1/main-window-%2.png").arg(folder, QString(name).replace(u' ', u'-'));
            QVERIFY(w->grab().save(file));
        }
    }

    void previewFollowsPalette_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<QString>("kind");
        for (const auto &[name, palette] : namedPalettes()) {
            for (const char *kind : {"report", "note", "text", "empty", "page"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(kind), name)))
                    << palette << QString::fromLatin1(kind);
        }
    }

    // The pane's own pages and plain text take the palette's colours, also
    // when the scheme changes while they are shown; a file's own page keeps
    // its colours.
    void previewFollowsPalette()
    {
        QFETCH(QPalette, palette);
        QFETCH(QString, kind);
        PreviewPane pane;
        pane.resize(400, 300);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QSignalSpy loaded(pane.page(), &QWebEnginePage::loadFinished);
        // All the files are written for every kind, and only the chosen one is then opened in the
        // pane.
        writeFile(reportPath(), "/tmp/gone.txt  5 Bytes\r\n");
        writeFile(temp + QStringLiteral("/notes.log"), "a note\n");
        writeFile(temp + QStringLiteral("/letter.doc"), QByteArray("\xd0\xcf\x11\xe0", 4));
        writeFile(temp + QStringLiteral("/page.html"), "<html><body><p>own page</p></body></html>");
        if (kind == QLatin1String("report"))
            pane.setUrl(QUrl::fromLocalFile(reportPath()));
        else if (kind == QLatin1String("note"))
            pane.showFile(QFile::encodeName(temp + QStringLiteral("/letter.doc")));
        else if (kind == QLatin1String("text"))
            pane.showFile(QFile::encodeName(temp + QStringLiteral("/notes.log")));
        else if (kind == QLatin1String("empty"))
            writeFile(reportPath(), QByteArray()), pane.setUrl(QUrl::fromLocalFile(reportPath()));
        else
            pane.showFile(QFile::encodeName(temp + QStringLiteral("/page.html")));
        QVERIFY(loaded.wait(30000));
        // The load must have succeeded, or the colours read afterwards would come from an error
        // page.
        QVERIFY(loaded.last().value(0).toBool());

        // The scheme is set only after the page is shown, so this checks that a change while shown
        // recolours the page.
        QApplication::setPalette(palette);
        const QColor base = palette.color(QPalette::Base);
        const QColor text = palette.color(QPalette::Text);
        // Reads the page's body text colour and its root background, in that order.
        const auto colours = [&] {
            return std::pair{cssColour(runJs(pane.page(), QStringLiteral("getComputedStyle(document.body).color"))),
                             cssColour(runJs(pane.page(),
                                             QStringLiteral("getComputedStyle(document.documentElement).backgroundColor")))};
        };
        // A file's own page keeps black text on a white page whatever the scheme.
        if (kind == QLatin1String("page")) {
            QTRY_COMPARE(colours().first, QColor(Qt::black));
            QCOMPARE(pane.page()->backgroundColor(), QColor(Qt::white));
            return;
        }
        // cssColour builds RGB colours, so the palette's colours are converted with toRgb() before
        // the pair is compared.
        QTRY_COMPARE(colours(), (std::pair{text.toRgb(), base.toRgb()}));
        QCOMPARE(pane.page()->backgroundColor(), base);
    }
};

int main(int argc, char *argv[])
{
    // Qt WebEngine needs shared OpenGL contexts, and this attribute must be set before the
    // QApplication exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Fusion draws the same on every desktop, so the measured pixels do not depend on the system's
    // style.
    QApplication::setStyle(QStringLiteral("Fusion"));
    TestPalettes test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_palettes.moc"
