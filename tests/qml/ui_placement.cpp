#include "windowcase.h"

#include <QQuickWindow>
#include <QScreen>
#include <QWindow>

// Where the main window starts, for both window variants: each function is
// one start on the screen its case gives (see CMakeLists.txt). The plain
// window leaves maximising to the window manager, which these servers lack,
// so for it a maximised start is seen in its state, not in its size.
using namespace WindowCase;

class UiPlacement : public QObject
{
    Q_OBJECT

private slots:
    void firstStartOnALargeScreen_data() { variants(); }
    void firstStartOnALargeScreen();
    void firstStartOnASmallScreenIsMaximised_data() { variants(); }
    void firstStartOnASmallScreenIsMaximised();
    void storedOffEveryScreenStartsAsFirst_data() { variants(); }
    void storedOffEveryScreenStartsAsFirst();
    void storedWidthLargerThanTheScreen_data() { variants(); }
    void storedWidthLargerThanTheScreen();
    void storedPartlyOutsideIsBroughtBack_data() { variants(); }
    void storedPartlyOutsideIsBroughtBack();
    void storedHalfIsRestored_data() { variants(); }
    void storedHalfIsRestored();

private:
    // One row per window variant; a case runs one of them by its data tag
    // ("function:frameless" or "function:plain").
    static void variants()
    {
        QTest::addColumn<bool>("frameless");
        QTest::newRow("frameless") << true;
        QTest::newRow("plain") << false;
    }
    static void restore() { WindowCase::call("changeStateToNormal"); }
};

void UiPlacement::firstStartOnALargeScreen()
{
    QFETCH(bool, frameless);
    QVERIFY(start(frameless));
    QCOMPARE(geometry(), QRect(192, 104, 1536, 832));
    QCOMPARE(state(), 0);
    QCOMPARE(stored(), QRect(192, 104, 1536, 832));
    QCOMPARE(UiTest::window()->minimumSize(), QSize(960, 520));
}

void UiPlacement::firstStartOnASmallScreenIsMaximised()
{
    QFETCH(bool, frameless);
    QVERIFY(start(frameless));
    QCOMPARE(state(), 1);
    if (frameless)
        QCOMPARE(geometry(), QRect(-1, -1, 1282, 722));
    else
        QCOMPARE(UiTest::window()->visibility(), QWindow::Maximized);
    // Its normal size is four fifths of the screen, centred.
    QCOMPARE(stored(), QRect(128, 72, 1024, 576));
    restore();
    QCOMPARE(state(), 0);
    QCOMPARE(geometry(), QRect(128, 72, 1024, 576));
}

void UiPlacement::storedOffEveryScreenStartsAsFirst()
{
    QFETCH(bool, frameless);
    QVERIFY(start(frameless, {{"window/windowX", -5000}, {"window/windowY", 40}, {"window/windowWidth", 1200},
                              {"window/windowHeight", 700}}));
    QCOMPARE(geometry(), QRect(192, 104, 1536, 832));
}

void UiPlacement::storedWidthLargerThanTheScreen()
{
    QFETCH(bool, frameless);
    QVERIFY(start(frameless, {{"window/windowX", 100}, {"window/windowY", 50}, {"window/windowWidth", 5000},
                              {"window/windowHeight", 700}}));
    QCOMPARE(geometry(), QRect(0, 50, 1920, 700));
    QCOMPARE(stored(), QRect(0, 50, 1920, 700));
}

void UiPlacement::storedPartlyOutsideIsBroughtBack()
{
    QFETCH(bool, frameless);
    QVERIFY(start(frameless, {{"window/windowX", 1500}, {"window/windowY", 900}, {"window/windowWidth", 1000},
                              {"window/windowHeight", 600}}));
    QCOMPARE(geometry(), QRect(920, 440, 1000, 600));
}

void UiPlacement::storedHalfIsRestored()
{
    QFETCH(bool, frameless);
    QVERIFY(start(frameless, {{"window/windowX", 300}, {"window/windowY", 200}, {"window/windowWidth", 1100},
                              {"window/windowHeight", 650}, {"window/windowState", 3}}));
    QCOMPARE(geometry(), QRect(960, 0, 960, 1040));
    QCOMPARE(state(), 3);
    restore();
    QCOMPARE(geometry(), QRect(300, 200, 1100, 650));
}

PV_UI_TEST_MAIN(UiPlacement)
#include "ui_placement.moc"
