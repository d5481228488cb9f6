#pragma once

#include <QString>

#include <chrono>
#include <cstdint>

struct xcb_connection_t;

// Watches the X server for the windows that other programs show. It must
// exist before the program it watches is launched.
class WindowWatch
{
public:
    WindowWatch();
    ~WindowWatch();
    WindowWatch(const WindowWatch &) = delete;
    WindowWatch &operator=(const WindowWatch &) = delete;

    bool isConnected() const { return m_root != 0; }

    // The first top-level window of the process that the server exposes,
    // that is, maps and makes visible; 0 if none within the timeout.
    std::uint32_t waitForShown(qint64 pid, std::chrono::milliseconds timeout);

    // Waits until the window's client area shows something other than the
    // black and white weave of the bare X root: its first paint. False on
    // timeout.
    bool waitForPainted(std::uint32_t window, std::chrono::milliseconds timeout);

    QString windowName(std::uint32_t window);

private:
    std::uint32_t atom(const char *name);
    qint64 processOf(std::uint32_t window);

    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::uint32_t m_pidAtom = 0;
    std::uint32_t m_nameAtom = 0;
    std::uint32_t m_utf8Atom = 0;
};
