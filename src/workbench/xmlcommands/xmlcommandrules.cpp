#include "workbench/xmlcommands/xmlcommandrules.h"

#include "system/texttrim.h"
#include "xmlengine/textnormalization.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <type_traits>

namespace {

// Longest reason shown beside a mark; a report about a very long line carries that line.
constexpr qsizetype kMaximumReason = 300;

// The text of a 1-based line, without its line break.
QStringView LineOf(QStringView text, int line)
{
    qsizetype start = 0;
    for (int current = 1; current < line; ++current) {
        start = text.indexOf(u'\n', start);
        if (start < 0)
            return {};
        ++start;
    }
    qsizetype end = text.indexOf(u'\n', start);
    if (end < 0)
        end = text.size();
    QStringView result = text.mid(start, end - start);
    return result.endsWith(u'\r') ? result.chopped(1) : result;
}

// The second line of a parse error report is the source line, a blank and the reason.
QString ReasonAfterSource(const QString &sourceAndReason, QStringView documentText, int line)
{
    const QString source = TrimBlanksAndControls(LineOf(documentText, line));
    if (!source.isEmpty() && sourceAndReason.startsWith(source + u' '))
        return sourceAndReason.mid(source.size() + 1);
    return sourceAndReason;
}

int Number(const QRegularExpressionMatch &match, int group)
{
    return match.captured(group).toInt();
}

// "Zeile: 3" and "Position: 7" on lines of their own.
void ReadLabelledNumbers(const QStringList &lines, ReportedPlace &place)
{
    static const QRegularExpression labelled(QStringLiteral(R"(^(Zeile|Position): (\d+)$)"));
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = labelled.match(line);
        if (!match.hasMatch())
            continue;
        (match.captured(1) == u"Zeile" ? place.line : place.column) = Number(match, 2);
    }
}

const QRegularExpression &StylesheetMessage()
{
    static const QRegularExpression message(QStringLiteral(R"(^(?:compilation|runtime) error: file (\S+) line (\d+))"));
    return message;
}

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
    constexpr int rootAndOneComponent = 2;
    if (!StartTagCounter(rootAndOneComponent).read(text))
        return std::nullopt;
    return text;
}

QString DocumentLocation(DocumentKind kind, const QString &fileName)
{
    if (fileName == KindInfo(kind).defaultFileName)
        return fileName;
    return QFileInfo(fileName).absoluteFilePath();
}

QString LocationUrl(const QString &location)
{
    return QUrl::fromLocalFile(QFileInfo(location).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

ReportedPlace PlaceInReport(const QString &report, QStringView documentText)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r?\n"));
    static const QRegularExpression parserNumbers(QStringLiteral(R"(^Zeile:(\d+)(?:, Position:(\d+))?)"));
    const QStringList lines = report.split(lineBreak);
    ReportedPlace place;
    const QString &first = lines.first();
    if (first.endsWith(u"ParserFehler:")) {
        const QRegularExpressionMatch numbers = parserNumbers.match(lines.last());
        place.line = Number(numbers, 1);
        place.column = Number(numbers, 2);
        place.reason = ReasonAfterSource(lines.value(1), documentText, place.line);
    } else if (first.startsWith(u"Validierungsfehler: ")) {
        ReadLabelledNumbers(lines, place);
        place.reason = first.mid(20);
    } else if (const QRegularExpressionMatch stylesheet = StylesheetMessage().match(first); stylesheet.hasMatch()) {
        place.file = stylesheet.captured(1);
        place.line = Number(stylesheet, 2);
        place.reason = lines.value(1);
    } else {
        ReadLabelledNumbers(lines, place);
        place.reason = first;
    }
    place.reason = TrimBlanksAndControls(place.reason).left(kMaximumReason);
    return place;
}

DocumentKind SchemaValidationErrorDocument(const QString &message)
{
    if (message.startsWith(u"XML - ") || message.startsWith(u"Validierungsfehler: "))
        return DocumentKind::Xml;
    return DocumentKind::Xsd;
}

std::optional<DocumentKind> TransformationErrorDocument(const QString &message, const QString &stylesheetLocation)
{
    if (message.startsWith(u"XML - "))
        return DocumentKind::Xml;
    if (message.startsWith(u"XSL - "))
        return DocumentKind::Xsl;
    const QRegularExpressionMatch stylesheet = StylesheetMessage().match(message);
    if (stylesheet.hasMatch() && stylesheet.captured(1) == LocationUrl(stylesheetLocation))
        return DocumentKind::Xsl;
    return std::nullopt;
}
