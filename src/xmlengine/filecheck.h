#pragma once

#include "xmlengine/parseerror.h"

#include <QString>

// Checks a file for well-formedness (namespaces included) while it streams through the
// parser, without building a tree: memory stays bounded whatever the file's size. Decodes
// by byte-order mark and encoding declaration. Throws FileError when the file cannot be read.
ParseError CheckFileWellFormed(const QString &fileName);

// The same check of bytes held in memory, which it does not copy.
ParseError CheckBytesWellFormed(QByteArrayView bytes);
