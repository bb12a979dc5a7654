/*
 * Checks the icons compiled into the ":/icons" resource tree. A fixed table lists the names the
 * interface uses, and namesInQml scans the QML and JS sources for "qrc:/icons/" references; both
 * feed the data-driven namedIcon test, which reads each icon's size from its "_N.png" suffix and
 * measures its pixels with coverage. Other tests check that every referenced name exists, that the
 * tree holds only PNG files and that the program icon has a 256-pixel version. The last two check
 * that tinting keeps every other icon visible, once as a CPU fill and once in a QML window whose
 * frame is grabbed.
 */
#include <QDirIterator>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Every icon the user interface names, as "qrc:/icons/" + name.
const char *const kNamedIcons[] = {
    // Title bar
    "kvx-icon_16.png", "cross_16.png", "square_16.png", "2_square_16.png", "hor_line_16.png",
    // Side bar
    "effects_24.png", "fw_change_24.png", "experimental_24.png", "custom_effects_24.png",
    "settings_24.png", "about_24.png", "down_updates_24.png",
    // Dialogs
    "info_48.png", "error_48.png", "question_48.png",
    // Effect cards, groups and table
    "unavailable_96.png", "pad_lock_20.png", "pad_unlock_20.png", "3_point_20.png", "delete_20.png",
    "upload_20.png", "update_20.png", "check_20.png", "check_all_20.png",
    // Views
    "effects_group_by_type_view_16.png", "effects_view_16.png", "effects_table_view_16.png",
    // Effect list tool bar
    "new_file_24.png", "open_file_24.png", "save_24.png", "save_as_24.png", "read_24.png",
    "transfer_24.png",
    // Developer functions
    "write_fs_24.png", "write_fw_24.png", "write_fw-boot_24.png"};

// The program icon keeps its own colours; every other icon is tinted.
const QString kProgramIcon = QStringLiteral("kvx-icon_16.png");

// The last underscore-number before ".png" is the size: "write_fw-boot_24.png" gives 24. A name
// without the suffix gives 0, which namedIcon rejects.
int sizeFromName(const QString &name)
{
    static const QRegularExpression suffix(QStringLiteral("_(\\d+)\\.png$"));
    const QRegularExpressionMatch match = suffix.match(name);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// Names used by the QML tree, with the files that use them.
QMap<QString, QStringList> namesInQml()
{
    // The character class stops at a quote, space or bracket, so "qrc:/icons/info_48.png" inside a
    // string yields "info_48.png". Files that fail to open are skipped, and a file naming an icon
    // twice is listed twice under it.
    static const QRegularExpression reference(QStringLiteral("qrc:/icons/([A-Za-z0-9_.\\-]+)"));
    QMap<QString, QStringList> names;
    QDirIterator it(QStringLiteral(PV_SOURCE_DIR "/qml"), {"*.qml", "*.js"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = reference.globalMatch(text); match.hasNext();)
            names[match.next().captured(1)] << QDir(PV_SOURCE_DIR).relativeFilePath(path);
    }
    return names;
}

// Pixel counts kept by coverage: alpha of 200 or more, alpha of exactly 0, and visible pixels with
// any colour channel set. A pixel with alpha 100 lands in neither of the first two.
struct Coverage
{
    int opaque = 0;
    int transparent = 0;
    int offColour = 0;
};

// How much of the icon is drawn, and how many drawn pixels are not pure black.
Coverage coverage(const QImage &image)
{
    // ARGB32 is not premultiplied, so each pixel's stored colour is read as is, whatever its
    // alpha.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    Coverage result;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = argb.pixel(x, y);
            if (qAlpha(pixel) >= 200)
                ++result.opaque;
            if (qAlpha(pixel) == 0)
                ++result.transparent;
            // Black ink has all channels at 0 at any alpha, so any set channel means a second
            // colour.
            if (qAlpha(pixel) > 0 && (qRed(pixel) | qGreen(pixel) | qBlue(pixel)) != 0)
                ++result.offColour;
        }
    }
    return result;
}

