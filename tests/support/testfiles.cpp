/*
 * Gives tests a scratch folder whose files are written and read by name, a child-process
 * environment, fixture paths, a deeply nested document and PrintTo overloads that make failing Qt
 * string and byte values readable.
 */
#include "testfiles.h"

#include <QFile>

TestFolder::TestFolder() = default;

QString TestFolder::path(const QString &name) const
{
    return m_dir.filePath(name);
}

QString TestFolder::write(const QString &name, const QByteArray &bytes) const
{
    const QString file = path(name);
    QFile out(file);
    // If the file cannot be opened, nothing is written, but its path is still returned.
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(bytes);
    return file;
}

QByteArray TestFolder::read(const QString &path)
{
    QFile in(path);
    // An unreadable file gives an empty array, the same as an empty file.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

QProcessEnvironment ProgramEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return environment;
}

QString FixturePath(const QString &relative)
{
    return QStringLiteral(VARERAD_FIXTURES "/") + relative;
}

QByteArray NestedDocument(int depth)
{
    // NestedDocument(3) gives "<e><e><e></e></e></e>".
    return QByteArray("<e>").repeated(depth) + QByteArray("</e>").repeated(depth);
}

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    *os << '"' << bytes.toPercentEncoding(" <>\"'=/?!:;,.-_()[]{}#&*+").toStdString() << '"';
}
