#pragma once

#include "xmlengine/errorcapture.h"
#include "xmlengine/inputchecks.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <cstring>

// Hands an input to the parser as it asks for more: first the bytes at hand (the head of a
// file, or a whole input held in memory), then the rest of the file, every piece through the
// gap check, a CR alone as an LF (see TurnLoneCarriageReturnsIntoLineFeeds). The parser drops
// what it has passed, so memory stays bounded whatever the size.
struct InputFeed
{
    QByteArrayView pending;
    QFile *file = nullptr;
    InputGapCheck gaps;
    bool failed = false;
    // When set, the input ends as soon as this capture holds an error: a caller that only needs
    // a verdict does not read on past the first error.
    const ErrorCapture *endOnError = nullptr;

    static int read(void *self, char *buffer, int length)
    {
        auto &feed = *static_cast<InputFeed *>(self);
        if (feed.endOnError != nullptr && feed.endOnError->hasError())
            return 0;
        // Every piece is as long as the parser asks, across the head's end too: the parser keeps
        // and drops its buffer by the pieces' lengths, and so quotes an error's line from where
        // the same bytes held whole would have it.
        qint64 count = qMin<qint64>(length, feed.pending.size());
        if (count > 0) {
            std::memcpy(buffer, feed.pending.data(), size_t(count));
            feed.pending = feed.pending.sliced(count);
        }
        if (count < length && feed.file != nullptr) {
            const qint64 fromFile = feed.file->read(buffer + count, length - count);
            if (fromFile < 0) {
                feed.failed = true;
                return -1;
            }
            count += fromFile;
        }
        const QByteArray fileAfter = feed.pending.isEmpty() && feed.file != nullptr ? feed.file->peek(2) : QByteArray();
        TurnLoneCarriageReturnsIntoLineFeeds(buffer, count, feed.gaps.layout(),
                                             feed.pending.isEmpty() ? QByteArrayView(fileAfter) : feed.pending);
        feed.gaps.feed(QByteArrayView(buffer, count));
        return int(count);
    }
};

// A regular file handed to the parser through a feed: its head first (enough for the encoding
// declaration and the gap check's start), the rest as the parser asks for it.
class FileFeed
{
public:
    // Opens the file and reads its head. Throws FileError "Die Datei "…" kann nicht gelesen
    // werden." when the file is missing, is no regular file (never waits on a FIFO) or cannot
    // be read.
    explicit FileFeed(const QString &fileName);
    FileFeed(const FileFeed &) = delete;
    FileFeed &operator=(const FileFeed &) = delete;

    InputFeed &feed() { return m_feed; }
    QByteArrayView head() const { return m_head; }
    qint64 size() const { return m_file.size(); }
    // Throws the same FileError when a read failed while the parser took the file.
    void requireWholeRead() const;
    // The 1-based character position of line and column in the file (CharacterPositionCounter);
    // 0 when its encoding is one whose characters are not counted.
    long characterPosition(long line, long column);

private:
    QString m_fileName;
    QFile m_file;
    QByteArray m_head;
    InputFeed m_feed;
};

// Hands bytes already prepared for the parser (lone CRs turned, gaps checked) to it as it asks
// for more. Given the bytes whole, libxml2 would first copy them into a buffer of its own: a
// second document-sized block of memory, which costs more to fault in than to parse.
struct PreparedInput
{
    QByteArrayView rest;

    static int read(void *self, char *buffer, int length)
    {
        auto &input = *static_cast<PreparedInput *>(self);
        const qsizetype count = qMin<qsizetype>(length, input.rest.size());
        std::memcpy(buffer, input.rest.data(), size_t(count));
        input.rest = input.rest.sliced(count);
        return int(count);
    }
};
