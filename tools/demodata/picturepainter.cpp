/*
 * Draws the generator's pictures with QPainter and encodes them: effect icons as anti-aliased line
 * art on a transparent ground or as one-bit black on white, a crossed card, and model pictures
 * with overlays marking the controls for a firmware change or a factory reset. A model's stem
 * picks a PedalShape, layoutFor turns it into rectangles inside the fixed pedalArea, and picture,
 * overlays and controlRect all compute that same layout, so each mark lands on its control.
 * typeGlyph maps an effect type to one of nine glyphs drawn by drawGlyph. The encoders give PNG,
 * BMP, bands of eight rows per byte, and a pair-and-count run-length form.
 */
#include "picturepainter.h"
#include "demorandom.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

// Counts and proportions of one model's controls; layoutFor derives all positions from these
// fields.
struct PedalShape {
    int switches;
    int displays;
    int knobs;
    bool expression;
    qreal aspect;  // width / height of the body
    bool upDown;   // up and down buttons beside the foot switches
    bool power;    // a power switch on the back edge
};

// Stems match exactly and case-sensitively; any other stem gets a plain two-switch body with one
// display and two knobs. "G5n", for example, gives four switches, four displays, eight knobs and
// an expression pedal on a body 2.1 times as wide as high.
PedalShape shapeForStem(const QString &stem)
{
    if (stem == "MS")
        return {1, 1, 4, false, 0.62, true, false};
    if (stem == "GB1on")
        return {2, 1, 3, false, 1.1, true, false};
    if (stem == "GB1Xon")
        return {2, 1, 3, true, 1.5, true, false};
    if (stem == "GBA1_Four")
        return {2, 1, 4, false, 1.15, false, false};
    if (stem == "GBA1X_Four")
        return {2, 1, 4, true, 1.55, false, false};
    if (stem == "GB3n")
        return {3, 3, 6, false, 1.45, false, true};
    if (stem == "G3Xn")
        return {3, 3, 6, true, 1.85, false, true};
    if (stem == "G5n")
        return {4, 4, 8, true, 2.1, false, true};
    return {2, 1, 2, false, 1.2, false, false};
}

// Draws with the painter's current pen and brush into r; glyph numbers come from typeGlyph, and
// any number outside 0 to 7 draws the rocker.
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
        // The control point lies 0.6 h above the top, so the curve's middle, halfway between
        // baseline and control point, reaches 0.05 h above r.
        path.quadTo(r.center().x(), r.top() - h * 0.6, r.right(), r.center().y());
        break;
    case 2: // drive: clipped wave
        path.moveTo(r.left(), r.center().y());
        // Five corners after the start at mid-height, a quarter of the width apart: bottom at even
        // steps, top at odd ones.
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
        // 24 segments across the full width sweep the angle up to 4π, two whole periods with an
        // amplitude of half the height.
        for (int i = 1; i <= 24; ++i) {
            const qreal x = r.left() + w * i / 24.0;
            path.lineTo(x, r.center().y() - qSin(i / 24.0 * 4 * M_PI) * h / 2);
        }
        break;
    case 5: // special effects: a star
        // Ten vertices 36 degrees apart, starting straight up, alternate between 0.5 and 0.2 of
        // the smaller side, which makes a five-pointed star.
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
            // Bars of 100, 78, 56 and 34 per cent of the height, each an eighth of the width wide
            // and standing on the bottom edge.
            const qreal bh = h * (1.0 - i * 0.22);
            path.addRect(r.left() + w * i / 4.0, r.bottom() - bh, w / 8.0, bh);
        }
        break;
    case 7: // reverb: arcs
        // Three ellipses centred on the bottom-left corner, with radii of a third, two thirds and
        // all of the size; the parts lying outside r are drawn as well.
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

// Where the parts of a pedal stand in its picture.
struct PedalLayout {
    QRectF main;       // the unit without its expression pedal
    QRectF expression; // empty without one
    // Pen width for the outlines; layoutFor replaces this default.
    qreal line = 2;
    QVector<QRectF> displays, knobs, switches;
    QRectF up, down, power; // empty where the model has none
    QRectF usbPlug;         // the cable's plug above the back edge
};

// The pedal stands in the lower part of the picture: the cable to plug in
// comes down from the top.
const QRectF pedalArea(20, 56, 440, 248);

