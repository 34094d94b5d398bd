#include "workbench/editor/completionschema.h"

#include "dialogs/messagesink.h"
#include "system/fileaccess.h"
#include "system/waitcursor.h"
#include "system/workerroad.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/files/workbenchdocuments.h"
#include "workbench/xmlcommands/xmlcommandrules.h"
#include "xmlengine/completion/documentschema.h"
#include "xmlengine/completion/schemacompletion.h"
#include "xmlengine/completion/schemamodel.h"
#include "xmlengine/completion/schemamodelreader.h"

#include <QCryptographicHash>

#include <algorithm>

namespace {

QByteArray SchemaKey(const QByteArray &bytes, const QString &location)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(location.toUtf8());
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(bytes);
    return hash.result();
}

// Where a document names its schema, its document element's start tag stands.
constexpr long DocumentStartBytes = 64 * 1024;

// The editor's own UTF-8 text, without a copy; the caret's place is counted in it.
QByteArrayView EditorText(DocumentEditor &editor)
{
    const auto *text = reinterpret_cast<const char *>(editor.SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return {text, qsizetype(editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH))};
}

// A copy of the text's start. Asking for the whole text would move Scintilla's gap, a copy of
// the document, at every completion of a document that names no schema.
QByteArray EditorTextStart(DocumentEditor &editor)
{
    const long end = std::min<long>(editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH), DocumentStartBytes);
    QByteArray bytes(end + 1, '\0');
    editor.SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, 0L, end, bytes.data());
    bytes.chop(1);
    return bytes;
}

} // namespace

CompletionSchema::CompletionSchema(CompletionSchemaContext context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
    // The editors send only the notices before a change; textChanged never comes.
    connect(m_context.documents.editor(DocumentKind::Xsd), &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int, int modificationType) {
                if (modificationType & (QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE))
                    m_editedSchemaKnown = false;
            });
}

CompletionSchema::~CompletionSchema() = default;

std::optional<SchemaCompletion> CompletionSchema::proposalsAt(DocumentEditor &editor)
{
    if (&editor != m_context.documents.editor(DocumentKind::Xml))
        return std::nullopt;
    const std::shared_ptr<const SchemaModel> model = currentModel();
    if (!model)
        return std::nullopt;
    const long caret = editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const SchemaProposals proposals = ProposeFromSchema(*model, EditorText(editor), caret);
    return SchemaCompletion{SchemaCompletionEntries(proposals), proposals.place,
                            caret - long(proposals.typed.toUtf8().size())};
}

// The XSD editor's schema while it declares an element, else the one the document names. An
// empty schema, such as the editor's template, declares nothing to propose.
std::shared_ptr<const SchemaModel> CompletionSchema::currentModel()
{
    if (m_context.documents.editor(DocumentKind::Xsd)->holdsElement()) {
        const std::shared_ptr<const SchemaModel> edited = editedModel();
        if (!edited || !edited->documentElements().empty())
            return edited;
    }
    const std::optional<Source> named = namedSchema();
    return named ? modelOf(*named, m_named) : nullptr;
}

// The model of the XSD editor's text as saved; its text and location are looked at again only
// after a change.
std::shared_ptr<const SchemaModel> CompletionSchema::editedModel()
{
    const QString location = DocumentLocation(DocumentKind::Xsd, m_context.documents.FileName(DocumentKind::Xsd));
    if (m_editedSchemaKnown && location == m_editedSchemaLocation)
        return m_edited.model;
    Source source{{}, location};
    if (QString refusal; !m_context.documents.bytesAsSaved(DocumentKind::Xsd, source.bytes, refusal))
        return nullptr;
    modelOf(source, m_edited);
    m_editedSchemaKnown = true;
    m_editedSchemaLocation = location;
    return m_edited.model;
}

// The schema file the XML document names in its first 64 KB, read as it is on the disk. A
// document never saved has no folder to look beside.
std::optional<CompletionSchema::Source> CompletionSchema::namedSchema() const
{
    const QString fileName = m_context.documents.FileName(DocumentKind::Xml);
    const QString documentFile = fileName == KindInfo(DocumentKind::Xml).defaultFileName ? QString() : fileName;
    Source source;
    if (QString message; !FindDocumentSchema(EditorTextStart(*m_context.documents.editor(DocumentKind::Xml)), documentFile,
                                             source.location, message))
        return std::nullopt;
    try {
        source.bytes = ReadWholeFile(source.location);
    } catch (const std::exception &) {
        return std::nullopt;
    }
    return source;
}

// The model of the schema, built when its text or location differs from the last one's. A
// schema without a model is noted once in the strip, its reason on the strip's one line; the
// fixed entries serve meanwhile.
std::shared_ptr<const SchemaModel> CompletionSchema::modelOf(const Source &source, CachedModel &cached)
{
    const QByteArray key = SchemaKey(source.bytes, source.location);
    if (key == cached.key)
        return cached.model;
    SchemaModelResult built;
    {
        const WaitCursor waiting;
        const bool ran = RunOnWorker([&] { built = BuildSchemaModel(source.bytes, source.location); },
                                     {.windowPaints = true});
        if (!ran)
            built = BuildSchemaModel(source.bytes, source.location);
    }
    cached = {key, built.model};
    if (!built.ok())
        m_context.messages.ShowStatusMessage(
            QStringLiteral("Keine Vorschläge aus dem Schema: ") + built.message.simplified(), 1);
    return cached.model;
}
