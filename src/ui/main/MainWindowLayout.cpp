// SPDX-License-Identifier: GPL-3.0-or-later
// Placing the panes, and the mouse and key events the window handles itself.

#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

#include "ui/lock/frmSecret.h"
#include "ui/about/frmAbout.h"
#include "ui/common/Icons.h"
#include "ui/main/FileListView.h"
#include "ui/main/PreviewPane.h"
#include "ui/tray/GroupWatcher.h"
#include "ui/tray/frmIcon.h"

#include <QTimer>

namespace sweepora {
namespace {

// Pixels of a twip value; positions may be negative, sizes never are.
QRect toPixels(const TwipRect &r, float twipsPerPixel)
{
    // Each value is divided by twips per pixel and truncated toward zero. At 15 twips a pixel, a
    // left of 1500 becomes 100 and a left of -20 becomes 0, not -2.
    return QRect(static_cast<int>(r.left / twipsPerPixel), static_cast<int>(r.top / twipsPerPixel),
                 static_cast<int>(r.width / twipsPerPixel), static_cast<int>(r.height / twipsPerPixel));
}

} // namespace

// Twips per pixel is 1440 divided by the horizontal logical DPI: 96 DPI gives 15 and 120 DPI gives
// 12. A zero or negative DPI falls back to 15.
float frmMain::twipsPerPixel() const
{
    const int dpi = logicalDpiX();
    return dpi > 0 ? 1440.0f / static_cast<float>(dpi) : 15.0f;
}

// The base class handles the event first. The layout is then worked out again from the new client
// size.
void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    applyLayout();
}

void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Only a change of window state (minimized, maximized or restored) lays the window out again
    // and lets the tray icon follow it.
    if (event->type() == QEvent::WindowStateChange) {
        applyLayout();
        followTray();
    }
}

// The tray's three menu commands and its icon are handed over as callbacks on every state change.
// The watcher's tool tip is copied to the tray icon only when an icon is returned and the tip has
// text.
void frmMain::followTray()
{
    // Minimized, the window goes to the notification area; restored, the
    // icon goes away again.
    frmIcon::Hooks hooks;
    hooks.diskSpace = [this] { openDriveSpace(); };
    hooks.lockFiles = [this] { openLockWindow(this); };
    hooks.about = [this] { frmAbout::open(this); };
    hooks.icon = appIcon();
    frmIcon *icon = frmIcon::followWindowState(this, hooks);
    if (icon && m_watcher && !m_watcher->toolTip().isEmpty())
        icon->trayIcon()->setToolTip(m_watcher->toolTip());
}

// The client area is converted to twips before Form_Resize recomputes m_layout. At 96 DPI, an 800
// by 600 client becomes 12000 by 9000 twips. placeControls then turns the new twip rectangles into
// widget geometry.
void frmMain::applyLayout()
{
    const float tpp = twipsPerPixel();
    const QSize inner = m_client->size();
    const float SW = static_cast<float>(inner.width()) * tpp;
    const float SH = static_cast<float>(inner.height()) * tpp;
    Form_Resize(m_layout, SW, SH);
    placeControls();
}

