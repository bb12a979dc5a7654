#include "tintedimageprovider.h"

#include <QByteArray>
#include <QPainter>
#include <QUrl>

namespace {
// Every icon of both full-size catalogs, in each colour they are shown in.
constexpr int kPictureCacheBytes = 32 * 1024 * 1024;
constexpr int kTintedCacheBytes = 64 * 1024 * 1024;

int cost(const QImage &image, int limit)
{
    return int(qMin<qint64>(image.sizeInBytes(), limit));
}
} // namespace

TintedImageProvider::TintedImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
    , m_pictures(kPictureCacheBytes)
    , m_tinted(kTintedCacheBytes)
{
}

QImage TintedImageProvider::requestImage(const QString &id, QSize *size, const QSize &)
{
    const QImage image = tintedImage(id);
    if (size)
        *size = image.size();
    return image;
}

QImage TintedImageProvider::tintedImage(const QString &id)
{
    {
        QMutexLocker lock(&m_mutex);
        if (const QImage *tinted = m_tinted.object(id))
            return *tinted;
    }
    const int slash = id.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return QImage();
    const QColor color(QLatin1Char('#') + id.left(slash));
    const QString url = QUrl::fromPercentEncoding(id.mid(slash + 1).toUtf8());
    const QImage tinted = tint(cachedImage(url), color);
    if (!tinted.isNull()) {
        QMutexLocker lock(&m_mutex);
        m_tinted.insert(id, new QImage(tinted), cost(tinted, kTintedCacheBytes));
    }
    return tinted;
}

QImage TintedImageProvider::cachedImage(const QString &url)
{
    QMutexLocker lock(&m_mutex);
    if (const QImage *picture = m_pictures.object(url))
        return *picture;
    const QImage picture = readImage(url);
    if (!picture.isNull())
        m_pictures.insert(url, new QImage(picture), cost(picture, kPictureCacheBytes));
    return picture;
}

QImage TintedImageProvider::readImage(const QString &url)
{
    if (url.startsWith(QLatin1String("qrc:/")))
        return QImage(url.mid(3));
    if (url.startsWith(QLatin1String("data:"))) {
        const int comma = url.indexOf(QLatin1Char(','));
        if (comma < 0 || !url.left(comma).endsWith(QLatin1String(";base64")))
            return QImage();
        return QImage::fromData(QByteArray::fromBase64(url.mid(comma + 1).toLatin1()));
    }
    if (url.startsWith(QLatin1String("file:")))
        return QImage(QUrl(url).toLocalFile());
    return QImage();
}

// The colour everywhere the picture is drawn, with the picture's own alpha;
// an invalid colour leaves the picture as it is.
QImage TintedImageProvider::tint(QImage image, const QColor &color)
{
    if (image.isNull() || !color.isValid())
        return image;
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    painter.end();
    return image;
}
