// libFuzzer target over the text services. The first byte chooses the service; the rest is
// the input, decoded as UTF-8 the way an editor holds a text; the checks get the bytes saving
// that text as a new document writes, as the window hands them over:
//   first byte % 3 == 0   ValidateXmlText(rest)
//   first byte % 3 == 1   ValidateXmlAgainstSchema(xml, xsd): rest split at the first NUL byte
//   first byte % 3 == 2   the Format command's road: FormatXmlDocument of the normalised text's
//                         bytes as saved, and of the text's own bytes; a document the serialiser
//                         cannot write throws EngineError. Checks that laying out while parsing
//                         gives what the tree road gives (text, refusal and message) and that the
//                         laid-out text is well-formed again; also runs the binding's
//                         FormatXmlText, which throws EDOMParseError for a broken text.
// The services promise never to throw; anything other than these two escaping is a finding.

#include "documents/documentbytes.h"
#include "xmlengine/documentlayout.h"
#include "xmlengine/engineerror.h"
#include "xmlengine/streamingformat.h"
#include "xmlengine/textnormalization.h"
#include "xmlengine/validation.h"
#include "xmlengine/xmldocument.h"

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

QByteArray AsSaved(const QString &text)
{
    QByteArray saved;
    QString refusal;
    BytesAsSaved(text.toUtf8(), true, FileForm(), saved, refusal);
    return saved;
}

QByteArray AsSaved(const char *bytes, std::size_t size)
{
    return AsSaved(Utf8Text(bytes, size));
}

struct LayoutOutcome
{
    bool laidOut = false;
    QString formatted;
    QString message;
    QString engineFailure;

    bool operator==(const LayoutOutcome &) const = default;
};

template <typename Road>
LayoutOutcome Outcome(Road road)
{
    LayoutOutcome outcome;
    try {
        outcome.laidOut = road(outcome.formatted, outcome.message);
    } catch (const EngineError &error) {
        outcome.engineFailure = error.message(); // a document the serialiser cannot write
    }
    return outcome;
}

// The Format command's road on the bytes, and two checks: it gives what the tree road gives,
// and the laid-out text of a well-formed document is itself well-formed.
void FormatBothRoads(const QByteArray &bytes)
{
    const LayoutOutcome formatted = Outcome([&](QString &text, QString &message) {
        return FormatXmlDocument(bytes, text, message);
    });
    const LayoutOutcome throughTree = Outcome([&](QString &text, QString &message) {
        return FormatXmlDocumentThroughTree(bytes, text, message);
    });
    if (!(formatted == throughTree))
        __builtin_trap(); // the two roads differ
    if (!formatted.laidOut)
        return;
    try {
        TXMLDocument().loadFromXmlText(formatted.formatted);
    } catch (const EDOMParseError &) {
        __builtin_trap(); // the layout broke the document
    }
}

void FormatText(const QString &text)
{
    FormatBothRoads(AsSaved(NormalizeXmlText(text)));
    FormatBothRoads(AsSaved(text));
    try {
        FormatXmlText(text);
    } catch (const EDOMParseError &) {
    } catch (const EngineError &) {
    }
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
        FormatText(Utf8Text(input, length));
        break;
    }
    return 0;
}
