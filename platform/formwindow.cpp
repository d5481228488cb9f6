#include "formwindow.h"
#include "x11window.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QWindow>

namespace {

// A window manager that offers to tell its frame answers within a few
// milliseconds, but took up to 1.1 s on a heavily loaded machine. The wait
// costs start-up only when one offers and then does not answer.
constexpr std::chrono::milliseconds kFrameAnswerTimeout{2000};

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
    X11Window::skipTaskbar(*this);
    m_frameAnswer = X11Window::askFrameExtents(*this, kFrameAnswerTimeout);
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

void FormWindow::setVisible(bool visible)
{
    // Knowing the frame before the window is first mapped lets it open in
    // its place rather than jump there once it shows.
    if (visible && m_frameAnswer.valid()) {
        const std::optional<QMargins> frame = m_frameAnswer.get();
        m_centreWhenFramed = !frame && X11Window::isX11();
        centreOnScreen(frame.value_or(QMargins()));
    }
    QWidget::setVisible(visible);
}

bool FormWindow::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
    // Without an answer before the window was mapped, it moves once, when
    // the window manager tells its frame.
    if (m_centreWhenFramed) {
        if (const std::optional<QMargins> frame = X11Window::frameExtentsChanged(*this, eventType, message)) {
            m_centreWhenFramed = false;
            centreOnScreen(*frame);
        }
    }
    return QWidget::nativeEvent(eventType, message, result);
}

void FormWindow::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.drawPixmap(event->rect(), persistentImage(), event->rect());
}

// Places the client area, so that the frame the window manager puts round
// it lands where asked whatever gravity the native window was created with.
void FormWindow::centreOnScreen(QMargins frame)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect framed = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size().grownBy(frame),
                                             screen->availableGeometry());
    setGeometry(framed.marginsRemoved(frame));
}
