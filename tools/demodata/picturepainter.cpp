#include "picturepainter.h"
#include "demorandom.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

struct PedalShape {
    int switches;
    int displays;
    int knobs;
    bool expression;
    qreal aspect; // width / height of the body
};

PedalShape shapeForStem(const QString &stem)
{
    if (stem == "MS")
        return {1, 1, 4, false, 0.62};
    if (stem == "GB1on")
        return {2, 1, 3, false, 1.1};
    if (stem == "GB1Xon")
        return {2, 1, 3, true, 1.5};
    if (stem == "GBA1_Four")
        return {2, 1, 4, false, 1.15};
    if (stem == "GBA1X_Four")
        return {2, 1, 4, true, 1.55};
    if (stem == "GB3n")
        return {3, 3, 6, false, 1.45};
    if (stem == "G3Xn")
        return {3, 3, 6, true, 1.85};
    if (stem == "G5n")
        return {4, 4, 8, true, 2.1};
    return {2, 1, 2, false, 1.2};
}

void drawGlyph(QPainter &p, int glyph, const QRectF &r)
{
    QPainterPath path;
    const qreal w = r.width(), h = r.height();
    switch (glyph) {
    case 0: // compressor: squashed steps
        path.moveTo(r.left(), r.bottom());
        path.lineTo(r.left() + w * 0.4, r.top() + h * 0.3);
        path.lineTo(r.right(), r.top() + h * 0.2);
        break;
    case 1: // filter: a peak
        path.moveTo(r.left(), r.center().y());
        path.quadTo(r.center().x(), r.top() - h * 0.6, r.right(), r.center().y());
        break;
    case 2: // drive: clipped wave
        path.moveTo(r.left(), r.center().y());
        for (int i = 0; i <= 4; ++i) {
            const qreal x = r.left() + w * i / 4.0;
            path.lineTo(x, i % 2 ? r.top() : r.bottom());
        }
        break;
    case 3: // amplifier / cabinet: a speaker
        path.addRect(r);
        path.addEllipse(r.center(), w * 0.3, h * 0.3);
        break;
    case 4: // modulation: sine
        path.moveTo(r.left(), r.center().y());
        for (int i = 1; i <= 24; ++i) {
            const qreal x = r.left() + w * i / 24.0;
            path.lineTo(x, r.center().y() - qSin(i / 24.0 * 4 * M_PI) * h / 2);
        }
        break;
    case 5: // special effects: a star
        for (int i = 0; i < 10; ++i) {
            const qreal a = i * M_PI / 5 - M_PI / 2;
            const qreal rr = (i % 2 ? 0.2 : 0.5) * qMin(w, h);
            const QPointF pt(r.center().x() + qCos(a) * rr, r.center().y() + qSin(a) * rr);
            i ? path.lineTo(pt) : path.moveTo(pt);
        }
        path.closeSubpath();
        break;
    case 6: // delay: repeating bars
        for (int i = 0; i < 4; ++i) {
            const qreal bh = h * (1.0 - i * 0.22);
            path.addRect(r.left() + w * i / 4.0, r.bottom() - bh, w / 8.0, bh);
        }
        break;
    case 7: // reverb: arcs
        for (int i = 1; i <= 3; ++i)
            path.addEllipse(QPointF(r.left(), r.bottom()), w * i / 3.0, h * i / 3.0);
        break;
    default: // pedal / acoustic: a rocker
        path.moveTo(r.left(), r.bottom());
        path.lineTo(r.right(), r.top());
        path.lineTo(r.right(), r.bottom());
        path.closeSubpath();
        break;
    }
    p.drawPath(path);
}

