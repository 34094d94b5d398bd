#include "engineerror.h"

QString ExceptionMessage(const std::exception &error)
{
    if (const auto *engineError = dynamic_cast<const EngineError *>(&error))
        return engineError->message();
    return QString::fromUtf8(error.what());
}
