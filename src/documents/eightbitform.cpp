/*
 * Writes UTF-8 editor text as Windows-1252 bytes for a save. Windows1252Bytes builds a two-way
 * table once from DecodeWindows1252, so the bytes written agree with how files are read.
 * EightBitWriter::append copies ASCII runs and rewrites line breaks; for any other character it
 * writes the table's byte when the declared encoding reads that byte alike, otherwise a decimal
 * character reference where MarkupPlaces allows one, and otherwise refuses. MarkupPlaces only
 * moves forward through the text, keeping a stack of markup contexts plus line and column, so
 * append must be called with ascending ranges over the same text.
 */
#include "documents/eightbitform.h"

#include "system/textcodec.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace {

// Windows-1252 as a table from character to byte, made from the one decoder the program reads
// the code page with, so that writing and reading cannot disagree.
class Windows1252Bytes
{
public:
    Windows1252Bytes()
    {
        // -1 stays for each Latin-1 character that no byte decodes to.
        m_byteOf.fill(-1);
        for (int byte = 0; byte < 256; ++byte) {
            const char raw = char(byte);
            const char32_t character = DecodeWindows1252(QByteArrayView(&raw, 1)).at(0).unicode();
            m_characterOf[size_t(byte)] = character;
            // Characters below U+0100 are indexed directly; the rest go into a vector sorted for
            // binary search.
            if (character < 0x100)
                m_byteOf[character] = qint16(byte);
            else
                m_beyondLatin1.emplace_back(character, uchar(byte));
        }
        std::sort(m_beyondLatin1.begin(), m_beyondLatin1.end());
    }

    // The byte that stands for the character; -1 when the code page lacks it.
    int byteOf(char32_t character) const
    {
        if (character < 0x100)
            return m_byteOf[character];
        // Pairing with byte 0 makes lower_bound land on the first entry for the character, if
        // there is one.
        const auto found = std::lower_bound(m_beyondLatin1.begin(), m_beyondLatin1.end(), std::pair(character, uchar(0)));
        return found != m_beyondLatin1.end() && found->first == character ? found->second : -1;
    }
    char32_t characterOf(uchar byte) const { return m_characterOf[byte]; }

    static const Windows1252Bytes &table()
    {
        // Built once on first use; C++ makes this initialization run only once even with several
        // threads.
        static const Windows1252Bytes instance;
        return instance;
    }

private:
    std::array<qint16, 256> m_byteOf;
    std::array<char32_t, 256> m_characterOf;
    std::vector<std::pair<char32_t, uchar>> m_beyondLatin1;
};

// The character a UTF-8 sequence starts with and its length; U+FFFD for a broken sequence.
std::pair<char32_t, qsizetype> DecodeUtf8(const char *at, const char *end)
{
    const uchar lead = uchar(*at);
    // The lead byte gives the length: 0xF0 and up four bytes, 0xE0 three, 0xC0 two.
    const qsizetype length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // A continuation or ASCII lead, or a sequence running past `end`, yields U+FFFD and advances
    // one byte.
    if (length == 1 || end - at < length)
        return {QChar::ReplacementCharacter, 1};
    // The mask keeps the lead's payload bits: length 2 gives 0x1F; for C3 A9 that is 3, then (3 <<
    // 6) | 0x29 = 0xE9.
    char32_t character = lead & (0x7F >> length);
    for (qsizetype i = 1; i < length; ++i) {
        if ((uchar(at[i]) & 0xC0) != 0x80)
            return {QChar::ReplacementCharacter, 1};
        character = character << 6 | (uchar(at[i]) & 0x3F);
    }
    return {character, length};
}

QString CharacterText(char32_t character)
{
    return QString::fromUcs4(&character, 1);
}

} // namespace

EightBitWriter::EightBitWriter(QByteArrayView text, const QString &declaredEncoding, bool markupAware)
    : m_text(text)
    , m_encodingName(declaredEncoding.isEmpty() ? QStringLiteral("Windows-1252") : declaredEncoding)
    , m_markupAware(markupAware)
    , m_places(text)
{
    // Every byte counts as kept unless a declared encoding reads it differently.
    m_keepsByte.fill(true);
    if (declaredEncoding.isEmpty())
        return;
    try {
        const std::array<char32_t, 256> declared = CharactersOfSingleBytes(declaredEncoding);
        const Windows1252Bytes &windows1252 = Windows1252Bytes::table();
        // ASCII is taken as shared; from 0x80 on a byte is kept only when the declared encoding
        // reads it as the same character Windows-1252 does, so any other byte's character turns
        // into a reference.
        for (int byte = 0x80; byte < 256; ++byte)
            m_keepsByte[size_t(byte)] = declared[size_t(byte)] == windows1252.characterOf(uchar(byte));
    } catch (const std::exception &) {
        // An encoding iconv does not know: the parser cannot read it either, and says so.
    }
}

