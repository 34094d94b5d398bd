#pragma once

#include "documents/encodingdeclaration.h"
#include "system/fileaccess.h"

#include <QByteArray>
#include <QString>

// The bytes of a document file and the editor's text in between. The editors hold UTF-8
// (Scintilla's own form), so a document travels from its file into an editor and back without
// ever being a QString as a whole; large files need that for speed and memory. Which bytes a
// text becomes is decided here and nowhere else: a save writes them, and every check of an
// editor's text parses the very same bytes.

// Large texts are converted and written in pieces of about this many bytes.
inline constexpr qsizetype kDocumentPieceBytes = 1 << 20;

// The encodings a document file is read and written in. Windows-1252 is the program's 8-bit
// form, in which it reads every file that is neither UTF-16 nor UTF-8 (see eightbitform.h).
enum class FileEncoding { Windows1252, Utf8, Utf16Le };

// The line break a file puts between its lines.
enum class LineBreak { CrLf, Lf, Cr };

// How a document's file looked when it was read. Saving writes the same encoding again as long
// as the declaration names it, and always the same line breaks (the file's first one between
// all lines) and the same end; a document never read from a file has the default: CR LF, and
// for the XML family one after the last line too.
struct FileForm
{
    bool readFromFile = false;
    FileEncoding encoding = FileEncoding::Windows1252;
    bool byteOrderMark = false;
    EncodingDeclaration declaration = EncodingDeclaration::Absent;
    LineBreak lineBreak = LineBreak::CrLf;
    bool finalLineBreak = true; // the XML family's file ended with a line break

    bool operator==(const FileForm &) const = default;
};

// A file's bytes made ready for an editor: UTF-8 with CR LF between lines, and the form the
// file had. A non-empty refusal says why the bytes cannot be edited as text.
struct DecodedDocument
{
    QByteArray utf8;
    FileForm form;
    QString refusal;
};

// Reads a document file's bytes. The XML family (encodingAware) is taken as UTF-16 after the
// mark FF FE; as UTF-8 under a UTF-8 declaration and without a declared encoding (with or
// without the UTF-8 mark) when the bytes are valid UTF-8; as Windows-1252 otherwise, also when
// UTF-8 is declared but the bytes are not UTF-8. Its lines are joined with CR LF and a break
// after the last line is dropped; the form remembers both (saving writes them again). The HTML
// document is Windows-1252 and keeps a break after its last line. Every form remembers the
// file's first line break. Text with a NUL character or an odd-sized UTF-16 file is refused.
DecodedDocument DecodeDocumentBytes(QByteArray bytes, bool encodingAware);

// The bytes as saved: hands the bytes saving a UTF-8 text writes to `write`, piece by piece, so
// that no second copy of a large text is held. The text is that of a document of the XML family
// (encodingAware) or of the HTML document, whose file had the form `read` (the default form for
// a document never read from a file). The XML family is written in the encoding it was read in
// as long as its declaration names the same encoding, otherwise as the declaration says: UTF-16
// or UTF-8 with mark under a UTF-16 or UTF-8 declaration, UTF-8 without mark when it declares no
// encoding (as every XML parser reads such a file), the 8-bit form (eightbitform.h) under any
// other. The HTML document is the 8-bit form and writes nothing after its last line. Both keep
// the line breaks of their file. `written`, when given, receives the form the file has once
// written. Stops and returns false as soon as `write` does, or with the reason in `refusal`
// for a text its encoding cannot hold.
bool WriteBytesAsSaved(QByteArrayView utf8, bool encodingAware, const FileForm &read, const ByteWriter &write,
                       QString &refusal, FileForm *written = nullptr);

// The same bytes in one piece: what every check of an editor's text parses. False, with the
// reason and no bytes, for a text its encoding cannot hold.
bool BytesAsSaved(QByteArrayView utf8, bool encodingAware, const FileForm &read, QByteArray &bytes, QString &refusal);

// The text an editor shows once the UTF-8 text is saved in this way and its file read again:
// where the saved form lacks a character, the reference the save writes for it. A text that
// cannot be saved comes back as it is.
QByteArray TextAsSavedAndRead(QByteArrayView utf8, bool encodingAware, const FileForm &read);
