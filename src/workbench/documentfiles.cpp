#include "documentfiles.h"

#include "documenteditor.h"
#include "fileaccess.h"
#include "waitcursor.h"

#include <cerrno>
#include <new>

namespace {

// Replaces the editor's text by the UTF-8 bytes with nothing to undo and the caret at the start.
// The room is taken first, while the old text is still there, so that a document too large
// for the memory leaves the editor as it was. Going past QScintilla's setText spares a QString
// and a UTF-8 copy of the whole text, and recording nothing spares the undo history's copy.
bool ReplaceEditorText(DocumentEditor *editor, const QByteArray &utf8)
{
    editor->SendScintilla(QsciScintillaBase::SCI_SETSTATUS, 0L);
    editor->SendScintilla(QsciScintillaBase::SCI_ALLOCATE, static_cast<unsigned long>(utf8.size() + 1), 0L);
    if (editor->SendScintilla(QsciScintillaBase::SCI_GETSTATUS) != 0) {
        editor->SendScintilla(QsciScintillaBase::SCI_SETSTATUS, 0L);
        return false;
    }
    const bool readOnly = editor->isReadOnly();
    editor->setReadOnly(false);
    editor->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0L);
    editor->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    editor->markerDeleteAll();
    editor->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()), utf8.constData());
    editor->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1L);
    editor->markUnchanged();
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0L);
    editor->setReadOnly(readOnly);
    return true;
}

} // namespace

QByteArrayView EditorUtf8(DocumentEditor *editor)
{
    const auto *text = static_cast<const char *>(editor->SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return QByteArrayView(text, editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
}

bool LoadFileIntoEditor(const QString &path, DocumentEditor *editor, DocumentKind kind, FileForm &form,
                        QString &message)
{
    QString reason;
    QByteArray bytes;
    if (ReadRegularFile(path, bytes, reason)) {
        try {
            const DecodedDocument document = DecodeDocumentBytes(std::move(bytes), KindInfo(kind).encodingAwareFiles);
            reason = document.refusal;
            if (reason.isEmpty() && !ReplaceEditorText(editor, document.utf8))
                reason = SystemErrorText(ENOMEM);
            if (reason.isEmpty())
                form = document.form;
        } catch (const std::bad_alloc &) {
            reason = SystemErrorText(ENOMEM);
        }
    }
    if (reason.isEmpty())
        return true;
    message = QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden: %2.").arg(path, reason);
    return false;
}

bool SaveEditorToFile(DocumentEditor *editor, const QString &path, DocumentKind kind, FileForm &form,
                      QString &message)
{
    const WaitCursor waitCursor;
    const QByteArrayView utf8 = EditorUtf8(editor);
    const QString declarationWindow = DeclarationWindowOf(utf8);
    const SaveForm saveForm = ChooseSaveForm(KindInfo(kind).encodingAwareFiles, form, declarationWindow);
    QString reason;
    const auto produce = [&](const ByteWriter &write) { return WriteSavedBytes(utf8, saveForm, write); };
    if (!ReplaceFileContent(path, produce, reason)) {
        message = QStringLiteral("Die Datei \"%1\" kann nicht gespeichert werden: %2.").arg(path, reason);
        return false;
    }
    editor->markUnchanged();
    form = {true, saveForm.encoding, saveForm.byteOrderMark, ClassifyDeclaration(declarationWindow), saveForm.lineBreak};
    return true;
}
