#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

// The program's 8-bit form of a document: Windows-1252, the code page it reads every file in
// that is neither UTF-16 nor UTF-8. Under a declared encoding (ISO-8859-1, US-ASCII,
// ISO-8859-15, ...) an XML parser reads the bytes in that encoding, which is not Windows-1252:
// a character is written as its Windows-1252 byte only where the declared encoding reads that
// byte as the same character, and stands as a numeric character reference otherwise. An
// encoding iconv does not know is taken as Windows-1252 itself.
//
// A reference is that character only in character data and attribute values (and in the
// literals of a document type declaration). In the XML family (markupAware) a character that
// would need one anywhere else (a name, a comment, a CDATA section, a processing instruction)
// refuses the text, since no byte and no reference would keep it. The HTML document, read by
// browsers, has references everywhere, as it always had.
class EightBitWriter
{
public:
    EightBitWriter(QByteArrayView text, const QString &declaredEncoding, bool markupAware);

    // Appends the bytes of text[start, end) to `out`, every line break (CR LF, LF or CR)
    // written as `lineBreak`. The range holds whole characters and whole line breaks. False,
    // with refusal() saying why, when a character cannot be written.
    bool append(qsizetype start, qsizetype end, QByteArrayView lineBreak, QByteArray &out);
    const QString &refusal() const { return m_refusal; }

private:
    // Where the markup of the text allows a reference, followed forward through the text.
    class MarkupPlaces
    {
    public:
        explicit MarkupPlaces(QByteArrayView text) : m_text(text) {}
        // True when a reference may stand at the offset; offsets asked never go back.
        bool allowsReferenceAt(qsizetype offset);
        // Line and column (1-based, in characters) of the offset last asked for.
        int line() const { return m_line; }
        int column() const { return m_column; }

    private:
        enum class Place { Content, Tag, Value, Comment, Instruction, CData, Declaration, Literal, Subset };
        void advanceTo(qsizetype offset);
        bool startsHere(QByteArrayView token) const { return m_text.sliced(m_at).startsWith(token); }
        void skip(qsizetype count);

        QByteArrayView m_text;
        qsizetype m_at = 0;
        std::vector<Place> m_places{Place::Content};
        char m_quote = 0;
        int m_line = 1;
        int m_column = 1;
    };

    void refuse(char32_t character, qsizetype offset);

    QByteArrayView m_text;
    QString m_encodingName;
    bool m_markupAware;
    std::array<bool, 256> m_keepsByte{}; // the declared encoding reads the byte as Windows-1252 does
    MarkupPlaces m_places;
    QString m_refusal;
};
