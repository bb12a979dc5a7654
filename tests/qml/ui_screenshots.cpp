#include "uitest.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

// Runs the screenshot tool and looks at what it wrote: every frame and
// shared popup in both themes and once in Russian, each picture as large as the window, not
// blank, and its tinted icon in its colour role (an icon left in the black of
// its drawing, or none at all, fails).
class UiScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyFrameAndPopupInBothThemesAndRussian();
    void pictures_data();
    void pictures();

private:
    // The colour roles the pictures' icons use, by theme (our own table, not the tool's).
    static QColor roleColour(const QString &name, bool light);
    static int pixelsNear(const QImage &image, const QRect &rect, const QColor &color, int tolerance);

    QTemporaryDir m_out;
    QJsonObject m_manifest;
};

QColor UiScreenshots::roleColour(const QString &name, bool light)
{
    if (name == "primary")
        return QColor("#ff9100");
    if (name == "error")
        return QColor("#ff3d00");
    if (name == "onSurface")
        return QColor(light ? "#45505b" : "#e0e0e0");
    if (name == "onSecondary")
        return QColor(light ? "#ffffff" : "#f0f0f0");
    return QColor();
}

int UiScreenshots::pixelsNear(const QImage &image, const QRect &rect, const QColor &color, int tolerance)
{
    int count = 0;
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - color.red()) <= tolerance && qAbs(c.green() - color.green()) <= tolerance
                && qAbs(c.blue() - color.blue()) <= tolerance)
                ++count;
        }
    }
    return count;
}

void UiScreenshots::initTestCase()
{
    QVERIFY(m_out.isValid());
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(QStringLiteral(PV_SCREENSHOT_TOOL), {"--out", m_out.path()});
    // Every picture in both themes, in Russian and as a debug build: minutes
    // on a busy machine (the case's own limits are set to match).
    QVERIFY(tool.waitForFinished(840000));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 0);
    QFile manifest(m_out.filePath("manifest.json"));
    QVERIFY(manifest.open(QIODevice::ReadOnly));
    m_manifest = QJsonDocument::fromJson(manifest.readAll()).object();
    // The tool's window on this 1600 x 900 screen: four fifths of it.
    QCOMPARE(m_manifest.value("windowWidth").toInt(), 1280);
    QCOMPARE(m_manifest.value("windowHeight").toInt(), 720);
}

void UiScreenshots::everyFrameAndPopupInBothThemesAndRussian()
{
    QStringList light, dark, russian;
    for (const QJsonValue &value : m_manifest.value("pictures").toArray()) {
        const QJsonObject picture = value.toObject();
        if (picture.value("language").toString() == "ru")
            russian << picture.value("name").toString();
        else
            (picture.value("theme").toString() == "light" ? light : dark) << picture.value("name").toString();
    }
    QCOMPARE(light, dark);
    QCOMPARE(russian, light);
    for (const char *name : {"frame-effects", "frame-firmware", "frame-experimental", "frame-custom-effects",
                             "frame-settings", "frame-about", "popup-appdialog-question", "popup-devicemode-update",
                             "popup-write-progress", "popup-write-double-progress", "popup-read-progress",
                             "popup-read-all-patches-progress", "popup-update-message", "popup-update-program",
                             "popup-effect-property", "effects-write-progress", "effects-import-progress",
                             "effects-write-update-mode-done", "effects-toolbar-over-limits"})
        QVERIFY2(light.contains(name), name);
}

void UiScreenshots::pictures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("light");
    QTest::addColumn<QRect>("probe");
    QTest::addColumn<QString>("role");
    for (const QJsonValue &value : m_manifest.value("pictures").toArray()) {
        const QJsonObject picture = value.toObject();
        const QJsonObject probe = picture.value("probe").toObject();
        QTest::newRow(qPrintable(picture.value("file").toString()))
            << picture.value("file").toString() << (picture.value("theme").toString() == "light")
            << QRect(probe.value("x").toInt(), probe.value("y").toInt(), probe.value("width").toInt(),
                     probe.value("height").toInt())
            << probe.value("role").toString();
    }
}

void UiScreenshots::pictures()
{
    QFETCH(QString, file);
    QFETCH(bool, light);
    QFETCH(QRect, probe);
    QFETCH(QString, role);
    const QImage image(m_out.filePath(file));
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(1280, 720));
    // Not blank: the tool bars' colour and the window's differ at least. The
    // top bar is read above its icons and texts, which may share the window's colour.
    QVERIFY(image.pixelColor(640, 4) != image.pixelColor(640, 400) || image.pixelColor(24, 400) != image.pixelColor(640, 400));
    if (role.isEmpty())
        return;
    QVERIFY2(probe.isValid() && probe.width() < 600, qPrintable(file));
    const QColor tint = roleColour(role, light);
    QVERIFY(tint.isValid());
    const int tinted = pixelsNear(image, probe, tint, 12);
    QVERIFY2(tinted >= 10, qPrintable(QString("%1: %2 pixels of %3 in %4,%5 %6x%7")
                                          .arg(file).arg(tinted).arg(tint.name()).arg(probe.x()).arg(probe.y())
                                          .arg(probe.width()).arg(probe.height())));
    // The drawing's own black shows nowhere in the icon (the darkest ground,
    // #111111, lies outside this tolerance, and a tint over it is never darker).
    QCOMPARE(pixelsNear(image, probe, Qt::black, 8), 0);
}

PV_UI_TEST_MAIN(UiScreenshots)
#include "ui_screenshots.moc"
