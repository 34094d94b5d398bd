#include "xmlengine/textnormalization.h"

#include "system/texttrim.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {

bool HasLineBreak(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c == u'\n' || c == u'\r'; });
}

enum class MarkupKind { StartTag, EmptyTag, EndTag, CData, Other };

// One piece of markup; the text between two pieces is a gap.
struct Markup
{
    qsizetype begin;
    qsizetype end;
    MarkupKind kind;
    int element;         // the tag's element (start, empty and end tags), -1 otherwise
    int containerAfter;  // the element whose content follows this markup, -1 at document level
};

struct Element
{
    int parent;
    QStringView name;
    bool keptAsWritten;
};

// Index just behind the terminator, or the end of the text when it is missing.
qsizetype EndAfter(QStringView text, qsizetype from, QStringView terminator)
{
    const qsizetype found = text.indexOf(terminator, from);
    return found < 0 ? text.size() : found + terminator.size();
}

// Index of the quote that closes the one at `open`; the end of the text when none does, which
// ends the caller's scan there.
qsizetype ClosingQuote(QStringView text, qsizetype open)
{
    const qsizetype close = text.indexOf(text[open], open + 1);
    return close < 0 ? text.size() : close;
}

// Index just behind the '>' that ends a tag; '>' inside quoted attribute values does not count.
qsizetype EndOfTag(QStringView text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"' || c == u'\'') {
            i = ClosingQuote(text, i);
        } else if (c == u'>') {
            return i + 1;
        }
    }
    return text.size();
}

// Index just behind a document type declaration, its internal subset included.
qsizetype EndOfDoctype(QStringView text, qsizetype from)
{
    int depth = 0;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"' || c == u'\'') {
            i = ClosingQuote(text, i);
        } else if (depth > 0 && text.mid(i, 4) == u"<!--") {
            i = EndAfter(text, i + 4, u"-->") - 1;
        } else if (c == u'[') {
            ++depth;
        } else if (c == u']') {
            depth = std::max(0, depth - 1);
        } else if (c == u'>' && depth == 0) {
            return i + 1;
        }
    }
    return text.size();
}

QStringView TagName(QStringView tag, qsizetype nameStart)
{
    qsizetype end = nameStart;
    while (end < tag.size() && !IsXmlBlank(tag[end].unicode()) && tag[end] != u'/' && tag[end] != u'>')
        ++end;
    return tag.mid(nameStart, end - nameStart);
}

