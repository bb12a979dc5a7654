/*
 * Paints a circular dial as a Qt Quick painted item: a track arc in the foreground colour, a disc
 * in the background colour inside the ring, centre text, and a progress arc whose length is the
 * value's share of the min–max range. Each paint first makes the item square and works in that
 * square. The setters store a property and emit its signal only on a real change through assign;
 * among them, only setValue calls update() itself.
 */
#include "radialbar.h"

#include <QPainter>
#include <QThread>

#include <cmath>

namespace {

// Returns whether the field changed, so each setter can emit its signal only when the stored value
// is really new.
template <typename T>
bool assign(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// Degrees to the painter's sixteenths, truncated toward zero.
int sixteenths(qreal degrees)
{
    // For example, 45.7 degrees gives 731.2, stored as 731.
    return static_cast<int>(degrees * 16);
}

} // namespace

RadialBar::RadialBar(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setWidth(200);
    setHeight(200);
    setSmooth(true);
    // The item's property and the painter hint of painted items are separate flags.
    QQuickItem::setAntialiasing(true);
    QQuickPaintedItem::setAntialiasing(true);
}

RadialBar::~RadialBar() = default;

// Returns the shorter side. A 200 by 150 item gives 150 and is resized to 150 by 150; off the
// item's thread the resize is queued, so this paint still uses 150.
qreal RadialBar::makeSquare()
{
    const qreal side = qMin(width(), height());
    if (width() == height())
        return side;
    // Painting may run on the render thread; the item's geometry belongs to its own.
    if (QThread::currentThread() == thread()) {
        setWidth(side);
        setHeight(side);
    } else {
        QMetaObject::invokeMethod(this, [this, side] {
            setWidth(side);
            setHeight(side);
        }, Qt::QueuedConnection);
    }
    return side;
}

QString RadialBar::centreText() const
{
    if (!m_showText)
        return m_suffixText;
    // Up to six significant digits: 12.3456789 shows as "12.3457".
    return QString::number(m_value, 'g', 6) + m_suffixText;
}

void RadialBar::paint(QPainter *painter)
{
    const qreal side = makeSquare();
    const QRectF r(0, 0, side, side);
    // The pen is centred on the ring, so insetting by half its width keeps the stroke inside the
    // square. With a width of 10 and a side of 200, the ring runs from 5 to 195.
    const int h = m_dialWidth / 2;
    const QRectF ring = r.adjusted(h, h, -h, -h);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPen pen = painter->pen();
    pen.setCapStyle(m_penStyle);

    // Angles count clockwise from the bottom; the painter's run counter-clockwise from three o'clock.
    const int start = sixteenths(-90 - m_startAngle);
    const int span = sixteenths(m_dialType == FullDial ? -360 : -m_spanAngle);

    pen.setWidth(m_dialWidth);
    pen.setColor(m_foregroundColor);
    painter->setPen(pen);
    if (m_dialType == MinToMax)
        painter->drawArc(ring, start, span);
    else if (m_dialType == FullDial)
        painter->drawArc(ring, sixteenths(-90), sixteenths(-360));

    painter->setPen(QPen(m_backgroundColor, 1));
    painter->setBrush(m_backgroundColor);
    // Inset by the full pen width, the disc fills up to the ring's inner edge.
    painter->drawEllipse(r.adjusted(2 * h, 2 * h, -2 * h, -2 * h));

    painter->setFont(m_textFont);
    painter->setPen(m_textColor);
    painter->drawText(ring, Qt::AlignCenter, centreText());

    // An empty range has no position on the dial.
    const qreal range = m_maxValue - m_minValue;
    // A zero range makes this infinite or NaN, which the next test catches. With min 0, max 100,
    // value 25 and span -4320, the progress arc is -1080 sixteenths, which is 67.5 degrees.
    const qreal fraction = (m_value - m_minValue) / range;
    if (range != 0 && std::isfinite(fraction)) {
        pen.setColor(m_progressColor);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawArc(ring, start, static_cast<int>(span * fraction));
    }
    painter->restore();
}

void RadialBar::setSize(qreal size)
{
    if (assign(m_size, size))
        emit sizeChanged();
}

void RadialBar::setStartAngle(qreal angle)
{
    if (assign(m_startAngle, angle))
        emit startAngleChanged();
}

void RadialBar::setSpanAngle(qreal angle)
{
    if (assign(m_spanAngle, angle))
        emit spanAngleChanged();
}

void RadialBar::setMinValue(qreal value)
{
    if (assign(m_minValue, value))
        emit minValueChanged();
}

void RadialBar::setMaxValue(qreal value)
{
    if (assign(m_maxValue, value))
        emit maxValueChanged();
}

void RadialBar::setValue(qreal value)
{
    if (!assign(m_value, value))
        return;
    update();
    emit valueChanged();
}

void RadialBar::setDialWidth(qreal width)
{
    // The width is truncated, so 2.9 gives 2, and paint halves it as an integer: 5 gives 2.
    if (assign(m_dialWidth, static_cast<int>(width)))
        emit dialWidthChanged();
}

void RadialBar::setBackgroundColor(const QColor &color)
{
    if (assign(m_backgroundColor, color))
        emit backgroundColorChanged();
}

void RadialBar::setForegroundColor(const QColor &color)
{
    if (assign(m_foregroundColor, color))
        emit foregroundColorChanged();
}

void RadialBar::setProgressColor(const QColor &color)
{
    if (assign(m_progressColor, color))
        emit progressColorChanged();
}

void RadialBar::setTextColor(const QColor &color)
{
    if (assign(m_textColor, color))
        emit textColorChanged();
}

void RadialBar::setSuffixText(const QString &text)
{
    if (assign(m_suffixText, text))
        emit suffixTextChanged();
}

void RadialBar::setShowText(bool show)
{
    m_showText = show;
}

void RadialBar::setPenStyle(Qt::PenCapStyle style)
{
    if (assign(m_penStyle, style))
        emit penStyleChanged();
}

void RadialBar::setDialType(DialType type)
{
    if (assign(m_dialType, type))
        emit dialTypeChanged();
}

void RadialBar::setTextFont(const QFont &font)
{
    if (assign(m_textFont, font))
        emit textFontChanged();
}
