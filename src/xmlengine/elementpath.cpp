#include "xmlengine/elementpath.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

template <typename Char>
using Name = std::basic_string_view<Char>;

template <typename Char>
struct Tag
{
    enum Kind { Start, Empty, End, Other } kind = Other;
    Name<Char> name;
    const Char *begin = nullptr; // its '<'
    const Char *end = nullptr;   // behind its '>'
};

template <typename Char>
bool IsNameEnd(Char c)
{
    return c == Char(' ') || c == Char('\t') || c == Char('\r') || c == Char('\n') || c == Char('>') || c == Char('/')
        || c == Char('<') || c == Char('=') || c == Char('"') || c == Char('\'');
}

// The next '<': most of a document is text between tags, so this search is what the speed
// depends on.
const char *FindTagStart(const char *from, const char *end)
{
    const void *found = std::memchr(from, '<', size_t(end - from));
    return found != nullptr ? static_cast<const char *>(found) : end;
}

const char16_t *FindTagStart(const char16_t *from, const char16_t *end)
{
    const qsizetype found = QStringView(from, end - from).indexOf(u'<');
    return found >= 0 ? from + found : end;
}

// Steps through the tags of a text. Markup that is not a start or end tag (comments, CDATA
// sections, processing instructions, the document type declaration) comes as Other.
template <typename Char>
class TagScanner
{
public:
    TagScanner(const Char *begin, const Char *end) : m_at(begin), m_end(end) {}

    bool next(Tag<Char> &tag)
    {
        m_at = FindTagStart(m_at, m_end);
        if (m_at == m_end)
            return false;
        tag = {};
        tag.begin = m_at;
        if (startsWith("<!--"))
            skipPast(4, "-->");
        else if (startsWith("<![CDATA["))
            skipPast(9, "]]>");
        else if (startsWith("<?"))
            skipPast(2, "?>");
        else if (startsWith("<!"))
            skipDeclaration();
        else if (startsWith("</"))
            readTag(tag, 2, Tag<Char>::End);
        else
            readTag(tag, 1, Tag<Char>::Start);
        tag.end = m_at;
        return true;
    }

private:
    bool startsWith(const char *literal) const
    {
        const Char *at = m_at;
        for (; *literal != '\0'; ++literal, ++at)
            if (at == m_end || *at != Char(*literal))
                return false;
        return true;
    }

    // Behind the closing literal, or at the end of the text when there is none.
    void skipPast(qsizetype opening, const char *closing)
    {
        m_at += opening;
        const qsizetype length = qsizetype(std::char_traits<char>::length(closing));
        for (; m_at != m_end; ++m_at) {
            if (startsWith(closing)) {
                m_at += length;
                return;
            }
        }
    }

    // <!DOCTYPE ...> with an internal subset in brackets and quoted literals.
    void skipDeclaration()
    {
        int brackets = 0;
        Char quote = 0;
        for (++m_at; m_at != m_end; ++m_at) {
            const Char c = *m_at;
            if (quote != 0) {
                if (c == quote)
                    quote = 0;
            } else if (c == Char('"') || c == Char('\'')) {
                quote = c;
            } else if (c == Char('[')) {
                ++brackets;
            } else if (c == Char(']')) {
                brackets = std::max(0, brackets - 1);
            } else if (c == Char('>') && brackets == 0) {
                ++m_at;
                return;
            }
        }
    }

    // A tag ends at its '>' outside quotes. A '<' ends it too: no attribute value holds one, so
    // it begins the next tag of a document broken there.
    void readTag(Tag<Char> &tag, qsizetype opening, typename Tag<Char>::Kind kind)
    {
        m_at += opening;
        const Char *nameBegin = m_at;
        while (m_at != m_end && !IsNameEnd(*m_at))
            ++m_at;
        tag.name = Name<Char>(nameBegin, size_t(m_at - nameBegin));
        tag.kind = tag.name.empty() ? Tag<Char>::Other : kind;
        Char quote = 0;
        Char previous = 0;
        for (; m_at != m_end; previous = *m_at, ++m_at) {
            const Char c = *m_at;
            if (c == Char('<'))
                return;
            if (quote != 0) {
                if (c == quote)
                    quote = 0;
            } else if (c == Char('"') || c == Char('\'')) {
                quote = c;
            } else if (c == Char('>')) {
                if (previous == Char('/') && tag.kind == Tag<Char>::Start)
                    tag.kind = Tag<Char>::Empty;
                ++m_at;
                return;
            }
        }
    }

    const Char *m_at;
    const Char *m_end;
};

template <typename Char>
struct OpenElement
{
    Name<Char> name;
    const Char *begin; // the '<' of its start tag: the element's identity
};

template <typename Char>
using ElementStack = std::vector<OpenElement<Char>>;

