// libFuzzer target over the text services. The first byte chooses the service; the rest is
// the input, decoded as UTF-8 the way an editor holds a text; the checks get the bytes saving
// that text as a new document writes, as the window hands them over:
//   first byte % 3 == 0   ValidateXmlText(rest)
//   first byte % 3 == 1   ValidateXmlAgainstSchema(xml, xsd): rest split at the first NUL byte
//   first byte % 3 == 2   FormatXmlText(rest); a text that is not well-formed throws EDOMParseError,
//                         one the serialiser cannot write throws EngineError.
//                         Also checks that both layout roads give the same text and that the
//                         laid-out text is well-formed again.
// The services promise never to throw; anything other than EDOMParseError escaping is a finding.

#include "documentbytes.h"
#include "engineerror.h"
#include "validation.h"
#include "streamingformat.h"
#include "xmldocument.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr char kSchemaSeparator = '\0';

QString Utf8Text(const char *bytes, std::size_t size)
{
    return QString::fromUtf8(bytes, qsizetype(size));
}

QByteArray AsSaved(const char *bytes, std::size_t size)
{
    QByteArray saved;
    QString refusal;
    BytesAsSaved(Utf8Text(bytes, size).toUtf8(), true, FileForm(), saved, refusal);
    return saved;
}

// FormatXmlText, and two checks: laying out while parsing gives what the tree road gives, and
// the laid-out text of a well-formed document is itself well-formed.
void FormatBothRoads(const QString &text)
{
    QString formatted;
    try {
        formatted = FormatXmlText(text);
    } catch (const EDOMParseError &) {
        return;
    } catch (const EngineError &) {
        return; // a document the serialiser cannot write is refused, not written broken
    }
    try {
        TXMLDocument().loadFromXmlText(formatted);
    } catch (const EDOMParseError &) {
        __builtin_trap(); // the layout broke the document
    }
    QString whileParsing;
    if (!FormatWhileParsing(text, QStringLiteral("  "), whileParsing))
        return;
    QString throughTree;
    try {
        throughTree = FormatXmlTextThroughTree(text);
    } catch (const std::exception &) {
        __builtin_trap(); // one road accepted what the other refused
    }
    if (throughTree != whileParsing)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char *input = reinterpret_cast<const char *>(data) + 1;
    const std::size_t length = size - 1;
    switch (data[0] % 3) {
    case 0:
        ValidateXmlText(AsSaved(input, length));
        break;
    case 1: {
        const void *found = std::memchr(input, kSchemaSeparator, length);
        const std::size_t xmlLength = found != nullptr ? std::size_t(static_cast<const char *>(found) - input) : length;
        const std::size_t xsdStart = found != nullptr ? xmlLength + 1 : length;
        ValidateXmlAgainstSchema(AsSaved(input, xmlLength), AsSaved(input + xsdStart, length - xsdStart));
        break;
    }
    default:
        FormatBothRoads(Utf8Text(input, length));
        break;
    }
    return 0;
}
