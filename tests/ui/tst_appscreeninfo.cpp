/*
 * Tests for AppScreenInfo, which picks a current screen from a horizontal centre coordinate and
 * mirrors that screen's four geometries. Each case builds a fresh AppScreenInfo on qGuiApp and
 * drives it through setCenterWindowPositionHor, getWindowStartPosition, updateGeomtery or
 * updateCurrentScreen. It then compares its getters and signals with what QScreen reports. Cases
 * that need two adjacent screens get them from twoScreens and return when it refuses. The removal
 * case also runs xrandr to switch an output off and on again.
 */
#include "appscreeninfo.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QtTest>

// Screen choice and cached geometry. The cases with two screens need two
// side by side (tests/ui/test_appscreeninfo_screens.sh starts such an X
// server); elsewhere they skip, unless PV_EXPECT_SCREENS asks for them.
class TestAppScreenInfo : public QObject
{
    Q_OBJECT

private slots:
    void startsOnPrimaryScreen();
    void windowStartPosition_data();
    void windowStartPosition();
    void centreOnNoScreenKeepsCurrent();
    void centreMovesOntoSecondScreen();
    void removedCurrentScreen();

private:
    // The leftmost and the next screen to its right; without them the case skips
    // (or fails, when PV_EXPECT_SCREENS asks for two).
    bool twoScreens(QScreen **left, QScreen **right);
    // Packs the four rectangles in a fixed order (screen, available, virtual, available virtual),
    // so the result compares element by element with the QScreen overload's list.
    static QVariantList rectangles(const AppScreenInfo &info);
    static QVariantList rectangles(const QScreen *screen);
};

QVariantList TestAppScreenInfo::rectangles(const AppScreenInfo &info)
{
    return {QRect(info.x(), info.y(), info.width(), info.height()),
            QRect(info.availableX(), info.availableY(), info.availableWidth(), info.availableHeight()),
            QRect(info.virtualX(), info.virtualY(), info.virtualWidth(), info.virtualHeight()),
            QRect(info.availableVirtualX(), info.availableVirtualY(), info.availableVirtualWidth(),
                  info.availableVirtualHeight())};
}

QVariantList TestAppScreenInfo::rectangles(const QScreen *screen)
{
    return {screen->geometry(), screen->availableGeometry(), screen->virtualGeometry(),
            screen->availableVirtualGeometry()};
}

// Sorts by left edge and accepts only the two leftmost screens, and only when they touch.
// QRect::right() is inclusive, so a screen at 0 with width 1920 ends at 1919 and its neighbour
// must start at 1920. A gap or overlap between the leftmost pair refuses, even if more screens
// exist. After qSkip or qFail the caller must return at once on false.
bool TestAppScreenInfo::twoScreens(QScreen **left, QScreen **right)
{
    // A screen set up just before the start may reach Qt a moment later.
    if (qEnvironmentVariableIntValue("PV_EXPECT_SCREENS") >= 2)
        (void)QTest::qWaitFor([] { return QGuiApplication::screens().size() >= 2; }, 5000);
    QList<QScreen *> screens = QGuiApplication::screens();
    std::sort(screens.begin(), screens.end(),
              [](QScreen *a, QScreen *b) { return a->geometry().x() < b->geometry().x(); });
    if (screens.size() >= 2 && screens[1]->geometry().left() == screens[0]->geometry().right() + 1) {
        *left = screens[0];
        *right = screens[1];
        return true;
    }
    if (qEnvironmentVariableIntValue("PV_EXPECT_SCREENS") >= 2)
        QTest::qFail("two screens side by side expected", __FILE__, __LINE__);
    else
        QTest::qSkip("needs two screens side by side", __FILE__, __LINE__);
    return false;
}

