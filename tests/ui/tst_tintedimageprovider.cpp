/*
 * Tests an image provider that reads a picture from a URL carried in the image id and recolours
 * it. An id is a colour, a slash, then the percent-encoded URL, as id() builds it. Pictures come
 * from a local file, a base64 data URL and a QML engine, and each pixel must take the colour while
 * keeping its own alpha. Other slots check the failure answer (a null image and a 0 by 0 size),
 * that a read picture is kept while failed reads are not, and scaling to a requested size.
 */
#include "tintedimageprovider.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {

// Opaque red on the left half, clear on the right, half-transparent at the bottom-right corner.
QImage picture()
{
    // Pixel (0, 0) and (3, 3) are opaque, (5, 0) is clear and (7, 3) has alpha 128; the checks
    // below read these four kinds.
    QImage image(8, 4, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixelColor(x, y, QColor(255, 0, 0));
    image.setPixelColor(7, 3, QColor(0, 0, 255, 128));
    return image;
}

QString dataUrl(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The PNG bytes go base64-encoded into a data URL, so the same picture reaches the provider
    // without a file.
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QString id(const QString &color, const QString &url)
{
    // Percent-encoding escapes the URL's own slashes, colon and '#', so the first '/' in the id is
    // the only one between colour and URL.
    return color + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(url));
}

} // namespace

// The shared cache of tinted pictures that the effect views draw their icons from.
class TstTintedImageProvider : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tintsEverySourceByItsAlpha_data();
    void tintsEverySourceByItsAlpha();
    void answersNothingForWhatItCannotRead_data();
    void answersNothingForWhatItCannotRead();
    void invalidColourLeavesThePicture();
    void readsEachPictureOnce();
    void scalesToTheRequestedSize_data();
    void scalesToTheRequestedSize();
    void imageItemsShowTheTint();

private:
    // Keeps the directory, and the file in it, alive until the test object is destroyed.
    QTemporaryDir m_folder;
    QString m_file;
};

void TstTintedImageProvider::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // The name holds a space, '#', brackets and a non-ASCII letter, so every file URL built from
    // it must survive encoding and decoding.
    m_file = m_folder.filePath(QStringLiteral("an icon #1 (ü).png"));
    QVERIFY(picture().save(m_file));
}

void TstTintedImageProvider::tintsEverySourceByItsAlpha_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("file") << QUrl::fromLocalFile(m_file).toString();
    QTest::newRow("data") << dataUrl(picture());
}

void TstTintedImageProvider::tintsEverySourceByItsAlpha()
{
    QFETCH(QString, url);
    TintedImageProvider provider;
    QSize size;
    // An empty requested size asks for the picture's own size, reported back through size. Pixel
    // (7, 3) must take the tint's green while keeping alpha near 128; the tolerances cover
    // premultiplied rounding.
    const QImage image = provider.requestImage(id(QStringLiteral("30c060"), url), &size, QSize());
    QCOMPARE(size, QSize(8, 4));
    QCOMPARE(image.size(), QSize(8, 4));
    QCOMPARE(image.pixelColor(0, 0), QColor(0x30, 0xc0, 0x60));
    QCOMPARE(image.pixelColor(3, 3), QColor(0x30, 0xc0, 0x60));
    QCOMPARE(image.pixelColor(5, 0).alpha(), 0);
    const QColor half = image.pixelColor(7, 3);
    QVERIFY(qAbs(half.alpha() - 128) <= 1);
    QVERIFY(qAbs(half.green() - 0xc0) <= 2);

    // A colour with alpha dims the picture as well.
    const QImage faint = provider.tintedImage(id(QStringLiteral("80ffffff"), url));
    // The leading 80 is alpha: 0x80 is 128, and the opaque pixel is expected to come out at alpha
    // 128.
    QVERIFY(qAbs(faint.pixelColor(0, 0).alpha() - 128) <= 1);
}

void TstTintedImageProvider::answersNothingForWhatItCannotRead_data()
{
    QTest::addColumn<QString>("id");
    // Only the encoded URL, with no colour and no separating slash.
    QTest::newRow("no colour") << QString::fromLatin1(QUrl::toPercentEncoding(QUrl::fromLocalFile(m_file).toString()));
    QTest::newRow("missing file") << id(QStringLiteral("ffffff"), QUrl::fromLocalFile(m_file + ".gone").toString());
    QTest::newRow("data not base64") << id(QStringLiteral("ffffff"), QStringLiteral("data:image/png,abc"));
    QTest::newRow("data not an image") << id(QStringLiteral("ffffff"), QStringLiteral("data:image/png;base64,AAAA"));
    QTest::newRow("other scheme") << id(QStringLiteral("ffffff"), QStringLiteral("http://example.org/a.png"));
    QTest::newRow("missing resource") << id(QStringLiteral("ffffff"), QStringLiteral("qrc:/no/such.png"));
}

void TstTintedImageProvider::answersNothingForWhatItCannotRead()
{
    QFETCH(QString, id);
    TintedImageProvider provider;
    // Starts at 5 by 5, so reading 0 by 0 shows the provider wrote the size on failure.
    QSize size(5, 5);
    QVERIFY(provider.requestImage(id, &size, QSize()).isNull());
    QCOMPARE(size, QSize(0, 0));
}

