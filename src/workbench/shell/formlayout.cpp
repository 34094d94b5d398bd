/*
 * Builds the main window's widget tree and returns the created widgets in a FormControls. From top
 * to bottom the window holds a header strip and a main panel. The panel contains a vertical
 * splitter with the upper pages (XML, XSL, XSD) and the lower pages (browser, HTML), the floating
 * buttons, then the status bar and the function-key bar. Each document tab comes from
 * BuildDocumentTab, which stores its tab and editor by kind index and adds the tree strip through
 * TreePaneLayout for kinds that have a tree pane. c.PanHaupt must exist before BuildPages and
 * BuildFloatingButtons, since both parent widgets to it.
 */
#include "workbench/shell/formlayout.h"

#include "browser/zerkwebbrowser.h"
#include "dialogs/gradientpanel.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/status/functionkeybar.h"
#include "workbench/status/statusbarpanels.h"
#include "workbench/status/statusmessagestrip.h"
#include "workbench/tree/treepanelayout.h"
#include "workbench/tree/xmltreeview.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Besides fixing the header's height, HeaderHeight sets the folded height of the upper pages in
// BuildPages.
constexpr int HeaderHeight = 25;
// Width of the tree strip, handed to TreePaneLayout.
constexpr int TreePanelWidth = 17;
constexpr int TreeButtonWidth = 15;
// Minimum height of the lower pages inside the splitter.
constexpr int SplitterMinimum = 100;

QToolButton *NewToolButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    // NoFocus means a click on the button leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    return button;
}

QWidget *BuildHeader(QWidget *window, FormControls &c)
{
    auto *header = new GradientPanel(window);
    header->setObjectName(QStringLiteral("PanTop"));
    header->setFixedHeight(HeaderHeight);
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(4, 0, 4, 0);
    // The button comes first and the stretch after it, which keeps it at the row's start.
    // HeaderMenu::ApplyMenuSide later flips the row's direction.
    c.btn_menue = NewToolButton(header, QStringLiteral("btn_menue"), QStringLiteral("Menü"));
    c.btn_menue->setStatusTip(QStringLiteral("Menü anzeigen"));
    layout->addWidget(c.btn_menue);
    layout->addStretch(1);
    c.PanTop = header;
    // The strip is parented to the header but not added to its row layout.
    c.pan_info = new StatusMessageStrip(header);
    return header;
}

// A tree pane: the button at its left edge and the tree filling the rest.
QWidget *BuildTreePane(FormControls &c, DocumentKind kind, QWidget *tab)
{
    const DocumentKindInfo &info = KindInfo(kind);
    auto *panel = new QWidget(tab);
    panel->setObjectName(QLatin1String(info.treePanelName));
    panel->setStatusTip(QStringLiteral("Baumansicht"));
    auto *panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    auto *button = new QPushButton(QStringLiteral("<"), panel);
    button->setObjectName(QLatin1String(info.treeButtonName));
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedWidth(TreeButtonWidth);
    // A fixed width with an expanding height lets the "<" button run the full height of the pane.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    panelLayout->addWidget(button);
    auto *tree = new XmlTreeView(panel);
    tree->setObjectName(QLatin1String(info.treeViewName));
    // Only the XML tree lets a node be dragged out (as a copy); no tree takes a drop.
    if (kind == DocumentKind::Xml)
        tree->setDragDropMode(QAbstractItemView::DragOnly);
    panelLayout->addWidget(tree, 1);
    // The panel, button and tree are stored by kind index, in line with the comments on the three
    // arrays in FormControls.
    c.treePanels[size_t(kind)] = panel;
    c.treeButtons[size_t(kind)] = button;
    c.treeViews[size_t(kind)] = tree;
    return panel;
}

// A document tab: the editor, and at its right edge the narrow tree-pane strip.
QWidget *BuildDocumentTab(FormControls &c, DocumentKind kind)
{
    const DocumentKindInfo &info = KindInfo(kind);
    // The tab is created without a parent; addTab in BuildPages reparents it to the page control.
    auto *tab = new QWidget;
    tab->setObjectName(QLatin1String(info.tabName));
    // Only kinds with htmlHighlighter set get HTML colouring; all others get XML.
    auto *editor = new DocumentEditor(info.htmlHighlighter ? EditorHighlighter::Html : EditorHighlighter::Xml, tab);
    editor->setObjectName(QLatin1String(info.editorName));
    editor->setStatusTip(info.editorHint);
    c.editors[size_t(kind)] = editor;
    c.tabs[size_t(kind)] = tab;
    if (HasTreePane(kind)) {
        // The tab's layout is handled by TreePaneLayout: the editor, plus a tree strip
        // TreePanelWidth wide.
        new TreePaneLayout(tab, editor, BuildTreePane(c, kind, tab), TreePanelWidth);
    } else {
        auto *layout = new QHBoxLayout(tab);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(editor, 1);
    }
    return tab;
}

QTabWidget *NewPageControl(QWidget *parent, const QString &name)
{
    auto *pages = new QTabWidget(parent);
    pages->setObjectName(name);
    // Document mode, no scroll buttons, and tabs that keep their natural width rather than filling
    // the bar.
    pages->setDocumentMode(true);
    pages->setUsesScrollButtons(false);
    pages->tabBar()->setExpanding(false);
    return pages;
}

