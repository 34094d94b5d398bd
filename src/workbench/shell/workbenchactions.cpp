/*
 * Builds the window's commands and menus from one table: each ActionId gets a QAction with
 * caption, object name and shortcut, owned by the window and registered on it as a window-wide
 * shortcut. Menu items that are not actions (the goto items of the document kinds, the options,
 * Internetupdate) are kept in m_menuItems under their object names. Menus are listed as names that
 * entryNamed resolves at build time, actions first and then menu items, so the actions must exist
 * before any menu is built. EditorPopup picks a kind's context menu, and actionForShortcut lets a
 * click on a function-key panel find the action bound to that key.
 */
#include "workbench/shell/workbenchactions.h"

#include "workbench/files/documentkinds.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

namespace {

// One row per action; rows must stand in ActionId order, because createActions takes the row at
// index i for the action with id i.
struct ActionRow
{
    ActionId id;
    // Becomes the action's object name, which is also the name the menus list the action under.
    const char *name;
    // An empty caption gives an action that is only reached by its shortcut, as actMenue on F9.
    const char *caption; // UTF-8
    // Parsed by QKeySequence; an empty string gives no shortcut at all.
    const char *shortcut;
};

// Captions and keys of every action.
const ActionRow ActionTable[] = {
    {ActionId::actHilfe, "actHilfe", "Hilfe", "F1"},
    {ActionId::actOpen, "actOpen", "XML - Datei öffnen", "F2"},
    {ActionId::actSaveAs, "actSaveAs", "XML - Datei speichern unter...", "F3"},
    {ActionId::actFormatXML, "actFormatXML", "Text XML-Formatieren", "F6"},
    {ActionId::actValidate, "actValidate", "Validieren", "F7"},
    {ActionId::actTransform, "actTransform", "XML->XSL Transformation", "F8"},
    {ActionId::actMenue, "actMenue", "", "F9"},
    {ActionId::actBeenden, "actBeenden", "Beenden", "F10"},
    {ActionId::actCtrlLoad, "actCtrlLoad", "", "Ctrl+F2"},
    {ActionId::actCtrlSave, "actCtrlSave", "", "Ctrl+F3"},
    {ActionId::actValidateSchema, "actValidateSchema", "XML gegen XSD-Schema validieren", "Ctrl+F7"},
    {ActionId::actGetDoc, "actGetDoc", "XML - Schema-Dokumentation erstellen", "Ctrl+F8"},
    {ActionId::actXMLtoEWB, "actXMLtoEWB", "Browseransicht", "Alt+F8"},
    {ActionId::actEWBtoHTML, "actEWBtoHTML", "HTML-Ansicht", ""},
    {ActionId::actEWBSave, "actEWBSave", "HTML-Datei speichern unter...", ""},
    {ActionId::actEWBPrint, "actEWBPrint", "Druck", ""},
    {ActionId::actEWBPreview, "actEWBPreview", "Druckvorschau", "Shift+Ctrl+P"},
    {ActionId::actEWBFindText, "actEWBFindText", "", "Shift+Ctrl+F"},
    {ActionId::actSelectAll, "actSelectAll", "Alles markieren", "Ctrl+A"},
    {ActionId::actCopytoClippBoard, "actCopytoClippBoard", "Kopieren", "Ctrl+C"},
    {ActionId::actPaste, "actPaste", "Einfügen", "Ctrl+V"},
    {ActionId::actUndo, "actUndo", "Rückgängig", "Ctrl+Z"},
    {ActionId::actSearch, "actSearch", "Suchen ...", "Ctrl+F"},
    {ActionId::actSearchRepleace, "actSearchRepleace", "Suchen und Ersetzen ...", "Ctrl+H"},
    {ActionId::actGeheZu, "actGeheZu", "Gehe zu", "Ctrl+G"},
    {ActionId::actPrintPreview, "actPrintPreview", "Druckvorschau", "Ctrl+P"},
    {ActionId::actOptGutter, "actOptGutter", "Anzeige Zeilennummer", "Alt+G"},
    {ActionId::actOptSpezialChars, "actOptSpezialChars", "Anzeige Spezialzeichen", "Alt+C"},
    {ActionId::actOptActiveLineColor, "actOptActiveLineColor", "Aktive Zeile farbig darstellen", "Alt+A"},
    {ActionId::actSendMail, "actSendMail", "Mail an den Autor senden ...", ""},
    {ActionId::actXPath, "actXPath", "XPath auswerten ...", "Ctrl+Shift+X"},
    {ActionId::actXPathCopy, "actXPathCopy", "XPath kopieren", ""},
};

// The editing commands shared by the pmXML, pmXSL, pmXSD and pmHTML context menus, in their menu
// order.
const char *const EditorCommands[] = {"actSearch", "actSearchRepleace", "actSelectAll",
                                      "actCopytoClippBoard", "actPaste", "actUndo"};

// Turns the names into a QStringList so they can be joined with the other entry lists by << and +.
QStringList EditorCommandEntries()
{
    QStringList entries;
    for (const char *name : EditorCommands)
        entries << QLatin1String(name);
    return entries;
}

} // namespace