// Fits a body of the shape's aspect into the area, centred: by width first, by height when that is
// too tall. pedalArea (20, 56, 440, 248) inside the 480 by 320 picture leaves 56 px above for the
// cable. "G5n" at 2.1 fits by width, 440 by about 209.5; "MS" at 0.62 would be about 709.7 high,
// so it becomes 248 high and about 153.8 wide.
PedalLayout layoutFor(const QRectF &area, const PedalShape &s)
{
    PedalLayout l;
    qreal bodyW = area.width(), bodyH = bodyW / s.aspect;
    if (bodyH > area.height()) {
        bodyH = area.height();
        bodyW = bodyH * s.aspect;
    }
    const QRectF r(area.center().x() - bodyW / 2, area.center().y() - bodyH / 2, bodyW, bodyH);
    // The expression pedal takes the right 22 per cent of the body, and main keeps the rest; the
    // pedal sits a small gap to the right of main and is slightly shorter than the body.
    const qreal pedalW = s.expression ? bodyW * 0.22 : 0;
    l.main = QRectF(r.left(), r.top(), bodyW - pedalW, bodyH);
    if (s.expression)
        l.expression = QRectF(l.main.right() + pedalW * 0.08, r.top() + bodyH * 0.04, pedalW * 0.88, bodyH * 0.92);
    // The line grows with the body, 440 px giving 5.5, but is never thinner than 2.
    l.line = qMax(2.0, bodyW / 80);
    const QRectF &m = l.main;
    // Each row splits main's width into equal cells and centres one control in each: displays at
    // 10 per cent of the height, knobs at 40, foot switches at 75. Radii come from the smaller of
    // cell width and body height, so crowded rows get smaller controls.
    for (int i = 0; i < s.displays; ++i) {
        const qreal cw = m.width() / s.displays;
        l.displays << QRectF(m.left() + cw * i + cw * 0.15, m.top() + m.height() * 0.1, cw * 0.7, m.height() * 0.16);
    }
    for (int i = 0; i < s.knobs; ++i) {
        const qreal cw = m.width() / s.knobs;
        const qreal radius = qMin(cw, m.height()) * 0.16;
        const QPointF c(m.left() + cw * (i + 0.5), m.top() + m.height() * 0.4);
        l.knobs << QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
    }
    for (int i = 0; i < s.switches; ++i) {
        const qreal cw = m.width() / s.switches;
        const qreal radius = qMin(cw, m.height()) * 0.12;
        const QPointF c(m.left() + cw * (i + 0.5), m.top() + m.height() * 0.75);
        l.switches << QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
    }
    if (s.upDown) {
        // Between the knobs and the foot switches.
        const qreal side = qMax(14.0, qMin(m.width(), m.height()) * 0.09);
        const qreal apart = qMax(m.width() * 0.14, side);
        const QPointF c(m.center().x(), m.top() + m.height() * 0.575);
        l.up = QRectF(c.x() - apart - side / 2, c.y() - side / 2, side, side);
        l.down = QRectF(c.x() + apart - side / 2, c.y() - side / 2, side, side);
    }
    if (s.power)
        l.power = QRectF(m.left() + m.width() * 0.85 - 9, m.top() - 12, 18, 12);
    // A 22 by 16 plug centred at 35 per cent of the width, its bottom 14 px above the body; the
    // firmware overlay fills that gap with the plug's neck.
    l.usbPlug = QRectF(m.left() + m.width() * 0.35 - 11, m.top() - 30, 22, 16);
    return l;
}

