/*
 * Turns an exception into its user message, taking the stored Unicode text of engine and file
 * errors.
 */
#include "engineerror.h"

#include "files.h"

QString ExceptionMessage(const std::exception &error)
{
    if (const auto *engineError = dynamic_cast<const EngineError *>(&error))
        return engineError->message();
    if (const auto *fileError = dynamic_cast<const FileError *>(&error))
        return fileError->message();
    // Any other exception has only what(), read as UTF-8.
    return QString::fromUtf8(error.what());
}
