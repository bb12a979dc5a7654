/*
 * Tests a ring gauge item by painting it straight into an image and sampling pixels. paintBar
 * gives the bar a transparent image to paint on. ringPixel turns an angle, measured clockwise from
 * the bottom, into a pixel on the ring's centre line. near compares colours with a small tolerance
 * so antialiased pixels still match. Each _data function feeds rows to the slot of the same name,
 * which QtTest runs once per row. The last slot uses a real window and a paint-counting subclass
 * to see which property changes schedule a repaint.
 */
#include "radialbar.h"

#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtMath>
#include <QtTest>

#include <memory>

namespace {

// Counts its paints, so a test sees which changes schedule one.
class CountingRadialBar : public RadialBar
{
public:
    // Increments before calling the base paint, so paints counts every call the window's rendering
    // makes, the first one included.
    void paint(QPainter *painter) override
    {
        ++paints;
        RadialBar::paint(painter);
    }
    // Read by onlyValueRepaints before and after property changes.
    int paints = 0;
};

// Paints outside any window into premultiplied ARGB filled with transparent, so every pixel the
// bar leaves alone reads back with alpha 0; arcs and paintedSquare rely on that.
QImage paintBar(RadialBar &bar, const QSize &imageSize)
{
    QImage image(imageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    bar.paint(&painter);
    return image;
}

// Truncates the item's size to whole pixels; the default 200 by 200 gives a 200 by 200 image.
QImage paintBar(RadialBar &bar)
{
    return paintBar(bar, QSize(int(bar.width()), int(bar.height())));
}

// The pixel on the middle of the ring, at an angle in degrees clockwise from the bottom.
QColor ringPixel(const QImage &image, const RadialBar &bar, qreal angle)
{
    // With the default size and dialWidth 15: side 200, centre 100, radius 100 - 15/2, about 93.
    // At 0 degrees the pixel is (100, 193) at the bottom, and at 90 it is (7, 100) on the left, so
    // growing angles run clockwise on screen.
    const qreal side = qMin(bar.width(), bar.height());
    const qreal centre = side / 2;
    const qreal radius = centre - bar.dialWidth() / 2;
    const qreal a = qDegreesToRadians(angle);
    const int x = qRound(centre - radius * qSin(a));
    const int y = qRound(centre + radius * qCos(a));
    return image.pixelColor(x, y);
}

// Allows up to 8 in each channel, alpha included, so antialiasing and premultiplied rounding do
// not fail a pixel meant to be a solid colour.
bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 8 && qAbs(a.green() - b.green()) <= 8
           && qAbs(a.blue() - b.blue()) <= 8 && qAbs(a.alpha() - b.alpha()) <= 8;
}

// The disc inside the ring, where only the centre text is drawn.
QImage discArea(const QImage &image, const RadialBar &bar)
{
    // Skips the ring plus two pixels: with dialWidth 15 the inset is 2 * 7 + 2 = 16, leaving the
    // 168 by 168 square from (16, 16).
    const int inset = 2 * (bar.dialWidth() / 2) + 2;
    const int side = int(qMin(bar.width(), bar.height()));
    return image.copy(inset, inset, side - 2 * inset, side - 2 * inset);
}

// The text alone, as the bar draws it in the disc.
QImage referenceText(const RadialBar &bar, const QString &text)
{
    // Draws antialiased, with the bar's font and text colour, centred in the item shrunk by half
    // the dial width on each side; only the disc of the result is ever compared.
    QImage image(int(bar.width()), int(bar.height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(bar.textFont());
    painter.setPen(bar.textColor());
    const int h = bar.dialWidth() / 2;
    painter.drawText(QRectF(0, 0, bar.width(), bar.height()).adjusted(h, h, -h, -h), Qt::AlignCenter, text);
    return image;
}

} // namespace

// Painting of the ring gauge, its properties and when it repaints.
class TestRadialBar : public QObject
{
    Q_OBJECT

private slots:
    void defaults_data();
    void defaults();
    void settersEmitOnlyOnChange_data();
    void settersEmitOnlyOnChange();
    void arcs_data();
    void arcs();
    void centreText_data();
    void centreText();
    void paintedSquare();
    void dialWidthKeepsIntegerPart();
    void emptyRangeDrawsNoProgress();
    void onlyValueRepaints();
};

// Width and height are expected to follow the default size of 200.
void TestRadialBar::defaults_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("size") << QByteArray("size") << QVariant(200.0);
    QTest::newRow("startAngle") << QByteArray("startAngle") << QVariant(40.0);
    QTest::newRow("spanAngle") << QByteArray("spanAngle") << QVariant(280.0);
    QTest::newRow("minValue") << QByteArray("minValue") << QVariant(0.0);
    QTest::newRow("maxValue") << QByteArray("maxValue") << QVariant(100.0);
    QTest::newRow("value") << QByteArray("value") << QVariant(50.0);
    QTest::newRow("dialWidth") << QByteArray("dialWidth") << QVariant(15);
    QTest::newRow("backgroundColor") << QByteArray("backgroundColor") << QVariant(QColor(Qt::transparent));
    QTest::newRow("foregroundColor") << QByteArray("foregroundColor") << QVariant(QColor(80, 80, 80));
    QTest::newRow("progressColor") << QByteArray("progressColor") << QVariant(QColor(135, 26, 5));
    QTest::newRow("textColor") << QByteArray("textColor") << QVariant(QColor(Qt::black));
    QTest::newRow("suffixText") << QByteArray("suffixText") << QVariant(QString());
    QTest::newRow("showText") << QByteArray("showText") << QVariant(true);
    QTest::newRow("penStyle") << QByteArray("penStyle") << QVariant::fromValue(Qt::FlatCap);
    QTest::newRow("dialType") << QByteArray("dialType") << QVariant::fromValue(RadialBar::MinToMax);
    QTest::newRow("textFont") << QByteArray("textFont") << QVariant(QFont());
    QTest::newRow("width") << QByteArray("width") << QVariant(200.0);
    QTest::newRow("height") << QByteArray("height") << QVariant(200.0);
    QTest::newRow("smooth") << QByteArray("smooth") << QVariant(true);
    QTest::newRow("antialiasing") << QByteArray("antialiasing") << QVariant(true);
}

void TestRadialBar::defaults()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, expected);
    RadialBar bar;
    QVariant actual = bar.property(property);
    QVERIFY(actual.isValid());
    // Converts the read value to the row's type first, so an enum or number held in another type
    // still compares equal; the conversion itself must succeed.
    QVERIFY(actual.convert(expected.userType()));
    QCOMPARE(actual, expected);
}