// Line art on a transparent ground: the interface tints the pictures with a
// colour role, so only the alpha of each pixel counts.
void drawPedal(QPainter &p, const PedalLayout &l, const QColor &line)
{
    // Corners round by 3 per cent of the width; an expression pedal gets five ribs at sixths of
    // its height, inset 15 per cent on each side.
    p.setPen(QPen(line, l.line));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(l.main, l.main.width() * 0.03, l.main.width() * 0.03);
    if (!l.expression.isEmpty()) {
        const QRectF &e = l.expression;
        p.drawRoundedRect(e, e.width() * 0.1, e.width() * 0.1);
        for (int i = 1; i < 6; ++i)
            p.drawLine(QPointF(e.left() + e.width() * 0.15, e.top() + e.height() * i / 6.0),
                       QPointF(e.right() - e.width() * 0.15, e.top() + e.height() * i / 6.0));
    }
    for (const QRectF &d : l.displays)
        p.drawRect(d);
    // knobs solid, foot switches open
    p.setBrush(line);
    for (const QRectF &k : l.knobs)
        p.drawEllipse(k);
    // The brush is cleared before the switches so they stay open, and it stays cleared for the
    // buttons and the power switch.
    p.setBrush(Qt::NoBrush);
    for (const QRectF &f : l.switches)
        p.drawEllipse(f);
    // the up and down buttons: a square with its arrow head
    for (const QRectF &b : {l.up, l.down}) {
        if (b.isEmpty())
            continue;
        p.drawRoundedRect(b, 2, 2);
        const qreal inset = b.width() * 0.25;
        // The two buttons stand at different x, so comparing with l.up tells the direction: the
        // tip a quarter of the side inside the top edge for up, inside the bottom edge for down.
        const bool up = b == l.up;
        const qreal tipY = up ? b.top() + inset : b.bottom() - inset;
        const qreal baseY = up ? b.bottom() - inset : b.top() + inset;
        p.drawLine(QPointF(b.left() + inset, baseY), QPointF(b.center().x(), tipY));
        p.drawLine(QPointF(b.center().x(), tipY), QPointF(b.right() - inset, baseY));
    }
    // the power switch on the back edge, its lever standing up
    if (!l.power.isEmpty()) {
        p.drawRect(l.power);
        // The lever runs from the box's centre to a point 5 px right and 8 px above the box's top.
        p.drawLine(QPointF(l.power.center().x(), l.power.center().y()),
                   QPointF(l.power.center().x() + 5, l.power.top() - 8));
    }
}

// A ring around a control that the user is to press or set.
void drawMark(QPainter &p, const QRectF &control)
{
    // Half the larger side plus 9 px, so the ring clears a round or square control by 9 px at its
    // sides.
    const qreal radius = qMax(control.width(), control.height()) / 2 + 9;
    p.drawEllipse(control.center(), radius, radius);
}

// An arrow coming down onto a foot switch: hold it down.
void drawHoldArrow(QPainter &p, const QRectF &control)
{
    // The tip stops 14 px above the control; a 30 px shaft and two head strokes reaching 9 px to
    // each side and 11 px up.
    const QPointF tip(control.center().x(), control.top() - 14);
    p.drawLine(tip + QPointF(0, -30), tip);
    p.drawLine(tip + QPointF(-9, -11), tip);
    p.drawLine(tip + QPointF(9, -11), tip);
}

} // namespace

int PicturePainter::typeGlyph(const QString &type)
{
    // A type's position in this list is its glyph number, from 0 for "Dynamics" to 8 for "Pedal".
    // The bass types and "Cabinet" share the drive and speaker glyphs, and an unknown type also
    // gets 8, so it draws the rocker like "Pedal".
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
    // A 72 by 96 card inset 4 px, with rnd.range(1, 3) filled knobs in equal cells across its 64
    // px width at height 20, the type's glyph in a 40 by 24 box, and an open foot switch of radius
    // 8 near the bottom.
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
    // Painted without anti-aliasing on an opaque white ground; the frame goes to width - 1 and
    // height - 1 so the one-pixel rectangle lies inside the image. Knob radius is a twelfth of the
    // smaller side and at least 1: 24 by 32 gives 2.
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
    // Painting is ended before the conversion reads the image; the other functions let the
    // painter's destructor end it on return. The threshold conversion with MonoOnly leaves pure
    // black and white.
    p.end();
    return image.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither);
}

