#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// Lock-key states for the status bar. Qt offers no query for them. On X11 the server keeps
// them as XKB indicators, which is right also under Xvfb, VNC, remote desktops and virtual
// machines; the kernel's keyboard LEDs (/sys/class/leds/*::numlock, *::capslock) serve only
// where there is no X display. Without either the keys read as off.
class KeyboardState
{
public:
    static inline const QString DefaultLedFolder = QStringLiteral("/sys/class/leds");

    // Reads the indicators of the X display `xDisplay` (by default the one the application
    // shows its windows on, when that is an X display); without one, or when it cannot be
    // opened or has no XKB, the LEDs under `ledFolder`.
    explicit KeyboardState(const QString &ledFolder = DefaultLedFolder,
                           const QString &xDisplay = ApplicationXDisplay());
    ~KeyboardState();
    KeyboardState(const KeyboardState &) = delete;
    KeyboardState &operator=(const KeyboardState &) = delete;

    bool isNumLockOn() const;
    bool isCapsLockOn() const;
    // True when the states come from the X server's indicators rather than the LEDs.
    bool readsXkbIndicators() const { return m_xkb != nullptr; }

    // The Insert key's toggle as this program has seen it: no system keeps it, so it starts
    // off and flips at every Insert key press the window sees.
    bool isInsertToggledOn() const { return m_insertToggledOn; }
    void noteInsertKeyPressed() { m_insertToggledOn = !m_insertToggledOn; }

    // The X display the application runs on, or empty on any other platform.
    static QString ApplicationXDisplay();

private:
    class XkbIndicators;

    static bool anyLedIsOn(const QStringList &brightnessFiles);

    std::unique_ptr<XkbIndicators> m_xkb;
    // The LEDs are looked up once; the idle refresh then reads only their brightness files.
    QStringList m_numLockFiles;
    QStringList m_capsLockFiles;
    bool m_insertToggledOn = false;
};
