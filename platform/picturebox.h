#pragma once

#include <QPixmap>
#include <QWidget>

// A borderless box that shows one picture at the picture's own size, is
// moved by its left and top edges in points, and reports a click with its
// index in its control array.
class PictureBox : public QWidget
{
    Q_OBJECT

public:
    PictureBox(int index, const QPixmap &picture, float left, float top, QWidget *parent);

    int index() const { return m_index; }

    // Edges read back exactly as they were set; only the screen rounds.
    float left() const { return m_left; }
    float top() const { return m_top; }
    void setLeft(float left);
    void setTop(float top);

signals:
    void clicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void place();

    int m_index;
    QPixmap m_picture;
    float m_left;
    float m_top;
};