// Each value differs from its default in defaults_data, which the single expected emission on the
// first write depends on.
void TestRadialBar::settersEmitOnlyOnChange_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("size") << QByteArray("size") << QVariant(120.0);
    QTest::newRow("startAngle") << QByteArray("startAngle") << QVariant(10.0);
    QTest::newRow("spanAngle") << QByteArray("spanAngle") << QVariant(300.0);
    QTest::newRow("minValue") << QByteArray("minValue") << QVariant(-5.0);
    QTest::newRow("maxValue") << QByteArray("maxValue") << QVariant(64.0);
    QTest::newRow("value") << QByteArray("value") << QVariant(12.5);
    QTest::newRow("dialWidth") << QByteArray("dialWidth") << QVariant(4);
    QTest::newRow("backgroundColor") << QByteArray("backgroundColor") << QVariant(QColor(Qt::white));
    QTest::newRow("foregroundColor") << QByteArray("foregroundColor") << QVariant(QColor(Qt::red));
    QTest::newRow("progressColor") << QByteArray("progressColor") << QVariant(QColor(Qt::green));
    QTest::newRow("textColor") << QByteArray("textColor") << QVariant(QColor(Qt::blue));
    QTest::newRow("suffixText") << QByteArray("suffixText") << QVariant(QStringLiteral("%"));
    QTest::newRow("penStyle") << QByteArray("penStyle") << QVariant::fromValue(Qt::RoundCap);
    QTest::newRow("dialType") << QByteArray("dialType") << QVariant::fromValue(RadialBar::NoDial);
    QFont bold;
    bold.setBold(true);
    QTest::newRow("textFont") << QByteArray("textFont") << QVariant(bold);
}

void TestRadialBar::settersEmitOnlyOnChange()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    RadialBar bar;
    // Finds the property by name and spies on its notify signal; a property without one fails
    // here.
    const QMetaProperty meta = bar.metaObject()->property(bar.metaObject()->indexOfProperty(property));
    QVERIFY(meta.hasNotifySignal());
    QSignalSpy spy(&bar, meta.notifySignal());
    // The first write must emit once; the second, with the same value, must not emit, so the count
    // stays 1.
    QVERIFY(bar.setProperty(property, value));
    QCOMPARE(spy.count(), 1);
    QVERIFY(bar.setProperty(property, value));
    QCOMPARE(spy.count(), 1);
    // Reads back and converts to the written type to confirm the value was kept as given.
    QVariant stored = bar.property(property);
    QVERIFY(stored.convert(value.userType()));
    QCOMPARE(stored, value);
}

