#pragma once

#include "xmlengine/engineresult.h"

#include <QString>

// A service's verdict, with its report kept in `message` for the checks that follow.
inline bool Verdict(const EngineResult &result, QString &message)
{
    message = result.message;
    return result.ok;
}