// PopupId::Ewb is never returned here; the browser view's menu is not tied to an editor kind.
PopupId EditorPopup(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Xml:
        return PopupId::Xml;
    case DocumentKind::Xsl:
        return PopupId::Xsl;
    case DocumentKind::Xsd:
        return PopupId::Xsd;
    case DocumentKind::Html:
        return PopupId::Html;
    }
    // Reached only by a value outside the four enumerators; such a value gets the XML menu.
    return PopupId::Xml;
}

// Actions first: both menu builders resolve entry names through entryNamed, which finds nothing
// for actions not yet created.
WorkbenchActions::WorkbenchActions(QWidget *window)
{
    createActions(window);
    createMainMenu(window);
    createPopupMenus(window);
}

void WorkbenchActions::createActions(QWidget *window)
{
    // The static_assert catches a missing or extra row at compile time; the Q_ASSERT below catches
    // a row out of order in debug builds.
    static_assert(std::size(ActionTable) == ActionCount, "every action has its row");
    for (std::size_t i = 0; i < ActionCount; ++i) {
        const ActionRow &row = ActionTable[i];
        Q_ASSERT(std::size_t(row.id) == i);
        // The window owns the action; the caption is read as UTF-8 because captions such as
        // "Einfügen" hold umlauts.
        auto *action = new QAction(QString::fromUtf8(row.caption), window);
        action->setObjectName(QLatin1String(row.name));
        action->setShortcut(QKeySequence(QLatin1String(row.shortcut)));
        // WindowShortcut lets the key fire while any widget of the window has the focus, not only
        // the widget the action sits on.
        action->setShortcutContext(Qt::WindowShortcut);
        // A QAction's shortcut only works once the action is added to a widget; adding it to the
        // window makes it work without any menu.
        window->addAction(action);
        m_actions[i] = action;
    }
    // The three display options are toggles, so their state can be shown in the settings menu and
    // read back.
    for (ActionId id : {ActionId::actOptGutter, ActionId::actOptSpezialChars, ActionId::actOptActiveLineColor})
        action(id)->setCheckable(true);
    action(ActionId::actOptGutter)->setStatusTip(QStringLiteral("Zeilennummern anzeigen"));
    action(ActionId::actOptSpezialChars)->setStatusTip(QStringLiteral("Anzeige der Leer- und Zeilenende- Zeichen"));
    action(ActionId::actOptActiveLineColor)->setStatusTip(QStringLiteral("Aktive Zeile farbig"));
}

// An action or a menu item already created, by the name the menus list it under.
QAction *WorkbenchActions::entryNamed(const QString &name) const
{
    // Actions are searched first, so an action name would win over a menu item of the same name.
    for (QAction *action : m_actions) {
        if (action->objectName() == name)
            return action;
    }
    // QHash::value gives nullptr for an unknown name, which newMenu then skips.
    return m_menuItems.value(name);
}

