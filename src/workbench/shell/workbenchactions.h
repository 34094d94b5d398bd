#pragma once

#include <QHash>
#include <QString>

class QAction;
class QMenu;
class QWidget;

// The window's action list and its menus. Every command is an action with its caption and
// shortcut; the menus, the function-key bar and the buttons only trigger actions.
class WorkbenchActions
{
public:
    // Creates every action as a window-wide shortcut of `window`, and the menus.
    explicit WorkbenchActions(QWidget *window);

    // The action of that name (actOpen, actValidate, ...); null for an unknown name.
    QAction *action(const QString &name) const;

    // Menu items that are not actions: RegisterXML ..., mOptMenue, mOptUpdate, ...
    QAction *menuItem(const QString &name) const;

    QMenu *mainMenu() const { return m_pmHaupt; }
    QMenu *popupMenu(const QString &name) const; // pmXML, pmXSL, pmXSD, pmHTML, pmEWB

    // The action whose shortcut is exactly this key combination, if any.
    QAction *actionForShortcut(int keyCombination) const;

private:
    void createActions(QWidget *window);
    void createMainMenu(QWidget *window);
    void createPopupMenus(QWidget *window);
    QMenu *newMenu(QWidget *window, const QString &name, const QStringList &entries);

    QHash<QString, QAction *> m_actions;
    QHash<QString, QAction *> m_menuItems;
    QHash<QString, QMenu *> m_popups;
    QMenu *m_pmHaupt = nullptr;
};