// Widgets are placed from m_layout as it stands, without recomputing it. The splitter handlers
// call this after they change m_layout themselves.
void frmMain::placeControls()
{
    const float tpp = twipsPerPixel();
    const QSize inner = m_client->size();
    // Docked controls: the toolbar along the top, the two status bars along
    // the bottom, each a line high.
    const int toolbarHeight = static_cast<int>(420 / tpp);
    // The toolbar is 420 twips high, which is 28 pixels at 15 twips a pixel.
    Toolbar1->setGeometry(0, 0, inner.width(), toolbarHeight);
    // The status bars are 235 twips high, which truncates to 15 pixels at 96 DPI. FilesTotalSpace
    // is the bottom line and FilesTotal sits just above it.
    const int statusHeight = static_cast<int>(235 / tpp);
    FilesTotalSpace->setGeometry(0, inner.height() - statusHeight, inner.width(), statusHeight);
    FilesTotal->setGeometry(0, inner.height() - 2 * statusHeight, inner.width(), statusHeight);

    btnDelSelected->setGeometry(toPixels(m_layout.btnDelSelected, tpp));
    btnDelAll->setGeometry(toPixels(m_layout.btnDelAll, tpp));
    btnSelectAll->setGeometry(toPixels(m_layout.btnSelectAll, tpp));
    btnUnCheckAll->setGeometry(toPixels(m_layout.btnUnCheckAll, tpp));
    FolderTree->setGeometry(toPixels(m_layout.FolderTree, tpp));
    imgSplitter->setGeometry(toPixels(m_layout.imgSplitter, tpp));
    ListView1->setGeometry(toPixels(m_layout.ListView1, tpp));
    HImgSplitter->setGeometry(toPixels(m_layout.HImgSplitter, tpp));
    if (WebBrowser1)
        WebBrowser1->setGeometry(toPixels(m_layout.WebBrowser1, tpp));
    // The progress bar must be placed before Stop, because Stop's position is read from the bar's
    // new geometry.
    ProgressBar1->setGeometry(toPixels(m_layout.ProgressBar1, tpp));
    // Stop sits just left of the progress bar, over the status bars.
    const QRect bar = ProgressBar1->geometry();
    const int stopWidth = btnStop->sizeHint().width();
    // Stop is as wide as its size hint and ends 2 pixels left of the bar. It is as tall as both
    // status bars together.
    btnStop->setGeometry(bar.left() - stopWidth - 2, inner.height() - 2 * statusHeight, stopWidth, 2 * statusHeight);
}

// The bar's twip rectangle is kept in m_barRect, so each mouse move starts from the last shown
// position and the release commits exactly that position. raise keeps the bar drawn above the
// panes it crosses.
void frmMain::placeBar(QLabel *bar, const TwipRect &rect)
{
    m_barRect = rect;
    bar->setGeometry(toPixels(rect, twipsPerPixel()));
    bar->raise();
}

bool frmMain::splitterEvent(QObject *watched, QEvent *event)
{
    // Only imgSplitter and HImgSplitter are passed in. imgSplitter drags picSplit sideways, and
    // the other splitter drags HPicSplit up and down.
    const bool vertical = watched == imgSplitter;
    QLabel *bar = vertical ? picSplit : HPicSplit;
    // Paint, show, enter and the like reach the splitters too: only a mouse
    // event is read as one.
    const auto *mouse = dynamic_cast<const QMouseEvent *>(event);
    if (!mouse)
        return false;
    const float tpp = twipsPerPixel();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton)
            return false;
        // A left press shows the bar where the current layout puts it and starts the drag. A press
        // with any other button is not consumed.
        placeBar(bar, vertical ? verticalBarAtPress(m_layout) : horizontalBarAtPress(m_layout));
        bar->show();
        SplitterMoving = true;
        return true;
    case QEvent::MouseMove: {
        // A move is taken only during a drag begun by a left press on a splitter.
        if (!SplitterMoving)
            return false;
        TwipRect rect = m_barRect;
        if (vertical) {
            const float W = static_cast<float>(frameGeometry().width()) * tpp;
            // The pointer's x position, relative to the splitter and converted to twips, goes to
            // verticalBarLeft together with the frame width, and only the bar's left edge changes.
            rect.left = verticalBarLeft(m_layout, static_cast<float>(mouse->position().x()) * tpp, W);
        } else {
            const float H = static_cast<float>(frameGeometry().height()) * tpp;
            rect.top = horizontalBarTop(m_layout, static_cast<float>(mouse->position().y()) * tpp, H);
            // SplitShift is the bar's distance from the splitter's current top, truncated to whole
            // twips.
            SplitShift = static_cast<int>(rect.top - m_layout.HImgSplitter.top);
        }
        placeBar(bar, rect);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        // Only a left-button release ends a drag. Other releases, or a release with no drag under
        // way, pass on.
        if (!SplitterMoving || mouse->button() != Qt::LeftButton)
            return false;
        if (vertical) {
            verticalSplitterRelease(m_layout, m_barRect.left, static_cast<float>(m_client->width()) * tpp);
        } else {
            // The shift is taken again from the last placed bar, so the committed move matches
            // what the user saw.
            SplitShift = static_cast<int>(m_barRect.top - m_layout.HImgSplitter.top);
            horizontalSplitterRelease(m_layout, SplitShift);
        }
        bar->hide();
        SplitterMoving = false;
        // placeControls is used rather than applyLayout, so Form_Resize does not recompute the
        // layout the release just committed.
        placeControls();
        return true;
    }
    default:
        return false;
    }
}

