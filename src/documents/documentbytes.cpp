/*
 * Converts between a document file's bytes and the editors' UTF-8 text with CR LF between lines,
 * in both directions. Reading goes through DecodeDocumentBytes, which for the XML family picks
 * UTF-16LE, UTF-8 or Windows-1252 from the mark, the declaration and UTF-8 validity, normalizes
 * the breaks and records the file's shape in a FileForm. Saving goes through WriteBytesAsSaved:
 * ChooseSaveForm turns that FileForm and the text's current declaration into a SaveForm, and
 * WriteInForm streams pieces of about kDocumentPieceBytes to the ByteWriter, either as Unicode or
 * through EightBitWriter. BytesAsSaved gathers those pieces into one array, and TextAsSavedAndRead
 * runs a text through saving and decoding again.
 */
#include "documents/documentbytes.h"

#include "documents/eightbitform.h"
#include "system/textcodec.h"

#include <QtEndian>

#include <cstring>

namespace {

const QByteArray kUtf8Mark("\xEF\xBB\xBF");
const QByteArray kUtf16LeMark("\xFF\xFE");

// CR LF leaves the switch and reaches the final return, so any value not listed also gets CR LF.
QByteArrayView BreakBytes(LineBreak lineBreak)
{
    switch (lineBreak) {
    case LineBreak::Lf:
        return "\n";
    case LineBreak::Cr:
        return "\r";
    case LineBreak::CrLf:
        break;
    }
    return "\r\n";
}

// Bytes below 0x80 are the same characters in Windows-1252 and UTF-8, so an all-ASCII text needs
// no conversion.
bool IsAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

// True when every line break of the text already is the wanted one.
bool HasOnlyBreak(QByteArrayView text, LineBreak lineBreak)
{
    const char *begin = text.data();
    const char *end = begin + text.size();
    const auto find = [end](const char *from, char c) {
        return static_cast<const char *>(std::memchr(from, c, size_t(end - from)));
    };
    switch (lineBreak) {
    case LineBreak::Lf:
        // Under LF any CR at all means a CR or CR LF break is present; under CR any LF does; empty
        // text conforms to each.
        return text.isEmpty() || !find(begin, '\r');
    case LineBreak::Cr:
        return text.isEmpty() || !find(begin, '\n');
    case LineBreak::CrLf:
        break;
    }
    // Under CR LF every LF must follow a CR and every CR must precede an LF; "a\r\nb\n" fails at
    // its second LF, whose predecessor is 'b'.
    for (const char *p = begin; p != end && (p = find(p, '\n')); ++p) {
        if (p == begin || p[-1] != '\r')
            return false;
    }
    for (const char *p = begin; p != end && (p = find(p, '\r')); ++p) {
        if (p + 1 == end || p[1] != '\n')
            return false;
    }
    return true;
}

// The next CR or LF from `from` on; `end` when there is none.
const char *NextBreak(const char *from, const char *end)
{
    // The CR search is limited to the bytes before the first LF, so neither scan runs past the
    // earlier break; in "ab\r\ncd" the LF is at 3 and the CR found at 2 wins.
    const auto *lineFeed = static_cast<const char *>(std::memchr(from, '\n', size_t(end - from)));
    const char *searchEnd = lineFeed != nullptr ? lineFeed : end;
    const auto *carriageReturn = static_cast<const char *>(std::memchr(from, '\r', size_t(searchEnd - from)));
    return carriageReturn != nullptr ? carriageReturn : searchEnd;
}

// Appends the text with each CR LF, LF or CR replaced by the line break.
void AppendWithBreaks(QByteArray &out, QByteArrayView text, QByteArrayView lineBreak)
{
    const char *at = text.data();
    const char *end = at + text.size();
    while (at < end) {
        const char *next = NextBreak(at, end);
        out.append(at, next - at);
        if (next == end)
            break;
        out.append(lineBreak);
        // A CR followed by LF consumes both bytes, any other CR or LF one; a CR at the very end of
        // the view counts as a lone break.
        at = next + (*next == '\r' && next + 1 < end && next[1] == '\n' ? 2 : 1);
    }
}

QByteArray WithBreaks(QByteArray text, LineBreak lineBreak)
{
    // A text that already conforms is returned as it came, with no second buffer.
    if (HasOnlyBreak(text, lineBreak))
        return text;
    QByteArray out;
    // One extra sixteenth leaves room for LF or CR breaks that grow into CR LF.
    out.reserve(text.size() + text.size() / 16);
    AppendWithBreaks(out, text, BreakBytes(lineBreak));
    return out;
}

// Only the first break counts: "a\rb\nc" yields Cr. A text without any break gets the default CR
// LF.
LineBreak FirstLineBreak(QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n')
            return LineBreak::Lf;
        if (bytes[i] == '\r')
            return i + 1 < bytes.size() && bytes[i + 1] == '\n' ? LineBreak::CrLf : LineBreak::Cr;
    }
    return LineBreak::CrLf;
}