// The innermost open element an end tag of the name closes; open.size() when it closes none.
template <typename Char>
size_t ClosedBy(const ElementStack<Char> &open, Name<Char> name)
{
    for (size_t level = open.size(); level > 0; --level)
        if (open[level - 1].name == name)
            return level - 1;
    return open.size();
}

// Applies an end tag: it closes the innermost open element of its name and every one inside.
template <typename Char>
void Close(ElementStack<Char> &open, Name<Char> name)
{
    open.resize(ClosedBy(open, name));
}

// The open elements at the place, the element of a tag the place stands in included.
template <typename Char>
ElementStack<Char> ElementsAround(const Char *begin, const Char *end, const Char *place)
{
    ElementStack<Char> open;
    TagScanner<Char> scanner(begin, end);
    Tag<Char> tag;
    while (scanner.next(tag)) {
        if (tag.end > place) { // the tag holds the place or stands behind it
            const bool inside = tag.begin < place;
            if (inside && (tag.kind == Tag<Char>::Start || tag.kind == Tag<Char>::Empty))
                open.push_back({tag.name, tag.begin});
            else if (inside && tag.kind == Tag<Char>::End && ClosedBy(open, tag.name) < open.size())
                open.resize(ClosedBy(open, tag.name) + 1); // the element this end tag closes
            break;
        }
        if (tag.kind == Tag<Char>::Start)
            open.push_back({tag.name, tag.begin});
        else if (tag.kind == Tag<Char>::End)
            Close(open, tag.name);
    }
    return open;
}

// For each element of the chain: how many siblings of its name stand before it, and whether
// one stands behind it.
struct Siblings
{
    std::vector<int> before;
    std::vector<bool> behind;
};

// One more pass over the text: siblings before an element are counted up to it, those behind
// it are looked for until one is found or its parent closes, whichever comes first.
template <typename Char>
Siblings CountSiblings(const Char *begin, const Char *end, const ElementStack<Char> &chain)
{
    const size_t levels = chain.size();
    Siblings siblings{std::vector<int>(levels, 0), std::vector<bool>(levels, false)};
    std::vector<bool> resolved(levels, false);
    resolved[0] = true; // the root has no siblings
    size_t unresolved = levels - 1;
    ElementStack<Char> open;
    size_t inChain = 0; // how many of the open elements, from the root, are the chain's
    TagScanner<Char> scanner(begin, end);
    Tag<Char> tag;
    while (unresolved > 0 && scanner.next(tag)) {
        if (tag.kind == Tag<Char>::End) {
            Close(open, tag.name);
            for (size_t level = open.size() + 1; level <= inChain && level < levels; ++level) {
                if (!resolved[level]) { // its parent closed: no sibling behind it
                    resolved[level] = true;
                    --unresolved;
                }
            }
            inChain = std::min(inChain, open.size());
            continue;
        }
        if (tag.kind != Tag<Char>::Start && tag.kind != Tag<Char>::Empty)
            continue;
        const size_t level = open.size();
        if (level == inChain && level < levels) { // a child of the chain's element at level - 1
            if (tag.begin == chain[level].begin) {
                if (tag.kind == Tag<Char>::Start)
                    ++inChain;
            } else if (tag.name == chain[level].name) {
                if (tag.begin < chain[level].begin) {
                    ++siblings.before[level];
                } else if (!resolved[level]) {
                    siblings.behind[level] = true;
                    resolved[level] = true;
                    --unresolved;
                }
            }
        }
        if (tag.kind == Tag<Char>::Start)
            open.push_back({tag.name, tag.begin});
    }
    return siblings;
}

template <typename Char>
QString NameText(Name<Char> name);

template <>
QString NameText(Name<char> name)
{
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

template <>
QString NameText(Name<char16_t> name)
{
    return QString::fromUtf16(name.data(), qsizetype(name.size()));
}

template <typename Char>
QString PathAt(const Char *begin, const Char *end, qsizetype position)
{
    const Char *place = begin + std::clamp<qsizetype>(position, 0, end - begin);
    const ElementStack<Char> chain = ElementsAround(begin, end, place);
    if (chain.empty())
        return {};
    const Siblings siblings = CountSiblings(begin, end, chain);
    QString path;
    for (size_t level = 0; level < chain.size(); ++level) {
        path += u'/' + NameText(chain[level].name);
        if (siblings.before[level] > 0 || siblings.behind[level])
            path += QStringLiteral("[%1]").arg(siblings.before[level] + 1);
    }
    return path;
}

} // namespace

QString ElementPathAt(QByteArrayView utf8, qsizetype position)
{
    return PathAt(utf8.data(), utf8.data() + utf8.size(), position);
}

QString ElementPathAt(QStringView text, qsizetype position)
{
    const auto *units = reinterpret_cast<const char16_t *>(text.utf16());
    return PathAt(units, units + text.size(), position);
}
