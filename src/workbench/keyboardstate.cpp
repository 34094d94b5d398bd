#include "keyboardstate.h"

#include <QDir>
#include <QFile>

KeyboardState::KeyboardState(const QString &ledFolder)
    : m_ledFolder(ledFolder)
{
}

bool KeyboardState::isNumLockOn() const
{
    return ledIsOn(QStringLiteral("::numlock"));
}

bool KeyboardState::isCapsLockOn() const
{
    return ledIsOn(QStringLiteral("::capslock"));
}

// Any keyboard whose LED is lit counts: the lock state is shared by all keyboards.
bool KeyboardState::ledIsOn(const QString &suffix) const
{
    const QDir folder(m_ledFolder);
    const QStringList leds = folder.entryList({QLatin1Char('*') + suffix}, QDir::Dirs | QDir::System);
    for (const QString &led : leds) {
        QFile brightness(folder.filePath(led + QStringLiteral("/brightness")));
        if (brightness.open(QIODevice::ReadOnly) && brightness.readAll().trimmed().toInt() > 0)
            return true;
    }
    return false;
}
