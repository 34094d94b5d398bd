#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// The files a stylesheet may read while it is compiled and run (xsl:import, xsl:include,
// document(), and the DTDs and external entities of what those load): only files in the
// folders of the documents' files and below, by their real paths, links resolved. A page made
// from a stylesheet goes to the browser view, which requests every picture address in it, so a
// file the stylesheet could read anywhere could be sent anywhere. Also readable are the
// system's shared XML data (/usr/share/xml, /usr/share/sgml: DocBook's stylesheets and the
// DTDs read files beside themselves), and the entity loader lets through whatever the XML
// catalog maps. Never a FIFO or a device: reading one would wait for good.
class StylesheetReads
{
public:
    // The folders the files of these locations lie in. A location that is empty or relative
    // (the bare name of a document never saved) names no file and gives no folder.
    explicit StylesheetReads(const QStringList &documentLocations);

    // True when the file at the path (bytes, as the system takes them) may be read; otherwise
    // notes the refusal. A path that leads to nothing passes: reading it fails on its own.
    bool admit(const QByteArray &path);

    // The German reason of the first refused read, naming the file; empty while none was refused.
    const QString &refusal() const { return m_refusal; }

private:
    void refuse(const QByteArray &path, const QString &why);

    std::vector<QByteArray> m_folders; // real paths, each ending with "/"
    bool m_hasDocumentFolder = false;
    QString m_refusal;
};

// Puts the rule in force for every file the engine reads on this thread while it lives.
class StylesheetReadScope
{
public:
    explicit StylesheetReadScope(StylesheetReads &reads);
    ~StylesheetReadScope();
    StylesheetReadScope(const StylesheetReadScope &) = delete;
    StylesheetReadScope &operator=(const StylesheetReadScope &) = delete;

private:
    StylesheetReads *m_outer;
};

// The rule in force on this thread; null outside a transformation.
StylesheetReads *ActiveStylesheetReads();
