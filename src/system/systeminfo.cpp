#include "system/systeminfo.h"

#include "system/programinfo.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

namespace {

QString ReadFirstLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readLine()).trimmed();
}

// Starts with a blank so OperatingSystemName can append it directly; unlisted architectures add
// nothing.
QString WordWidthText()
{
    const QString arch = QSysInfo::currentCpuArchitecture();
    if (arch == u"x86_64" || arch == u"arm64")
        return QStringLiteral(" 64-Bit");
    if (arch == u"i386" || arch == u"arm")
        return QStringLiteral(" 32-Bit");
    return {};
}

QString ReportedProcessorModel()
{
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    if (!cpuinfo.open(QIODevice::ReadOnly))
        return {};
    // x86 reports "model name", most ARM kernels "Model" or "Hardware".
    for (const char *key : {"model name", "Model", "Hardware"}) {
        // Rewinds for each key, so an earlier key wins wherever it appears in the file.
        cpuinfo.seek(0);
        while (!cpuinfo.atEnd()) {
            const QByteArray line = cpuinfo.readLine();
            const qsizetype colon = line.indexOf(':');
            // The value drops the trailing newline and the one character after the colon, e.g.
            // "model name\t: Foo CPU\n" gives "Foo CPU".
            if (colon > 0 && line.left(colon).trimmed() == key)
                return QString::fromUtf8(line.mid(colon + 1)).chopped(line.endsWith('\n') ? 1 : 0).mid(1);
        }
    }
    return {};
}

} // namespace

QString OperatingSystemName()
{
    QString name = QSysInfo::prettyProductName();
    if (name.isEmpty())
        name = QStringLiteral("Unbekanntes Betriebssystem");
    return name + " Build: " + QSysInfo::kernelVersion() + WordWidthText();
}

QString NormaliseProcessorName(const QString &reported)
{
    if (reported.trimmed().isEmpty())
        return QStringLiteral("undefiniert");
    QString name = reported;
    qsizetype pair;
    // Removes one blank of each pair per pass until none are left, so "A  B   C" becomes "A B C";
    // a single leading or trailing blank stays.
    while ((pair = name.indexOf(u"  ")) >= 0)
        name.remove(pair, 1);
    return name;
}

QString ProcessorName()
{
    return NormaliseProcessorName(ReportedProcessorModel());
}

bool IsNotebookCharge(int percent)
{
    return percent >= 1 && percent <= 100;
}

bool IsNotebook()
{
    const QDir supplies(QStringLiteral("/sys/class/power_supply"));
    for (const QString &supply : supplies.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString base = supplies.filePath(supply);
        // Only power supplies whose type file reads Battery count; a capacity of 0 or one that
        // cannot be read does not mark a notebook.
        if (ReadFirstLine(base + "/type") != u"Battery")
            continue;
        bool ok = false;
        const int charge = ReadFirstLine(base + "/capacity").toInt(&ok);
        if (ok && IsNotebookCharge(charge))
            return true;
    }
    return false;
}

QString SystemInfoText()
{
    const QString computer = IsNotebook() ? QStringLiteral("Computer (Notebook): ")
                                          : QStringLiteral("Computer (PC-System): ");
    return ProgramName() + " Version " + ProgramVersion() + "\r\n"
        + CopyrightNotice() + "\r\n"
        + "System: " + OperatingSystemName() + " \r\n"
        + computer + ProcessorName() + "\r\n";
}
