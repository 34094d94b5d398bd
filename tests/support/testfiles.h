#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <ostream>

// A fresh temporary folder for one test, removed with it.
class TestFolder
{
public:
    TestFolder();
    // Full path of a file in the folder.
    QString path(const QString &name) const;
    // Writes the bytes to a file in the folder and returns its full path.
    QString write(const QString &name, const QByteArray &bytes) const;
    // The whole content of a file, empty when it does not exist.
    static QByteArray read(const QString &path);

private:
    QTemporaryDir m_dir;
};

// The environment the built program runs in: this process's, in a UTF-8 locale, so that the
// program's console text has the same bytes on every machine.
QProcessEnvironment ProgramEnvironment();

// Path of a file under tests/fixtures.
QString FixturePath(const QString &relative);

// A document of `depth` nested elements.
QByteArray NestedDocument(int depth);

// Readable gtest output for Qt strings.
void PrintTo(const QString &text, std::ostream *os);
void PrintTo(const QByteArray &bytes, std::ostream *os);