// Pixels near a colour, after the icon is composed over white.
int pixelsNear(const QImage &image, const QColor &colour)
{
    int count = 0;
    // Alpha is not looked at, so callers compose onto white first. A pixel counts when each
    // channel is within 23 of the target: against (0,120,215), (10,130,200) counts and
    // (30,120,215) does not.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QColor c = argb.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) < 24 && qAbs(c.green() - colour.green()) < 24
                && qAbs(c.blue() - colour.blue()) < 24)
                ++count;
        }
    return count;
}

} // namespace

// The compiled-in icons: present at their sizes, drawn, tintable.
class TestIcons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void namedIcon_data();
    void namedIcon();
    void qmlNamesExist();
    void noDrawingSourcesInTree();
    void programIconHasLargeSize();
    void sourceInTint();
    void tintInQmlScene();
};

void TestIcons::initTestCase()
{
    // The style has to be set before any QML engine loads controls.
    QQuickStyle::setStyle(QStringLiteral("Universal"));
}

void TestIcons::namedIcon_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : kNamedIcons)
        QTest::newRow(name) << QString::fromLatin1(name);
    // A name the QML uses but the table lacks is still checked.
    const QStringList known = [] {
        QStringList list;
        for (const char *name : kNamedIcons)
            list << QString::fromLatin1(name);
        return list;
    }();
    const auto used = namesInQml();
    // QML names missing from the table become extra rows, so an absent or misnamed file fails in
    // namedIcon under its own tag.
    for (auto it = used.cbegin(); it != used.cend(); ++it)
        if (!known.contains(it.key()))
            QTest::newRow(qPrintable(it.key())) << it.key();
}

void TestIcons::namedIcon()
{
    QFETCH(QString, name);
    // ":/icons/" is the resource path that "qrc:/icons/" URLs point to.
    const QImage image(QStringLiteral(":/icons/") + name);
    QVERIFY2(!image.isNull(), qPrintable(name + " missing from the resource tree"));
    const int size = sizeFromName(name);
    QVERIFY(size > 0);
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(image.hasAlphaChannel());

    const Coverage drawn = coverage(image);
    const int pixels = size * size;
    // Drawn, but not a filled square: a shape on a transparent ground.
    QVERIFY2(drawn.opaque * 100 >= pixels * 3, qPrintable(QStringLiteral("only %1 opaque pixels").arg(drawn.opaque)));
    QVERIFY2(drawn.transparent * 100 >= pixels * 25, qPrintable(QStringLiteral("only %1 clear pixels").arg(drawn.transparent)));
    // Every other icon must be drawn in black only, so that tinting can recolour all of it.
    if (name == kProgramIcon)
        QVERIFY2(drawn.offColour > 0, "the program icon is drawn in its colours");
    else
        QVERIFY2(drawn.offColour == 0, qPrintable(QStringLiteral("%1 pixels not in the one ink").arg(drawn.offColour)));
}

void TestIcons::qmlNamesExist()
{
    const auto used = namesInQml();
    for (auto it = used.cbegin(); it != used.cend(); ++it)
        QVERIFY2(QFile::exists(QStringLiteral(":/icons/") + it.key()),
                 qPrintable(it.key() + " used by " + it.value().join(", ") + " is not in the resource tree"));
}

