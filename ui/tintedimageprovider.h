#pragma once

#include <QCache>
#include <QColor>
#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>
#include <QString>

// Images tinted by their alpha, shared through Qt Quick's image cache:
// "image://tinted/<rrggbb or aarrggbb>/<percent-encoded url>". Every item that
// shows the same image in the same colour uses one decoded picture and one
// texture, and a colour change only looks up another entry. The url is a
// "qrc:" resource, a "file:" path or a base64 "data:" image. The pictures
// read and tinted are kept (Qt Quick's cache of pictures no longer shown is
// small, and choosing every effect recolours every icon at once), so each is
// decoded once and tinted once in each colour.
class TintedImageProvider : public QQuickImageProvider
{
public:
    TintedImageProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The picture of an id, tinted; a null image for a url that gives none.
    QImage tintedImage(const QString &id);
    static QImage readImage(const QString &url);
    static QImage tint(QImage image, const QColor &color);

private:
    QImage cachedImage(const QString &url);

    QMutex m_mutex;
    QCache<QString, QImage> m_pictures; // by url; cost: bytes
    QCache<QString, QImage> m_tinted;   // by id; cost: bytes
};
