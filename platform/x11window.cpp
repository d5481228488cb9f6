/*
 * Talks to the X11 server alongside Qt. It marks a top-level window to skip the task bar by
 * appending a state atom on Qt's own connection. It learns the window manager's frame by sending a
 * frame-extents request from a worker thread on a second connection and waiting there for the
 * property to be written. Atoms are interned once on Qt's connection and passed by value to the
 * worker. Later frame changes are read from the native events Qt delivers.
 */
#include "x11window.h"
#include "xcbreply.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Deleter that lets a unique_ptr close a connection made with xcb_connect, so every return from
// the worker disconnects it.
struct Disconnect
{
    void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// Qt's own xcb connection, or null off X11 or when Qt offers no X11 native interface; each public
// function here gives up early on null.
xcb_connection_t *qtConnection()
{
    if (!X11Window::isX11())
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// All asked for before the first answer is read: one round trip.
std::vector<xcb_atom_t> internAtoms(xcb_connection_t *connection, std::initializer_list<const char *> names)
{
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const char *name : names)
        cookies.push_back(xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name));
    std::vector<xcb_atom_t> atoms;
    for (const xcb_intern_atom_cookie_t cookie : cookies) {
        const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
        // A failed request leaves XCB_ATOM_NONE in its slot, so the result is as long as names and
        // its indexes follow their order.
        atoms.push_back(reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE));
    }
    return atoms;
}

struct Atoms
{
    xcb_atom_t wmState;
    xcb_atom_t skipTaskbar;
    xcb_atom_t supported;
    xcb_atom_t requestFrameExtents;
    xcb_atom_t frameExtents;
};

// Atoms are the server's for as long as it runs; asked for once, on Qt's
// connection.
const Atoms &atoms(xcb_connection_t *connection)
{
    // The lambda runs once, with the connection of the first call; later calls get the same atoms
    // whatever connection they pass, and C++ runs this initialiser once even if threads race.
    static const Atoms interned = [connection] {
        const std::vector<xcb_atom_t> atom =
            internAtoms(connection, {"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_SUPPORTED",
                                     "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS"});
        // Indexes follow the order of the names above; a missing atom is XCB_ATOM_NONE, which
        // callers check before use.
        return Atoms{atom[0], atom[1], atom[2], atom[3], atom[4]};
    }();
    return interned;
}

// Reads the root's _NET_SUPPORTED list and says whether feature is in it; a missing property, or
// one whose items are not 32-bit, counts as not offered.
bool offers(xcb_connection_t *connection, xcb_window_t root, xcb_atom_t supported, xcb_atom_t feature)
{
    // The length is counted in 32-bit units, so up to 4096 atoms are read and a feature listed
    // past that point is not found.
    constexpr std::uint32_t kMostAtoms = 4096;
    const auto cookie = xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, kMostAtoms);
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->format != 32)
        return false;
    const auto *listed = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    return std::find(listed, listed + reply->value_len, feature) != listed + reply->value_len;
}

// Waits for the window manager to write the property on the window.
bool awaitProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                   Clock::time_point deadline)
{
    pollfd readable{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (true) {
        // Events already queued are handled before any sleep; every event except a new value of
        // the awaited property on this window is dropped.
        const XcbReply<xcb_generic_event_t> event(xcb_poll_for_event(connection));
        if (event) {
            const auto *changed = reinterpret_cast<const xcb_property_notify_event_t *>(event.get());
            // The top bit of response_type marks an event sent by another client, so it is masked
            // off before the type is compared.
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && changed->window == window
                && changed->atom == property && changed->state == XCB_PROPERTY_NEW_VALUE)
                return true;
            continue;
        }
        if (xcb_connection_has_error(connection))
            return false;
        // Rounded up so that, say, 0.3 ms left waits 1 ms instead of calling poll with a zero
        // timeout.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        // The result of poll is not needed: each pass first drains events, then ends on a
        // connection error or a passed deadline.
        poll(&readable, 1, static_cast<int>(left));
    }
}

std::optional<QMargins> readFrameExtents(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t extents)
{
    // Asks for exactly four CARDINALs; a reply of another size or format yields nothing.
    const auto cookie = xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4);
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->format != 32 || reply->value_len != 4)
        return std::nullopt;
    // Left, right, top, bottom.
    const auto *edge = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
    // QMargins takes left, top, right, bottom, so items 0, 2, 1, 3 go in that order; 2, 2, 30, 4
    // becomes left 2, top 30, right 2, bottom 4.
    return QMargins(static_cast<int>(edge[0]), static_cast<int>(edge[2]), static_cast<int>(edge[1]),
                    static_cast<int>(edge[3]));
}

