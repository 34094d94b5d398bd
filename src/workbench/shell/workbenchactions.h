#pragma once

#include "workbench/files/documentkinds.h"

#include <QHash>
#include <QString>

#include <array>
#include <cstddef>

class QAction;
class QMenu;
class QWidget;

// Every action of the window; an action's object name is its identifier's name.
enum class ActionId
{
    actHilfe,
    actOpen,
    actSaveAs,
    actFormatXML,
    actValidate,
    actTransform,
    actMenue,
    actBeenden,
    actCtrlLoad,
    actCtrlSave,
    actValidateSchema,
    actGetDoc,
    actXMLtoEWB,
    actEWBtoHTML,
    actEWBSave,
    actEWBPrint,
    actEWBPreview,
    actEWBFindText,
    actSelectAll,
    actCopytoClippBoard,
    actPaste,
    actUndo,
    actSearch,
    actSearchRepleace,
    actGeheZu,
    actPrintPreview,
    actOptGutter,
    actOptSpezialChars,
    actOptActiveLineColor,
    actSendMail,
    actXPath,
    actXPathCopy,
};
inline constexpr std::size_t ActionCount = std::size_t(ActionId::actXPathCopy) + 1;

// The context menus: one per editor kind (pmXML, pmXSL, pmXSD, pmHTML) and the browser view's
// (pmEWB); those names are the menus' object names.
enum class PopupId { Xml, Xsl, Xsd, Html, Ewb };
inline constexpr std::size_t PopupCount = std::size_t(PopupId::Ewb) + 1;

// The context menu of a kind's editor.
PopupId EditorPopup(DocumentKind kind);

// The window's action list and its menus. Every command is an action with its caption and
// shortcut; the menus, the function-key bar and the buttons only trigger actions.
class WorkbenchActions
{
public:
    // Creates every action as a window-wide shortcut of `window`, and the menus.
    explicit WorkbenchActions(QWidget *window);

    QAction *action(ActionId id) const { return m_actions[std::size_t(id)]; }
    const std::array<QAction *, ActionCount> &actions() const { return m_actions; }

    // Menu items that are not actions: RegisterXML ..., mOptMenue, mOptUpdate, ...
    QAction *menuItem(const QString &name) const;

    QMenu *mainMenu() const { return m_pmHaupt; }
    QMenu *settingsMenu() const { return m_settingsMenu; } // mEinstellungen
    QMenu *popupMenu(PopupId id) const { return m_popups[std::size_t(id)]; }

    // The action whose shortcut is exactly this key combination, if any.
    QAction *actionForShortcut(int keyCombination) const;

private:
    void createActions(QWidget *window);
    void createMainMenu(QWidget *window);
    void createPopupMenus(QWidget *window);
    QMenu *newMenu(QWidget *window, const QString &name, const QStringList &entries);
    QAction *entryNamed(const QString &name) const;

    std::array<QAction *, ActionCount> m_actions{};
    QHash<QString, QAction *> m_menuItems;
    std::array<QMenu *, PopupCount> m_popups{};
    QMenu *m_pmHaupt = nullptr;
    QMenu *m_settingsMenu = nullptr;
};
