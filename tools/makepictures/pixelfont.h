#pragma once

#include <QColor>
#include <QPainter>
#include <QPoint>
#include <QStringView>

// Blocky 3 x 5 capitals and digits, drawn cell by cell so that small
// lettering stays sharp; `cell` is the side of one cell in pixels.
void drawPixelText(QPainter &painter, QPoint topLeft, QStringView text, int cell,
                   const QColor &colour);

// Width in pixels of `text` in that lettering.
int pixelTextWidth(QStringView text, int cell);
