#include "picturebox.h"

#include "points.h"

#include <QMouseEvent>
#include <QPainter>

PictureBox::PictureBox(int index, const QPixmap &picture, float left, float top, QWidget *parent)
    : QWidget(parent)
    , m_index(index)
    , m_picture(picture)
    , m_left(left)
    , m_top(top)
{
    setFixedSize(m_picture.deviceIndependentSize().toSize());
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::TabFocus);
    place();
}

void PictureBox::setLeft(float left)
{
    m_left = left;
    place();
}

void PictureBox::setTop(float top)
{
    m_top = top;
    place();
}

void PictureBox::place()
{
    move(pointsToPixels(m_left), pointsToPixels(m_top));
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

// A moving target has left the spot by the time the button comes up, so the
// shot counts when it is fired.
void PictureBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked(m_index);
}
