#include "documentfiles.h"

#include "documenteditor.h"
#include "files.h"
#include "textcodec.h"
#include "textpreparation.h"

#include <QSaveFile>

bool LoadDocumentFile(DocumentKind kind, const QString &path, DocumentEditor *editor)
{
    QByteArray bytes;
    try { bytes = ReadWholeFile(path); } catch (const FileError &) { return false; }
    const QString text = KindInfo(kind).encodingAwareFiles ? DecodeAsOpened(bytes) : DecodeWindows1252(bytes);
    editor->clearCompletely();
    editor->setTextUnchanged(text);
    return true;
}

bool SaveDocumentFile(DocumentKind kind, const QString &path, DocumentEditor *editor)
{
    const QString text = editor->text();
    const QByteArray bytes = KindInfo(kind).encodingAwareFiles ? EncodeAsSaved(text) : EncodeWindows1252(text);
    // Written beside the target and renamed over it, so a failure never leaves half a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return false;
    editor->markUnchanged();
    return true;
}
