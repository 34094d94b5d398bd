// The window module's one exported function (see windowentry.h).
#include "app/window/windowentry.h"

#include "app/window/windowroad.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>

// extern "C" keeps the symbol unmangled, so that main() can resolve it by the plain
// WindowEntryName.
extern "C" Q_DECL_EXPORT int VareRADWindowEntry(const WindowEntryRequest *request)
{
    // A null request, or one built with another interface number, gets exit code 1. No field past
    // interfaceVersion is read, since its layout may differ.
    if (!request || request->interfaceVersion != WindowEntryInterface) {
        const QByteArray line = QStringLiteral("Programm wird nicht ausgeführt: Das Fenstermodul gehört zu einer "
                                               "anderen Programmversion.\n").toLocal8Bit();
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        return 1;
    }
    if (request->refusal)
        return ShowStartRefusal(*request->argc, request->argv, *request->refusal) ? 0 : WindowEntryRefusalNotShown;
    return RunWindowRoad(*request->argc, request->argv, request->fileToOpen ? *request->fileToOpen : QString());
}
