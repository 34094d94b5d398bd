#include "workbench/status/keyboardstate.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <xcb/xcb.h>
// xkb.h names a field "explicit", which C++ reserves; Qt includes it the same way.
#define explicit dont_use_cxx_explicit
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>
#include <optional>

namespace {

QStringList BrightnessFiles(const QString &ledFolder, const QString &suffix)
{
    const QDir folder(ledFolder);
    QStringList files;
    for (const QString &led : folder.entryList({QLatin1Char('*') + suffix}, QDir::Dirs | QDir::System))
        files << folder.filePath(led + QStringLiteral("/brightness"));
    return files;
}

template<typename Reply>
struct FreeReply
{
    void operator()(Reply *reply) const { std::free(reply); }
};
template<typename Reply>
using ReplyPointer = std::unique_ptr<Reply, FreeReply<Reply>>;

} // namespace

// The X server's lock indicators over a connection of our own. The state is read once and then
// kept current by the server's indicator notices, so a refresh costs no round trip to the
// server, which matters on a display across the network: the idle refresh runs after every
// burst of input.
class KeyboardState::XkbIndicators
{
public:
    static std::unique_ptr<XkbIndicators> Open(const QString &display)
    {
        xcb_connection_t *connection = xcb_connect(QFile::encodeName(display).constData(), nullptr);
        std::unique_ptr<XkbIndicators> indicators(new XkbIndicators(connection));
        if (xcb_connection_has_error(connection) || !indicators->startListening())
            return nullptr;
        return indicators;
    }

    ~XkbIndicators() { xcb_disconnect(m_connection); }

    std::optional<bool> numLock() { return isOn(m_numLockIndex); }
    std::optional<bool> capsLock() { return isOn(m_capsLockIndex); }

private:
    explicit XkbIndicators(xcb_connection_t *connection)
        : m_connection(connection)
    {
    }

    bool startListening()
    {
        ReplyPointer<xcb_xkb_use_extension_reply_t> use(xcb_xkb_use_extension_reply(
            m_connection, xcb_xkb_use_extension(m_connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr));
        const xcb_query_extension_reply_t *extension = xcb_get_extension_data(m_connection, &xcb_xkb_id);
        if (!use || !use->supported || !extension || !extension->present)
            return false;
        m_xkbEvent = extension->first_event;
        const uint16_t indicatorChanges = XCB_XKB_EVENT_TYPE_INDICATOR_STATE_NOTIFY;
        xcb_xkb_select_events(m_connection, XCB_XKB_ID_USE_CORE_KBD, indicatorChanges, 0, indicatorChanges, 0, 0,
                              nullptr);
        m_numLockIndex = indicatorIndex("Num Lock");
        m_capsLockIndex = indicatorIndex("Caps Lock");
        ReplyPointer<xcb_xkb_get_indicator_state_reply_t> state(xcb_xkb_get_indicator_state_reply(
            m_connection, xcb_xkb_get_indicator_state(m_connection, XCB_XKB_ID_USE_CORE_KBD), nullptr));
        if (!state)
            return false;
        m_state = state->state;
        if (QCoreApplication::instance()) {
            m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
            QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { readNotices(); });
        }
        return true;
    }

    // The bit of the named indicator in the indicator state, or -1 when the keyboard has none.
    int indicatorIndex(const char *name)
    {
        ReplyPointer<xcb_intern_atom_reply_t> atom(
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 1, uint16_t(qstrlen(name)), name), nullptr));
        if (!atom || atom->atom == XCB_ATOM_NONE)
            return -1;
        ReplyPointer<xcb_xkb_get_named_indicator_reply_t> indicator(xcb_xkb_get_named_indicator_reply(
            m_connection,
            xcb_xkb_get_named_indicator(m_connection, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_LED_CLASS_DFLT_XI_CLASS,
                                        XCB_XKB_ID_DFLT_XI_ID, atom->atom),
            nullptr));
        return indicator && indicator->found ? indicator->ndx : -1;
    }

    std::optional<bool> isOn(int index)
    {
        readNotices();
        if (index < 0 || m_lost)
            return std::nullopt;
        return (m_state >> index) & 1U;
    }

    // Takes the notices that have arrived, without waiting for any.
    void readNotices()
    {
        if (m_lost)
            return;
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == m_xkbEvent) {
                const auto *notice = reinterpret_cast<const xcb_xkb_indicator_state_notify_event_t *>(event);
                if (notice->xkbType == XCB_XKB_INDICATOR_STATE_NOTIFY)
                    m_state = notice->state;
            }
            std::free(event);
        }
        // A display that went away would keep the socket readable for good.
        if (xcb_connection_has_error(m_connection)) {
            m_lost = true;
            if (m_notifier)
                m_notifier->setEnabled(false);
        }
    }

    xcb_connection_t *m_connection;
    std::unique_ptr<QSocketNotifier> m_notifier;
    uint8_t m_xkbEvent = 0;
    uint32_t m_state = 0;
    int m_numLockIndex = -1;
    int m_capsLockIndex = -1;
    bool m_lost = false;
};

KeyboardState::KeyboardState(const QString &ledFolder, const QString &xDisplay)
    : m_xkb(xDisplay.isEmpty() ? nullptr : XkbIndicators::Open(xDisplay))
    , m_numLockFiles(m_xkb ? QStringList() : BrightnessFiles(ledFolder, QStringLiteral("::numlock")))
    , m_capsLockFiles(m_xkb ? QStringList() : BrightnessFiles(ledFolder, QStringLiteral("::capslock")))
{
}

KeyboardState::~KeyboardState() = default;

QString KeyboardState::ApplicationXDisplay()
{
    if (QGuiApplication::platformName() != u"xcb")
        return {};
    return qEnvironmentVariable("DISPLAY");
}

bool KeyboardState::isNumLockOn() const
{
    if (m_xkb)
        return m_xkb->numLock().value_or(false);
    return anyLedIsOn(m_numLockFiles);
}

bool KeyboardState::isCapsLockOn() const
{
    if (m_xkb)
        return m_xkb->capsLock().value_or(false);
    return anyLedIsOn(m_capsLockFiles);
}

// Any keyboard whose LED is lit counts: the lock state is shared by all keyboards.
bool KeyboardState::anyLedIsOn(const QStringList &brightnessFiles)
{
    for (const QString &path : brightnessFiles) {
        QFile brightness(path);
        if (brightness.open(QIODevice::ReadOnly) && brightness.readAll().trimmed().toInt() > 0)
            return true;
    }
    return false;
}
