#pragma once

#include "xmlengine/errorcapture.h"
#include "xmlengine/inputchecks.h"

#include <QByteArrayView>
#include <QFile>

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
        qint64 count = 0;
        if (!feed.pending.isEmpty()) {
            count = qMin<qint64>(length, feed.pending.size());
            std::memcpy(buffer, feed.pending.data(), size_t(count));
            feed.pending = feed.pending.sliced(count);
        } else if (feed.file != nullptr) {
            count = feed.file->read(buffer, length);
        }
        if (count < 0) {
            feed.failed = true;
            return -1;
        }
        const QByteArray fileAfter = feed.pending.isEmpty() && feed.file != nullptr ? feed.file->peek(2) : QByteArray();
        TurnLoneCarriageReturnsIntoLineFeeds(buffer, count, feed.gaps.layout(),
                                             feed.pending.isEmpty() ? QByteArrayView(fileAfter) : feed.pending);
        feed.gaps.feed(QByteArrayView(buffer, count));
        return int(count);
    }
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
