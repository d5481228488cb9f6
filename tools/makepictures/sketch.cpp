/*
 * Gives the figures a 90 x 90 RGB32 canvas prefilled with the field green and a painter kept open
 * on it from construction until finish. The shape calls all fill through that painter with
 * antialiasing on and no pen, so fills have no outline; line and outline set a pen only between
 * save and restore, so later fills stay unstroked. finish ends the painter and must come last.
 */
#include "sketch.h"

#include "colours.h"

Sketch::Sketch()
    : m_image(kSide, kSide, QImage::Format_RGB32)
{
    m_image.fill(kBaseGreen);
    m_painter.begin(&m_image);
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setPen(Qt::NoPen);
}

void Sketch::fill(const QPainterPath &path, const QBrush &brush)
{
    m_painter.fillPath(path, brush);
}

void Sketch::ellipse(QPointF centre, qreal rx, qreal ry, const QBrush &brush, qreal degrees)
{
    // Turn the shape, not the painter, so a gradient keeps picture coordinates.
    QPainterPath shape;
    shape.addEllipse(QPointF(0, 0), rx, ry);
    // Translating after rotating turns the ellipse about its own centre before placing it.
    fill(QTransform().translate(centre.x(), centre.y()).rotate(degrees).map(shape), brush);
}

void Sketch::polygon(std::initializer_list<QPointF> points, const QBrush &brush)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    // Closing the path joins the last point back to the first.
    path.closeSubpath();
    fill(path, brush);
}

void Sketch::line(QPointF from, QPointF to, qreal width, const QColor &colour)
{
    m_painter.save();
    m_painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    m_painter.drawLine(from, to);
    m_painter.restore();
}

void Sketch::outline(const QPainterPath &path, qreal width, const QColor &colour)
{
    m_painter.save();
    m_painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawPath(path);
    m_painter.restore();
}

QImage Sketch::finish()
{
    // The painter is ended before the image is returned, so every queued drawing is in it.
    m_painter.end();
    return m_image;
}
