#pragma once

#include "documents/documentbytes.h"

#include <QString>

// The bytes saving the text writes as a new document of the XML family: what the window's
// checks parse for a text typed into an editor.
inline QByteArray AsSaved(const QString &text)
{
    QByteArray bytes;
    QString refusal;
    BytesAsSaved(text.toUtf8(), true, FileForm(), bytes, refusal);
    return bytes;
}
