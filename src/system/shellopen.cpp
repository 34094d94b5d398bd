/*
 * Passes only existing regular files to the desktop; anything else returns false.
 */
#include "system/shellopen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

bool ShellOpen(const QString &file)
{
    const QFileInfo info(file);
    return info.isFile() && QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}
