/*
 * Holds helpers for the XML commands that need no window: a resumable scanner that counts start
 * tags across pieces of text, the gate that turns the XSD editor's text into documentation input,
 * the location handed to the engine, the capped reason beside an error mark, and the success
 * message for each schema road.
 */
#include "workbench/xmlcommands/xmlcommandrules.h"

#include "system/texttrim.h"
#include "xmlengine/textnormalization.h"

#include <QFileInfo>

#include <type_traits>

namespace {

// Longest reason shown beside a mark; an engine reason may quote a long value.
constexpr qsizetype kMaximumReason = 300;

} // namespace

bool StartTagCounter::read(QByteArrayView utf8)
{
    return readUnits(utf8.data(), utf8.data() + utf8.size());
}

bool StartTagCounter::read(QStringView text)
{
    return readUnits(text.utf16(), text.utf16() + text.size());
}

template <typename Char>
bool StartTagCounter::readUnits(const Char *begin, const Char *end)
{
    // The loop stops as soon as enough tags are seen. m_state survives between calls, so a "<" at
    // the end of one piece and a name at the start of the next still count.
    for (const Char *at = begin; at < end && !found(); ++at)
        step(char16_t(std::make_unsigned_t<Char>(*at)));
    return found();
}

void StartTagCounter::step(char16_t unit)
{
    switch (m_state) {
    case State::Text:
        if (unit == u'<')
            m_state = State::Open;
        return;
    case State::Open:
        // Any character beyond ASCII may begin a name; the parse decides on the rest.
        if (unit == u'_' || unit == u':' || unit >= 0x80 || (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z'))
            ++m_count;
        // Only the unit right after "<" decides. For example, "<a" counts one, "<1" counts none,
        // "<!--" enters a comment, and "<<a" still counts because the second "<" stays in Open.
        m_state = unit == u'!' ? State::Bang : unit == u'?' ? State::Instruction : unit == u'<' ? State::Open : State::Text;
        return;
    case State::Bang:
        m_state = unit == u'-' ? State::BangDash : unit == u'<' ? State::Open : State::Text;
        return;
    case State::BangDash:
        m_state = unit == u'-' ? State::Comment : unit == u'<' ? State::Open : State::Text;
        return;
    case State::Comment:
        if (unit == u'-')
            m_state = State::CommentDash;
        return;
    case State::CommentDash:
        m_state = unit == u'-' ? State::CommentDashDash : State::Comment;
        return;
    case State::CommentDashDash:
        m_state = unit == u'>' ? State::Text : unit == u'-' ? State::CommentDashDash : State::Comment;
        return;
    case State::Instruction:
        if (unit == u'?')
            m_state = State::InstructionEnd;
        return;
    case State::InstructionEnd:
        m_state = unit == u'>' ? State::Text : unit == u'?' ? State::InstructionEnd : State::Instruction;
        return;
    }
}

std::optional<QString> SchemaDocumentationSource(QStringView xsdText)
{
    const QString text = JoinLinesCrLf(SplitLines(NormalizeXmlText(xsdText)));
    // The schema root plus at least one more element; a template holding only its root gives
    // nullopt.
    constexpr int rootAndOneComponent = 2;
    if (!StartTagCounter(rootAndOneComponent).read(text))
        return std::nullopt;
    return text;
}

QString DocumentLocation(DocumentKind kind, const QString &fileName)
{
    // An unsaved document keeps its bare default name. Any other name is made absolute against the
    // current folder.
    if (fileName == KindInfo(kind).defaultFileName)
        return fileName;
    return QFileInfo(fileName).absoluteFilePath();
}

QString MarkReason(const QString &reason)
{
    // The reason is trimmed first and then cut to kMaximumReason (300) characters.
    return TrimBlanksAndControls(reason).left(kMaximumReason);
}

QString SchemaValidatedMessage(SchemaRoad road)
{
    switch (road) {
    case SchemaRoad::RelaxNg: return QStringLiteral("XML erfolgreich gegen RELAX NG validiert.");
    case SchemaRoad::Dtd:
    case SchemaRoad::DeclaredDtd: return QStringLiteral("XML erfolgreich gegen DTD validiert.");
    case SchemaRoad::XmlSchema: break;
    }
    return QStringLiteral("XML erfolgreich gegen XSD validiert.");
}