// Where the piece that begins at `start` ends: never inside a UTF-8 character, never between
// the CR and the LF of one line break.
qsizetype PieceEnd(QByteArrayView utf8, qsizetype start)
{
    // A piece ending at the text's end is taken whole.
    qsizetype end = std::min(utf8.size(), start + kDocumentPieceBytes);
    if (end == utf8.size())
        return end;
    // Backs up over UTF-8 continuation bytes (10xxxxxx) until utf8[end] starts a character, so no
    // character is cut.
    while (end > start && (uchar(utf8[end]) & 0xC0) == 0x80)
        --end;
    // A CR just before the cut moves to the next piece, keeping CR LF together so AppendWithBreaks
    // does not see two breaks; at least one byte stays.
    if (end > start + 1 && utf8[end - 1] == '\r')
        --end;
    // When backing up consumed the whole piece, the plain size cut is used instead, so the loop
    // always advances.
    return end > start ? end : std::min(utf8.size(), start + kDocumentPieceBytes);
}

QByteArray Windows1252ToUtf8(QByteArray bytes)
{
    if (IsAscii(bytes))
        return bytes;
    QByteArray utf8;
    utf8.reserve(bytes.size() + bytes.size() / 8);
    // Every Windows-1252 character is one byte, so any byte offset is a valid cut; only one piece
    // is a QString at a time.
    for (qsizetype start = 0; start < bytes.size(); start += kDocumentPieceBytes)
        utf8.append(DecodeWindows1252(QByteArrayView(bytes).sliced(start, std::min(kDocumentPieceBytes, bytes.size() - start))).toUtf8());
    return utf8;
}

// UTF-16LE code units as UTF-8; false when a surrogate stands unpaired.
bool Utf16LeToUtf8(QByteArrayView units, QByteArray &utf8)
{
    utf8.reserve(units.size() / 2);
    // Counts code units; DecodeXmlFamily has already refused an odd byte count.
    const qsizetype count = units.size() / 2;
    QString piece;
    for (qsizetype start = 0; start < count;) {
        qsizetype length = std::min(kDocumentPieceBytes, count - start);
        piece.resize(length);
        qFromLittleEndian<char16_t>(units.data() + 2 * start, length, piece.data());
        // A high surrogate at the end of a piece that is not the last is held back for the next
        // piece, so a pair is never split between pieces; one left at the very end fails the check
        // below.
        if (start + length < count && piece.back().isHighSurrogate()) {
            --length;
            piece.chop(1);
        }
        if (!QStringView(piece).isValidUtf16())
            return false;
        utf8.append(piece.toUtf8());
        start += length;
    }
    return true;
}

// On refusal it returns early with the form partly filled; DecodeDocumentBytes then clears the
// text.
void DecodeXmlFamily(QByteArray bytes, DecodedDocument &result)
{
    FileForm &form = result.form;
    if (bytes.startsWith(kUtf16LeMark)) {
        if (bytes.size() % 2 != 0) {
            result.refusal = QStringLiteral("Die UTF-16-Datei hat eine ungerade Anzahl von Bytes");
            return;
        }
        form.encoding = FileEncoding::Utf16Le;
        form.byteOrderMark = true;
        if (!Utf16LeToUtf8(QByteArrayView(bytes).sliced(2), result.utf8)) {
            result.refusal = QStringLiteral("Die UTF-16-Datei enthält ungültige Zeichen");
            return;
        }
    } else {
        // The declaration is ASCII, so its first kDeclarationWindow bytes read as Latin-1 can be
        // classified before the encoding is known.
        const QString byteWindow = QString::fromLatin1(QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), kDeclarationWindow)));
        const EncodingDeclaration declared = ClassifyDeclaration(byteWindow);
        const bool mark = bytes.startsWith(kUtf8Mark);
        const QByteArrayView body = QByteArrayView(bytes).sliced(mark ? kUtf8Mark.size() : 0);
        // Without a declared encoding an XML parser reads UTF-8; plain ASCII is UTF-8 as well.
        const bool utf8 = (declared == EncodingDeclaration::Utf8 || declared == EncodingDeclaration::Absent)
                       && body.isValidUtf8();
        // Valid UTF-8 is kept as the same buffer, moved rather than copied, with only the mark
        // removed.
        if (utf8) {
            form.encoding = FileEncoding::Utf8;
            form.byteOrderMark = mark;
            if (mark)
                bytes.remove(0, kUtf8Mark.size());
            result.utf8 = std::move(bytes);
        } else {
            // A UTF-16 or other declaration without FF FE, or bytes that are not valid UTF-8, end
            // here; the form keeps its defaults, Windows-1252 without mark.
            result.utf8 = Windows1252ToUtf8(std::move(bytes));
        }
    }
    // Measured before normalizing, since afterwards every break is CR LF.
    form.lineBreak = FirstLineBreak(result.utf8);
    result.utf8 = WithBreaks(std::move(result.utf8), LineBreak::CrLf);
    // One trailing CR LF is dropped and remembered, and WriteUnicodePieces or WriteEightBitPieces
    // writes it again.
    form.finalLineBreak = result.utf8.endsWith("\r\n");
    if (form.finalLineBreak)
        result.utf8.chop(2);
    // Classified from the decoded text with the same functions a save uses, so ChooseSaveForm can
    // compare the two directly.
    form.declaration = ClassifyDeclaration(DeclarationWindowOf(result.utf8));
}

