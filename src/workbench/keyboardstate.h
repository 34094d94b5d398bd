#pragma once

#include <QString>

// Lock-key states for the status bar. Qt offers no query for them; on Linux the kernel's
// keyboard LEDs mirror them (/sys/class/leds/*::numlock, *::capslock). Without such LEDs
// (a remote session, a headless machine) the keys read as off.
class KeyboardState
{
public:
    explicit KeyboardState(const QString &ledFolder = QStringLiteral("/sys/class/leds"));

    bool isNumLockOn() const;
    bool isCapsLockOn() const;

    // The Insert key's toggle as this program has seen it: no system keeps it, so it starts
    // off and flips at every Insert key press the window sees.
    bool isInsertToggledOn() const { return m_insertToggledOn; }
    void noteInsertKeyPressed() { m_insertToggledOn = !m_insertToggledOn; }

private:
    bool ledIsOn(const QString &suffix) const;

    QString m_ledFolder;
    bool m_insertToggledOn = false;
};