// A menu from names: an action name, a menu-item name already created, or "-" for a dash.
QMenu *WorkbenchActions::newMenu(QWidget *window, const QString &name, const QStringList &entries)
{
    auto *menu = new QMenu(window);
    menu->setObjectName(name);
    // A name that matches neither an action nor a menu item is left out of the menu without
    // notice.
    for (const QString &entry : entries) {
        if (entry == QLatin1String("-"))
            menu->addSeparator();
        else if (QAction *action = entryNamed(entry))
            menu->addAction(action);
    }
    return menu;
}

void WorkbenchActions::createMainMenu(QWidget *window)
{
    // Creates a menu item owned by the window and keeps it under its name; a second item with the
    // same name replaces the first in m_menuItems. It returns the item so a caller can chain
    // setCheckable.
    auto addItem = [&](const QString &name, const QString &caption, const QString &hint = {}) {
        auto *item = new QAction(caption, window);
        item->setObjectName(name);
        item->setStatusTip(hint);
        m_menuItems.insert(name, item);
        return item;
    };
    // One checkable goto item per document kind, with name, caption and key taken from the kind's
    // info.
    for (DocumentKind kind : AllDocumentKinds) {
        const DocumentKindInfo &info = KindInfo(kind);
        QAction *item = addItem(QLatin1String(info.gotoItemName), info.gotoItemCaption);
        item->setCheckable(true);
        // The menu shows the key; the window-wide key is the tab caption's own mnemonic
        // ("&1 XML"), which the window routes to this item. Both on one key would cancel out.
        item->setShortcut(QKeySequence(info.gotoItemShortcut));
        item->setShortcutContext(Qt::WidgetShortcut);
    }
    // The XML goto item starts checked; "RegisterXML" has to be one of the gotoItemName values
    // created in the loop above.
    m_menuItems.value(QStringLiteral("RegisterXML"))->setChecked(true);
    // mInternetUpdate and mOptMenue are plain items; mOptUpdate and mOptSicherheit are checkable
    // and carry a status tip.
    addItem(QStringLiteral("mInternetUpdate"), QStringLiteral("Internetupdate"));
    addItem(QStringLiteral("mOptMenue"), QStringLiteral("Menü nach rechts"));
    addItem(QStringLiteral("mOptUpdate"), QStringLiteral("Automatisch im Internet nach Updates suchen"),
            QStringLiteral("Nach Programmstart wird im Internet nach aktuellen Programmupdates gesucht."))
        ->setCheckable(true);
    addItem(QStringLiteral("mOptSicherheit"), QStringLiteral("Sicherheitsabfrage vor dem Beenden"),
            QStringLiteral("Es wird abgefragt ob geänderte Daten abgespeichert werden sollen bzw. ob das "
                           "Programm beendet werden soll."))
        ->setCheckable(true);

    QMenu *gotoMenu = newMenu(window, QStringLiteral("mGeheZu"),
                              {QStringLiteral("RegisterXML"), QStringLiteral("RegisterXSL"),
                               QStringLiteral("RegisterXSD"), QStringLiteral("RegisterHTML")});
    gotoMenu->setTitle(QStringLiteral("Gehe zu ..."));
    // The settings menu mixes menu items with the three checkable display actions, and is kept for
    // settingsMenu().
    QMenu *settingsMenu = newMenu(window, QStringLiteral("mEinstellungen"),
                                  {QStringLiteral("mOptMenue"), QStringLiteral("actOptGutter"),
                                   QStringLiteral("actOptSpezialChars"), QStringLiteral("actOptActiveLineColor"),
                                   QStringLiteral("mOptUpdate"), QStringLiteral("mOptSicherheit")});
    settingsMenu->setTitle(QStringLiteral("Einstellungen"));
    m_settingsMenu = settingsMenu;

    // pmHaupt is not built by newMenu because it nests the two submenus among its entries.
    m_pmHaupt = new QMenu(window);
    m_pmHaupt->setObjectName(QStringLiteral("pmHaupt"));
    m_pmHaupt->addMenu(gotoMenu);
    m_pmHaupt->addSeparator();
    // "-" gives a separator; every other name is resolved through entryNamed, so mInternetUpdate
    // comes from m_menuItems.
    for (const char *name : {"actOpen", "actSaveAs", "-", "actFormatXML", "actValidate", "actTransform",
                             "actValidateSchema", "actGetDoc", "actXPath", "-", "mInternetUpdate", "actSendMail", "-"}) {
        const QString entry = QLatin1String(name);
        if (entry == QLatin1String("-"))
            m_pmHaupt->addSeparator();
        else
            m_pmHaupt->addAction(entryNamed(entry));
    }
    m_pmHaupt->addMenu(settingsMenu);
    m_pmHaupt->addSeparator();
    m_pmHaupt->addAction(action(ActionId::actBeenden));
}