// The bytes a save writes: the encoding, whether a mark goes first, the line break put between
// lines, and whether one also follows the last line; for the 8-bit form the encoding the
// declaration names (empty without one), and whether the text is XML, whose markup decides
// where a character reference may stand.
struct SaveForm
{
    FileEncoding encoding = FileEncoding::Windows1252;
    bool byteOrderMark = false;
    LineBreak lineBreak = LineBreak::CrLf;
    bool breakAfterLastLine = false;
    QString declaredEncoding;
    bool markupAware = false;
};

// UTF-8 text in one of the Unicode forms.
QByteArray UnicodeEncoded(QByteArrayView utf8, FileEncoding encoding)
{
    if (encoding == FileEncoding::Utf8)
        return utf8.toByteArray();
    const QString text = QString::fromUtf8(utf8);
    QByteArray bytes(2 * text.size(), Qt::Uninitialized);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
    return bytes;
}

// Each piece is checked on its own; a piece that already has the wanted breaks and is UTF-8 goes
// to the writer untouched.
bool WriteUnicodePieces(QByteArrayView utf8, const SaveForm &form, const ByteWriter &write)
{
    const QByteArrayView lineBreak = BreakBytes(form.lineBreak);
    for (qsizetype start = 0; start < utf8.size();) {
        const qsizetype end = PieceEnd(utf8, start);
        const QByteArrayView piece = utf8.sliced(start, end - start);
        start = end;
        const bool asItStands = HasOnlyBreak(piece, form.lineBreak);
        if (asItStands && form.encoding == FileEncoding::Utf8) {
            if (!write(piece))
                return false;
            continue;
        }
        QByteArray broken;
        // Only a piece with other breaks is copied, so the extra memory stays about one piece.
        if (!asItStands) {
            broken.reserve(piece.size() + piece.size() / 16);
            AppendWithBreaks(broken, piece, lineBreak);
        }
        if (!write(UnicodeEncoded(asItStands ? piece : QByteArrayView(broken), form.encoding)))
            return false;
    }
    // The break after the last line is written only when the form asks for it and there is text,
    // and in the file's encoding, so under UTF-16 it takes four bytes.
    return !form.breakAfterLastLine || utf8.isEmpty() || write(UnicodeEncoded(lineBreak, form.encoding));
}

bool WriteEightBitPieces(QByteArrayView utf8, const SaveForm &form, const ByteWriter &write,
                         QString &refusal)
{
    // One writer serves the whole text, so its markup tracking and line counting carry across
    // pieces.
    EightBitWriter writer(utf8, form.declaredEncoding, form.markupAware);
    const QByteArrayView lineBreak = BreakBytes(form.lineBreak);
    QByteArray piece;
    for (qsizetype start = 0; start < utf8.size();) {
        const qsizetype end = PieceEnd(utf8, start);
        piece.clear();
        if (!writer.append(start, end, lineBreak, piece)) {
            refusal = writer.refusal();
            return false;
        }
        if (!write(piece))
            return false;
        start = end;
    }
    // The break bytes are ASCII, identical in Windows-1252, so they need no conversion.
    return !form.breakAfterLastLine || utf8.isEmpty() || write(lineBreak);
}