// With no centre set yet, the centre reads -1 and the current screen and its geometry are the
// primary's.
void TestAppScreenInfo::startsOnPrimaryScreen()
{
    AppScreenInfo info(qGuiApp);
    QCOMPARE(info.currentScreen(), QGuiApplication::primaryScreen());
    QCOMPARE(info.centerWindowPositionHor(), -1);
    QCOMPARE(info.screens(), QGuiApplication::screens().size());
    QCOMPARE(rectangles(info), rectangles(QGuiApplication::primaryScreen()));
}

void TestAppScreenInfo::windowStartPosition_data()
{
    // Offsets from the left edge of the leftmost screen or from one past the
    // right edge of the rightmost one, so the rows hold for any screens at
    // least 600 pixels wide. On one screen from 0 to 1919 the rows read
    // (100, 800) -> 500, (-900, 800) -> -1 and (1500, 800) -> 1500.
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("both ends on screens") << "left" << 100 << 400 << "middle";
    QTest::newRow("odd width, integer half") << "left" << 100 << 401 << "middle";
    QTest::newRow("right end past the last screen") << "right" << -200 << 400 << "left";
    QTest::newRow("right end one past the last pixel") << "right" << -400 << 400 << "left";
    QTest::newRow("right end on the last pixel") << "right" << -401 << 400 << "middle";
    QTest::newRow("left end before the first screen") << "left" << -200 << 400 << "right";
    QTest::newRow("wholly left of every screen") << "left" << -900 << 800 << "none";
    QTest::newRow("wholly right of every screen") << "right" << 100 << 400 << "none";
}

void TestAppScreenInfo::windowStartPosition()
{
    QFETCH(QString, anchor);
    QFETCH(int, offset);
    QFETCH(int, width);
    QFETCH(QString, expected);
    // first is the leftmost pixel and end is one past the rightmost. For screens at 0..1919 and
    // 1920..3839, first is 0 and end is 3840.
    int first = INT_MAX;
    int end = INT_MIN;
    for (const QScreen *screen : QGuiApplication::screens()) {
        QVERIFY(screen->geometry().width() >= 600);
        first = qMin(first, screen->geometry().left());
        end = qMax(end, screen->geometry().right() + 1);
    }
    // Take "right end on the last pixel" on a screen at 0..1919: x = 1920 - 401 = 1519, and the
    // window's last pixel 1918 is still on screen, so the result is 1519 + 200.
    const int x = (anchor == "left" ? first : end) + offset;
    AppScreenInfo info(qGuiApp);
    const int result = info.getWindowStartPosition(x, width);
    // Both ends on screens give the centre (integer half, so 401 adds 200). A right end off screen
    // gives x, a left end off screen gives x + width, and both off give -1.
    if (expected == "middle")
        QCOMPARE(result, x + width / 2);
    else if (expected == "left")
        QCOMPARE(result, x);
    else if (expected == "right")
        QCOMPARE(result, x + width);
    else
        QCOMPARE(result, -1);
}

void TestAppScreenInfo::centreOnNoScreenKeepsCurrent()
{
    AppScreenInfo info(qGuiApp);
    QSignalSpy centre(&info, &AppScreenInfo::centerWindowPositionHorChanged);
    QSignalSpy current(&info, &AppScreenInfo::currentScreenChanged);
    QSignalSpy geometry(&info, &AppScreenInfo::geometryChanged);
    // Setting the same value twice must emit only once. A centre over no screen must leave the
    // current screen as it was, and a later updateGeomtery must then emit nothing.
    info.setCenterWindowPositionHor(-100000);
    info.setCenterWindowPositionHor(-100000);
    QCOMPARE(centre.count(), 1);
    QCOMPARE(info.centerWindowPositionHor(), -100000);
    QCOMPARE(info.currentScreen(), QGuiApplication::primaryScreen());
    QCOMPARE(current.count(), 0);
    info.updateGeomtery();
    QCOMPARE(geometry.count(), 0);
}

