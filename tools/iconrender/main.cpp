// Renders the program's SVG icons to PNG at the pixel size their names end
// with ("save_24.svg" -> a 24 x 24 "save_24.png"), and, for looking at the
// set, draws a contact sheet of rendered icons.
//
//   pv_iconrender --out DIR FILE.svg...            render each drawing
//   pv_iconrender --size N --as NAME --out DIR FILE.svg   one drawing at size N
//   pv_iconrender --sheet OUT.png [--scale 4] [--keep-colour NAME]... FILE.png...

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextStream>

namespace {

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// The pixel size a name ends with, or 0.
int sizeFromName(const QString &baseName)
{
    static const QRegularExpression suffix(QStringLiteral("_(\\d+)$"));
    const QRegularExpressionMatch match = suffix.match(baseName);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

bool render(const QString &svgPath, int size, const QString &outPath)
{
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid()) {
        err() << "not a valid drawing: " << svgPath << Qt::endl;
        return false;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    renderer.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    if (!image.convertToFormat(QImage::Format_ARGB32).save(outPath, "PNG")) {
        err() << "cannot write " << outPath << Qt::endl;
        return false;
    }
    return true;
}

// As the styles tint an icon: its alpha, in one colour.
QImage tinted(const QImage &icon, const QColor &colour)
{
    QImage image = icon.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
    return image;
}

// Each icon at the scale, pixel for pixel, on a light and a dark band.
bool contactSheet(const QStringList &pngs, int scale, const QStringList &keepColour, const QString &outPath)
{
    const int cell = 96 * scale / 2 + 16;
    const int columns = 8;
    const int rows = (pngs.size() + columns - 1) / columns;
    QImage sheet(columns * cell, 2 * rows * cell, QImage::Format_ARGB32_Premultiplied);
    const QColor light(243, 243, 243), dark(32, 32, 32);
    QPainter painter(&sheet);
    painter.fillRect(0, 0, sheet.width(), rows * cell, light);
    painter.fillRect(0, rows * cell, sheet.width(), rows * cell, dark);
    for (int i = 0; i < pngs.size(); ++i) {
        QImage icon(pngs[i]);
        if (icon.isNull()) {
            err() << "cannot read " << pngs[i] << Qt::endl;
            return false;
        }
        const bool keep = keepColour.contains(QFileInfo(pngs[i]).completeBaseName());
        // Pixel for pixel at the scale; an icon too large for its cell is fitted into it.
        const int room = cell - 16;
        const int factor = qMin(scale, room / qMax(1, icon.width()));
        const QSize shown = factor >= 1 ? icon.size() * factor : icon.size().scaled(room, room, Qt::KeepAspectRatio);
        for (int band = 0; band < 2; ++band) {
            const QColor ink = band == 0 ? QColor(0, 0, 0) : QColor(255, 255, 255);
            const QImage drawn = keep ? icon : tinted(icon, ink);
            const QPoint at((i % columns) * cell + (cell - shown.width()) / 2,
                            (band * rows + i / columns) * cell + (cell - shown.height()) / 2);
            const Qt::TransformationMode mode = factor >= 1 ? Qt::FastTransformation : Qt::SmoothTransformation;
            painter.drawImage(QRect(at, shown), drawn.scaled(shown, Qt::IgnoreAspectRatio, mode));
        }
    }
    painter.end();
    return sheet.save(outPath, "PNG");
}

} // namespace

int main(int argc, char *argv[])
{
    // Runs in builds without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption outOption("out", "Folder for the rendered PNG files.", "dir");
    const QCommandLineOption sizeOption("size", "Render the one drawing at this size.", "pixels");
    const QCommandLineOption asOption("as", "Name of the one rendered file, without extension.", "name");
    const QCommandLineOption sheetOption("sheet", "Draw a contact sheet of the PNG files.", "file");
    const QCommandLineOption scaleOption("scale", "Scale of the contact sheet.", "factor", "4");
    const QCommandLineOption keepOption("keep-colour", "An icon shown in its own colours.", "name");
    parser.addOptions({outOption, sizeOption, asOption, sheetOption, scaleOption, keepOption});
    parser.addPositionalArgument("files", "SVG drawings, or PNG files for a sheet.");
    parser.process(app);
    const QStringList files = parser.positionalArguments();

    if (parser.isSet(sheetOption))
        return contactSheet(files, qMax(2, parser.value(scaleOption).toInt()), parser.values(keepOption),
                            parser.value(sheetOption))
                   ? 0
                   : 1;

    if (!parser.isSet(outOption) || files.isEmpty()) {
        err() << "give --out and the drawings" << Qt::endl;
        return 2;
    }
    const QDir out(parser.value(outOption));
    if (!QDir().mkpath(out.path())) {
        err() << "cannot create " << out.path() << Qt::endl;
        return 1;
    }
    if (parser.isSet(sizeOption)) {
        const int size = parser.value(sizeOption).toInt();
        if (files.size() != 1 || size <= 0 || !parser.isSet(asOption)) {
            err() << "--size needs one drawing, a positive size and --as" << Qt::endl;
            return 2;
        }
        return render(files.first(), size, out.filePath(parser.value(asOption) + ".png")) ? 0 : 1;
    }
    for (const QString &svg : files) {
        const QString name = QFileInfo(svg).completeBaseName();
        const int size = sizeFromName(name);
        if (size <= 0) {
            err() << "no pixel size at the end of the name: " << svg << Qt::endl;
            return 1;
        }
        if (!render(svg, size, out.filePath(name + ".png")))
            return 1;
    }
    return 0;
}
