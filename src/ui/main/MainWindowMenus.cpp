// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar, the pop-up menus and the toolbar.

#include "ui/main/MainWindow.h"

#include "ui/common/Icons.h"
#include "ui/groups/frmPathAddPopUp.h"
#include "ui/groups/frmPathMain.h"
#include "ui/groups/frmRules.h"
#include "ui/lock/frmSecret.h"
#include "ui/about/Links.h"
#include "ui/about/frmAbout.h"
#include "ui/tray/ShutDownMenu.h"
#include "ui/space/frmFreeSpace.h"
#include "ui/monitor/frmMonitor.h"
#include "ui/monitor/frmRegistry.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace sweepora {
namespace {

// Each menu item and menu gets an object name as well as a caption, so it can be found by name.
QAction *addItem(QMenu *menu, const char *name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

QMenu *addMenu(QMenuBar *bar, const char *name, const QString &caption)
{
    QMenu *menu = bar->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

} // namespace

// This must run before createToolbar, which reads mnuView, mnuShutDown and the other actions
// created here.
void frmMain::createMenus()
{
    QMenuBar *bar = menuBar();

    mnuFile = addMenu(bar, "mnuFile", QStringLiteral("&File"));
    mnuMonitor = addItem(mnuFile, "mnuMonitor", QStringLiteral("M&onitor"));
    mnuTaskBar = addItem(mnuFile, "mnuTaskBar", QStringLiteral("&Minimize To TaskBar"));
    mnuFolders = addItem(mnuFile, "mnuFolders", QStringLiteral("&Set Groups"));
    mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuFileLine"));
    mnuFileExit = addItem(mnuFile, "mnuFileExit", QStringLiteral("&Exit"));

    mnuOptions = addMenu(bar, "mnuOptions", QStringLiteral("&Options"));
    mnuView = addItem(mnuOptions, "mnuView", QStringLiteral("&View Files"));
    mnuView->setCheckable(true);
    // View Files starts checked. The toolbar's View button copies this state when it is created.
    mnuView->setChecked(true);
    mnuDriveSpace = addItem(mnuOptions, "mnuDriveSpace", QStringLiteral("&Drive Space"));
    mnuDelRpt = addItem(mnuOptions, "mnuDelRpt", QStringLiteral("Deleted &Files Report"));
    mnuLockFiles = addItem(mnuOptions, "mnuLockFiles", QStringLiteral("&Lock Files"));
    mnuOptions->addSeparator()->setObjectName(QStringLiteral("sep1"));
    // ShutDown is a submenu. addShutDownItems fills it, and the toolbar button reaches it through
    // its menu action.
    mnuShutDown = mnuOptions->addMenu(QStringLiteral("Sh&utDown"));
    mnuShutDown->setObjectName(QStringLiteral("mnuShutDown"));
    addShutDownItems(mnuShutDown);

    mnuHelp = addMenu(bar, "mnuHelp", QStringLiteral("&Help"));
    mnuWeb = addItem(mnuHelp, "mnuWeb", QStringLiteral("&Web Support"));
    mnuAbout = addItem(mnuHelp, "mnuAbout", QStringLiteral("&About Sweepora"));

    // The tree's pop-up menu, never shown in the menu bar.
    mnuDirectoryProp = new QMenu(QStringLiteral("&Directory Properties"), this);
    mnuDirectoryProp->setObjectName(QStringLiteral("mnuDirectoryProp"));
    mnuAddFolder = addItem(mnuDirectoryProp, "mnuAddFolder", QStringLiteral("&Add New Group"));
    mnuEditFolders = addItem(mnuDirectoryProp, "mnuEditFolders", QStringLiteral("&Edit Groups"));
    mnuGroupRules = addItem(mnuDirectoryProp, "mnuGroupRules", QStringLiteral("Group &Rules"));

    // Set Groups and Edit Groups open the same group list. mnuView gets no triggered handler here,
    // and the toolbar follows its toggled signal.
    connect(mnuTaskBar, &QAction::triggered, this, &frmMain::mnuTaskBar_Click);
    connect(mnuFileExit, &QAction::triggered, this, &frmMain::mnuFileExit_Click);
    connect(mnuDelRpt, &QAction::triggered, this, &frmMain::mnuDelRpt_Click);
    connect(mnuFolders, &QAction::triggered, this, &frmMain::openGroupList);
    connect(mnuEditFolders, &QAction::triggered, this, &frmMain::openGroupList);
    connect(mnuAddFolder, &QAction::triggered, this, &frmMain::openAddGroup);
    connect(mnuGroupRules, &QAction::triggered, this, &frmMain::openGroupRules);
    connect(mnuMonitor, &QAction::triggered, this, &frmMain::openMonitor);
    connect(mnuDriveSpace, &QAction::triggered, this, &frmMain::openDriveSpace);
    connect(mnuLockFiles, &QAction::triggered, this, [this] { openLockWindow(this); });
    connect(mnuWeb, &QAction::triggered, this, [] { openLink(productWebPage()); });
    connect(mnuAbout, &QAction::triggered, this, [this] { frmAbout::open(this); });
}

void frmMain::createToolbar()
{
    // The toolbar is a child of m_client, so placeControls gives it its geometry; it is not docked
    // by the main window.
    Toolbar1 = new QToolBar(m_client);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setAccessibleName(QStringLiteral("Toolbar"));
    Toolbar1->setIconSize(QSize(22, 22));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);

    struct Button
    {
        const char *key;
        const char *tip;
        // A null key marks a separator; the other two fields are not read for it.
        QAction *sameAs; // the menu command whose state the button shares
    };
    const Button buttons[] = {
        {"Monitor", "Monitoring Options", mnuMonitor},
        {"Minimize", "Minimize to Taskbar", mnuTaskBar},
        {"Groups", "Set Groups", mnuFolders},
        {nullptr, nullptr, nullptr},
        {"View", "View Files In Group", mnuView},
        {"Space", "Display Drive Space", mnuDriveSpace},
        {"Report", "Deleted Files Report", mnuDelRpt},
        {"Lock", "Lock Files", mnuLockFiles},
        {"Shutdown", "Shutdown the Computer", mnuShutDown->menuAction()},
        {nullptr, nullptr, nullptr},
        {"Help", "Help", mnuAbout},
    };
    for (const Button &button : buttons) {
        if (!button.key) {
            Toolbar1->addSeparator();
            continue;
        }
        const QString key = QLatin1String(button.key);
        // The icon is looked up by the lower-cased key, so "Space" becomes "space".
        QAction *action = Toolbar1->addAction(toolbarIcon(key.toLower()), QLatin1String(button.tip));
        action->setObjectName(QStringLiteral("Toolbar1_") + key);
        action->setData(key);
        action->setToolTip(QLatin1String(button.tip));
        // widgetForAction can return null. In that case only the action gets the name.
        if (QWidget *widget = Toolbar1->widgetForAction(action)) {
            widget->setObjectName(QStringLiteral("Toolbar1_") + key + QStringLiteral("_button"));
            widget->setAccessibleName(QLatin1String(button.tip));
        }
        if (key == QLatin1String("View")) {
            // One check mark for the menu item and the button.
            action->setCheckable(true);
            action->setChecked(mnuView->isChecked());
            // When the button is clicked it toggles itself, and Toolbar1_ButtonClick flips
            // mnuView. mnuView's toggled signal then sets the button to the same value, so the two
            // check marks stay equal.
            connect(mnuView, &QAction::toggled, action, &QAction::setChecked);
            connect(action, &QAction::triggered, this, [this] { Toolbar1_ButtonClick(QStringLiteral("View")); });
        } else {
            // Every other button starts with its menu command's enabled state. It then follows
            // every change signal of that command.
            action->setEnabled(button.sameAs->isEnabled());
            connect(button.sameAs, &QAction::changed, action,
                    [action, source = button.sameAs] { action->setEnabled(source->isEnabled()); });
            connect(action, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
        }
    }
}

void frmMain::Toolbar1_ButtonClick(const QString &key)
{
    // Most keys trigger the matching menu command. Minimize and Report call their handlers
    // directly, and Shutdown asks through confirmShutDown instead of opening the submenu.
    if (key == QLatin1String("Monitor"))
        mnuMonitor->trigger();
    else if (key == QLatin1String("Minimize"))
        mnuTaskBar_Click();
    else if (key == QLatin1String("Groups"))
        mnuFolders->trigger();
    else if (key == QLatin1String("View"))
        mnuView->setChecked(!mnuView->isChecked());
    else if (key == QLatin1String("Space"))
        mnuDriveSpace->trigger();
    else if (key == QLatin1String("Report"))
        mnuDelRpt_Click();
    else if (key == QLatin1String("Lock"))
        mnuLockFiles->trigger();
    else if (key == QLatin1String("Shutdown"))
        confirmShutDown(this);
    else if (key == QLatin1String("Help"))
        mnuAbout->trigger();
    // Any other key does nothing.
}

void frmMain::openGroupList()
{
    frmPathMain dialog(this);
    // The tree is refilled each time the modal dialog reports a change, while the dialog is still
    // open.
    connect(&dialog, &frmPathMain::groupTreeChanged, this, &frmMain::FillGroupTree);
    dialog.exec();
}

void frmMain::openAddGroup()
{
    frmPathAddPopUp dialog(this);
    connect(&dialog, &frmPathAddPopUp::groupTreeChanged, this, &frmMain::FillGroupTree);
    dialog.exec();
}

void frmMain::popUpTreeMenu(QTreeWidgetItem *node, const QPoint &globalPos)
{
    // The clicked group's key is stored on the Group Rules item for openGroupRules to read. Over
    // empty space the key is cleared and the item disabled.
    mnuGroupRules->setData(node ? node->data(0, Qt::UserRole) : QVariant());
    mnuGroupRules->setEnabled(node != nullptr);
    mnuDirectoryProp->popup(globalPos);
}

void frmMain::openGroupRules()
{
    const QString key = mnuGroupRules->data().toString();
    // The stored key is looked up in the tree again. If no group has it any more, no rules window
    // opens.
    for (int i = 0; i < FolderTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = FolderTree->topLevelItem(i);
        if (node->data(0, Qt::UserRole).toString() == key) {
            // The rules window gets the key and the node's display text.
            frmRules::editStored(this, key, node->text(0));
            return;
        }
    }
}

void frmMain::openMonitor()
{
    frmMonitor monitor(this);
    // The monitor runs modally until it is closed.
    monitor.exec();
}

void frmMain::openDriveSpace()
{
    // Not modal: it stays open beside the main window and deletes itself.
    (new frmFreeSpace(this))->show();
}

// Like Drive Space, the registry window is shown without blocking the main window.
void frmMain::Registry_Click()
{
    (new frmRegistry(this))->show();
}

void frmMain::mnuTaskBar_Click()
{
    // Other state flags are kept. The resulting state change reaches changeEvent, which moves the
    // window to the notification area.
    setWindowState(windowState() | Qt::WindowMinimized);
}

void frmMain::mnuFileExit_Click()
{
    // Ends the program at once, without the closing steps.
    QApplication::exit(0);
}

} // namespace sweepora