void WorkbenchActions::createPopupMenus(QWidget *window)
{
    // Each group list ends with "-", so joining groups puts a separator between them.
    const QStringList fileEntries{QStringLiteral("actOpen"), QStringLiteral("actSaveAs"), QStringLiteral("-")};
    const QStringList format{QStringLiteral("actFormatXML"), QStringLiteral("-")};
    const QStringList editing = EditorCommandEntries() << QStringLiteral("-");
    const QString browserView = QStringLiteral("actXMLtoEWB");
    const QString preview = QStringLiteral("actPrintPreview");
    const QString validate = QStringLiteral("actValidate");
    const QString validateSchema = QStringLiteral("actValidateSchema");
    const QStringList xpath{QStringLiteral("actXPath"), QStringLiteral("actXPathCopy"), QStringLiteral("-")};

    const auto addPopup = [&](PopupId id, const char *name, const QStringList &entries) {
        // The menu is stored at its PopupId's index, which is what popupMenu reads.
        m_popups[std::size_t(id)] = newMenu(window, QLatin1String(name), entries);
    };
    // pmXML, joined: actOpen, actSaveAs, -, actFormatXML, -, actValidate, actValidateSchema, -,
    // actXPath, actXPathCopy, -, the six editor commands, -, actXMLtoEWB, actPrintPreview.
    addPopup(PopupId::Xml, "pmXML",
             fileEntries + format + QStringList{validate, validateSchema, QStringLiteral("-")} + xpath + editing
                 + QStringList{browserView, preview});
    // The same as pmXML without schema validation.
    addPopup(PopupId::Xsl, "pmXSL",
             fileEntries + format + QStringList{validate, QStringLiteral("-")} + xpath + editing
                 + QStringList{browserView, preview});
    // Adds actGetDoc after the two validations and has no browser view.
    addPopup(PopupId::Xsd, "pmXSD",
             fileEntries + format
                 + QStringList{validate, validateSchema, QStringLiteral("actGetDoc"), QStringLiteral("-")} + xpath + editing
                 + QStringList{preview});
    // HTML has no format, validation or XPath entries.
    addPopup(PopupId::Html, "pmHTML", fileEntries + editing + QStringList{browserView, preview});
    // The browser view's menu holds only its own four commands.
    addPopup(PopupId::Ewb, "pmEWB",
             {QStringLiteral("actEWBtoHTML"), QStringLiteral("actEWBSave"), QStringLiteral("actEWBPreview"),
              QStringLiteral("actEWBPrint")});
}

QAction *WorkbenchActions::menuItem(const QString &name) const
{
    return m_menuItems.value(name);
}

// The int is made into a one-key sequence and compared with each shortcut, so Qt::Key_F8 matches
// actTransform ("F8") but not actGetDoc ("Ctrl+F8"). Actions without a shortcut are skipped; the
// first match in ActionId order wins, and nullptr means no action has that key.
QAction *WorkbenchActions::actionForShortcut(int keyCombination) const
{
    const QKeySequence wanted(keyCombination);
    for (QAction *action : m_actions) {
        if (!action->shortcut().isEmpty() && action->shortcut() == wanted)
            return action;
    }
    return nullptr;
}
