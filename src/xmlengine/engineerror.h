#pragma once

#include "system/exceptionmessage.h"
#include "xmlengine/engineresult.h"
#include "xmlengine/parseerror.h"

#include <QString>

#include <stdexcept>

// An error of an engine call that is not a parse or validation error (those are read from
// parseError()): a file that cannot be written, a schema that cannot be compiled. what()
// holds the message in UTF-8, as ExceptionMessage reads it. An error that stands at a place of
// an input (a schema's compile error, a stylesheet's) carries that place as data.
class EngineError : public std::runtime_error
{
public:
    explicit EngineError(const QString &message, ParseError place = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_place(std::move(place)) {}
    const QString &message() const { return m_message; }
    // line 0 when the error has no place
    const ParseError &place() const { return m_place; }

private:
    QString m_message;
    ParseError m_place;
};

// An exception as a service's failure. An EngineError with a place (a schema's compile error, a
// stylesheet's) stands at it, in the input `role` when it names that input's file (`inputUrl`)
// or none, else in a file that input includes or imports.
inline EngineResult FailureOf(const std::exception &error, DocumentRole role, const QString &inputUrl)
{
    if (const auto *engineError = dynamic_cast<const EngineError *>(&error); engineError != nullptr && engineError->place().line > 0)
        return EngineResult::failureInFile(engineError->message(), engineError->place(), role, inputUrl);
    return EngineResult::failure(ExceptionMessage(error));
}
