#pragma once

#include "documents/encodingdeclaration.h"
#include "xmlengine/documentrole.h"
#include "xmlengine/engineresult.h"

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

// True when the text has nothing but blanks and control characters.
bool IsEmptyDocumentText(QStringView text);

// True when the text's very first character is a blank.
bool HasLeadingBlank(QStringView text);

// Applies the two admission rules; on refusal returns false with the role's message.
bool AdmitDocumentText(QStringView text, DocumentRole role, QString &message);

// The same rules for the text a document's bytes hold (the bytes as saved, or a file's),
// read in the layout their mark or shape gives: UTF-16 units, or single bytes (every encoding
// a document may declare writes blanks and control characters as one byte each).
bool AdmitDocumentBytes(QByteArrayView bytes, DocumentRole role, QString &message);

// The same as a service's result: a refusal fails with the role's message.
EngineResult AdmitDocument(QByteArrayView bytes, DocumentRole role);
