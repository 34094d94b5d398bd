/*
 * Parses a page with libxml2 and fills an XhtmlPageReport from it. CheckXhtmlPage points the
 * parser context's _private at the report, so CollectError can append each structured message to
 * it. For the length of the read, GenericErrorCapture sends libxml2's generic messages into a
 * string, which is split into lines afterwards. If the page is well formed, the doctype is
 * compared with the Strict public id, and validity also requires the external subset to have
 * loaded. Walk then traverses the tree once, and links are resolved only after the whole walk.
 */
#include "xhtmlpagecheck.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <utility>

namespace {

const char kXhtmlNamespace[] = "http://www.w3.org/1999/xhtml";
const char kStrictPublicId[] = "-//W3C//DTD XHTML 1.0 Strict//EN";

// A null pointer gives an empty QString, so callers need no null check before converting.
QString FromXml(const xmlChar *text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
}

// Trims both ends and turns each inner run of whitespace into one space, so "  a \n b " becomes "a
// b".
QString Collapsed(const QString &text)
{
    return text.simplified();
}

// The parser hands every error and validity message to this function; the
// context's _private points at the report being filled.
void CollectError(void *userData, xmlErrorPtr error)
{
    auto *context = static_cast<xmlParserCtxtPtr>(userData);
    if (!context || !context->_private || !error)
        return;
    auto *report = static_cast<XhtmlPageReport *>(context->_private);
    QString message = QString::fromUtf8(error->message ? error->message : "").trimmed();
    // A line of 0 or less means libxml2 gave no position, so the message stays unprefixed.
    if (error->line > 0)
        message = QStringLiteral("line %1: %2").arg(error->line).arg(message);
    report->errors.append(message);
}

// Messages that libxml2 writes outside a parser context, such as a refused
// network load, arrive here with printf-style arguments.
void CollectGenericError(void *userData, const char *format, ...)
{
    // vsnprintf cuts output longer than 1023 bytes. One message may arrive over several calls, so
    // the pieces are appended and split on newlines only after parsing.
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    *static_cast<QString *>(userData) += QString::fromUtf8(buffer);
}

// Installs CollectGenericError for the lifetime of the object.
class GenericErrorCapture
{
public:
    // Keeps the previous handler and its context so the destructor can restore them. Copying is
    // deleted so that the restore happens exactly once.
    explicit GenericErrorCapture(QString &sink)
        : m_previous(xmlGenericError), m_previousContext(xmlGenericErrorContext)
    {
        xmlSetGenericErrorFunc(&sink, &CollectGenericError);
    }
    ~GenericErrorCapture() { xmlSetGenericErrorFunc(m_previousContext, m_previous); }
    GenericErrorCapture(const GenericErrorCapture &) = delete;
    GenericErrorCapture &operator=(const GenericErrorCapture &) = delete;

private:
    xmlGenericErrorFunc m_previous;
    void *m_previousContext;
};

bool IsXhtml(const xmlNode *node, const char *localName)
{
    return node->type == XML_ELEMENT_NODE && node->ns
           && xmlStrEqual(node->ns->href, BAD_CAST kXhtmlNamespace)
           && xmlStrEqual(node->name, BAD_CAST localName);
}

bool IsBlock(const xmlNode *node)
{
    // br and hr are empty, but listing them still puts a space where they stand.
    static const char *const blocks[] = {"address", "blockquote", "br", "caption", "dd", "div", "dl",
                                         "dt", "fieldset", "form", "h1", "h2", "h3", "h4", "h5",
                                         "h6", "hr", "li", "ol", "p", "pre", "table", "td", "th",
                                         "tr", "ul"};
    for (const char *name : blocks) {
        if (IsXhtml(node, name))
            return true;
    }
    return false;
}

struct Walk
{
    XhtmlPageReport &report;
    QSet<QString> hrefTargets;
    QStringList hrefOrder;
    QString text;

    void visit(const xmlNode *node, bool inBody, bool hidden)
    {
        // Walks node and all its following siblings, so callers pass a first child or the root.
        for (const xmlNode *child = node; child; child = child->next) {
            if (child->type == XML_ELEMENT_NODE) {
                element(child, inBody, hidden);
            } else if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
                       && inBody && !hidden) {
                text += FromXml(child->content);
            }
        }
    }

