#pragma once

#include <QString>
#include <QStringList>

// A freedesktop key file (mimeapps.list, a desktop entry) edited line by line: a change
// touches only the line of its key, so comments, unknown groups, odd spacing and a missing
// final line break elsewhere survive. QSettings cannot do this: it rewrites the whole file
// and takes the "/" of a MIME type for a group separator.
class KeyFileLines
{
public:
    explicit KeyFileLines(const QString &text = {});

    // The value of the key in the first group of that name, trimmed; empty when missing.
    QString value(const QString &group, const QString &key) const;
    bool contains(const QString &group, const QString &key) const;

    // Replaces the key's line, or adds it after the last entry of the group; a missing
    // group is added at the end of the file.
    void setValue(const QString &group, const QString &key, const QString &value);
    // Removes every line of the key in groups of that name.
    void removeKey(const QString &group, const QString &key);

    QString text() const;

private:
    struct Position
    {
        qsizetype groupLine = -1; // the group header, or -1
        qsizetype keyLine = -1;   // the key's line, or -1
        qsizetype lastEntry = -1; // the group's last key line (or its header)
    };
    Position find(const QString &group, const QString &key) const;

    QStringList m_lines;
    bool m_endsWithLineBreak = true;
};

// The entries of a semicolon-separated list value ("a.desktop;b.desktop;"), without empties.
QStringList KeyFileList(const QString &value);
// Writes a list value the way the desktop writes them: every entry followed by ";".
QString KeyFileListValue(const QStringList &entries);
