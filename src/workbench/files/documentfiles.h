#pragma once

#include "documents/documentbytes.h"
#include "workbench/files/documentkinds.h"

#include <QString>

class DocumentEditor;

// Reads the file into the editor as its kind reads files (see DecodeDocumentBytes), replacing
// the whole text and leaving nothing to undo, and puts the form the file had into `form`.
// False with the message for the user (the file and the reason) when the file cannot be read
// or is no text; the editor, its undo history and `form` then stay as they were.
bool LoadFileIntoEditor(const QString &path, DocumentEditor *editor, DocumentKind kind, FileForm &form,
                        QString &message);

// Writes the bytes as saved of the editor's text (WriteBytesAsSaved) for the form its file
// had, empties the undo history and puts the form now written into `form`. False with the message for the
// user when the file cannot be written; the file, the editor and `form` then stay as they were.
bool SaveEditorToFile(DocumentEditor *editor, const QString &path, DocumentKind kind, FileForm &form,
                      QString &message);

// The editor's text as Scintilla holds it (UTF-8), without a copy. Valid until the text changes.
QByteArrayView EditorUtf8(DocumentEditor *editor);
