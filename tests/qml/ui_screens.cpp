#include "appscreeninfo.h"
#include "windowcase.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include <cmath>

// The window on two screens side by side: 1920 x 1080 (primary) at 0,0 and
// 1280 x 1024 right of it. Each start function runs in a process of its own.
using namespace WindowCase;

class UiScreens : public QObject
{
    Q_OBJECT

private slots:
    void firstStartOnThePrimaryScreen();
    void storedOnTheSecondScreenStartsThere_data();
    void storedOnTheSecondScreenStartsThere();
    void storedRightOfEveryScreenStartsAsFirst();
    void draggedToTheSecondScreenSnapsAndMaximisesThere();

private:
    static QObject *screenInfo() { return UiTest::singleton("AppScreenInfo"); }
};

void UiScreens::firstStartOnThePrimaryScreen()
{
    QVERIFY(start(true));
    QCOMPARE(geometry(), QRect(192, 108, 1536, 864));
    QCOMPARE(state(), 0);
}

void UiScreens::storedOnTheSecondScreenStartsThere_data()
{
    QTest::addColumn<bool>("frameless");
    QTest::newRow("frameless") << true;
    QTest::newRow("plain") << false;
}

void UiScreens::storedOnTheSecondScreenStartsThere()
{
    QFETCH(bool, frameless);
    QVERIFY(start(frameless, {{"window/windowX", 2100}, {"window/windowY", 100}, {"window/windowWidth", 900},
                              {"window/windowHeight", 600}}));
    QCOMPARE(geometry(), QRect(2100, 100, 900, 600));
    QCOMPARE(screenInfo()->property("availableX").toInt(), 1920);
    // Its limits are the second screen's (its half, or what the bars need where that is more).
    const int barsWidth = int(std::ceil(UiTest::window()->property("contentMinimumWidth").toReal()));
    QVERIFY(barsWidth >= UiTest::item("topToolBar")->property("requiredWidth").toInt());
    QCOMPARE(UiTest::window()->minimumSize(), QSize(qMax(640, barsWidth + (frameless ? 2 : 0)), 512));
    QCOMPARE(UiTest::window()->maximumSize(), QSize(1280, 1024));
    if (!frameless)
        return;
    call("changeStateToMaximazed");
    QCOMPARE(geometry(), QRect(1919, -1, 1282, 1026));
    call("changeStateToLeftHalfed");
    QCOMPARE(geometry(), QRect(1920, 0, 640, 1024));
}

void UiScreens::storedRightOfEveryScreenStartsAsFirst()
{
    QVERIFY(start(true, {{"window/windowX", 3300}, {"window/windowY", 100}, {"window/windowWidth", 900},
                         {"window/windowHeight", 600}}));
    QCOMPARE(geometry(), QRect(192, 108, 1536, 864));
}

void UiScreens::draggedToTheSecondScreenSnapsAndMaximisesThere()
{
    QVERIFY(start(true, {{"window/windowX", 800}, {"window/windowY", 100}, {"window/windowWidth", 1000},
                         {"window/windowHeight", 600}}));
    QCOMPARE(geometry(), QRect(800, 100, 1000, 600));
    QCOMPARE(screenInfo()->property("availableX").toInt(), 0);
    QQuickItem *bar = UiTest::item("titleBarDragArea");
    const QPoint start = bar->mapToScene(QPointF(100, 13)).toPoint() + geometry().topLeft();
    // Across the edge between the screens: no snap there, the window moves on.
    UiTest::drag(start, {start + QPoint(600, 0), start + QPoint(1300, 0)});
    QCOMPARE(state(), 0);
    QCOMPARE(geometry(), QRect(2100, 100, 1000, 600));
    QCOMPARE(screenInfo()->property("availableX").toInt(), 1920);

    // The right edge of the desktop is the second screen's.
    const QPoint again = bar->mapToScene(QPointF(100, 13)).toPoint() + geometry().topLeft();
    UiTest::drag(again, {QPoint(3000, 300), QPoint(3199, 300)});
    QCOMPARE(state(), 3);
    QCOMPARE(geometry(), QRect(2560, 0, 640, 1024));
    call("changeStateToMaximazed");
    QCOMPARE(geometry(), QRect(1919, -1, 1282, 1026));
}

PV_UI_TEST_MAIN(UiScreens)
#include "ui_screens.moc"
