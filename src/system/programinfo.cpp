#include "system/programinfo.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>

#ifndef VARERAD_VERSION
#define VARERAD_VERSION "1.0.0.0"
#endif

QString ProgramName()
{
    QString path = QCoreApplication::applicationFilePath();
    if (path.isEmpty()) // no application object yet: ask the system
        path = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return QFileInfo(path).completeBaseName();
}

QString ProgramVersion()
{
    return QStringLiteral(VARERAD_VERSION);
}

QString CopyrightNotice()
{
    return QStringLiteral("Copyright © zerk 2009-%1").arg(QDate::currentDate().year());
}

QString ProgramTitle()
{
    // Ends with a blank, and takes the name from ProgramName, so renaming the executable changes
    // the title.
    return ProgramName() + " Vers. " + ProgramVersion() + ' ' + CopyrightNotice() + ' ';
}

QString UpdateCategory;
