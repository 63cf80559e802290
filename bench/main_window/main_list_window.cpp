// SPDX-License-Identifier: GPL-3.0-or-later
// main_list_window KEY: opens the main window offscreen, clicks the group
// KEY as a user would, and prints one line once the list is filled:
//   <milliseconds from click to filled list> <rows> <resident bytes before> <resident bytes after>
//   <milliseconds from click to the first screen of rows painted>

#include "ui/main/FileListModel.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include "ui/main/FileListView.h"
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>

namespace {

qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * 4096 : 0;
}

// Notes when the list begins to paint its first full screen of file rows
// (or every row, when there are fewer).
class FirstScreen : public QObject
{
public:
    FirstScreen(QAbstractItemView *view, const QElapsedTimer &timer) : m_view(view), m_timer(timer) {}
    qint64 elapsed() const { return m_elapsed; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_elapsed >= 0 || !m_timer.isValid())
            return false;
        const int rows = m_view->model()->rowCount();
        const int screen = m_view->viewport()->height() / std::max(1, m_view->sizeHintForRow(0));
        if (rows > 0 && rows >= screen)
            m_elapsed = m_timer.elapsed();
        return false;
    }

private:
    QAbstractItemView *m_view;
    const QElapsedTimer &m_timer;
    qint64 m_elapsed = -1;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: main_list_window KEY\n");
        return 2;
    }
    const QString key = QString::fromLocal8Bit(argv[1]);
    sweepora::frmMain window;
    window.show();
    // Let the window finish starting (the preview's first page) before the
    // click, as it has when a user clicks.
    QEventLoop settle;
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();

    QTreeWidgetItem *node = nullptr;
    for (int i = 0; i < window.folderTree()->topLevelItemCount(); ++i) {
        if (window.folderTree()->topLevelItem(i)->data(0, Qt::UserRole).toString() == key)
            node = window.folderTree()->topLevelItem(i);
    }
    if (!node) {
        std::fprintf(stderr, "no group %s\n", argv[1]);
        return 1;
    }
    const qint64 before = residentBytes();
    QElapsedTimer timer;
    FirstScreen firstScreen(window.fileList(), timer);
    window.fileList()->viewport()->installEventFilter(&firstScreen);
    timer.start();
    window.FolderTree_NodeClick(node);
    // The list is shown: let the view lay out and paint its first screen.
    window.fileList()->viewport()->repaint();
    const qint64 elapsed = timer.elapsed();
    std::printf("%lld %d %lld %lld %lld\n", static_cast<long long>(elapsed), window.fileListModel()->rowCount(),
                static_cast<long long>(before), static_cast<long long>(residentBytes()),
                static_cast<long long>(firstScreen.elapsed() >= 0 ? firstScreen.elapsed() : elapsed));
    return 0;
}
