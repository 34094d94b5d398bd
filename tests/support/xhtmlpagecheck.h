#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

// What CheckXhtmlPage found in one page.
struct XhtmlPageReport
{
    // The bytes parse as an XML document.
    bool wellFormed = false;
    // The document type is XHTML 1.0 Strict and the page is valid against that DTD.
    bool valid = false;
    // Parser and validator messages (errors and warnings), one line each, in the order reported.
    QStringList errors;
    // Every value of an id attribute on the page.
    QSet<QString> ids;
    // Id values that occur on more than one element, each listed once.
    QStringList duplicateIds;
    // Targets x of href="#x" that no element's id names, each listed once.
    QStringList unresolvedLinks;
    // Text of the title element, blanks collapsed.
    QString title;
    // Character data of the body outside script and style elements, blanks collapsed.
    QString visibleText;
    // The page has a script element or an on... event attribute.
    bool hasScript = false;
};

// Parses a page without network access, loads its DTD through the XML catalog
// (XML_CATALOG_FILES or /etc/xml/catalog), validates it and collects ids, broken
// internal links and the visible text.
XhtmlPageReport CheckXhtmlPage(const QByteArray &page);
