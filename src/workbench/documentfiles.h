#pragma once

#include "documentkinds.h"

#include <QString>

class DocumentEditor;

// Reads a document file into its editor: XML, XSL and XSD by their mark and declaration,
// HTML as 8-bit text. The editor ends with nothing to undo. False when the file cannot be read.
bool LoadDocumentFile(DocumentKind kind, const QString &path, DocumentEditor *editor);

// Writes the editor's text as the bytes the kind is saved as. False when writing failed.
bool SaveDocumentFile(DocumentKind kind, const QString &path, DocumentEditor *editor);
