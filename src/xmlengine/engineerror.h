#pragma once

#include "system/exceptionmessage.h"

#include <QString>

#include <stdexcept>

// An error of an engine call that is not a parse or validation error (those are read from
// parseError()): a file that cannot be written, a schema that cannot be compiled. what()
// holds the message in UTF-8, as ExceptionMessage reads it.
class EngineError : public std::runtime_error
{
public:
    explicit EngineError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
