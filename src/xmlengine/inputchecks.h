#pragma once

#include "xmlengine/parseerror.h"

#include <QByteArray>
#include <QString>

#include <optional>

// How an input's characters are laid out in its bytes.
enum class ByteLayout { Utf8, SingleByte, Utf16Le, Utf16Be, OtherEncoding };

struct InputLayout
{
    ByteLayout layout = ByteLayout::Utf8;
    qsizetype markSize = 0;   // bytes of the byte-order mark, 0 without one
    QString declaredEncoding; // as the XML declaration names it, empty without one
};

// Reads the layout from an input's first bytes: its mark, the UTF-16 shape of "<?" and the
// encoding declaration.
InputLayout DetectInputLayout(QByteArrayView head);

// The first few hundred characters of an input after its mark, enough to hold the XML
// declaration (a declaration is ASCII, so single bytes are read as Latin-1).
QString InputHead(QByteArrayView input);

// True when the input holds no character at all, at most a byte-order mark.
bool HoldsNoCharacter(QByteArrayView input);

// True when the input holds the ASCII text in its own layout (UTF-16 units or single bytes).
bool InputContains(QByteArrayView input, QLatin1StringView text);

// The text of a 1-based line of the input (lines end at LF, CR LF or a CR alone), without its
// line break, decoded as the parser reads it; empty when the input has fewer lines.
std::optional<QString> LineOfInput(QByteArrayView input, long line);

// Libxml2 counts lines at LF only, where the editor also ends a line at a CR that no LF
// follows (a file with CR line ends keeps them). An XML parser reads CR, LF and CR LF alike as
// one line break, so such a CR is handed to the parser as an LF without changing the document,
// and every place it reports is the one the editor shows. The positions below count lines the
// same way.

// Turns every CR of the chunk that no LF follows into an LF, in the input's layout. `after` is
// what follows the chunk in the input: its first unit decides about a CR at the chunk's end.
void TurnLoneCarriageReturnsIntoLineFeeds(char *chunk, qsizetype size, ByteLayout layout, QByteArrayView after);

// The whole input so turned: a copy when it has such a CR, otherwise the input itself, not
// copied (valid as long as the input is).
QByteArray WithLineFeedsForLoneCarriageReturns(QByteArrayView input);

// Finds the 1-based character position of a line and column in an input fed in order, in
// chunks: characters are counted in the input's own layout after its mark (a UTF-8 sequence
// or a UTF-16 unit counts once), lines end at LF, CR LF or a CR alone. Chunks of a UTF-16
// input must hold whole units.
class CharacterPositionCounter
{
public:
    CharacterPositionCounter(const InputLayout &input, long line);
    // True while the counter needs more of the input to reach the line.
    bool wantsMore() const { return m_countable && m_currentLine < m_line; }
    // Feeds the next chunk; the first chunk starts at the input's first byte (its mark included).
    void feed(QByteArrayView chunk);
    // The position of the column in the line; 0 when the line was not reached or the input's
    // encoding is one whose characters are not counted.
    long position(long column) const;

private:
    ByteLayout m_layout;
    qsizetype m_skip;          // bytes of the mark still to pass
    long m_line;
    long m_currentLine = 1;
    long long m_characters = 0;
    bool m_countable;
    bool m_afterCarriageReturn = false; // the last unit was a CR: an LF may complete its break
};

// The character position of line and column in a whole input held in memory.
long CharacterPosition(QByteArrayView input, long line, long column);

// Catches three broken inputs libxml2 accepts: NUL characters (libxml2 takes them for the
// end of the input, so anything after the root element goes unread), a UTF-16 input with an
// odd number of bytes, and a byte-order mark that contradicts the encoding declaration.
// Fed in chunks, so a file can be checked while it streams through the parser.
class InputGapCheck
{
public:
    // Looks at the first chunk (at least the first few hundred bytes when the input has them).
    // Returns an error when the mark contradicts the declaration.
    ParseError begin(QByteArrayView head);
    // Looks at every chunk, the first one included, in order.
    void feed(QByteArrayView chunk);
    // The first NUL character or the odd length, once all chunks were fed.
    ParseError finish() const;
    // Feeds a whole input at once and finishes; cheaper, since lines are counted only when
    // there is a NUL character to place.
    ParseError finishWhole(QByteArrayView input);
    // The layout begin() found.
    ByteLayout layout() const { return m_layout; }

private:
    void feedUnit(uchar first, uchar second, long long offset);
    bool isUtf16() const { return m_layout == ByteLayout::Utf16Le || m_layout == ByteLayout::Utf16Be; }

    ByteLayout m_layout = ByteLayout::Utf8;
    long long m_total = 0;        // bytes fed so far
    long long m_lineFeeds = 0;    // line feeds before the first NUL (or in all, when none)
    long long m_lineStart = 0;    // offset of the byte after the last line feed counted
    long long m_nulOffset = -1;   // offset of the first NUL character
    int m_pendingByte = -1;       // first byte of a code unit split between chunks
};