// Line art on a transparent ground: the interface tints the pictures with a
// colour role, so only the alpha of each pixel counts.
void drawPedal(QPainter &p, const QRectF &area, const PedalShape &s, const QColor &line)
{
    qreal bodyW = area.width(), bodyH = bodyW / s.aspect;
    if (bodyH > area.height()) {
        bodyH = area.height();
        bodyW = bodyH * s.aspect;
    }
    const QRectF r(area.center().x() - bodyW / 2, area.center().y() - bodyH / 2, bodyW, bodyH);
    const qreal pedalW = s.expression ? bodyW * 0.22 : 0;
    const QRectF main(r.left(), r.top(), bodyW - pedalW, bodyH);
    p.setPen(QPen(line, qMax(2.0, bodyW / 80)));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(main, bodyW * 0.03, bodyW * 0.03);
    if (s.expression) {
        const QRectF exp(main.right() + pedalW * 0.08, r.top() + bodyH * 0.04, pedalW * 0.88, bodyH * 0.92);
        p.drawRoundedRect(exp, pedalW * 0.1, pedalW * 0.1);
        for (int i = 1; i < 6; ++i)
            p.drawLine(QPointF(exp.left() + exp.width() * 0.15, exp.top() + exp.height() * i / 6.0),
                       QPointF(exp.right() - exp.width() * 0.15, exp.top() + exp.height() * i / 6.0));
    }
    // displays in the upper band
    for (int i = 0; i < s.displays; ++i) {
        const qreal cw = main.width() / s.displays;
        p.drawRect(QRectF(main.left() + cw * i + cw * 0.15, main.top() + main.height() * 0.1,
                          cw * 0.7, main.height() * 0.16));
    }
    // knobs, solid
    p.setBrush(line);
    for (int i = 0; i < s.knobs; ++i) {
        const qreal cw = main.width() / s.knobs;
        p.drawEllipse(QPointF(main.left() + cw * (i + 0.5), main.top() + main.height() * 0.4),
                      qMin(cw, main.height()) * 0.16, qMin(cw, main.height()) * 0.16);
    }
    // foot switches, open
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < s.switches; ++i) {
        const qreal cw = main.width() / s.switches;
        p.drawEllipse(QPointF(main.left() + cw * (i + 0.5), main.top() + main.height() * 0.75),
                      qMin(cw, main.height()) * 0.12, qMin(cw, main.height()) * 0.12);
    }
}

QPointF switchCentre(const QRectF &area, const PedalShape &s, int i)
{
    qreal bodyW = area.width(), bodyH = bodyW / s.aspect;
    if (bodyH > area.height()) {
        bodyH = area.height();
        bodyW = bodyH * s.aspect;
    }
    const qreal left = area.center().x() - bodyW / 2;
    const qreal top = area.center().y() - bodyH / 2;
    const qreal mainW = bodyW - (s.expression ? bodyW * 0.22 : 0);
    const qreal cw = mainW / s.switches;
    return QPointF(left + cw * (i + 0.5), top + bodyH * 0.75);
}

} // namespace

int PicturePainter::typeGlyph(const QString &type)
{
    static const QStringList order = {"Dynamics", "Filter", "Drive", "AMP Simulator", "Modulation", "SFX",
                                      "Delay", "Reverb", "Pedal"};
    if (type == "Bass Drive")
        return 2;
    if (type == "Bass AMP Simulator" || type == "Cabinet")
        return 3;
    const int i = order.indexOf(type);
    return i < 0 ? 8 : i;
}

// Line art on a transparent ground, tinted by the interface: the outline,
// the knobs, the type's glyph and the foot switch.
QImage PicturePainter::effectIcon(const QString &type, quint64 seed)
{
    DemoRandom rnd(seed);
    QImage image(72, 96, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor line(20, 20, 20);
    p.setPen(QPen(line, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(4, 4, 64, 88), 6, 6);
    const int knobs = rnd.range(1, 3);
    p.setBrush(line);
    for (int i = 0; i < knobs; ++i)
        p.drawEllipse(QPointF(4 + 64.0 * (i + 0.5) / knobs, 20), 5, 5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(line, 2.5));
    drawGlyph(p, typeGlyph(type), QRectF(16, 34, 40, 24));
    p.drawEllipse(QPointF(36, 76), 8, 8);
    return image;
}

QImage PicturePainter::monoIcon(int width, int height, const QString &type, quint64 seed)
{
    DemoRandom rnd(seed);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, width - 1, height - 1);
    const int knobs = rnd.range(1, 3);
    const qreal kr = qMax(1.0, qMin(width, height) / 12.0);
    for (int i = 0; i < knobs; ++i)
        p.drawEllipse(QPointF(width * (i + 0.5) / knobs, height * 0.18), kr, kr);
    drawGlyph(p, typeGlyph(type), QRectF(width * 0.2, height * 0.35, width * 0.6, height * 0.35));
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(width / 2.0, height * 0.84), kr, kr);
    p.end();
    return image.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither);
}