bool PreservesSpace(QStringView tag)
{
    static const QRegularExpression attribute(QStringLiteral(R"(\sxml:space\s*=\s*(["'])preserve\1)"));
    return tag.contains(u"xml:space") && attribute.match(tag).hasMatch();
}

// Names the internal subset declares with mixed content: <!ELEMENT p (#PCDATA|b)*>.
QSet<QString> MixedContentElements(QStringView doctype)
{
    static const QRegularExpression declaration(QStringLiteral(R"(<!ELEMENT\s+([^\s(]+)\s*\(\s*#PCDATA)"));
    QSet<QString> names;
    for (QRegularExpressionMatchIterator it = declaration.globalMatch(doctype); it.hasNext();)
        names.insert(it.next().captured(1));
    return names;
}

// The markup of a text and its elements, found without a parser, so that broken documents
// are handled too: an end tag closes the nearest open element of its name, or nothing.
class MarkupMap
{
public:
    explicit MarkupMap(QStringView text) : m_text(text) { scan(); }

    const std::vector<Markup> &markup() const { return m_markup; }
    // The gap in front of markup `index` (index == count: the text after the last markup).
    QStringView gap(size_t index) const
    {
        const qsizetype begin = index == 0 ? 0 : m_markup[index - 1].end;
        const qsizetype end = index == m_markup.size() ? m_text.size() : m_markup[index].begin;
        return m_text.mid(begin, end - begin);
    }
    int containerOfGap(size_t index) const { return index == 0 ? -1 : m_markup[index - 1].containerAfter; }
    // True when the gap's element keeps its content as written; never at document level.
    bool gapKeptAsWritten(size_t index) const
    {
        const int container = containerOfGap(index);
        return container >= 0 && m_keptAsWritten[size_t(container)];
    }

private:
    void scan();
    qsizetype addMarkup(qsizetype begin);
    int openElement(QStringView tag, qsizetype nameStart);
    int closeElement(QStringView name);
    BlankRunPlace placeOfGap(size_t index) const;
    void markKeptElements();

    QStringView m_text;
    std::vector<Markup> m_markup;
    std::vector<Element> m_elements;
    std::vector<int> m_open;
    std::vector<bool> m_keptAsWritten; // per element, inherited by everything inside
    QSet<QString> m_mixedContent;
};

void MarkupMap::scan()
{
    for (qsizetype position = m_text.indexOf(u'<'); position >= 0 && position < m_text.size();) {
        position = m_text.indexOf(u'<', addMarkup(position));
    }
    markKeptElements();
}

qsizetype MarkupMap::addMarkup(qsizetype begin)
{
    const QStringView rest = m_text.mid(begin);
    Markup markup{begin, 0, MarkupKind::Other, -1, -1};
    if (rest.startsWith(u"<!--")) {
        markup.end = EndAfter(m_text, begin + 4, u"-->");
    } else if (rest.startsWith(u"<![CDATA[")) {
        markup.end = EndAfter(m_text, begin + 9, u"]]>");
        markup.kind = MarkupKind::CData;
    } else if (rest.startsWith(u"<?")) {
        markup.end = EndAfter(m_text, begin + 2, u"?>");
    } else if (rest.startsWith(u"<!DOCTYPE")) {
        markup.end = EndOfDoctype(m_text, begin + 9);
        m_mixedContent = MixedContentElements(m_text.mid(begin, markup.end - begin));
    } else if (rest.startsWith(u"<!")) {
        markup.end = EndOfTag(m_text, begin + 2);
    } else if (rest.startsWith(u"</")) {
        markup.end = EndOfTag(m_text, begin + 2);
        markup.element = closeElement(TagName(rest, 2));
        markup.kind = markup.element >= 0 ? MarkupKind::EndTag : MarkupKind::Other;
    } else {
        markup.end = EndOfTag(m_text, begin + 1);
        const QStringView tag = m_text.mid(begin, markup.end - begin);
        markup.kind = tag.endsWith(u"/>") ? MarkupKind::EmptyTag : MarkupKind::StartTag;
        markup.element = openElement(tag, 1);
        if (markup.kind == MarkupKind::StartTag)
            m_open.push_back(markup.element);
    }
    markup.containerAfter = m_open.empty() ? -1 : m_open.back();
    m_markup.push_back(markup);
    return markup.end;
}

int MarkupMap::openElement(QStringView tag, qsizetype nameStart)
{
    const QStringView name = TagName(tag, nameStart);
    const bool kept = PreservesSpace(tag) || (!m_mixedContent.isEmpty() && m_mixedContent.contains(name.toString()));
    m_elements.push_back({m_open.empty() ? -1 : m_open.back(), name, kept});
    return int(m_elements.size() - 1);
}

int MarkupMap::closeElement(QStringView name)
{
    for (auto it = m_open.rbegin(); it != m_open.rend(); ++it) {
        if (m_elements[size_t(*it)].name == name) {
            const int element = *it;
            m_open.erase(it.base() - 1, m_open.end());
            return element;
        }
    }
    return -1;
}

BlankRunPlace MarkupMap::placeOfGap(size_t index) const
{
    const int container = containerOfGap(index);
    const bool first = index > 0 && m_markup[index - 1].kind == MarkupKind::StartTag
                    && m_markup[index - 1].element == container;
    const bool last = index == m_markup.size()
                   || (m_markup[index].kind == MarkupKind::EndTag && m_markup[index].element == container);
    if (first && last)
        return BlankRunPlace::Only;
    return first ? BlankRunPlace::First : last ? BlankRunPlace::Last : BlankRunPlace::Between;
}

void MarkupMap::markKeptElements()
{
    for (size_t index = 0; index <= m_markup.size(); ++index) {
        const int container = containerOfGap(index);
        if (container < 0)
            continue;
        const QStringView gap = this->gap(index);
        const bool data = !gap.isEmpty() && (!IsXmlBlankText(gap) || !IsLayoutBlankRun(gap, placeOfGap(index)));
        const bool cdata = index < m_markup.size() && m_markup[index].kind == MarkupKind::CData;
        if (data || cdata)
            m_elements[size_t(container)].keptAsWritten = true;
    }
    // Elements come in document order, so a parent is decided before its children.
    m_keptAsWritten.resize(m_elements.size());
    for (size_t e = 0; e < m_elements.size(); ++e) {
        const int parent = m_elements[e].parent;
        m_keptAsWritten[e] = m_elements[e].keptAsWritten || (parent >= 0 && m_keptAsWritten[size_t(parent)]);
    }
}

// Appends the text with every line break (CR LF, CR or LF) written as CR LF.
void AppendWithCrLf(QString &out, QStringView text)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        out += text.mid(from, i - from);
        out += u"\r\n";
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        from = i + 1;
    }
    out += text.mid(from);
}

// A layout run keeps the end of the line before it and the indentation of the line after
// it; the whitespace-only lines in between go.
void AppendLayoutRun(QString &out, QStringView run)
{
    if (!HasLineBreak(run)) {
        out += run;
        return;
    }
    const auto isBreak = [](QChar c) { return c == u'\n' || c == u'\r'; };
    const qsizetype firstBreak = std::find_if(run.begin(), run.end(), isBreak) - run.begin();
    const qsizetype afterLastBreak = run.rend() - std::find_if(run.rbegin(), run.rend(), isBreak);
    out += run.first(firstBreak);
    out += u"\r\n";
    out += run.sliced(afterLastBreak);
}

} // namespace

bool IsXmlBlankText(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return IsXmlBlank(c.unicode()); });
}

bool IsLayoutBlankRun(QStringView run, BlankRunPlace place)
{
    switch (place) {
    case BlankRunPlace::Only:
    case BlankRunPlace::Between: return HasLineBreak(run);
    case BlankRunPlace::First:
    case BlankRunPlace::Last: return true;
    }
    return false;
}

QString NormalizeXmlText(QStringView text)
{
    if (IsBlankText(text))
        return {};
    const MarkupMap map(text);
    const std::vector<Markup> &markup = map.markup();
    QString out;
    out.reserve(text.size() + qsizetype(markup.size()) * 2);
    for (size_t index = 0; index <= markup.size(); ++index) {
        const QStringView gap = map.gap(index);
        const bool betweenMarkup = index > 0 && index < markup.size();
        if (map.gapKeptAsWritten(index) || !IsXmlBlankText(gap))
            AppendWithCrLf(out, gap);
        else if (betweenMarkup && (gap.isEmpty() || gap == u" "))
            out += u"\r\n";
        else
            AppendLayoutRun(out, gap);
        if (index < markup.size())
            AppendWithCrLf(out, text.mid(markup[index].begin, markup[index].end - markup[index].begin));
    }
    TrimBlanksAndControlsInPlace(out);
    return out;
}
