/*
 * Opens a regular file for the parser. The constructor reads up to kHeadSize bytes into m_head and
 * points the feed's pending view at them, so the parser gets the head first and then reads on from
 * the file position after it. A read failure during parsing is raised only afterwards, by
 * requireWholeRead().
 */
#include "xmlengine/inputfeed.h"

#include "system/files.h"

#include <vector>

namespace {

// Enough for the gap check's look at the mark and the declaration, which reads 512 bytes
// after a mark of up to three.
constexpr qsizetype kHeadSize = 1024;
constexpr qsizetype kCountingChunkSize = 256 * 1024;

[[noreturn]] void ThrowUnreadable(const QString &fileName)
{
    throw FileError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(DisplayFileName(fileName)));
}

} // namespace

FileFeed::FileFeed(const QString &fileName)
    : m_fileName(fileName)
{
    if (!IsRegularFile(fileName) || !OpenFile(m_file, fileName, QIODevice::ReadOnly))
        ThrowUnreadable(fileName);
    m_head.resize(kHeadSize);
    const qint64 read = m_file.read(m_head.data(), kHeadSize);
    if (read < 0)
        ThrowUnreadable(fileName);
    m_head.truncate(read);
    // pending views m_head's bytes, so m_head must stay unchanged while the feed is in use.
    m_feed.pending = m_head;
    m_feed.file = &m_file;
}

void FileFeed::requireWholeRead() const
{
    if (m_feed.failed)
        ThrowUnreadable(m_fileName);
}

long FileFeed::characterPosition(long line, long column)
{
    // Rewinds the same QFile the feed reads, then counts chunk by chunk and stops once the line is
    // reached.
    if (!m_file.seek(0))
        return 0;
    CharacterPositionCounter counter(DetectInputLayout(m_head), line);
    std::vector<char> buffer(kCountingChunkSize);
    qint64 read;
    while (counter.wantsMore() && (read = m_file.read(buffer.data(), kCountingChunkSize)) > 0)
        counter.feed(QByteArrayView(buffer.data(), read));
    return counter.position(column);
}
