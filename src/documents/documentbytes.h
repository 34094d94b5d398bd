#pragma once

#include "encodingdeclaration.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The bytes of a document file and the editor's text in between. The editors hold UTF-8
// (Scintilla's own form), so a document travels from its file into an editor and back without
// ever being a QString as a whole; large files need that for speed and memory.

// Large texts are converted and written in pieces of about this many bytes.
inline constexpr qsizetype kDocumentPieceBytes = 1 << 20;

// The encodings a document file is read and written in.
enum class FileEncoding { Windows1252, Utf8, Utf16Le };

// Line breaks of the HTML document's file; the XML family always writes CR LF.
enum class LineBreak { CrLf, Lf, Cr };

// How a document's file looked when it was read. Saving writes the same form again as long as
// the declaration names the same encoding; a document never read from a file has the default.
struct FileForm
{
    bool readFromFile = false;
    FileEncoding encoding = FileEncoding::Windows1252;
    bool byteOrderMark = false;
    EncodingDeclaration declaration = EncodingDeclaration::Absent;
    LineBreak lineBreak = LineBreak::CrLf;

    bool operator==(const FileForm &) const = default;
};

// The bytes a save writes: the encoding, whether a mark goes first, the line break put between
// lines, and whether one also follows the last line.
struct SaveForm
{
    FileEncoding encoding = FileEncoding::Windows1252;
    bool byteOrderMark = false;
    LineBreak lineBreak = LineBreak::CrLf;
    bool breakAfterLastLine = false;
    // For the 8-bit form: the encoding the declaration names (empty without one), and whether
    // the text is XML, whose markup decides where a character reference may stand.
    QString declaredEncoding;
    bool markupAware = false;

    bool operator==(const SaveForm &) const = default;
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
// mark FF FE; as UTF-8 under a UTF-8 declaration, after the UTF-8 mark without a declared
// encoding, and without mark and declared encoding when the bytes are valid UTF-8 beyond
// ASCII; as Windows-1252 otherwise, also when UTF-8 is declared but the bytes are not UTF-8.
// Its lines are joined with CR LF and a break after the last line is dropped (saving writes it
// again). The HTML document is Windows-1252 and keeps a break after its last line; its form
// remembers the file's first line break. Text with a NUL character or an odd-sized UTF-16
// file is refused.
DecodedDocument DecodeDocumentBytes(QByteArray bytes, bool encodingAware);

// How the editor's text is saved, given the form its file had and the text's declaration
// window. The HTML document keeps its line break style; the XML family writes CR LF after every
// line, in the form it was read in while the declaration still names the same encoding, and
// otherwise as the declaration says: UTF-16 or UTF-8 with mark, the 8-bit form for the rest.
SaveForm ChooseSaveForm(bool encodingAware, const FileForm &read, QStringView declarationWindow);

// Writes the saved bytes of a UTF-8 text piece by piece, so that no second copy of a large
// text is held. The 8-bit form writes a character as a byte only where the declared encoding
// reads it back as that character, otherwise as a numeric character reference; where the
// markup allows none, the text is refused (see EightBitWriter). Stops and returns false as
// soon as `write` does, or with the reason in `refusal` when the text cannot be written.
bool WriteSavedBytes(QByteArrayView utf8, const SaveForm &form, const std::function<bool(QByteArrayView)> &write,
                     QString &refusal);

// The saved bytes in one piece; empty with the reason in `refusal`, when given, for a text
// that cannot be written.
QByteArray SavedBytes(QByteArrayView utf8, const SaveForm &form, QString *refusal = nullptr);
