#pragma once

#include <QPixmap>
#include <QWidget>

// A fixed-size, dialog-style top-level window: caption, close box and system
// menu, no minimise or maximise box, no task bar button, opened centred on
// the screen. Its background is drawn once into a persistent image that
// every repaint copies from.
class FormWindow : public QWidget
{
    Q_OBJECT

public:
    explicit FormWindow(QSize clientPixels);

    void setBackgroundPicture(const QPixmap &picture);
    const QPixmap &persistentImage() const { return m_persistentImage; }

    // Redraws the whole window, every move, show and hide so far included,
    // and returns when done without handling any other event.
    void repaintWindow();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void centreOnScreen();
    void skipTaskbar();

    QPixmap m_persistentImage;
};