// The model's picture, or an overlay of the same size with only the marks
// of the controls to use (the interface lays it over the picture).
QImage PicturePainter::modelPicture(const QString &stem, Overlay overlay)
{
    const PedalShape shape = shapeForStem(stem);
    QImage image(480, 320, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area(20, 20, 440, 280);
    if (overlay == NoOverlay) {
        drawPedal(p, area, shape, QColor(15, 15, 15));
    } else if (overlay == FirmwareChangeOverlay) {
        // Hold the first switch while plugging in the USB cable.
        const QPointF c = switchCentre(area, shape, 0);
        p.setPen(QPen(QColor(230, 60, 40), 5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 26, 26);
        p.drawLine(c + QPointF(0, -70), c + QPointF(0, -32));
        p.drawLine(c + QPointF(-10, -44), c + QPointF(0, -32));
        p.drawLine(c + QPointF(10, -44), c + QPointF(0, -32));
        p.setBrush(QColor(230, 60, 40));
        p.drawRect(QRectF(area.right() - 40, area.top(), 26, 16));
        p.drawLine(QPointF(area.right() - 27, area.top() + 16), QPointF(area.right() - 27, area.top() + 60));
    } else if (overlay == FactoryResetOverlay) {
        // Hold the outer switches while switching on.
        p.setPen(QPen(QColor(40, 120, 230), 5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(switchCentre(area, shape, 0), 26, 26);
        if (shape.switches > 1)
            p.drawEllipse(switchCentre(area, shape, shape.switches - 1), 26, 26);
        const QRectF arc(area.center().x() - 30, area.top(), 60, 60);
        p.drawArc(arc, 30 * 16, 300 * 16);
        p.drawLine(QPointF(arc.right() - 4, arc.top() + 16), QPointF(arc.right() + 4, arc.top() + 2));
    }
    return image;
}

QImage PicturePainter::noIcon()
{
    QImage image(72, 96, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 3, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(4, 4, 64, 88), 6, 6);
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(QPointF(20, 32), QPointF(52, 64));
    p.drawLine(QPointF(52, 32), QPointF(20, 64));
    return image;
}

QImage PicturePainter::emptyPicture()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

QByteArray PicturePainter::png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray PicturePainter::bmp(const QImage &mono)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    mono.save(&buffer, "BMP");
    return bytes;
}

QByteArray PicturePainter::pageBytes(const QImage &mono)
{
    const int w = mono.width(), h = mono.height();
    QByteArray bytes;
    for (int page = 0; page < (h + 7) / 8; ++page) {
        for (int x = 0; x < w; ++x) {
            uchar b = 0;
            for (int k = 0; k < 8; ++k) {
                const int y = page * 8 + k;
                if (y < h && qGray(mono.pixel(x, y)) < 128)
                    b |= uchar(1u << k);
            }
            bytes.append(char(b));
        }
    }
    return bytes;
}

QByteArray PicturePainter::runLength(const QByteArray &bytes)
{
    QByteArray out;
    int i = 0;
    while (i < bytes.size()) {
        out.append(bytes[i]);
        if (i + 1 < bytes.size() && bytes[i + 1] == bytes[i]) {
            out.append(bytes[i]);
            int j = i + 2, repeats = 0;
            while (j < bytes.size() && bytes[j] == bytes[i] && repeats < 127) {
                ++j;
                ++repeats;
            }
            out.append(char(repeats));
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}
