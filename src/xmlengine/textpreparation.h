#pragma once

#include "encodingdeclaration.h"

#include <QByteArray>
#include <QString>

// The mark followed by the text, as UTF-16 little-endian bytes.
QByteArray ToUtf16Image(QStringView text, char16_t mark = kByteOrderMark);

// Writes ToUtf16Image(text, mark) to the file, created or emptied first.
// Throws FileError when the file cannot be written.
void SaveUtf16File(const QString &fileName, QStringView text, char16_t mark = kByteOrderMark);

// Reads a file as UTF-16LE after discarding its first two bytes; an odd last byte is ignored.
// Throws FileError when the file cannot be read or is shorter than two bytes.
QString LoadUtf16File(const QString &fileName);

// The bytes that saving the text to a file writes: UTF-16 with mark for a UTF-16 declaration,
// UTF-8 with mark for a UTF-8 declaration, Windows-1252 otherwise (a character the code page
// lacks becomes a numeric character reference).
QByteArray EncodeAsSaved(QStringView text);

// The text of a document file's bytes: UTF-16 after the mark FF FE, UTF-8 after the UTF-8
// mark or under a UTF-8 declaration, Windows-1252 otherwise.
QString DecodeAsOpened(QByteArrayView bytes);

// The role a document plays in a service; it chooses the admission messages.
enum class DocumentRole { Xml, Stylesheet, Schema };

// True when the text has nothing but blanks and control characters.
bool IsEmptyDocumentText(QStringView text);

// True when the text's very first character is a blank.
bool HasLeadingBlank(QStringView text);

// Applies the two admission rules; on refusal returns false with the role's message.
bool AdmitDocumentText(QStringView text, DocumentRole role, QString &message);
