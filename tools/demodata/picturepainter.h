#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QVector>

// Our own simple drawings: effect icons (line art and one-bit) and model
// pictures with their overlays (line art the interface tints).
class PicturePainter
{
public:
    enum Overlay { NoOverlay, FirmwareChangeOverlay, FactoryResetOverlay };

    static QImage effectIcon(const QString &type, quint64 seed);
    // One-bit style drawing: black on white, no anti-aliasing.
    static QImage monoIcon(int width, int height, const QString &type, quint64 seed);
    // The controls of a model's picture that an instruction may name.
    enum Control { FirstFootswitch, SecondFootswitch, ThirdFootswitch, UpButton, DownButton, PowerSwitch, UsbPlug };

    static QImage modelPicture(const QString &stem, Overlay overlay);
    // The controls the firmware-change overlay marks: those its family's
    // instruction names (the USB cable is drawn besides).
    static QVector<Control> firmwareChangeControls(const QString &stem);
    // Where a control stands in the picture; empty where the model has none.
    static QRectF controlRect(const QString &stem, Control control);
    static QImage emptyPicture();
    // The picture of an effect that has no icon of its own: an empty card, crossed.
    static QImage noIcon();

    static QByteArray png(const QImage &image);
    static QByteArray bmp(const QImage &mono);
    // Bands of eight rows, one byte per column, bit 0 the top row of the band.
    static QByteArray pageBytes(const QImage &mono);
    // Pairs of equal bytes followed by a count of further repeats.
    static QByteArray runLength(const QByteArray &bytes);

private:
    static int typeGlyph(const QString &type);
};