// Qt's event thread takes every event that comes on Qt's connection, so the
// answer comes on a connection of our own.
std::optional<QMargins> frameExtentsAnswer(xcb_window_t window, xcb_window_t root, Atoms atom,
                                           Clock::time_point deadline)
{
    // Null names take the display from DISPLAY; a failed connect still returns an object, checked
    // below and freed by the deleter.
    const Connection own(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(own.get()))
        return std::nullopt;
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    const xcb_get_geometry_cookie_t whereCookie = xcb_get_geometry(own.get(), window);
    // PropertyChange is selected before the request goes out, so the window manager's write cannot
    // arrive unseen; the geometry reply is read after, sharing one round trip.
    xcb_change_window_attributes(own.get(), window, XCB_CW_EVENT_MASK, &events);
    const XcbReply<xcb_get_geometry_reply_t> where(xcb_get_geometry_reply(own.get(), whereCookie, nullptr));
    // Qt may have been sent to another display than ours.
    if (!where || where->root != root || !offers(own.get(), root, atom.supported, atom.requestFrameExtents))
        return std::nullopt;
    // Value-initialised, so every data word of the _NET_REQUEST_FRAME_EXTENTS message is zero.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom.requestFrameExtents;
    // Sent to the root with the substructure masks, where a window manager listens for client
    // messages.
    xcb_send_event(own.get(), 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    // Flushed so the request leaves before the wait, which only reads.
    xcb_flush(own.get());
    if (!awaitProperty(own.get(), window, atom.frameExtents, deadline))
        return std::nullopt;
    return readFrameExtents(own.get(), window, atom.frameExtents);
}

// A deferred future whose get() returns an empty optional without starting a thread.
std::future<std::optional<QMargins>> noAnswer()
{
    return std::async(std::launch::deferred, [] { return std::optional<QMargins>(); });
}

} // namespace

bool X11Window::isX11()
{
    // Qt's X11 platform plugin is named xcb.
    return QGuiApplication::platformName() == u"xcb";
}

void X11Window::skipTaskbar(QWidget &window)
{
    xcb_connection_t *connection = qtConnection();
    if (!connection)
        return;
    const Atoms &atom = atoms(connection);
    // Interning may have failed; without both atoms nothing is written.
    if (atom.wmState == XCB_ATOM_NONE || atom.skipTaskbar == XCB_ATOM_NONE)
        return;
    // APPEND adds one 32-bit atom to whatever states are already on the window instead of
    // replacing them.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window.winId()),
                        atom.wmState, XCB_ATOM_ATOM, 32, 1, &atom.skipTaskbar);
    // Flushed so the request reaches the server without waiting for Qt's next flush.
    xcb_flush(connection);
}

std::future<std::optional<QMargins>> X11Window::askFrameExtents(QWidget &window, std::chrono::milliseconds timeout)
{
    // Taken at the call, so the round trip below counts against the timeout.
    const Clock::time_point deadline = Clock::now() + timeout;
    xcb_connection_t *qt = qtConnection();
    if (!qt)
        return noAnswer();
    // winId creates the native window if the widget has none yet.
    const auto id = static_cast<xcb_window_t>(window.winId());
    // A copy, so the worker gets its own values and never calls atoms() from its own connection.
    const Atoms atom = atoms(qt);
    // This round trip also makes the server create the window before
    // another connection can name it.
    const XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(qt, xcb_query_tree(qt, id), nullptr));
    // The reply also gives the root, which the worker checks its own connection against.
    if (!tree || atom.frameExtents == XCB_ATOM_NONE)
        return noAnswer();
    // The worker owns its connection; only the id, root, atoms and deadline cross threads.
    return std::async(std::launch::async, frameExtentsAnswer, id, tree->root, atom, deadline);
}

// For a native event filter: yields the frame when the event is a new _NET_FRAME_EXTENTS value on
// this window, read back on Qt's connection.
std::optional<QMargins> X11Window::frameExtentsChanged(QWidget &window, const QByteArray &eventType,
                                                       const void *message)
{
    // Qt names raw xcb events this way; other kinds of native event are left alone.
    if (eventType != "xcb_generic_event_t")
        return std::nullopt;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return std::nullopt;
    xcb_connection_t *qt = qtConnection();
    const auto *changed = static_cast<const xcb_property_notify_event_t *>(message);
    const auto id = static_cast<xcb_window_t>(window.winId());
    if (!qt || changed->window != id || changed->atom != atoms(qt).frameExtents
        || changed->state != XCB_PROPERTY_NEW_VALUE)
        return std::nullopt;
    // The notify carries no value, so the property is read back in one round trip.
    return readFrameExtents(qt, id, changed->atom);
}
