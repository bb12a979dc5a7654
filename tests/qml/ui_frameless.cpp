#include "windowcase.h"

#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

// The frameless window (the one Windows builds use) driven by its own title
// bar and resize strips: dragging, snapping to the screen edges, restoring
// by dragging, double clicks, the buttons and the resize limits.
using namespace WindowCase;

class UiFrameless : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void dragMovesAndStoresThePlace();
    void dragToAnEdgeSnaps_data();
    void dragToAnEdgeSnaps();
    void dragMaximisedRestoresUnderTheCursor_data();
    void dragMaximisedRestoresUnderTheCursor();
    void dragHalvedRestoresTheStoredSize_data();
    void dragHalvedRestoresTheStoredSize();
    void doubleClickTogglesMaximised();
    void buttonsMaximiseAndClose();
    void resizeFromTheTopStopsAtTheLimit();
    void resizeFromTheCorner();
    void resizeCountsFromThePressAheadOfTheWindow_data();
    void resizeCountsFromThePressAheadOfTheWindow();
    void resizeStripsAreHiddenWhileMaximised();

private:
    static QObject *settings() { return UiTest::singleton("AppSettings"); }
    // A screen point on an item, at (x, y) of the item (the centre when negative).
    static QPoint onScreen(const QString &objectName, int x = -1, int y = -1)
    {
        QQuickItem *item = UiTest::item(objectName);
        const QPointF local(x < 0 ? item->width() / 2 : x, y < 0 ? item->height() / 2 : y);
        return item->mapToScene(local).toPoint() + UiTest::window()->geometry().topLeft();
    }

    const QRect m_normal{300, 200, 1100, 650};
};

void UiFrameless::initTestCase()
{
    QVERIFY(start(true, {{"window/windowX", 300}, {"window/windowY", 200}, {"window/windowWidth", 1100},
                         {"window/windowHeight", 650}}));
    QVERIFY(UiTest::window()->flags() & Qt::FramelessWindowHint);
}

// Every case starts from the same normal window.
void UiFrameless::init()
{
    QObject *s = settings();
    s->setProperty("windowX", m_normal.x());
    s->setProperty("windowY", m_normal.y());
    s->setProperty("windowWidth", m_normal.width());
    s->setProperty("windowHeight", m_normal.height());
    call("changeStateToNormal");
    QCOMPARE(geometry(), m_normal);
}

void UiFrameless::dragMovesAndStoresThePlace()
{
    const QPoint start = onScreen("titleBarDragArea", 400, 13);
    UiTest::drag(start, {start + QPoint(40, 20), start + QPoint(100, 50)});
    QCOMPARE(geometry(), m_normal.translated(100, 50));
    QCOMPARE(stored(), m_normal.translated(100, 50));
    QCOMPARE(state(), 0);
}

void UiFrameless::dragToAnEdgeSnaps_data()
{
    QTest::addColumn<QPoint>("to"); // the cursor's screen point at the release
    QTest::addColumn<int>("state");
    QTest::addColumn<QRect>("snapped");
    QTest::newRow("top") << QPoint(700, 0) << 1 << QRect(-1, -1, 1922, 1042);
    QTest::newRow("left") << QPoint(0, 400) << 2 << QRect(0, 0, 960, 1040);
    QTest::newRow("right") << QPoint(1919, 400) << 3 << QRect(960, 0, 960, 1040);
}

void UiFrameless::dragToAnEdgeSnaps()
{
    QFETCH(QPoint, to);
    QFETCH(int, state);
    QFETCH(QRect, snapped);
    const QPoint start = onScreen("titleBarDragArea", 400, 13);
    const QPoint middle = (start + to) / 2;
    UiTest::drag(start, {middle, to});
    QCOMPARE(WindowCase::state(), state);
    QCOMPARE(geometry(), snapped);
    // Snapping leaves the normal geometry as it was.
    QCOMPARE(stored(), m_normal);
    if (state == 1)
        QCOMPARE(UiTest::item("titleBarMaximise")->property("iconSource").toUrl(), QUrl("qrc:/icons/2_square_16.png"));
}

void UiFrameless::dragMaximisedRestoresUnderTheCursor_data()
{
    QTest::addColumn<int>("pressX"); // on the maximised title bar
    QTest::addColumn<int>("restoredX");
    // In the left half of the normal width the window keeps its left edge.
    QTest::newRow("left part") << 300 << -1;
    // Further right the window is centred under the cursor...
    QTest::newRow("middle") << 1000 << 1000 - 550;
    // ...unless it would pass the screen's right edge.
    QTest::newRow("right part") << 1700 << 1920 - 1100;
}

void UiFrameless::dragMaximisedRestoresUnderTheCursor()
{
    QFETCH(int, pressX);
    QFETCH(int, restoredX);
    call("changeStateToMaximazed");
    QCOMPARE(geometry(), QRect(-1, -1, 1922, 1042));
    const QPoint start = onScreen("titleBarDragArea", pressX, 13);
    UiTest::drag(start, {start + QPoint(0, 5), start + QPoint(0, 100)});
    QCOMPARE(state(), 0);
    QCOMPARE(geometry().size(), m_normal.size());
    QCOMPARE(geometry().x(), restoredX);
    QCOMPARE(geometry().y(), -1 + 95);
    // The place it was dropped at is its normal place now.
    QCOMPARE(stored(), geometry());
}

void UiFrameless::dragHalvedRestoresTheStoredSize_data()
{
    QTest::addColumn<bool>("right");
    QTest::newRow("left half") << false;
    QTest::newRow("right half") << true;
}

