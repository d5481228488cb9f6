#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <future>

// A fixed-size, dialog-style top-level window: caption, close box and system
// menu, no minimise or maximise box, no task bar button, opened centred on
// the screen. Its background is drawn once into a persistent image that
// every repaint copies from; that happens on a worker thread while the
// window builds its controls, since decoding the picture is the longest
// step of building the window and nothing needs the image before the
// first paint.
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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void centreOnScreen();
    void skipTaskbar();

    std::future<QImage> m_drawing;
    QPixmap m_persistentImage;
};