void TestRadialBar::arcs_data()
{
    // Worked defaults row: 50 of 0 to 100 is half the 280-degree span, 140 degrees, so progress
    // runs from 40 to 180 and the dial goes on to 320; 38 and 322 fall just outside both ends.
    QTest::addColumn<int>("dialType");
    QTest::addColumn<qreal>("startAngle");
    QTest::addColumn<qreal>("value");
    // Angles clockwise from the bottom: 'p' progress, 'd' dial, '-' nothing.
    QTest::addColumn<QString>("samples");

    // Defaults: dial from 40 to 320 with a gap of 80 at the bottom, progress up to the top.
    QTest::newRow("defaults") << int(RadialBar::MinToMax) << 40.0 << 50.0
                              << "0- 20- 38- 45p 90p 175p 185d 270d 315d 322- 340-";
    // With FullDial, 25 covers 180 to 270, a quarter of a full turn; at 150 progress passes a full
    // turn, so every sample reads progress.
    QTest::newRow("full dial from the top, a quarter")
        << int(RadialBar::FullDial) << 180.0 << 25.0 << "0d 90d 175d 185p 225p 265p 275d 300d 355d";
    QTest::newRow("full dial wraps at 150") << int(RadialBar::FullDial) << 180.0 << 150.0
                                            << "0p 45p 90p 135p 180p 225p 270p 315p";
    QTest::newRow("no dial") << int(RadialBar::NoDial) << 40.0 << 50.0 << "20- 45p 175p 185- 300- 340-";
    // Start 90, value -25: a quarter of 280 backwards is 70 degrees, so progress covers 20 to 90.
    // The dial runs from 90 round to 10, and 15 lies between the two.
    QTest::newRow("below the minimum draws backwards")
        << int(RadialBar::MinToMax) << 90.0 << -25.0 << "15- 25p 80p 95d 200d 340d 5d";
}

void TestRadialBar::arcs()
{
    QFETCH(int, dialType);
    QFETCH(qreal, startAngle);
    QFETCH(qreal, value);
    QFETCH(QString, samples);
    RadialBar bar;
    bar.setDialType(RadialBar::DialType(dialType));
    bar.setStartAngle(startAngle);
    bar.setValue(value);
    const QImage image = paintBar(bar);
    // Each sample is an angle and one letter: chopped(1) drops the letter and back() reads it, so
    // "45p" expects progressColor at 45 degrees and '-' expects a fully transparent pixel.
    for (const QString &sample : samples.split(' ')) {
        const qreal angle = sample.chopped(1).toDouble();
        const QChar kind = sample.back();
        const QColor expected = kind == 'p' ? bar.progressColor()
                                : kind == 'd' ? bar.foregroundColor() : QColor(Qt::transparent);
        const QColor actual = ringPixel(image, bar, angle);
        // Alpha is printed apart because name() gives only the red, green and blue.
        QVERIFY2(near(actual, expected), qPrintable(QStringLiteral("at %1 degrees: %2 (alpha %3), expected %4")
                                                        .arg(angle).arg(actual.name()).arg(actual.alpha())
                                                        .arg(expected.name())));
    }
}

void TestRadialBar::centreText_data()
{
    QTest::addColumn<qreal>("value");
    QTest::addColumn<bool>("showText");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("expected");
    // Expected strings: the value to six significant digits, in exponent form when shorter, then
    // the suffix as given, leading space included; with showText off only the suffix remains.
    QTest::newRow("defaults") << 50.0 << true << QString() << "50";
    QTest::newRow("above the maximum, suffix") << 150.0 << true << " kB" << "150 kB";
    QTest::newRow("six significant digits") << 2.0 / 3.0 << true << QString() << "0.666667";
    QTest::newRow("exponent when shorter") << 12345678.0 << true << QString() << "1.23457e+07";
    QTest::newRow("suffix alone") << 50.0 << false << "free" << "free";
}

