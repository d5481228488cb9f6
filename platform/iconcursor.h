#pragma once

#include <QCursor>
#include <QString>

// A mouse pointer made from a Windows icon file. An icon carries no active
// point, so it is the centre of the image.
QCursor iconCursor(const QString &iconFile);

// Which image of an icon file a pointer shows: the one with the most bits
// per pixel, so that a sight drawn in its alpha channel is seen, and of
// those the largest. Taken from the file's own directory, since Qt's reader
// hands back every image at 32 bits whatever it was stored as. -1 where the
// bytes are no icon file.
int pointerImageIndex(const QByteArray &iconFile);
