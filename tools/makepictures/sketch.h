#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <initializer_list>

// A 90 x 90 picture on the field green, with shorthand for the flat,
// antialiased shapes the figures are made of.
class Sketch
{
public:
    static constexpr int kSide = 90;

    Sketch();

    QPainter &painter() { return m_painter; }

    void fill(const QPainterPath &path, const QBrush &brush);
    void ellipse(QPointF centre, qreal rx, qreal ry, const QBrush &brush, qreal degrees = 0);
    void polygon(std::initializer_list<QPointF> points, const QBrush &brush);
    void line(QPointF from, QPointF to, qreal width, const QColor &colour);
    void outline(const QPainterPath &path, qreal width, const QColor &colour);

    QImage finish();

private:
    QImage m_image;
    QPainter m_painter;
};
