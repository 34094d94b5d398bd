#pragma once

#include "workbench/files/documentkinds.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One form a document file comes in: its kind, its bytes, and the text the kind's editor shows
// for them.
struct ByteFormRow
{
    const char *name;
    DocumentKind kind;
    QByteArray bytes;
    QString text;
};

// The forms the file roads are tested with, golden bytes against the editor's text. Opened and
// saved unchanged, each file keeps its bytes; every command on an opened file sees them.
QList<ByteFormRow> ByteFormRows();

// The mark FF FE followed by the text as UTF-16 little-endian units.
QByteArray Utf16Image(const QString &text);
