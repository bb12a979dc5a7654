#include "tintedimageprovider.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPainter>
#include <QUrl>

namespace {
// About two colours of every icon a full window of effect cards shows at the
// smallest scale (72 x 96 pictures).
constexpr int kTintedCacheBytes = 12 * 1024 * 1024;

int cost(const QImage &image)
{
    return int(qMin<qint64>(image.sizeInBytes(), kTintedCacheBytes));
}

QString sizeKey(const QString &text, const QSize &size)
{
    return size.isValid() ? text + QStringLiteral("@%1x%2").arg(size.width()).arg(size.height()) : text;
}

// The size a picture of `natural` size takes for a request: as asked, with a
// side of 0 following the other in the picture's aspect; invalid for none.
QSize scaledSize(const QSize &natural, const QSize &requested)
{
    if (natural.isEmpty() || (requested.width() <= 0 && requested.height() <= 0))
        return QSize();
    if (requested.width() > 0 && requested.height() > 0)
        return requested;
    if (requested.width() > 0)
        return QSize(requested.width(), qMax(1, qRound(qreal(natural.height()) * requested.width() / natural.width())));
    return QSize(qMax(1, qRound(qreal(natural.width()) * requested.height() / natural.height())), requested.height());
}

QImage readScaled(QImageReader &reader, const QSize &requested)
{
    const QSize size = scaledSize(reader.size(), requested);
    if (size.isValid() && size != reader.size())
        reader.setScaledSize(size);
    return reader.read();
}
} // namespace

TintedImageProvider::TintedImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
    , m_tinted(kTintedCacheBytes)
{
}

QImage TintedImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const QImage image = tintedImage(id, requestedSize);
    if (size)
        *size = image.size();
    return image;
}

QImage TintedImageProvider::tintedImage(const QString &id, const QSize &requestedSize)
{
    const QString key = sizeKey(id, requestedSize);
    {
        QMutexLocker lock(&m_mutex);
        if (const QImage *tinted = m_tinted.object(key))
            return *tinted;
    }
    const int slash = id.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return QImage();
    const QColor color(QLatin1Char('#') + id.left(slash));
    const QString url = QUrl::fromPercentEncoding(id.mid(slash + 1).toUtf8());
    // An untinted request needs the picture's own colours, so it is read.
    const QImage tinted = tint(sourceImage(url, requestedSize, color.isValid()), color);
    if (!tinted.isNull()) {
        QMutexLocker lock(&m_mutex);
        m_tinted.insert(key, new QImage(tinted), cost(tinted));
        // A translucent colour thins the alpha: such a picture gives no other colour.
        if (!color.isValid() || color.alpha() == 255)
            m_lastTinted.insert(sizeKey(url, requestedSize), key);
    }
    return tinted;
}

QImage TintedImageProvider::sourceImage(const QString &url, const QSize &size, bool anyColour)
{
    if (anyColour) {
        QMutexLocker lock(&m_mutex);
        const QString sized = sizeKey(url, size);
        const QString last = m_lastTinted.value(sized);
        if (const QImage *kept = last.isEmpty() ? nullptr : m_tinted.object(last))
            return *kept;
        // Its picture has left the cache: the entry would only grow the index.
        m_lastTinted.remove(sized);
    }
    return readImage(url, size);
}

QImage TintedImageProvider::readImage(const QString &url, const QSize &requestedSize)
{
    if (url.startsWith(QLatin1String("qrc:/"))) {
        QImageReader reader(url.mid(3));
        return readScaled(reader, requestedSize);
    }
    if (url.startsWith(QLatin1String("data:"))) {
        const int comma = url.indexOf(QLatin1Char(','));
        if (comma < 0 || !url.left(comma).endsWith(QLatin1String(";base64")))
            return QImage();
        QByteArray bytes = QByteArray::fromBase64(url.mid(comma + 1).toLatin1());
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        return readScaled(reader, requestedSize);
    }
    if (url.startsWith(QLatin1String("file:"))) {
        QImageReader reader(QUrl(url).toLocalFile());
        return readScaled(reader, requestedSize);
    }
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