bool EightBitWriter::append(qsizetype start, qsizetype end, QByteArrayView lineBreak, QByteArray &out)
{
    const Windows1252Bytes &windows1252 = Windows1252Bytes::table();
    const char *begin = m_text.data();
    const char *at = begin + start;
    const char *stop = begin + end;
    out.reserve(out.size() + (end - start) + 16);
    while (at < stop) {
        const char *run = at;
        // ASCII without breaks is copied as one run.
        while (at < stop && uchar(*at) < 0x80 && *at != '\r' && *at != '\n')
            ++at;
        out.append(run, at - run);
        if (at == stop)
            break;
        if (*at == '\r' || *at == '\n') {
            out.append(lineBreak);
            at += *at == '\r' && at + 1 < stop && at[1] == '\n' ? 2 : 1;
            continue;
        }
        const auto [character, length] = DecodeUtf8(at, stop);
        const int byte = windows1252.byteOf(character);
        // A byte is written only when Windows-1252 has the character and the declared encoding
        // reads that byte the same way.
        if (byte >= 0 && m_keepsByte[size_t(byte)]) {
            out.append(char(byte));
        } else if (!m_markupAware || m_places.allowsReferenceAt(at - begin)) {
            // A decimal reference: U+20AC becomes "&#8364;".
            out.append("&#").append(QByteArray::number(uint(character))).append(';');
        } else {
            refuse(character, at - begin);
            return false;
        }
        at += length;
    }
    return true;
}

void EightBitWriter::refuse(char32_t character, qsizetype offset)
{
    // Makes sure the places have reached the offset, so line() and column() name the refused
    // character.
    m_places.allowsReferenceAt(offset);
    m_refusal = QStringLiteral("Das Zeichen „%1“ in Zeile %2, Spalte %3 gibt es in der Kodierung %4 nicht, und dort, "
                               "in einem Namen, einem Kommentar, einem CDATA-Abschnitt oder einer "
                               "Verarbeitungsanweisung, kann es auch nicht als Zeichenreferenz stehen. Deklarieren Sie "
                               "bitte die Kodierung UTF-8.")
                    .arg(CharacterText(character))
                    .arg(m_places.line())
                    .arg(m_places.column())
                    .arg(m_encodingName);
}

bool EightBitWriter::MarkupPlaces::allowsReferenceAt(qsizetype offset)
{
    // The innermost context, on top of the stack, decides.
    advanceTo(offset);
    const Place place = m_places.back();
    return place == Place::Content || place == Place::Value || place == Place::Literal;
}

void EightBitWriter::MarkupPlaces::skip(qsizetype count)
{
    m_at += count;
    // Columns grow by one per byte here.
    m_column += int(count); // the tokens skipped are ASCII without line breaks
}

void EightBitWriter::MarkupPlaces::advanceTo(qsizetype offset)
{
    // m_at persists between calls, so each byte is examined only once over all calls.
    while (m_at < offset) {
        const char c = m_text[m_at];
        Place &place = m_places.back();
        switch (place) {
        case Place::Content:
        case Place::Subset:
            // A ']' in the internal subset returns to the enclosing declaration.
            if (c == ']' && place == Place::Subset) {
                m_places.pop_back(); // back in the document type declaration
            } else if (c == '<' && startsHere("<!--")) {
                m_places.push_back(Place::Comment);
                skip(4);
                continue;
            } else if (c == '<' && place == Place::Content && startsHere("<![CDATA[")) {
                m_places.push_back(Place::CData);
                skip(9);
                continue;
            } else if (c == '<' && startsHere("<?")) {
                m_places.push_back(Place::Instruction);
                skip(2);
                continue;
            } else if (c == '<' && startsHere("<!")) {
                m_places.push_back(Place::Declaration);
                skip(2);
                continue;
            } else if (c == '<' && place == Place::Content) {
                // A plain '<' in content opens a tag; it is not skipped, so its column is counted
                // below.
                m_places.push_back(Place::Tag);
            }
            break;
        case Place::Tag:
        case Place::Declaration:
            // The opening quote is remembered, so only the same quote closes the value or literal.
            if (c == '"' || c == '\'') {
                m_quote = c;
                m_places.push_back(place == Place::Tag ? Place::Value : Place::Literal);
            } else if (c == '[' && place == Place::Declaration) {
                m_places.push_back(Place::Subset);
            } else if (c == '>') {
                m_places.pop_back();
            }
            break;
        case Place::Value:
        case Place::Literal:
            if (c == m_quote)
                m_places.pop_back();
            break;
        case Place::Comment:
        case Place::Instruction:
        case Place::CData: {
            // Each of these is left only at its closing token, which is skipped whole.
            const QByteArrayView end = place == Place::Comment ? "-->" : place == Place::Instruction ? "?>" : "]]>";
            if (startsHere(end)) {
                m_places.pop_back();
                skip(end.size());
                continue;
            }
            break;
        }
        }
        // A CR followed by LF ends its line at the LF, so a CR LF is counted once.
        const bool lineEnds = c == '\n' || (c == '\r' && (m_at + 1 == m_text.size() || m_text[m_at + 1] != '\n'));
        if (lineEnds) {
            ++m_line;
            m_column = 1;
        } else if ((uchar(c) & 0xC0) != 0x80) {
            ++m_column;
        }
        ++m_at;
    }
}
