#pragma once

#include "xmlengine/documentrole.h"

#include <QString>
#include <QStringList>

#include <array>

// The four kinds of document the workbench edits.
enum class DocumentKind { Xml, Xsl, Xsd, Html };

inline constexpr std::array<DocumentKind, 4> AllDocumentKinds{
    DocumentKind::Xml, DocumentKind::Xsl, DocumentKind::Xsd, DocumentKind::Html};

// Which page control holds a kind's tab.
enum class PageControlId { Top, Bottom };

// One constant row per kind: every per-kind control name, caption, text and template.
struct DocumentKindInfo
{
    DocumentKind kind;
    const char *editorName;          // seXML ...
    PageControlId pageControl;
    int tabIndex;
    const char *tabName;             // tabXML ...
    QString tabCaption;
    QString editorHint;
    bool htmlHighlighter;
    const char *gotoItemName;        // RegisterXML ...
    QString gotoItemCaption;
    QString gotoItemShortcut;        // Alt+1 ...
    const char *treePanelName;       // PanXML ..., nullptr for HTML
    const char *treeViewName;        // tvXML ...
    const char *treeButtonName;      // btn_XML ...
    bool takesCompletionList;
    QString openActionCaption;
    QString saveAsActionCaption;
    QString defaultFileName;
    QString defaultExtension;
    QString openDialogTitle;
    QString saveDialogTitle;
    QStringList acceptedExtensions;  // with the dot, lower case
    bool encodingAwareFiles;
    QString closeQueryQuestion;
    QString validationLabel;         // empty for HTML
    QString formatLabel;             // empty for HTML
    QString treeViewRefusal;         // empty for HTML
    QString dialogFilter;            // "description|pattern" pairs
    QStringList templateLines;
};

// The registry row of a kind.
const DocumentKindInfo &KindInfo(DocumentKind kind);

// The kind whose accepted extensions contain the file's extension, if any.
bool KindForFileName(const QString &path, DocumentKind *kind);

// True when the kind has a tree pane beside its editor (XML, XSL, XSD).
inline bool HasTreePane(DocumentKind kind) { return kind != DocumentKind::Html; }

// The editor of the document that plays the role in an engine service, and back (the HTML
// document plays none; it is checked as XML).
DocumentKind KindOfRole(DocumentRole role);
DocumentRole RoleOfKind(DocumentKind kind);