void TestAppScreenInfo::centreMovesOntoSecondScreen()
{
    QScreen *left = nullptr;
    QScreen *right = nullptr;
    if (!twoScreens(&left, &right))
        return;
    AppScreenInfo info(qGuiApp);
    info.setCenterWindowPositionHor(left->geometry().center().x());
    QCOMPARE(info.currentScreen(), left);

    // The screen changes first; the geometry then follows it, once.
    QList<QVariantList> seen;
    QList<QScreen *> screenAtGeometry;
    QSignalSpy current(&info, &AppScreenInfo::currentScreenChanged);
    // Records the current screen at each geometryChanged. This proves currentScreen is already the
    // new screen when geometry is announced, and the single entry proves one emission.
    connect(&info, &AppScreenInfo::geometryChanged, this, [&] {
        screenAtGeometry << info.currentScreen();
        seen << rectangles(info);
    });
    info.setCenterWindowPositionHor(right->geometry().left() + 10);
    QCOMPARE(info.currentScreen(), right);
    QCOMPARE(current.count(), 1);
    QCOMPARE(screenAtGeometry, QList<QScreen *>({right}));
    QCOMPARE(seen.first(), rectangles(right));
    QCOMPARE(info.x(), right->geometry().x());
    QCOMPARE(info.width(), right->geometry().width());

    // Back onto the first one, by its last pixel.
    info.setCenterWindowPositionHor(left->geometry().right());
    QCOMPARE(info.currentScreen(), left);
    QCOMPARE(rectangles(info), rectangles(left));
}

void TestAppScreenInfo::removedCurrentScreen()
{
    QScreen *left = nullptr;
    QScreen *right = nullptr;
    if (!twoScreens(&left, &right))
        return;
    const QString output = right->name();
    const QRect rightGeometry = right->geometry();
    // The case switches the right output off, so it needs that output to be a secondary screen and
    // a mode to restore it with.
    if (right == QGuiApplication::primaryScreen() || qEnvironmentVariableIsEmpty("PV_XRANDR_OUTPUT_MODE"))
        QSKIP("needs a secondary screen that xrandr may switch off (PV_XRANDR_OUTPUT_MODE)");

    AppScreenInfo info(qGuiApp);
    info.setCenterWindowPositionHor(rightGeometry.left() + 10);
    QCOMPARE(info.currentScreen(), right);
    QSignalSpy screens(&info, &AppScreenInfo::screensChanged);
    QSignalSpy current(&info, &AppScreenInfo::currentScreenChanged);
    QSignalSpy geometry(&info, &AppScreenInfo::geometryChanged);
    const int before = info.screens();

    QCOMPARE(QProcess::execute("xrandr", {"--output", output, "--off"}), 0);
    // Screen removal reaches Qt asynchronously, so the count is polled. Several signals may
    // arrive, hence the at-least-one checks.
    QTRY_COMPARE(info.screens(), before - 1);
    QVERIFY(screens.count() >= 1);
    // No screen lies under the centre any more: the primary one becomes current.
    QCOMPARE(info.currentScreen(), QGuiApplication::primaryScreen());
    QVERIFY(current.count() >= 1);
    QVERIFY(geometry.count() >= 1);
    QCOMPARE(rectangles(info), rectangles(QGuiApplication::primaryScreen()));

    // Back as it was, so the screen reappears under the centre.
    const QString mode = qEnvironmentVariable("PV_XRANDR_OUTPUT_MODE");
    // Restores the output at its old origin so its geometry equals rightGeometry again.
    QCOMPARE(QProcess::execute("xrandr", {"--output", output, "--mode", mode, "--pos",
                                          QStringLiteral("%1x%2").arg(rightGeometry.x()).arg(rightGeometry.y())}),
             0);
    QTRY_COMPARE(info.screens(), before);
    // Called explicitly, so the check does not rely on a signal to move the current screen back
    // onto the restored output.
    info.updateCurrentScreen();
    QCOMPARE(info.currentScreen()->geometry(), rightGeometry);
}

// QTEST_MAIN builds a GUI application object, which QGuiApplication::screens() and primaryScreen()
// need.
QTEST_MAIN(TestAppScreenInfo)
#include "tst_appscreeninfo.moc"