void TstTintedImageProvider::invalidColourLeavesThePicture()
{
    TintedImageProvider provider;
    // "nocolour" is no colour, and the picture comes back as read, its left half still opaque red.
    const QImage image = provider.tintedImage(id(QStringLiteral("nocolour"), QUrl::fromLocalFile(m_file).toString()));
    QCOMPARE(image.pixelColor(0, 0), QColor(255, 0, 0));
}

// A picture is read once; each colour is made from the kept copy.
void TstTintedImageProvider::readsEachPictureOnce()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("icon.png"));
    QVERIFY(picture().save(file));
    const QString url = QUrl::fromLocalFile(file).toString();
    TintedImageProvider provider;
    QCOMPARE(provider.tintedImage(id(QStringLiteral("ffffff"), url)).pixelColor(0, 0), QColor(Qt::white));
    QVERIFY(QFile::remove(file));
    // Black arrives after the file was removed, so it was made from the copy kept by the first
    // read.
    QCOMPARE(provider.tintedImage(id(QStringLiteral("000000"), url)).pixelColor(0, 0), QColor(Qt::black));
    // What could not be read is not kept: it is tried again.
    const QString other = QUrl::fromLocalFile(folder.filePath(QStringLiteral("later.png"))).toString();
    // later.png fails while missing and succeeds once saved, so the failure was not kept.
    QVERIFY(provider.tintedImage(id(QStringLiteral("ffffff"), other)).isNull());
    QVERIFY(picture().save(folder.filePath(QStringLiteral("later.png"))));
    QVERIFY(!provider.tintedImage(id(QStringLiteral("ffffff"), other)).isNull());

    // A colour with alpha thins the kept picture: another colour is not made from it.
    const QString faint = QUrl::fromLocalFile(folder.filePath(QStringLiteral("faint.png"))).toString();
    QVERIFY(picture().save(folder.filePath(QStringLiteral("faint.png"))));
    // 0x40 is 64; the opaque black that follows from the same URL shows the kept picture was not
    // thinned.
    QCOMPARE(provider.tintedImage(id(QStringLiteral("40ffffff"), faint)).pixelColor(0, 0).alpha(), 64);
    QCOMPARE(provider.tintedImage(id(QStringLiteral("000000"), faint)).pixelColor(0, 0), QColor(Qt::black));
}

// The views ask for pictures at the size they draw them; either side 0 keeps the aspect.
void TstTintedImageProvider::scalesToTheRequestedSize_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("expected");
    const QString file = QUrl::fromLocalFile(m_file).toString();
    // The 8 by 4 picture: width 4 gives height 2, height 8 gives width 16, and two sides given
    // stretch it to 2 by 2.
    QTest::newRow("none") << file << QSize() << QSize(8, 4);
    QTest::newRow("both sides") << file << QSize(2, 2) << QSize(2, 2);
    QTest::newRow("width") << file << QSize(4, 0) << QSize(4, 2);
    QTest::newRow("height") << file << QSize(0, 8) << QSize(16, 8);
    QTest::newRow("data, width") << dataUrl(picture()) << QSize(4, 0) << QSize(4, 2);
}

void TstTintedImageProvider::scalesToTheRequestedSize()
{
    QFETCH(QString, url);
    QFETCH(QSize, requested);
    QFETCH(QSize, expected);
    TintedImageProvider provider;
    QSize size;
    const QImage image = provider.requestImage(id(QStringLiteral("ffffff"), url), &size, requested);
    QCOMPARE(size, expected);
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
    // The last column of a scaled picture must come from the clear right half.
    QCOMPARE(image.pixelColor(image.width() - 1, 0).alpha(), 0);
    // Each size is a picture of its own; the full one is still whole.
    QCOMPARE(provider.tintedImage(id(QStringLiteral("000000"), url)).size(), QSize(8, 4));
}

// Through the engine as the views use it: the item loads the tinted picture.
void TstTintedImageProvider::imageItemsShowTheTint()
{
    QQmlApplicationEngine engine;
    engine.addImageProvider(QStringLiteral("tinted"), new TintedImageProvider);
    const QString source = QStringLiteral("image://tinted/") + id(QStringLiteral("0000ff"), QUrl::fromLocalFile(m_file).toString());
    engine.loadData(QByteArray("import QtQuick 2.15\nimport QtQuick.Window 2.15\n"
                               "Window { width: 20; height: 10; visible: true\n"
                               "Image { objectName: 'image'; source: '")
                    + source.toUtf8() + "' } }");
    QCOMPARE(engine.rootObjects().size(), 1);
    auto *item = engine.rootObjects().first()->findChild<QQuickItem *>(QStringLiteral("image"));
    QVERIFY(item);
    QTRY_COMPARE(item->property("status").toInt(), 1); // Image.Ready
    // Width 8 is the picture's own, since the Image sets no source size.
    QCOMPARE(item->property("implicitWidth").toReal(), 8.0);
}

QTEST_MAIN(TstTintedImageProvider)
#include "tst_tintedimageprovider.moc"
