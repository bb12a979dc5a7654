#pragma once

#include <QCache>
#include <QHash>
#include <QColor>
#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>
#include <QString>

// Images tinted by their alpha, shared through Qt Quick's image cache:
// "image://tinted/<rrggbb or aarrggbb>/<percent-encoded url>". Every item that
// shows the same image in the same colour uses one decoded picture and one
// texture, and a colour change only looks up another entry. The url is a
// "qrc:" resource, a "file:" path or a base64 "data:" image. A requested size
// scales the picture to it (keeping its aspect when one side is 0).
//
// The tinted pictures last asked for are kept, about as many as a window can
// show: choosing every effect recolours every icon on screen at once. Tinting
// keeps the alpha, so a picture kept in one colour gives every other colour
// without being read again.
class TintedImageProvider : public QQuickImageProvider
{
public:
    TintedImageProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The picture of an id, tinted; a null image for a url that gives none.
    QImage tintedImage(const QString &id, const QSize &requestedSize = QSize());
    static QImage readImage(const QString &url, const QSize &requestedSize = QSize());
    static QImage tint(QImage image, const QColor &color);

private:
    // A picture of the url at the size, in any colour kept, or read.
    QImage sourceImage(const QString &url, const QSize &size, bool anyColour);

    QMutex m_mutex;
    QCache<QString, QImage> m_tinted;    // by id and size; cost: bytes
    QHash<QString, QString> m_lastTinted; // url and size -> key of its last tinted picture
};
