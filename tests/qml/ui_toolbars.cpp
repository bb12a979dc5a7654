#include "uitest.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

// The top tool bar of every frame in the real window, in English and in
// Russian, from the window's minimum width up to the screen's: each frame's
// own bar shows whole beside the model chooser and "Donate", nothing of the
// row leaves the bar or runs into its neighbour, and no text is cut.
class UiToolBars : public QObject
{
    Q_OBJECT

private slots:
    void everyFrameFitsItsBar_data();
    void everyFrameFitsItsBar();

private:
    static void checkRow(const QString &where);
    static void checkFrameBar(const QString &where);
};

namespace {

const QStringList sideButtons{"sideButtonEffects", "sideButtonFirmware", "sideButtonExperimental",
                              "sideButtonCustomEffects", "sideButtonSettings", "sideButtonAbout"};

QRectF sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The named, visible items under an item (itself left out).
void namedDescendants(QQuickItem *item, QList<QQuickItem *> &found)
{
    for (QQuickItem *child : item->childItems()) {
        if (!child->isVisible() || child->width() <= 0)
            continue;
        if (!child->objectName().isEmpty())
            found << child;
        namedDescendants(child, found);
    }
}

// Where the row's items stand, for a failure's message.
QString rowLayout()
{
    QStringList parts;
    for (const char *name : {"topToolBar", "frameNameLabel", "comboBoxDevices", "connectionLabel", "toolBars",
                             "donateButton"}) {
        QQuickItem *item = UiTest::item(name);
        const QRectF rect = sceneRect(item);
        parts << QStringLiteral("%1%2 %3..%4").arg(name, item->isVisible() ? "" : " (hidden)")
                     .arg(rect.left()).arg(rect.right());
    }
    return parts.join(", ");
}

bool isCut(QQuickItem *item)
{
    const QVariant truncated = item->property("truncated");
    return truncated.isValid() && truncated.toBool();
}

} // namespace

void UiToolBars::everyFrameFitsItsBar_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("english") << 0;
    QTest::newRow("russian") << 1;
}

// The model chooser, the connection state, the frame's bar and "Donate" in
// their order inside the bar, each whole.
void UiToolBars::checkRow(const QString &where)
{
    QQuickItem *bar = UiTest::item("topToolBar");
    const QRectF barRect = sceneRect(bar);
    QQuickItem *previous = nullptr;
    for (const char *name : {"frameNameLabel", "comboBoxDevices", "connectionLabel", "toolBars", "donateButton"}) {
        QQuickItem *item = UiTest::item(name);
        QVERIFY2(item, name);
        if (!item->isVisible())
            continue;
        const QRectF rect = sceneRect(item);
        const QString what = where + ": " + name + " in " + rowLayout();
        QVERIFY2(rect.left() >= barRect.left() - 0.5 && rect.right() <= barRect.right() + 0.5, qPrintable(what));
        if (previous)
            QVERIFY2(rect.left() >= sceneRect(previous).right() - 0.5, qPrintable(what + " runs into its neighbour"));
        QVERIFY2(!isCut(item), qPrintable(what + " is cut"));
        previous = item;
    }
    QQuickItem *donate = UiTest::item("donateButton");
    QVERIFY2(donate->isVisible(), qPrintable(where));
    QVERIFY2(donate->width() >= donate->implicitWidth() - 0.5, qPrintable(where + ": \"Donate\" squeezed"));
    QVERIFY2(sceneRect(donate).right() <= barRect.right() - 12 + 0.5, qPrintable(where + ": \"Donate\" off its margin in " + rowLayout()));
}

// Every control of the frame's own bar inside the clipped stack, none cut,
// the tool buttons at least as wide as their narrowest.
void UiToolBars::checkFrameBar(const QString &where)
{
    QQuickItem *stack = UiTest::item("toolBars");
    auto *current = stack->property("currentBar").value<QQuickItem *>();
    QVERIFY2(current, qPrintable(where));
    const QRectF shown = sceneRect(stack);
    QList<QQuickItem *> controls;
    namedDescendants(current, controls);
    for (QQuickItem *control : controls) {
        const QRectF rect = sceneRect(control);
        const QString what = where + ": " + control->objectName();
        QVERIFY2(rect.left() >= shown.left() - 0.5 && rect.right() <= shown.right() + 0.5,
                 qPrintable(what + " is clipped"));
        QVERIFY2(!isCut(control), qPrintable(what + " is cut"));
        if (control->inherits("QQuickToolButton"))
            QVERIFY2(control->width() >= 36 - 0.5, qPrintable(what + " narrower than 36"));
    }
}

void UiToolBars::everyFrameFitsItsBar()
{
    QFETCH(int, language);
    UiTest::StartOptions options;
    // Both developer frames offered, and a web site named so that "Donate" shows.
    options.isDebug = true;
    options.settings = {{"main/webSiteUrl", "https://pedalvault.example.org"},
                        {"main/checkUpdatesOnStartup", false},
                        {"main/translatorIndex", language}};
    QVERIFY(UiTest::start(options));
    QVERIFY(UiTest::checkScreen());
    QQuickWindow *window = UiTest::window();
    QTRY_COMPARE(UiTest::item("frameNameLabel")->property("text").toString(),
                 QString(language == 1 ? "Эффекты" : "Effects"));

    // The window's minimum (which a window manager holds it to), the
    // restored size of a first start, and the whole screen.
    const int screenWidth = window->screen()->availableGeometry().width();
    for (int width : {window->minimumWidth(), screenWidth * 4 / 5, screenWidth}) {
        window->resize(width, window->height());
        UiTest::waitGeometrySettled();
        QCOMPARE(window->width(), width);
        for (const QString &button : sideButtons) {
            QVERIFY(UiTest::click(button));
            UiTest::waitForFrame();
            const QString where = QStringLiteral("%1 at %2 px").arg(button).arg(window->width());
            checkRow(where);
            if (QTest::currentTestFailed())
                return;
            checkFrameBar(where);
            if (QTest::currentTestFailed())
                return;
            // With the whole screen there is room for the frame's name and the connection state.
            if (width == screenWidth) {
                QVERIFY2(UiTest::item("frameNameLabel")->isVisible(), qPrintable(where));
                QVERIFY2(UiTest::item("connectionLabel")->isVisible(), qPrintable(where));
            }
        }
    }
    const QStringList warnings = UiTest::qmlWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
}

PV_UI_TEST_MAIN(UiToolBars)
#include "ui_toolbars.moc"