void TestIcons::noDrawingSourcesInTree()
{
    int icons = 0;
    QDirIterator it(QStringLiteral(":/icons"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Any non-PNG file fails with its path as the message.
        QVERIFY2(path.endsWith(QLatin1String(".png")), qPrintable(path));
        ++icons;
    }
    QVERIFY(icons >= int(std::size(kNamedIcons)));
}

void TestIcons::programIconHasLargeSize()
{
    const QImage large(QStringLiteral(":/icons/kvx-icon_256.png"));
    QCOMPARE(large.size(), QSize(256, 256));
    const Coverage drawn = coverage(large);
    // Over half of the 65536 pixels must be opaque, with some left clear.
    QVERIFY(drawn.opaque > 256 * 256 / 2);
    QVERIFY(drawn.transparent > 0);
}

void TestIcons::sourceInTint()
{
    // As the styles tint on the CPU: the icon's alpha in the role's colour.
    const QColor role(0, 120, 215);
    for (const char *name : kNamedIcons) {
        if (QLatin1String(name) == kProgramIcon)
            continue;
        // SourceIn paints the fill colour wherever the icon has alpha, scaled by that alpha, which
        // turns the icon into the role colour.
        QImage icon = QImage(QStringLiteral(":/icons/") + name).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        {
            // The painter's scope ends it before the tinted image is drawn elsewhere.
            QPainter painter(&icon);
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(icon.rect(), role);
        }
        // Composed over white, partly clear pixels blend toward white, so only near-opaque ones
        // stay within 23 of the role colour; at least 8 must.
        QImage shown(icon.size(), QImage::Format_ARGB32_Premultiplied);
        shown.fill(Qt::white);
        QPainter(&shown).drawImage(0, 0, icon);
        QVERIFY2(pixelsNear(shown, role) >= 8, name);
    }
}

void TestIcons::tintInQmlScene()
{
    // The offscreen platform grabs no frames; tests/ui/test_icons_tint.sh runs this under X.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        // With PV_EXPECT_GRAB set the skip turns into a failure, so a run meant to grab frames
        // cannot pass by skipping.
        if (qEnvironmentVariableIsSet("PV_EXPECT_GRAB"))
            QFAIL("a platform that grabs frames expected");
        QSKIP("needs a platform that grabs frames");
    }
    QQmlApplicationEngine engine;
    // ColorImage tints its source with color, and the icon-only flat Button draws its icon in
    // icon.color. Both give the test a known tint to look for.
    engine.loadData(R"(
        import QtQuick 2.15
        import QtQuick.Window 2.15
        import QtQuick.Controls 2.15
        import QtQuick.Controls.impl 2.15
        Window {
            width: 120; height: 60; visible: true; color: "white"
            ColorImage {
                objectName: "colorImage"
                x: 8; y: 8
                source: "qrc:/icons/info_48.png"
                color: "#c42b1c"
            }
            Button {
                objectName: "button"
                x: 64; y: 8; width: 48; height: 48
                display: AbstractButton.IconOnly
                flat: true
                icon.source: "qrc:/icons/settings_24.png"
                icon.color: "#107c10"
            }
        }
    )");
    QCOMPARE(engine.rootObjects().size(), 1);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QImage frame;
    // The comma expression grabs a new frame on each retry until the red tint shows, since the
    // first frames may not hold the scene yet.
    QTRY_VERIFY((frame = window->grabWindow(), !frame.isNull() && pixelsNear(frame, QColor("#c42b1c")) > 0));

    auto *image = window->findChild<QQuickItem *>("colorImage");
    auto *button = window->findChild<QQuickItem *>("button");
    QVERIFY(image && button);
    // The frame is in device pixels and item rectangles are in scene units: at ratio 2 the button
    // at (64,8) sized 48 becomes (128,16) sized 96.
    const qreal ratio = frame.devicePixelRatio();
    auto area = [&](QQuickItem *item) {
        const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return frame.copy(QRectF(r.topLeft() * ratio, r.size() * ratio).toRect());
    };
    const QImage imageArea = area(image);
    const QImage buttonArea = area(button);
    // The bar is 5% of each icon's area: 115 pixels for the 48-pixel image and 28 for the 24-pixel
    // button icon. No near-black pixel may remain, which would mean untinted ink.
    QVERIFY2(pixelsNear(imageArea, QColor("#c42b1c")) >= 48 * 48 / 20, "ColorImage draws the icon in its colour");
    QCOMPARE(pixelsNear(imageArea, Qt::black), 0);
    QVERIFY2(pixelsNear(buttonArea, QColor("#107c10")) >= 24 * 24 / 20, "the button draws its icon in icon.color");
    QCOMPARE(pixelsNear(buttonArea, Qt::black), 0);
}

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
