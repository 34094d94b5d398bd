#pragma once

#include <QString>
#include <QStringList>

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
    static bool anyLedIsOn(const QStringList &brightnessFiles);

    // The LEDs are looked up once; the idle refresh then reads only their brightness files.
    QStringList m_numLockFiles;
    QStringList m_capsLockFiles;
    bool m_insertToggledOn = false;
};