// A key press moves a splitter as a drag would: ±150 twips is passed in the place of the pointer
// position inside the splitter, and the result is committed at once without showing the bar.
void frmMain::moveSplitter(QObject *splitter, int steps)
{
    // A step is what a short drag would move: 150 twips (10 pixels).
    constexpr float step = 150.0f;
    const float tpp = twipsPerPixel();
    if (splitter == imgSplitter) {
        const float W = static_cast<float>(frameGeometry().width()) * tpp;
        const float left = verticalBarLeft(m_layout, static_cast<float>(steps) * step, W);
        verticalSplitterRelease(m_layout, left, static_cast<float>(m_client->width()) * tpp);
    } else {
        const float H = static_cast<float>(frameGeometry().height()) * tpp;
        const float top = horizontalBarTop(m_layout, static_cast<float>(steps) * step, H);
        horizontalSplitterRelease(m_layout, static_cast<int>(top - m_layout.HImgSplitter.top));
    }
    placeControls();
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    // Arrow keys on a focused splitter are consumed here. Left and Up move back; Right and Down
    // move forth.
    if ((watched == imgSplitter || watched == HImgSplitter) && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool vertical = watched == imgSplitter;
        const int back = vertical ? Qt::Key_Left : Qt::Key_Up;
        const int forth = vertical ? Qt::Key_Right : Qt::Key_Down;
        if (key->key() == back || key->key() == forth) {
            moveSplitter(watched, key->key() == back ? -1 : 1);
            return true;
        }
    }
    // Splitter mouse events are consumed only when splitterEvent reports them as handled.
    if ((watched == imgSplitter || watched == HImgSplitter) && splitterEvent(watched, event))
        return true;
    // m_previewScheduled stops later paints from scheduling the pane again before previewPane has
    // created WebBrowser1.
    if (event->type() == QEvent::Paint && watched == m_client && !WebBrowser1 && !m_previewScheduled) {
        // The window is on screen: its browser starts once this first frame
        // has been painted, so that showing the window is never held up.
        m_previewScheduled = true;
        // A zero-length timer runs previewPane only after control returns to the event loop, so
        // the current paint finishes first.
        QTimer::singleShot(0, this, [this] { previewPane(); });
    }
    // The File column takes whatever width is left, so every resize of the list's viewport fits
    // the columns again.
    if (event->type() == QEvent::Resize && watched == ListView1->viewport())
        fitColumns();
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            if (watched == FolderTree->viewport()) {
                // itemAt returns null when the click misses every group. popUpTreeMenu then shows
                // the menu with Group Rules disabled.
                popUpTreeMenu(FolderTree->itemAt(mouse->position().toPoint()), mouse->globalPosition().toPoint());
                return true;
            }
            if (watched == m_client) {
                mnuFile->popup(mouse->globalPosition().toPoint());
                return true;
            }
        }
    } else if (event->type() == QEvent::ContextMenu && watched == FolderTree
               && static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
        // The menu key or Shift+F10: the pop-up menu for the current group.
        QTreeWidgetItem *node = FolderTree->currentItem();
        // With no current group, the menu opens at the viewport's top-left corner.
        const QRect place = node ? FolderTree->visualItemRect(node) : QRect();
        popUpTreeMenu(node, FolderTree->viewport()->mapToGlobal(node ? place.center() : QPoint(0, 0)));
        return true;
    } else if (event->type() == QEvent::KeyPress && watched == FolderTree) {
        // From the keyboard, Space or Enter on a group does what a click
        // does: mark it and list its files.
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Any modifier other than the keypad flag lets the tree handle the key itself. A plain
            // or keypad Enter counts as a click.
            if (key->modifiers() & ~Qt::KeypadModifier)
                return false;
            // Auto-repeats are still consumed, so holding the key acts only once.
            if (!key->isAutoRepeat())
                FolderTree_NodeClick(FolderTree->currentItem());
            return true;
        default:
            break;
        }
    } else if (event->type() == QEvent::KeyRelease && watched == ListView1) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->isAutoRepeat())
            return false;
        switch (key->key()) {
        case Qt::Key_Delete:
            deleteSelectedFile();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            previewSelectedRow();
            return true;
        default:
            break;
        }
    }
    // Events not consumed above go to the base class.
    return QMainWindow::eventFilter(watched, event);
}

} // namespace sweepora