    void element(const xmlNode *node, bool inBody, bool hidden)
    {
        const bool script = IsXhtml(node, "script");
        const bool style = IsXhtml(node, "style");
        if (script)
            report.hasScript = true;
        for (const xmlAttr *attribute = node->properties; attribute; attribute = attribute->next) {
            if (attribute->ns)
                continue;
            xmlChar *raw = xmlNodeListGetString(node->doc, attribute->children, 1);
            const QString value = FromXml(raw);
            xmlFree(raw);
            const QByteArray name(reinterpret_cast<const char *>(attribute->name));
            if (name == "id") {
                // The second occurrence of an id records it. Later occurrences find it already in
                // duplicateIds and add nothing.
                if (report.ids.contains(value) && !report.duplicateIds.contains(value))
                    report.duplicateIds.append(value);
                report.ids.insert(value);
            } else if (name == "href" && value.startsWith(QLatin1Char('#'))) {
                // href="#" gives an empty target, which stays unresolved unless some element has
                // id="".
                const QString target = value.mid(1);
                if (!hrefTargets.contains(target)) {
                    hrefTargets.insert(target);
                    hrefOrder.append(target);
                }
            } else if (name.startsWith("on")) {
                report.hasScript = true;
            }
        }
        if (IsXhtml(node, "title")) {
            xmlChar *content = xmlNodeGetContent(node);
            report.title = Collapsed(FromXml(content));
            xmlFree(content);
        }
        // A browser puts block elements on lines of their own; inline ones run on.
        const bool block = IsBlock(node);
        // Spaces around blocks keep "<p>a</p><p>b</p>" from becoming "ab". Collapsed later trims
        // them to "a b".
        if (block && inBody && !hidden)
            text += QLatin1Char(' ');
        // Being inside body and being hidden both pass down to all descendants.
        visit(node->children, inBody || IsXhtml(node, "body"), hidden || script || style);
        if (block && inBody && !hidden)
            text += QLatin1Char(' ');
    }
};

} // namespace

XhtmlPageReport CheckXhtmlPage(const QByteArray &page)
{
    XhtmlPageReport report;
    xmlInitParser();

    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(),
                                                                        &xmlFreeParserCtxt);
    if (!context) {
        report.errors.append(QStringLiteral("libxml2 could not create a parser context"));
        return report;
    }
    // This must be set before the read, or CollectError would find no report and drop messages.
    context->_private = &report;
    context->sax->serror = &CollectError;

    // NONET: the DTD must come from the catalog, never from the web.
    const int options = XML_PARSE_NONET | XML_PARSE_DTDLOAD | XML_PARSE_DTDVALID;
    QString generic;
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(nullptr, &xmlFreeDoc);
    {
        // The scope ends the capture right after the read, restoring the previous handler before
        // the collected text is used.
        const GenericErrorCapture capture(generic);
        doc.reset(xmlCtxtReadMemory(context.get(), page.constData(), int(page.size()), "page.html",
                                    nullptr, options));
    }
    for (const QString &line : generic.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        report.errors.append(line.trimmed());

    report.wellFormed = doc && context->wellFormed;
    if (!report.wellFormed)
        return report;

    const xmlDtd *dtd = doc->intSubset;
    const bool strict = dtd && dtd->ExternalID && xmlStrEqual(dtd->ExternalID, BAD_CAST kStrictPublicId);
    if (!strict)
        report.errors.append(QStringLiteral("the document type is not XHTML 1.0 Strict"));
    // The context's valid flag alone is not enough: without an external subset the DTD never
    // loaded and nothing was validated.
    report.valid = strict && context->valid && doc->extSubset;
    if (strict && !doc->extSubset)
        report.errors.append(QStringLiteral("the XHTML 1.0 Strict DTD could not be loaded from the catalog"));

    Walk walk{report, {}, {}, {}};
    walk.visit(xmlDocGetRootElement(doc.get()), false, false);
    // Checked only after the walk, because a link may come before the element whose id it names.
    // hrefOrder keeps the first-seen order, each target once.
    for (const QString &target : std::as_const(walk.hrefOrder)) {
        if (!report.ids.contains(target))
            report.unresolvedLinks.append(target);
    }
    report.visibleText = Collapsed(walk.text);
    return report;
}
