#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <future>
#include <optional>

// A fixed-size, dialog-style top-level window: caption, close box and system
// menu, no minimise or maximise box, no task bar button, opened with its
// frame centred on the screen. The window manager is asked for that frame
// while the window builds its controls. Its background is drawn once into a
// persistent image that every repaint copies from; that happens on a worker
// thread while the window builds its controls, since decoding the picture
// is the longest step of building the window and nothing needs the image
// before the first paint.
class FormWindow : public QWidget
{
    Q_OBJECT

public:
    explicit FormWindow(QSize clientPixels);

    // Starts drawing the picture into the persistent image; the first paint
    // or persistentImage() takes the result.
    void setBackgroundPicture(const QString &picture);
    const QPixmap &persistentImage();

    // Redraws the whole window, every move, show and hide so far included,
    // and returns when done without handling any other event.
    void repaintWindow();

    void setVisible(bool visible) override;

protected:
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void centreOnScreen(QMargins frame);

    std::future<QImage> m_drawing;
    QPixmap m_persistentImage;
    std::future<std::optional<QMargins>> m_frameAnswer;
    bool m_centreWhenFramed = false;
};
