#include "workbench/browserview/browsertab.h"

#include "browser/browsercommands.h"
#include "browser/zerkwebbrowser.h"
#include "dialogs/messagesink.h"
#include "workbench/shell/documenttabs.h"
#include "workbench/shell/formlayout.h"
#include "workbench/shell/workbenchactions.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QTabWidget>

BrowserTab::BrowserTab(BrowserTabContext context)
    : QObject(context.window)
    , m_context(context)
{
    WorkbenchActions &actions = m_context.actions;
    m_commands = new BrowserCommands({m_context.window, [this] { return browser(); },
                                      actions.action(ActionId::actEWBPreview),
                                      actions.action(ActionId::actEWBFindText),
                                      actions.action(ActionId::actEWBPrint),
                                      m_context.controls.btn_eWBPreview, m_context.controls.btn_eWBFindText,
                                      [this](const QString &text, int kind) {
                                          m_context.messages.ShowStatusMessage(text, kind);
                                      }});
    m_commands->setParent(this);
    showPlaceholder();
}

TZerkWebBrowser *BrowserTab::browser() const
{
    return m_context.controls.eWB;
}

void BrowserTab::showPlaceholder()
{
    QWidget *tab = m_context.controls.tabEWB;
    QMenu *menu = m_context.actions.popupMenu(PopupId::Ewb);
    if (BrowserEngineCanStart()) {
        m_placeholder = new QWidget(tab);
        m_placeholder->setAutoFillBackground(true);
        m_placeholder->setPalette(QPalette(Qt::white));
    } else {
        auto *note = new QLabel(BrowserEngineRefusalText(), tab);
        note->setAlignment(Qt::AlignCenter);
        note->setWordWrap(true);
        note->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_placeholder = note;
    }
    m_placeholder->setObjectName(QStringLiteral("eWBPlaceholder"));
    // A click takes the focus off the editors and brings the browser tab to the front, as a
    // click into the page does.
    m_placeholder->setFocusPolicy(Qt::ClickFocus);
    m_placeholder->installEventFilter(this);
    m_placeholder->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_placeholder, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &position) { menu->popup(m_placeholder->mapToGlobal(position)); });
    tab->layout()->addWidget(m_placeholder);
}

TZerkWebBrowser *BrowserTab::ensureBrowser()
{
    FormControls &c = m_context.controls;
    if (c.eWB)
        return c.eWB;
    if (!BrowserEngineCanStart())
        return nullptr;
    c.eWB = new TZerkWebBrowser(c.tabEWB);
    c.eWB->setPopupMenu(m_context.actions.popupMenu(PopupId::Ewb));
    coverView();
    connect(c.eWB, &TZerkWebBrowser::firstPageDrawn, this, &BrowserTab::removePlaceholder);
    connect(c.eWB, &TZerkWebBrowser::pagePressed, this, &BrowserTab::bringToFront);
    return c.eWB;
}

void BrowserTab::coverView()
{
    QWidget *tab = m_context.controls.tabEWB;
    tab->layout()->replaceWidget(m_placeholder, m_context.controls.eWB);
    m_placeholder->setGeometry(tab->rect());
    m_placeholder->raise();
    // Out of the layout, the placeholder follows the tab's size itself.
    tab->installEventFilter(this);
}

void BrowserTab::removePlaceholder()
{
    m_context.controls.tabEWB->removeEventFilter(this);
    delete m_placeholder;
    m_placeholder = nullptr;
}

void BrowserTab::bringToFront()
{
    QTabWidget *lower = m_context.controls.PCBottom;
    m_context.tabs.setActiveTab(lower, 0);
    m_context.tabs.PCChange(lower);
}

bool BrowserTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_placeholder && event->type() == QEvent::MouseButtonPress)
        bringToFront();
    if (m_placeholder && watched == m_context.controls.tabEWB && event->type() == QEvent::Resize)
        m_placeholder->setGeometry(m_context.controls.tabEWB->rect());
    return QObject::eventFilter(watched, event);
}
