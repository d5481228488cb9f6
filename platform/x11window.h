#pragma once

#include <QMargins>

#include <chrono>
#include <future>
#include <optional>

class QByteArray;
class QWidget;

// What a top-level window tells the X11 window manager and learns from it.
// Off X11 each does nothing.
namespace X11Window {

bool isX11();

// No task bar button. Qt has no word for it; it is a window state that
// must be on the window before it is first mapped, and Qt merges its own
// states into what it finds there.
void skipTaskbar(QWidget &window);

// The frame the window manager will put round the window, asked for now and
// answered on a worker thread, so that the caller can build the rest of the
// window meanwhile. Nothing if no window manager that offers to tell
// answers within the timeout.
std::future<std::optional<QMargins>> askFrameExtents(QWidget &window, std::chrono::milliseconds timeout);

// The frame, if the native event is the window manager telling it.
std::optional<QMargins> frameExtentsChanged(QWidget &window, const QByteArray &eventType, const void *message);

} // namespace X11Window
