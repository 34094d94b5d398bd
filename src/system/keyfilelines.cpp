/*
 * Holds a key file as its lines, split at LF, so the CR of a CR LF file stays on its line and is
 * removed only by the trimming of names, keys and values. find locates the first group of a name,
 * the key's first line in it, and the group's last entry; value, contains and setValue build on
 * it, while removeKey scans every group of that name. text joins the lines again and restores a
 * final line break the input had.
 */
#include "system/keyfilelines.h"

namespace {

// "[Group]" gives "Group"; any other line gives a null string.
QString GroupName(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.size() < 2 || !trimmed.startsWith(u'[') || !trimmed.endsWith(u']'))
        return {};
    return trimmed.mid(1, trimmed.size() - 2);
}

bool IsComment(const QString &line)
{
    return line.trimmed().startsWith(u'#');
}

// The key of a "key=value" line; a null string for anything else.
QString KeyOf(const QString &line)
{
    // A '#' line is a comment even when it holds '='. A line without '=' has no key, and '=x'
    // gives an empty key, which find skips.
    if (IsComment(line))
        return {};
    const qsizetype equals = line.indexOf(u'=');
    return equals < 0 ? QString() : line.left(equals).trimmed();
}

QString ValueOf(const QString &line)
{
    return line.mid(line.indexOf(u'=') + 1).trimmed();
}

} // namespace

// Text ending in a line break splits into one empty line too many; that line is dropped and the
// break remembered, so text() restores it. Empty text leaves no lines.
KeyFileLines::KeyFileLines(const QString &text)
{
    if (text.isEmpty())
        return;
    m_lines = text.split(u'\n');
    m_endsWithLineBreak = text.endsWith(u'\n');
    if (m_endsWithLineBreak)
        m_lines.removeLast();
}

KeyFileLines::Position KeyFileLines::find(const QString &group, const QString &key) const
{
    Position position;
    bool inGroup = false;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QString name = GroupName(m_lines.at(i));
        if (!name.isNull()) {
            if (inGroup)
                break; // only the first group of that name counts
            inGroup = name == group;
            if (inGroup)
                position.groupLine = position.lastEntry = i;
            continue;
        }
        if (!inGroup)
            continue;
        const QString lineKey = KeyOf(m_lines.at(i));
        if (lineKey.isEmpty())
            continue;
        // Only key lines advance lastEntry, so a new key goes before the blank lines and comments
        // that end the group.
        position.lastEntry = i;
        if (lineKey == key && position.keyLine < 0)
            position.keyLine = i;
    }
    return position;
}

QString KeyFileLines::value(const QString &group, const QString &key) const
{
    const Position position = find(group, key);
    return position.keyLine < 0 ? QString() : ValueOf(m_lines.at(position.keyLine));
}

bool KeyFileLines::contains(const QString &group, const QString &key) const
{
    return find(group, key).keyLine >= 0;
}

void KeyFileLines::setValue(const QString &group, const QString &key, const QString &value)
{
    const Position position = find(group, key);
    const QString line = key + u'=' + value;
    if (position.keyLine >= 0) {
        // A file written with CR LF keeps its CR on the changed line.
        const bool carriageReturn = m_lines.at(position.keyLine).endsWith(u'\r');
        m_lines[position.keyLine] = carriageReturn ? line + u'\r' : line;
        return;
    }
    if (position.groupLine >= 0) {
        m_lines.insert(position.lastEntry + 1, line);
        return;
    }
    // A new group is set apart from non-blank text before it by an empty line.
    if (!m_lines.isEmpty() && !m_lines.constLast().trimmed().isEmpty())
        m_lines.append(QString());
    m_lines.append(u'[' + group + u']');
    m_lines.append(line);
    m_endsWithLineBreak = true;
}

void KeyFileLines::removeKey(const QString &group, const QString &key)
{
    bool inGroup = false;
    for (qsizetype i = 0; i < m_lines.size();) {
        const QString name = GroupName(m_lines.at(i));
        if (!name.isNull())
            inGroup = name == group;
        else if (inGroup && KeyOf(m_lines.at(i)) == key) {
            // i stays put, since the next line has moved into its place.
            m_lines.removeAt(i);
            continue;
        }
        ++i;
    }
}

QString KeyFileLines::text() const
{
    if (m_lines.isEmpty())
        return {};
    return m_lines.join(u'\n') + (m_endsWithLineBreak ? QStringLiteral("\n") : QString());
}

QStringList KeyFileList(const QString &value)
{
    QStringList entries;
    // "a.desktop; ;b.desktop;" gives a.desktop and b.desktop.
    for (const QString &entry : value.split(u';')) {
        if (!entry.trimmed().isEmpty())
            entries << entry.trimmed();
    }
    return entries;
}

QString KeyFileListValue(const QStringList &entries)
{
    QString value;
    // [a, b] gives "a;b;"; no entries give an empty value.
    for (const QString &entry : entries)
        value += entry + u';';
    return value;
}