// Without encodingAware (the HTML document) only the line break is taken from the file:
// Windows-1252, no mark, nothing after the last line.
SaveForm ChooseSaveForm(bool encodingAware, const FileForm &read, QStringView declarationWindow)
{
    SaveForm form;
    form.lineBreak = read.lineBreak; // every kind keeps its file's line breaks
    if (!encodingAware)
        return form;
    // Classified from the editor's current text, which may declare something other than the file
    // did.
    const EncodingDeclaration declared = ClassifyDeclaration(declarationWindow);
    form.breakAfterLastLine = read.finalLineBreak;
    // The read encoding is kept only while the declaration's class is unchanged: a file read as
    // UTF-8 without a declaration stays UTF-8 without mark; one that now declares UTF-16 becomes
    // UTF-16LE with mark.
    if (read.readFromFile && declared == read.declaration) {
        form.encoding = read.encoding;
        form.byteOrderMark = read.byteOrderMark;
    } else if (declared == EncodingDeclaration::Utf16) {
        form.encoding = FileEncoding::Utf16Le;
        form.byteOrderMark = true;
    } else if (declared == EncodingDeclaration::Utf8) {
        form.encoding = FileEncoding::Utf8;
        form.byteOrderMark = true;
    } else if (declared == EncodingDeclaration::Absent) {
        form.encoding = FileEncoding::Utf8; // what every XML parser reads without a declaration
    }
    if (form.encoding == FileEncoding::Windows1252) {
        // A file the program read as 8-bit text although it declares a Unicode encoding or
        // none is written back as it was read.
        if (declared == EncodingDeclaration::Other)
            form.declaredEncoding = DeclaredEncoding(declarationWindow);
        form.markupAware = true;
    }
    return form;
}

bool WriteInForm(QByteArrayView utf8, const SaveForm &form, const ByteWriter &write, QString &refusal)
{
    // The mark matching the chosen encoding goes first, before any text.
    if (form.byteOrderMark && !write(form.encoding == FileEncoding::Utf16Le ? kUtf16LeMark : kUtf8Mark))
        return false;
    if (form.encoding == FileEncoding::Windows1252)
        return WriteEightBitPieces(utf8, form, write, refusal);
    return WriteUnicodePieces(utf8, form, write);
}

} // namespace

DecodedDocument DecodeDocumentBytes(QByteArray bytes, bool encodingAware)
{
    DecodedDocument result;
    // Set even when the bytes are refused.
    result.form.readFromFile = true;
    if (encodingAware) {
        DecodeXmlFamily(std::move(bytes), result);
    } else {
        // CR and LF are single bytes in Windows-1252, so the raw bytes give the same first break
        // as the decoded text.
        result.form.lineBreak = FirstLineBreak(bytes);
        // The break after the last line stays in the text, and finalLineBreak keeps its default.
        result.utf8 = WithBreaks(Windows1252ToUtf8(std::move(bytes)), LineBreak::CrLf);
    }
    // The NUL check runs after decoding, so it covers UTF-16 text as well.
    if (result.refusal.isEmpty() && result.utf8.contains('\0'))
        result.refusal = QStringLiteral("Die Datei enthält Nullzeichen und ist keine Textdatei");
    // A refused document never carries partial text.
    if (!result.refusal.isEmpty())
        result.utf8.clear();
    return result;
}


bool WriteBytesAsSaved(QByteArrayView utf8, bool encodingAware, const FileForm &read, const ByteWriter &write,
                       QString &refusal, FileForm *written)
{
    // One window serves both the choice of form and the declaration recorded in `written`.
    const QString declarationWindow = DeclarationWindowOf(utf8);
    const SaveForm form = ChooseSaveForm(encodingAware, read, declarationWindow);
    if (!WriteInForm(utf8, form, write, refusal))
        return false;
    if (written != nullptr)
        *written = {true, form.encoding, form.byteOrderMark, ClassifyDeclaration(declarationWindow), form.lineBreak,
                    encodingAware ? form.breakAfterLastLine : read.finalLineBreak};
    return true;
}

bool BytesAsSaved(QByteArrayView utf8, bool encodingAware, const FileForm &read, QByteArray &bytes, QString &refusal)
{
    bytes.clear();
    // A few bytes beyond the text leave room for a mark.
    bytes.reserve(utf8.size() + 8);
    // This writer never fails, so false can only come from a refusal.
    const bool written = WriteBytesAsSaved(utf8, encodingAware, read, [&bytes](QByteArrayView piece) {
        bytes.append(piece);
        return true;
    }, refusal);
    if (!written)
        bytes.clear();
    return written;
}

QByteArray TextAsSavedAndRead(QByteArrayView utf8, bool encodingAware, const FileForm &read)
{
    // A Unicode form writes every character as itself: only the line breaks become the editor's.
    if (ChooseSaveForm(encodingAware, read, DeclarationWindowOf(utf8)).encoding != FileEncoding::Windows1252)
        return WithBreaks(utf8.toByteArray(), LineBreak::CrLf);
    QByteArray bytes;
    QString refusal;
    // A text that cannot be saved comes back unchanged.
    if (!BytesAsSaved(utf8, encodingAware, read, bytes, refusal))
        return utf8.toByteArray();
    // Decoding the saved bytes gives what a reread shows: each character reference now stands as
    // plain text.
    DecodedDocument document = DecodeDocumentBytes(std::move(bytes), encodingAware);
    return document.refusal.isEmpty() ? std::move(document.utf8) : utf8.toByteArray();
}
