/*
 * Declares a Qt Quick item that QML drives through properties. Each property reads one of the m_
 * fields below and is written through its setter. paint() draws the gauge from those fields.
 * makeSquare() and centreText() are private helpers; their code is not shown here. Every property
 * has a change signal except showText.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>

// A painted ring gauge: a dial arc, an inner disc, a centred number and a
// progress arc over the dial. Only a value change repaints it; other changes
// show at the next repaint.
class RadialBar : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(qreal startAngle READ startAngle WRITE setStartAngle NOTIFY startAngleChanged)
    Q_PROPERTY(qreal spanAngle READ spanAngle WRITE setSpanAngle NOTIFY spanAngleChanged)
    Q_PROPERTY(qreal minValue READ minValue WRITE setMinValue NOTIFY minValueChanged)
    Q_PROPERTY(qreal maxValue READ maxValue WRITE setMaxValue NOTIFY maxValueChanged)
    Q_PROPERTY(qreal value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(int dialWidth READ dialWidth WRITE setDialWidth NOTIFY dialWidthChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY backgroundColorChanged)
    Q_PROPERTY(QColor foregroundColor READ foregroundColor WRITE setForegroundColor NOTIFY foregroundColorChanged)
    Q_PROPERTY(QColor progressColor READ progressColor WRITE setProgressColor NOTIFY progressColorChanged)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY textColorChanged)
    Q_PROPERTY(QString suffixText READ suffixText WRITE setSuffixText NOTIFY suffixTextChanged)
    Q_PROPERTY(bool showText READ showText WRITE setShowText)
    Q_PROPERTY(Qt::PenCapStyle penStyle READ penStyle WRITE setPenStyle NOTIFY penStyleChanged)
    Q_PROPERTY(DialType dialType READ dialType WRITE setDialType NOTIFY dialTypeChanged)
    Q_PROPERTY(QFont textFont READ textFont WRITE setTextFont NOTIFY textFontChanged)

public:
    // Explicit numbers 0 to 2 keep each value's integer the same wherever a DialType is stored or
    // passed as an int.
    enum DialType { FullDial = 0, MinToMax = 1, NoDial = 2 };
    // Q_ENUM registers the names with the meta-object system, so QML can read and write the
    // dialType property by name.
    Q_ENUM(DialType)

    explicit RadialBar(QQuickItem *parent = nullptr);
    ~RadialBar() override;

    // Qt Quick calls this with a painter on the item's buffer after the item is marked for update,
    // so it draws whatever the fields hold at that moment.
    void paint(QPainter *painter) override;

    qreal size() const { return m_size; }
    qreal startAngle() const { return m_startAngle; }
    qreal spanAngle() const { return m_spanAngle; }
    qreal minValue() const { return m_minValue; }
    qreal maxValue() const { return m_maxValue; }
    qreal value() const { return m_value; }
    int dialWidth() const { return m_dialWidth; }
    QColor backgroundColor() const { return m_backgroundColor; }
    QColor foregroundColor() const { return m_foregroundColor; }
    QColor progressColor() const { return m_progressColor; }
    QColor textColor() const { return m_textColor; }
    QString suffixText() const { return m_suffixText; }
    // showText is the only property declared without a notify signal, so QML bindings that read it
    // are not re-evaluated when it changes.
    bool showText() const { return m_showText; }
    Qt::PenCapStyle penStyle() const { return m_penStyle; }
    DialType dialType() const { return m_dialType; }
    QFont textFont() const { return m_textFont; }

    void setSize(qreal size);
    void setStartAngle(qreal angle);
    void setSpanAngle(qreal angle);
    void setMinValue(qreal value);
    void setMaxValue(qreal value);
    void setValue(qreal value);
    // Keeps the integer part: pens are whole pixels wide.
    void setDialWidth(qreal width);
    void setBackgroundColor(const QColor &color);
    void setForegroundColor(const QColor &color);
    void setProgressColor(const QColor &color);
    void setTextColor(const QColor &color);
    void setSuffixText(const QString &text);
    void setShowText(bool show);
    void setPenStyle(Qt::PenCapStyle style);
    void setDialType(DialType type);
    void setTextFont(const QFont &font);

signals:
    // Each signal is the NOTIFY of the property with the same stem, and QML bindings on that
    // property re-run when it is emitted.
    void sizeChanged();
    void startAngleChanged();
    void spanAngleChanged();
    void minValueChanged();
    void maxValueChanged();
    void valueChanged();
    void dialWidthChanged();
    void backgroundColorChanged();
    void foregroundColorChanged();
    void progressColorChanged();
    void textColorChanged();
    void suffixTextChanged();
    void penStyleChanged();
    void dialTypeChanged();
    void textFontChanged();

private:
    // Width and height both become the smaller of the two; returns that side.
    qreal makeSquare();
    QString centreText() const;

    qreal m_size = 200;
    qreal m_startAngle = 40;
    qreal m_spanAngle = 280;
    // The default value of 50 sits halfway through the default range of 0 to 100.
    qreal m_minValue = 0;
    qreal m_maxValue = 100;
    qreal m_value = 50;
    // Stored as an int although the setter takes a qreal, so a width of 15.8 is kept as 15.
    int m_dialWidth = 15;
    QColor m_backgroundColor = Qt::transparent;
    QColor m_foregroundColor = QColor(80, 80, 80);
    QColor m_progressColor = QColor(135, 26, 5);
    QColor m_textColor = Qt::black;
    // Empty by default, so the centre shows the number with nothing after it.
    QString m_suffixText;
    bool m_showText = true;
    Qt::PenCapStyle m_penStyle = Qt::FlatCap;
    DialType m_dialType = MinToMax;
    // A default-constructed QFont, which is the application's default font at the time the item is
    // constructed.
    QFont m_textFont;
};
