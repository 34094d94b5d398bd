#include "xmlengine/stylesheetreads.h"

#include "system/files.h"

#include <sys/stat.h>

#include <cstdlib>

namespace {

thread_local StylesheetReads *t_active = nullptr;

// Where Debian keeps the XML data packages install; nothing of the user's lies there.
constexpr const char *kSharedXmlFolders[] = {"/usr/share/xml", "/usr/share/sgml"};

// The path with every link resolved, or empty when it leads to nothing.
QByteArray RealPath(const QByteArray &path)
{
    char *real = ::realpath(path.constData(), nullptr);
    if (real == nullptr)
        return {};
    QByteArray result(real);
    std::free(real);
    return result;
}

// The folder written as the start of the paths inside it.
QByteArray AsPrefix(const QByteArray &folder)
{
    return folder.endsWith('/') ? folder : folder + '/';
}

// The real path of the folder an absolute file name lies in; empty for anything else.
QByteArray RealFolderOf(const QString &location)
{
    const QByteArray path = FileNameBytes(location);
    if (!path.startsWith('/'))
        return {};
    return RealPath(path.left(path.lastIndexOf('/') + 1));
}

bool IsRegularFile(const QByteArray &realPath)
{
    struct stat status;
    return ::stat(realPath.constData(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

StylesheetReads::StylesheetReads(const QStringList &documentLocations)
{
    for (const QString &location : documentLocations) {
        if (const QByteArray folder = RealFolderOf(location); !folder.isEmpty()) {
            m_folders.push_back(AsPrefix(folder));
            m_hasDocumentFolder = true;
        }
    }
    for (const char *shared : kSharedXmlFolders)
        if (const QByteArray folder = RealPath(shared); !folder.isEmpty())
            m_folders.push_back(AsPrefix(folder));
}

bool StylesheetReads::admit(const QByteArray &path)
{
    const QByteArray real = RealPath(path);
    if (real.isEmpty())
        return true;
    if (!IsRegularFile(real)) {
        refuse(path, QStringLiteral("Sie ist keine gewöhnliche Datei."));
        return false;
    }
    for (const QByteArray &folder : m_folders)
        if (real.startsWith(folder))
            return true;
    QString why = QStringLiteral("Es liest nur Dateien im Ordner des Dokuments oder des Stylesheets und in den "
                                 "Ordnern darunter.");
    if (!m_hasDocumentFolder)
        why += QStringLiteral(" Ein Dokument, das noch nicht gespeichert ist, hat keinen Ordner.");
    refuse(path, why);
    return false;
}

void StylesheetReads::refuse(const QByteArray &path, const QString &why)
{
    if (m_refusal.isEmpty())
        m_refusal = QStringLiteral("Das Stylesheet darf die Datei \"%1\" nicht lesen: %2")
                        .arg(DisplayFileName(FileNameFromBytes(path)), why);
}

StylesheetReadScope::StylesheetReadScope(StylesheetReads &reads) : m_outer(t_active)
{
    t_active = &reads;
}

StylesheetReadScope::~StylesheetReadScope()
{
    t_active = m_outer;
}

StylesheetReads *ActiveStylesheetReads()
{
    return t_active;
}