void BuildPages(FormControls &c)
{
    c.Splitter = new QSplitter(Qt::Vertical, c.PanHaupt);
    c.Splitter->setObjectName(QStringLiteral("Splitter"));
    // Neither page control can be collapsed to zero by the splitter. The minimum heights below set
    // the limits: 27 for the upper pages (25 + 2), 100 for the lower.
    c.Splitter->setChildrenCollapsible(false);
    c.PCTop = NewPageControl(c.Splitter, QStringLiteral("PCTop"));
    // The addTab order gives XML, XSL and XSD the indexes 0, 1 and 2. PCChange compares these with
    // KindInfo's tabIndex.
    for (DocumentKind kind : {DocumentKind::Xml, DocumentKind::Xsl, DocumentKind::Xsd})
        c.PCTop->addTab(BuildDocumentTab(c, kind), KindInfo(kind).tabCaption);
    // Folded, the upper pages show only their tab row.
    c.PCTop->setMinimumHeight(HeaderHeight + 2);
    c.PCBottom = NewPageControl(c.Splitter, QStringLiteral("PCBottom"));
    c.PCBottom->setMinimumHeight(SplitterMinimum);
    c.tabEWB = new QWidget;
    c.tabEWB->setObjectName(QStringLiteral("tabEWB"));
    auto *browserLayout = new QVBoxLayout(c.tabEWB);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    // The browser page goes first, at index 0, ahead of HTML at index 1; no document kind points
    // to it.
    c.PCBottom->addTab(c.tabEWB, QStringLiteral("&4 Ansicht Browser "));
    c.PCBottom->addTab(BuildDocumentTab(c, DocumentKind::Html), KindInfo(DocumentKind::Html).tabCaption);
    c.Splitter->addWidget(c.PCTop);
    c.Splitter->addWidget(c.PCBottom);
}

// The small buttons float over the page controls; RefreshLayout places them.
void BuildFloatingButtons(FormControls &c)
{
    // Pan_Schalter is a child of PanHaupt but sits in no layout, so it floats over the pages.
    c.Pan_Schalter = new QWidget(c.PanHaupt);
    c.Pan_Schalter->setObjectName(QStringLiteral("Pan_Schalter"));
    auto *row = new QHBoxLayout(c.Pan_Schalter);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    c.btn_spezialchars = NewToolButton(c.Pan_Schalter, QStringLiteral("btn_spezialchars"), QString());
    c.btn_LineColor = NewToolButton(c.Pan_Schalter, QStringLiteral("btn_LineColor"), QString());
    c.btn_Gutter = NewToolButton(c.Pan_Schalter, QStringLiteral("btn_Gutter"), QString());
    c.btn_searchtext = NewToolButton(c.Pan_Schalter, QStringLiteral("btn_searchtext"), QStringLiteral("?"));
    c.btn_preview = NewToolButton(c.Pan_Schalter, QStringLiteral("btn_preview"), QStringLiteral("V"));
    c.btn_PrinterSetup = NewToolButton(c.Pan_Schalter, QStringLiteral("btn_PrinterSetup"), QStringLiteral("D"));
    for (QToolButton *button : {c.btn_spezialchars, c.btn_LineColor, c.btn_Gutter, c.btn_searchtext,
                                c.btn_preview, c.btn_PrinterSetup}) {
        button->setFixedSize(22, 22);
        row->addWidget(button);
    }
    // adjustSize fits the row to its six 22-pixel buttons with 1-pixel spacing, about 137 pixels
    // wide.
    c.Pan_Schalter->adjustSize();
    // These three are direct children of PanHaupt, 20 by 18 each; the find and preview buttons
    // start hidden.
    c.btn_tabbottom = NewToolButton(c.PanHaupt, QStringLiteral("btn_tabbottom"), QStringLiteral("|"));
    c.btn_eWBFindText = NewToolButton(c.PanHaupt, QStringLiteral("btn_eWBFindText"), QStringLiteral("?"));
    c.btn_eWBPreview = NewToolButton(c.PanHaupt, QStringLiteral("btn_eWBPreview"), QStringLiteral("V"));
    for (QToolButton *button : {c.btn_tabbottom, c.btn_eWBFindText, c.btn_eWBPreview})
        button->setFixedSize(20, 18);
    c.btn_eWBFindText->hide();
    c.btn_eWBPreview->hide();
}

} // namespace

FormControls BuildFormControls(QWidget *window)
{
    FormControls c;
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildHeader(window, c));
    // PanHaupt is created before BuildPages, because the splitter is parented to it.
    c.PanHaupt = new QWidget(window);
    c.PanHaupt->setObjectName(QStringLiteral("PanHaupt"));
    auto *mainLayout = new QVBoxLayout(c.PanHaupt);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    BuildPages(c);
    mainLayout->addWidget(c.Splitter);
    BuildFloatingButtons(c);
    // Stretch 1 gives all spare height to the main panel; the header, status bar and function-key
    // bar keep their own heights.
    layout->addWidget(c.PanHaupt, 1);
    c.StatusBar = new StatusBarPanels(window);
    layout->addWidget(c.StatusBar);
    c.PanBottom = new FunctionKeyBar(window);
    layout->addWidget(c.PanBottom);
    return c;
}
