/*
 * Watches the X server through its own xcb connection, to find the top-level window that a given
 * process shows and to tell when that window holds painted pixels. The constructor asks the root
 * for substructure notifications and interns the atoms once. waitForShown then selects exposure
 * events on each new root child as it is created and returns the first exposed window whose
 * _NET_WM_PID matches. waitForPainted samples one pixel until it is neither black nor white, and
 * windowName reads _NET_WM_NAME as UTF-8; every query blocks on its reply.
 */
#include "windowwatch.h"
#include "xcbreply.h"

#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

WindowWatch::WindowWatch()
    : m_connection(xcb_connect(nullptr, nullptr))
{
    // On failure the constructor returns early, leaving the atoms and the root unassigned here.
    if (xcb_connection_has_error(m_connection))
        return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    if (!screen)
        return;
    // Every new top-level window is announced to whoever listens on the root.
    const std::uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Not flushed here: the atom queries that follow wait for their replies, which sends this
    // request along with them.
    xcb_change_window_attributes(m_connection, screen->root, XCB_CW_EVENT_MASK, &rootEvents);
    m_pidAtom = atom("_NET_WM_PID");
    m_nameAtom = atom("_NET_WM_NAME");
    m_utf8Atom = atom("UTF8_STRING");
    m_root = screen->root;
}

WindowWatch::~WindowWatch()
{
    xcb_disconnect(m_connection);
}

std::uint32_t WindowWatch::atom(const char *name)
{
    const auto cookie = xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(m_connection, cookie, nullptr));
    // A failed request gives atom 0.
    return reply ? reply->atom : 0;
}

qint64 WindowWatch::processOf(std::uint32_t window)
{
    // Asks for one 32-bit CARDINAL; any other length, including none, gives 0, which matches no
    // real process id.
    const auto cookie = xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1);
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection, cookie, nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
        return 0;
    return *static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
}

std::uint32_t WindowWatch::waitForShown(qint64 pid, std::chrono::milliseconds timeout)
{
    if (!isConnected())
        return 0;
    const Clock::time_point deadline = Clock::now() + timeout;
    pollfd readable{xcb_get_file_descriptor(m_connection), POLLIN, 0};
    while (true) {
        const XcbReply<xcb_generic_event_t> event(xcb_poll_for_event(m_connection));
        // With no event queued, it waits on the socket for at most the time left and loops; a
        // connection error or a passed deadline returns 0.
        if (!event) {
            if (xcb_connection_has_error(m_connection))
                return 0;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return 0;
            poll(&readable, 1, static_cast<int>(left.count()));
            continue;
        }
        // The top bit marks events sent by another client; masking it treats those alike.
        switch (event->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            const auto *created = reinterpret_cast<const xcb_create_notify_event_t *>(event.get());
            // Only direct children of the root are top-level windows; other creations are ignored.
            if (created->parent != m_root)
                break;
            // Selected before the window manager can map it, which happens
            // only after the program asks for it.
            const std::uint32_t events = XCB_EVENT_MASK_EXPOSURE;
            xcb_change_window_attributes(m_connection, created->window, XCB_CW_EVENT_MASK, &events);
            // Flushed at once, so the selection reaches the server before the window can be mapped
            // and exposed.
            xcb_flush(m_connection);
            break;
        }
        case XCB_EXPOSE: {
            const auto *exposed = reinterpret_cast<const xcb_expose_event_t *>(event.get());
            // Window manager frames carry no process id.
            if (processOf(exposed->window) == pid)
                return exposed->window;
            break;
        }
        default:
            break;
        }
    }
}

bool WindowWatch::waitForPainted(std::uint32_t window, std::chrono::milliseconds timeout)
{
    constexpr std::int16_t kProbe = 4;            // pixels in from the top-left corner
    constexpr useconds_t kProbeInterval = 250;    // microseconds
    constexpr std::uint32_t kRgb = 0xffffff;
    const Clock::time_point deadline = Clock::now() + timeout;
    // Reads a 1x1 image at (4, 4) every 250 µs; a failed read retries, and once bits above RGB are
    // dropped, any pixel other than pure black or white counts as painted.
    while (Clock::now() < deadline) {
        const auto cookie = xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, kProbe, kProbe, 1, 1,
                                          ~0u);
        const XcbReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(m_connection, cookie, nullptr));
        if (reply && xcb_get_image_data_length(reply.get()) >= 4) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, xcb_get_image_data(reply.get()), sizeof pixel);
            pixel &= kRgb;
            if (pixel != 0 && pixel != kRgb)
                return true;
        }
        usleep(kProbeInterval);
    }
    return false;
}

QString WindowWatch::windowName(std::uint32_t window)
{
    // Asks for up to 1024 units of 4 bytes, 4096 bytes of name; a failed read gives an empty
    // string.
    const auto cookie = xcb_get_property(m_connection, 0, window, m_nameAtom, m_utf8Atom, 0, 1024);
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection, cookie, nullptr));
    if (!reply)
        return {};
    return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}
