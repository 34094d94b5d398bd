#pragma once

#include <QByteArray>
#include <QString>

// Prepares libxml2, libxslt and libexslt for this program, once per process: the offline
// entity loader, the nesting limit and the EXSLT extensions. Every engine entry point calls it.
void InitialiseEngine();

// True when the engine libraries in use offer schemas and XSLT and are at least the versions
// the program was built against.
bool IsEngineInstalled();

// The engine as the user reads it, e.g. "libxml2 Version 2.9.14".
QString EngineVersionText();

// The engine the program needs, e.g. "libxml2 ab Version 2.9.14".
QString EngineRequirementText();

// Deepest element nesting a document may have, on every road (tree, stream, layout).
constexpr unsigned kMaximumNestingDepth = 10000;

// The path of the local file a location names (a plain path or a "file:" URI, with its
// escapes undone), or empty bytes for anything else (network addresses).
QByteArray LocalFilePath(const char *location);

// While it lives, the entity loader on this thread notes the first location it does not read,
// and why. Confined to a folder, it also refuses every file outside that folder (an empty
// folder: every file): a schema's own references then stay beside it.
class ExternalLoadWatch
{
public:
    enum class Refusal { None, Network, OutsideFolder, Missing };

    ExternalLoadWatch();
    explicit ExternalLoadWatch(const QByteArray &confinedFolder);
    ~ExternalLoadWatch();
    ExternalLoadWatch(const ExternalLoadWatch &) = delete;
    ExternalLoadWatch &operator=(const ExternalLoadWatch &) = delete;

    Refusal refusal() const { return m_refusal; }
    // The location as the document or schema names it, once resolved against its base.
    const QString &refusedLocation() const { return m_refusedLocation; }

    // For the loader: whether the local file may be read, and what it did not read.
    bool admits(const QByteArray &path) const;
    void note(Refusal refusal, const char *location);

private:
    bool m_confined = false;
    QByteArray m_folder; // canonical, with a trailing '/'
    Refusal m_refusal = Refusal::None;
    QString m_refusedLocation;
    ExternalLoadWatch *m_previous;
};