// The model's picture, or an overlay of the same size with only the marks
// of the controls to use (the interface lays it over the picture).
QImage PicturePainter::modelPicture(const QString &stem, Overlay overlay)
{
    // Picture and overlays share the 480 by 320 size and one layout, so an overlay laid over the
    // picture marks each control where it is drawn; an overlay holds only its marks on a
    // transparent ground.
    const PedalShape shape = shapeForStem(stem);
    const PedalLayout layout = layoutFor(pedalArea, shape);
    QImage image(480, 320, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (overlay == NoOverlay) {
        drawPedal(p, layout, QColor(15, 15, 15));
    } else if (overlay == FirmwareChangeOverlay) {
        // What the instruction of the model's family names: the controls to
        // hold (and the power switch to set) while the USB cable goes in.
        p.setPen(QPen(QColor(230, 60, 40), 5));
        p.setBrush(Qt::NoBrush);
        // Foot switches to hold also get an arrow pointing down onto them; buttons and the power
        // switch get only the ring.
        for (const Control control : firmwareChangeControls(stem)) {
            const QRectF rect = controlRect(stem, control);
            drawMark(p, rect);
            if (control == FirstFootswitch || control == SecondFootswitch)
                drawHoldArrow(p, rect);
        }
        const QRectF plug = layout.usbPlug;
        // The cable runs from the picture's top edge to the plug, and a 10 px neck below fills the
        // gap between plug and back edge.
        p.drawLine(QPointF(plug.center().x(), 0), QPointF(plug.center().x(), plug.top()));
        p.setBrush(QColor(230, 60, 40));
        p.drawRect(plug);
        p.drawRect(QRectF(plug.center().x() - 5, plug.bottom(), 10, layout.main.top() - plug.bottom()));
    } else if (overlay == FactoryResetOverlay) {
        // Hold the outer switches while switching on.
        const QRectF area = layout.main;
        p.setPen(QPen(QColor(40, 120, 230), 5));
        p.setBrush(Qt::NoBrush);
        // Every shape in shapeForStem has at least one switch, so first() has an element; a
        // one-switch model gets a single ring.
        p.drawEllipse(layout.switches.first().center(), 26, 26);
        if (shape.switches > 1)
            p.drawEllipse(layout.switches.last().center(), 26, 26);
        const QRectF arc(area.center().x() - 30, area.top(), 60, 60);
        // Angles are in sixteenths of a degree: from 30 degrees, 300 degrees counter-clockwise,
        // leaving a 60-degree gap on the right; the short stroke at the arc's start adds the arrow
        // head.
        p.drawArc(arc, 30 * 16, 300 * 16);
        p.drawLine(QPointF(arc.right() - 4, arc.top() + 16), QPointF(arc.right() + 4, arc.top() + 2));
    }
    return image;
}

QVector<PicturePainter::Control> PicturePainter::firmwareChangeControls(const QString &stem)
{
    // Checked in this order: models with up and down buttons are marked on those; otherwise a
    // power switch joins the first two foot switches; otherwise two or more switches give the
    // first two. A shape with neither and fewer than two switches gets an empty list.
    const PedalShape shape = shapeForStem(stem);
    if (shape.upDown)
        return {UpButton, DownButton};
    if (shape.power)
        return {FirstFootswitch, SecondFootswitch, PowerSwitch};
    if (shape.switches >= 2)
        return {FirstFootswitch, SecondFootswitch};
    return {};
}

QRectF PicturePainter::controlRect(const QString &stem, Control control)
{
    // The layout is computed afresh for each call. value() gives an empty QRectF for a switch the
    // model lacks, as up, down and power are empty where the shape has none.
    const PedalLayout layout = layoutFor(pedalArea, shapeForStem(stem));
    switch (control) {
    case FirstFootswitch:
        return layout.switches.value(0);
    case SecondFootswitch:
        return layout.switches.value(1);
    case ThirdFootswitch:
        return layout.switches.value(2);
    case UpButton:
        return layout.up;
    case DownButton:
        return layout.down;
    case PowerSwitch:
        return layout.power;
    case UsbPlug:
        return layout.usbPlug;
    }
    return QRectF();
}

QImage PicturePainter::noIcon()
{
    // The same card as effectIcon's, dashed, crossed from (20, 32) to (52, 64).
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
    // Encoded into memory through a QBuffer; the array holds whatever save wrote.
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
    // One band per eight rows, rounded up, and one byte per column in each band, so the result has
    // width times bands bytes: 20 rows give 3 bands, the last using bits 0 to 3 for rows 16 to 19.
    // A pixel sets its bit when its grey level is below 128.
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
    // A single byte is copied as it stands. A run is written as the byte twice, then a count of
    // further repeats from 0 to 127: AA AA AA AA BB becomes AA AA 02 BB, and 05 05 becomes 05 05
    // 00. A run of 200 splits into 129 bytes (count 127) and 71 (count 69).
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
