/*
 * Decides whether the program may run on this system, and runs the roads that need no window. A
 * missing XML engine yields a German refusal naming the requirement.
 */
#include "app/startup.h"

#include "app/batchcommands.h"
#include "app/console.h"
#include "xmlengine/engine.h"

QString StartupErrorText()
{
    if (!IsEngineInstalled())
        return QStringLiteral("Diese Anwendung erfordert %1.").arg(EngineRequirementText());
    return {};
}

int RunConsoleRoad(Road road, const QStringList &arguments)
{
    switch (road) {
    case Road::SchemaDocumentation:
        return RunDocumentationBatch(arguments);
    case Road::Validation:
        return RunValidationBatch(arguments);
    case Road::Usage:
    case Road::Window:
        break;
    }
    PrintUsage();
    return 0;
}