void TestRadialBar::centreText()
{
    QFETCH(qreal, value);
    QFETCH(bool, showText);
    QFETCH(QString, suffix);
    QFETCH(QString, expected);
    RadialBar bar;
    // NoDial and a transparent progress colour leave only the text inside the disc, so it can
    // match referenceText pixel for pixel.
    bar.setDialType(RadialBar::NoDial);
    bar.setValue(value);
    bar.setShowText(showText);
    bar.setSuffixText(suffix);
    bar.setProgressColor(Qt::transparent);
    const QImage painted = discArea(paintBar(bar), bar);
    // The painted disc must differ from an empty one first, so two blank images cannot pass the
    // comparison below.
    QVERIFY(painted != discArea(referenceText(bar, QString()), bar));
    QCOMPARE(painted, discArea(referenceText(bar, expected), bar));
}

void TestRadialBar::paintedSquare()
{
    RadialBar bar;
    bar.setWidth(60);
    bar.setHeight(48);
    bar.setDialWidth(6);
    bar.setDialType(RadialBar::FullDial);
    const QImage image = paintBar(bar, QSize(60, 48));
    // After painting, both sides are expected to read 48, the smaller of 60 and 48.
    QCOMPARE(bar.width(), 48.0);
    QCOMPARE(bar.height(), 48.0);
    // The ring touches the square's bottom and right edges and nothing lies right of it.
    QVERIFY(near(image.pixelColor(24, 46), bar.foregroundColor()));
    // With dialWidth 6 the ring's band lies 18 to 24 pixels from the centre (24, 24); (24, 46) and
    // (46, 24) are 22 out, inside it.
    QVERIFY(near(image.pixelColor(46, 24), bar.foregroundColor()));
    for (int x = 48; x < 60; ++x)
        for (int y = 0; y < 48; ++y)
            QCOMPARE(image.pixelColor(x, y).alpha(), 0);
}

void TestRadialBar::dialWidthKeepsIntegerPart()
{
    RadialBar bar;
    // The fraction is dropped, not rounded: 3.9 reads back as 3, from the C++ setter and from a
    // QML binding of a real alike.
    bar.setDialWidth(3.9);
    QCOMPARE(bar.dialWidth(), 3);

    QQmlEngine engine;
    // Registers the type under the import that the inline document below uses.
    qmlRegisterType<RadialBar>("RadialBar", 1, 0, "RadialBar");
    QQmlComponent component(&engine);
    component.setData("import RadialBar 1.0\nRadialBar { property real width39: 3.9; dialWidth: width39 }", QUrl());
    // The created object has no parent; the unique_ptr deletes it.
    std::unique_ptr<QObject> item(component.create());
    QVERIFY2(item, qPrintable(component.errorString()));
    QCOMPARE(item->property("dialWidth").toInt(), 3);
}

void TestRadialBar::emptyRangeDrawsNoProgress()
{
    RadialBar bar;
    // Min, max and value all 10 leave an empty range. The samples lie inside the default 40 to 320
    // dial and must all show the dial colour, none the progress colour.
    bar.setMinValue(10);
    bar.setMaxValue(10);
    bar.setValue(10);
    const QImage image = paintBar(bar);
    for (qreal angle : {45.0, 120.0, 180.0, 300.0})
        QVERIFY(near(ringPixel(image, bar, angle), bar.foregroundColor()));
}

void TestRadialBar::onlyValueRepaints()
{
    QQuickWindow window;
    window.resize(220, 220);
    // Declared after the window, so it is destroyed first, while its parent item still exists.
    CountingRadialBar bar;
    bar.setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Waits for the first paint, so the baseline includes it.
    QTRY_VERIFY(bar.paints > 0);
    const int painted = bar.paints;

    bar.setForegroundColor(Qt::red);
    bar.setProgressColor(Qt::blue);
    bar.setStartAngle(0);
    bar.setSuffixText(QStringLiteral("%"));
    // A repaint asked for by these is drawn in the next frame of the window.
    QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
    // A swapped frame after update means any repaint the setters above had scheduled would have
    // been drawn, so an unchanged count shows none was scheduled.
    window.update();
    QVERIFY(frames.wait(10000));
    QCOMPARE(bar.paints, painted);

    bar.setValue(75);
    // QTRY_VERIFY polls the event loop until a new paint arrives or its timeout passes.
    QTRY_VERIFY(bar.paints > painted);
}

QTEST_MAIN(TestRadialBar)
#include "tst_radialbar.moc"
