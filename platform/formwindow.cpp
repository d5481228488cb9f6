#include "formwindow.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>

#include <xcb/xcb.h>

namespace {

// Drawn at its own size from the top-left corner; what lies beyond the
// client area is cut off. Only QImage is safe off the GUI thread.
QImage drawPersistentImage(QSize clientPixels, const QString &backgroundPicture)
{
    QImage image(clientPixels, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.drawImage(0, 0, QImage(backgroundPicture));
    return image;
}

} // namespace

FormWindow::FormWindow(QSize clientPixels)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setFixedSize(clientPixels);
    setAttribute(Qt::WA_OpaquePaintEvent);
    centreOnScreen();
    skipTaskbar();
}

void FormWindow::setBackgroundPicture(const QString &picture)
{
    m_drawing = std::async(std::launch::async, drawPersistentImage, size(), picture);
}

const QPixmap &FormWindow::persistentImage()
{
    if (m_drawing.valid())
        m_persistentImage = QPixmap::fromImage(m_drawing.get());
    if (m_persistentImage.isNull()) {
        // No background was ever set.
        m_persistentImage = QPixmap(size());
        m_persistentImage.fill(Qt::black);
    }
    return m_persistentImage;
}

void FormWindow::repaintWindow()
{
    repaint();
}

void FormWindow::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.drawPixmap(event->rect(), persistentImage(), event->rect());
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
