#include "formwindow.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>

#include <xcb/xcb.h>

FormWindow::FormWindow(QSize clientPixels)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_persistentImage(clientPixels)
{
    setFixedSize(clientPixels);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_persistentImage.fill(Qt::black);
    centreOnScreen();
    skipTaskbar();
}

void FormWindow::setBackgroundPicture(const QPixmap &picture)
{
    // Drawn at its own size from the top-left corner; what lies beyond the
    // client area is cut off.
    QPainter painter(&m_persistentImage);
    painter.drawPixmap(0, 0, picture);
}

void FormWindow::repaintWindow()
{
    repaint();
}

void FormWindow::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.drawPixmap(event->rect(), m_persistentImage, event->rect());
}

void FormWindow::centreOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                             screen->availableGeometry()).topLeft());
}

// Qt has no word for "no task bar button"; on X11 it is a window state that
// must be on the window before it is first mapped. Qt merges its own states
// into what it finds there.
void FormWindow::skipTaskbar()
{
    if (QGuiApplication::platformName() != u"xcb")
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto internAtom = [connection](const char *name) {
        const xcb_intern_atom_cookie_t cookie =
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(qstrlen(name)), name);
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return atom;
    };
    const xcb_atom_t state = internAtom("_NET_WM_STATE");
    const xcb_atom_t skip = internAtom("_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(winId()),
                        state, XCB_ATOM_ATOM, 32, 1, &skip);
    xcb_flush(connection);
}
