#include "uitest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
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
    void picturesInTheStateTheyAreNamedFor_data();
    void picturesInTheStateTheyAreNamedFor();
    void jobPicturesDiffer();

private:
    QList<QJsonObject> picturesNamed(const QString &name) const;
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

QList<QJsonObject> UiScreenshots::picturesNamed(const QString &name) const
{
    QList<QJsonObject> named;
    for (const QJsonValue &value : m_manifest.value("pictures").toArray())
        if (value.toObject().value("name").toString() == name)
            named << value.toObject();
    return named;
}

void UiScreenshots::picturesInTheStateTheyAreNamedFor_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("popup");
    const int g1Four = DeviceManager::G1_Four;
    // The pedal jobs' pictures in the middle of their jobs on a connected
    // pedal, their questions and messages, and the popups and frames over
    // the connected G1 Four rather than over a model left by another picture.
    QTest::newRow("write progress") << "effects-write-progress" << g1Four << "WriteDoubleProgressWindow";
    QTest::newRow("import progress") << "effects-import-progress" << g1Four << "ReadProgressWindow";
    QTest::newRow("unchanged list") << "effects-write-unchanged" << g1Four << "AppDialog";
    QTest::newRow("import question") << "effects-import-question" << g1Four << "AppDialog";
    QTest::newRow("update-mode write") << "effects-write-update-mode-done" << int(DeviceManager::G1on)
                                       << "WriteProgressWindow";
    QTest::newRow("over limits") << "effects-toolbar-over-limits" << g1Four << "";
    QTest::newRow("effects table") << "effects-table" << g1Four << "";
    QTest::newRow("README picture") << "main-window-connected" << g1Four << "";
    QTest::newRow("error popup") << "popup-appdialog-error" << g1Four << "AppDialog";
    QTest::newRow("read progress popup") << "popup-read-progress" << g1Four << "ReadProgressWindow";
    QTest::newRow("settings frame") << "frame-settings" << g1Four << "";
    QTest::newRow("second-generation icon") << "frame-custom-effects-second-generation" << g1Four << "";
}

void UiScreenshots::picturesInTheStateTheyAreNamedFor()
{
    QFETCH(QString, name);
    QFETCH(int, model);
    QFETCH(QString, popup);
    const QList<QJsonObject> named = picturesNamed(name);
    // Both themes and Russian.
    QCOMPARE(named.size(), 3);
    for (const QJsonObject &picture : named) {
        const QString file = picture.value("file").toString();
        const QJsonObject state = picture.value("state").toObject();
        QVERIFY2(state.value("connected").toBool(), qPrintable(file));
        QVERIFY2(state.value("model").toInt(-1) == model, qPrintable(file));
        const QJsonObject popups = state.value("popups").toObject();
        QVERIFY2(popup.isEmpty() ? popups.isEmpty() : popups.keys() == QStringList{popup},
                 qPrintable(file + ": " + popups.keys().join(", ")));
    }
}

void UiScreenshots::jobPicturesDiffer()
{
    QSet<QByteArray> seen;
    for (const char *name : {"effects-write-progress", "effects-import-progress", "effects-write-unchanged"}) {
        const QList<QJsonObject> named = picturesNamed(name);
        QVERIFY2(!named.isEmpty(), name);
        for (const QJsonObject &picture : named) {
            QFile file(m_out.filePath(picture.value("file").toString()));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray hash = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
            QVERIFY2(!seen.contains(hash), qPrintable(file.fileName()));
            seen.insert(hash);
        }
    }
}

PV_UI_TEST_MAIN(UiScreenshots)
#include "ui_screenshots.moc"
