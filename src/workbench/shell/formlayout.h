#pragma once

#include "workbench/files/documentkinds.h"

#include <array>

class DocumentEditor;
class FunctionKeyBar;
class QPushButton;
class QSplitter;
class QTabWidget;
class QToolButton;
class QWidget;
class StatusBarPanels;
class StatusMessageStrip;
class XmlTreeView;

// Every control of the main window, by the name the commands know it by.
struct FormControls
{
    QWidget *PanTop = nullptr;         // header strip with its gradient
    QToolButton *btn_menue = nullptr;  // opens pmHaupt
    StatusMessageStrip *pan_info = nullptr;
    QWidget *PanHaupt = nullptr;
    QSplitter *Splitter = nullptr;
    QTabWidget *PCTop = nullptr;
    QTabWidget *PCBottom = nullptr;
    QWidget *tabEWB = nullptr;
    std::array<QWidget *, 4> tabs{};              // by DocumentKind
    std::array<DocumentEditor *, 4> editors{};    // by DocumentKind
    std::array<QWidget *, 3> treePanels{};        // PanXML, PanXSL, PanXSD
    std::array<QPushButton *, 3> treeButtons{};   // btn_XML, btn_XSL, btn_xsd
    std::array<XmlTreeView *, 3> treeViews{};     // tvXML, TVXSL, tvXSD
    QWidget *Pan_Schalter = nullptr;
    QToolButton *btn_spezialchars = nullptr;
    QToolButton *btn_LineColor = nullptr;
    QToolButton *btn_Gutter = nullptr;
    QToolButton *btn_searchtext = nullptr;
    QToolButton *btn_preview = nullptr;
    QToolButton *btn_PrinterSetup = nullptr;
    QToolButton *btn_tabbottom = nullptr;
    QToolButton *btn_eWBFindText = nullptr;
    QToolButton *btn_eWBPreview = nullptr;
    StatusBarPanels *StatusBar = nullptr;
    FunctionKeyBar *PanBottom = nullptr;

    DocumentEditor *editor(DocumentKind kind) const { return editors[size_t(kind)]; }
    QWidget *tab(DocumentKind kind) const { return tabs[size_t(kind)]; }
};

// Builds the controls into `window` and lays them out.
FormControls BuildFormControls(QWidget *window);