void UiFrameless::dragHalvedRestoresTheStoredSize()
{
    QFETCH(bool, right);
    call(right ? "changeStateToRightHalfed" : "changeStateToLeftHalfed");
    const QRect half = geometry();
    const QPoint start = onScreen("titleBarDragArea", 200, 13);
    UiTest::drag(start, {start + QPoint(0, 4), start + QPoint(0, 80)});
    QCOMPARE(state(), 0);
    QCOMPARE(geometry().size(), m_normal.size());
    if (right)
        QCOMPARE(geometry().right(), half.right()); // the cursor keeps its distance from the right edge
    else
        QCOMPARE(geometry().x(), half.x()); // and on the left half from the left edge
    QCOMPARE(geometry().y(), half.y() + 76);
}

void UiFrameless::doubleClickTogglesMaximised()
{
    QVERIFY(UiTest::doubleClick(UiTest::item("titleBarDragArea")));
    UiTest::waitGeometrySettled();
    QCOMPARE(state(), 1);
    QCOMPARE(geometry(), QRect(-1, -1, 1922, 1042));
    QVERIFY(UiTest::doubleClick(UiTest::item("titleBarDragArea")));
    UiTest::waitGeometrySettled();
    QCOMPARE(state(), 0);
    QCOMPARE(geometry(), m_normal);
}

void UiFrameless::buttonsMaximiseAndClose()
{
    QVERIFY(UiTest::click("titleBarMaximise"));
    UiTest::waitGeometrySettled();
    QCOMPARE(state(), 1);
    QVERIFY(UiTest::click("titleBarMaximise"));
    UiTest::waitGeometrySettled();
    QCOMPARE(geometry(), m_normal);

    // Close asks the unsaved-list check first; with nothing edited the program ends.
    const int quits = UiTest::quitRequests();
    QVERIFY(UiTest::click("titleBarClose"));
    QTRY_COMPARE(UiTest::quitRequests(), quits + 1);
    QCOMPARE(UiTest::find("titleBarTitle")->property("text").toString(), QStringLiteral("Pedalvault 2.3.3"));
}

void UiFrameless::resizeFromTheTopStopsAtTheLimit()
{
    // Half of the available height is the least the window may be: 520.
    const QPoint start = onScreen("borderTop", 300, 2);
    UiTest::drag(start, {start + QPoint(0, 60), start + QPoint(0, 100)});
    QCOMPARE(geometry(), QRect(300, 300, 1100, 550));
    QCOMPARE(stored(), QRect(300, 300, 1100, 550));

    const QPoint again = onScreen("borderTop", 300, 2);
    UiTest::drag(again, {again + QPoint(0, 50)});
    QCOMPARE(geometry(), QRect(300, 300, 1100, 550));
    QCOMPARE(stored().height(), 550);
}

void UiFrameless::resizeFromTheCorner()
{
    const QPoint start = onScreen("borderBottomRight");
    UiTest::drag(start, {start + QPoint(30, 20), start + QPoint(50, 40)});
    QCOMPARE(geometry(), QRect(300, 200, 1150, 690));
    QCOMPARE(stored(), QRect(300, 200, 1150, 690));
}

// Moves that come one after the other before the window system has told the
// window of the first resize: the handle has not yet moved with the window,
// and the second move still sizes it from the press.
void UiFrameless::resizeCountsFromThePressAheadOfTheWindow_data()
{
    QTest::addColumn<QString>("handle");
    QTest::addColumn<QPoint>("direction"); // of the drag, per axis
    QTest::addColumn<QRect>("resized");
    QTest::newRow("bottom right") << "borderBottomRight" << QPoint(1, 1) << QRect(300, 200, 1150, 690);
    QTest::newRow("top left") << "borderTopLeft" << QPoint(-1, -1) << QRect(250, 160, 1150, 690);
}

void UiFrameless::resizeCountsFromThePressAheadOfTheWindow()
{
    QFETCH(QString, handle);
    QFETCH(QPoint, direction);
    QFETCH(QRect, resized);
    QQuickWindow *w = UiTest::window();
    const QPoint start = onScreen(handle);
    const auto step = [start, direction](int dx, int dy) {
        return start + QPoint(dx * direction.x(), dy * direction.y());
    };
    QTest::mouseMove(w, UiTest::fromScreen(start));
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, UiTest::fromScreen(start));
    UiTest::waitGeometrySettled(60);
    // Sent straight to the window, without a turn of the event loop between
    // them in which the first resize could take effect.
    for (const QPoint &to : {step(30, 20), step(50, 40)}) {
        QMouseEvent move(QEvent::MouseMove, UiTest::fromScreen(to), to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        move.setTimestamp(ulong(++QTest::lastMouseTimestamp));
        QGuiApplication::sendEvent(w, &move);
    }
    UiTest::waitGeometrySettled(60);
    // Released where the window system last saw the cursor: a release
    // elsewhere would come with a move of its own, which the handle, by then
    // moved, would take for a step back.
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, UiTest::fromScreen(start));
    UiTest::waitGeometrySettled();
    QCOMPARE(geometry(), resized);
    QCOMPARE(stored(), resized);
}

void UiFrameless::resizeStripsAreHiddenWhileMaximised()
{
    QVERIFY(UiTest::item("borderArea")->isVisible());
    call("changeStateToMaximazed");
    QVERIFY(!UiTest::item("borderArea")->isVisible());
}

PV_UI_TEST_MAIN(UiFrameless)
#include "ui_frameless.moc"
