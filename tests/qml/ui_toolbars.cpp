#include "appglobalvaribles.h"
#include "uitest.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

// The window's bars in the real window, in English and in Russian, from
// the window's minimum width up to the screen's: the top tool bar of every
// frame shows the frame's own bar whole beside the model chooser and
// "Donate", nothing of its row leaves the bar or runs into its neighbour and
// no text is cut; in the effects frame's bottom bar a long list name gives
// way to the planned changes and the page figures. At the restored size of a
// 1280x720 screen every label of both bars keeps its words.
class UiToolBars : public QObject
{
    Q_OBJECT

private slots:
    void everyFrameFitsItsBar_data();
    void everyFrameFitsItsBar();
    void longListNameGivesWay_data();
    void longListNameGivesWay();
    void restoredSizeKeepsEveryLabel_data();
    void restoredSizeKeepsEveryLabel();
    void connectionShowsThePedalsMode_data();
    void connectionShowsThePedalsMode();

private:
    static void start(int language);
    static void checkRow(const QString &where);
    static void checkFrameBar(const QString &where);
    static QString showFrame(const QString &button);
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

// Where the named items stand, for a failure's message.
QString layoutOf(const QStringList &names)
{
    QStringList parts;
    for (const QString &name : names) {
        QQuickItem *item = UiTest::item(name);
        if (!item) {
            parts << name + " missing";
            continue;
        }
        const QRectF rect = sceneRect(item);
        parts << QStringLiteral("%1%2 %3..%4").arg(name, item->isVisible() ? "" : " (hidden)")
                     .arg(rect.left()).arg(rect.right());
    }
    return parts.join(", ");
}

QString rowLayout()
{
    return layoutOf({"topToolBar", "frameNameLabel", "comboBoxDevices", "connectionLabel", "toolBars", "donateButton"});
}

bool isCut(QQuickItem *item)
{
    const QVariant truncated = item->property("truncated");
    return truncated.isValid() && truncated.toBool();
}

// Whether a label shows its whole text: not elided, not cut by its width.
QString cutLabel(const QString &name)
{
    QQuickItem *label = UiTest::item(name);
    if (!label)
        return name + " missing";
    if (!label->isVisible())
        return label->objectName() + " hidden";
    if (isCut(label))
        return label->objectName() + " elided";
    // A text that wraps is cut only where it is elided.
    const bool wraps = label->property("wrapMode").toInt() != 0;
    if ((!wraps && label->width() < label->implicitWidth() - 0.5) || label->height() < label->implicitHeight() - 0.5)
        return QStringLiteral("%1 cut (%2 x %3 for %4 x %5)").arg(label->objectName()).arg(label->width())
            .arg(label->height()).arg(label->implicitWidth()).arg(label->implicitHeight());
    return QString();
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
    QVERIFY2(sceneRect(donate).right() <= barRect.right() - 12 + 0.5, 
             qPrintable(where + ": \"Donate\" off its margin in " + rowLayout()));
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

// The frame of a side button shown, its top bar's row and its own bar
// checked; where, for the messages that follow.
QString UiToolBars::showFrame(const QString &button)
{
    const QString where = QStringLiteral("%1 at %2 px").arg(button).arg(UiTest::window()->width());
    if (!UiTest::click(button)) {
        QTest::qFail(qPrintable(where + ": no click"), __FILE__, __LINE__);
        return where;
    }
    UiTest::waitForFrame();
    checkRow(where);
    if (!QTest::currentTestFailed())
        checkFrameBar(where);
    return where;
}

void UiToolBars::start(int language)
{
    if (UiTest::isStarted())
        return;
    UiTest::StartOptions options;
    // Both developer frames offered, and a web site named so that "Donate" shows.
    options.isDebug = true;
    options.settings = {{"main/webSiteUrl", "https://pedalvault.example.org"},
                        {"main/checkUpdatesOnStartup", false},
                        {"main/translatorIndex", language}};
    QVERIFY(UiTest::start(options));
    QVERIFY(UiTest::checkScreen());
    QTRY_COMPARE(UiTest::item("frameNameLabel")->property("text").toString(),
                 QString(language == 1 ? "Эффекты" : "Effects"));
}

void UiToolBars::everyFrameFitsItsBar()
{
    QFETCH(int, language);
    start(language);
    if (QTest::currentTestFailed())
        return;
    QQuickWindow *window = UiTest::window();

    // The window's minimum (which a window manager holds it to), the
    // restored size of a first start, and the whole screen.
    const int screenWidth = window->screen()->availableGeometry().width();
    for (int width : {window->minimumWidth(), screenWidth * 4 / 5, screenWidth}) {
        window->resize(width, window->height());
        UiTest::waitGeometrySettled();
        QCOMPARE(window->width(), width);
        for (const QString &button : sideButtons) {
            const QString where = showFrame(button);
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

void UiToolBars::longListNameGivesWay_data()
{
    QTest::addColumn<int>("language"); // the row of the settings' language box
    QTest::addColumn<bool>("narrowest");
    QTest::newRow("english") << 0 << false;
    QTest::newRow("english, narrowest") << 0 << true;
    QTest::newRow("russian") << 1 << false;
    QTest::newRow("russian, narrowest") << 1 << true;
}

// A list saved under a 240-character name, with a pedal in normal mode
// connected so that the planned changes show too.
void UiToolBars::longListNameGivesWay()
{
    QFETCH(int, language);
    QFETCH(bool, narrowest);
    start(0);
    QQuickWindow *window = UiTest::window();
    const QString path = UiTest::temporaryFolder() + "/" + QString(240, QLatin1Char('n')) + ".kvx";
    if (AppGlobalVaribles::Instance()->currentEffectListFile().isEmpty()) {
        QVERIFY(UiTest::plugPedal(DeviceManager::G1_Four, true));
        QTRY_VERIFY_WITH_TIMEOUT(AppGlobalVaribles::Instance()->isNormalMode(), 20000);
        QVERIFY(UiTest::waitImportEnded());
        QVERIFY(UiTest::click("effectsSaveAsButton"));
        QVERIFY(UiTest::acceptFileDialog("effectsSaveAsDialog", QUrl::fromLocalFile(path)));
        QTRY_COMPARE(AppGlobalVaribles::Instance()->currentEffectListFile(), QUrl::fromLocalFile(path).toString());
    }
    QVERIFY(UiTest::click("sideButtonSettings"));
    QVERIFY(UiTest::chooseComboBoxItem("settingsLanguageCombo", language));
    QVERIFY(UiTest::click("sideButtonEffects"));
    const int width = narrowest ? window->minimumWidth() : window->screen()->availableGeometry().width();
    window->resize(width, window->height());
    UiTest::waitGeometrySettled();
    UiTest::waitForFrame();

    QQuickItem *file = UiTest::item("bottomFileBox");
    QQuickItem *planned = UiTest::item("bottomPlannedChanges");
    QQuickItem *pages = UiTest::item("bottomPages");
    QQuickItem *firstView = UiTest::item("viewButtonGroupByType");
    QVERIFY(file->isVisible() && planned->isVisible() && pages->isVisible());
    // The name is shortened, and everything after it keeps its place.
    QVERIFY(file->property("truncated").toBool());
    QVERIFY(file->property("text").toString().endsWith(QString(240, QLatin1Char('n'))));
    const QString layout = layoutOf({"bottomFileBox", "bottomPlannedChanges", "bottomPages", "viewButtonGroupByType"});
    QVERIFY2(sceneRect(file).right() <= sceneRect(planned).left() + 0.5, qPrintable(layout));
    QVERIFY(!pages->property("truncated").toBool());
    QVERIFY(pages->width() >= pages->implicitWidth() - 0.5);
    QVERIFY2(sceneRect(pages).right() <= sceneRect(firstView).left() + 0.5, qPrintable(layout));
    QVERIFY(sceneRect(UiTest::item("bottomScaleText")).right() <= window->width() + 0.5);
    // Where the window has room, the planned changes show whole as well.
    if (!narrowest)
        QVERIFY2(planned->width() >= planned->implicitWidth() - 0.5, qPrintable(layout));

    // Under the mouse the name shows the whole path.
    QObject *toolTip = nullptr;
    for (QObject *child : file->children())
        if (child->inherits("QQuickToolTipAttached"))
            toolTip = child;
    QVERIFY(toolTip);
    QTest::mouseMove(window, UiTest::sceneCentre(file));
    QTRY_VERIFY_WITH_TIMEOUT(toolTip->property("toolTip").value<QObject *>()->property("opened").toBool(), 15000);
    QCOMPARE(toolTip->property("text").toString(), path);
    QTest::mouseMove(window, QPoint(window->width() / 2, window->height() / 2));
}

void UiToolBars::restoredSizeKeepsEveryLabel_data()
{
    everyFrameFitsItsBar_data();
}

// The restored window of a first start on a 1280x720 screen, with a pedal
// in normal mode connected, so that the planned changes show.
void UiToolBars::restoredSizeKeepsEveryLabel()
{
    QFETCH(int, language);
    start(language);
    if (QTest::currentTestFailed())
        return;
    QQuickWindow *window = UiTest::window();
    QVERIFY(UiTest::plugPedal(DeviceManager::G1_Four, true));
    QTRY_VERIFY_WITH_TIMEOUT(AppGlobalVaribles::Instance()->isNormalMode(), 20000);
    QVERIFY(UiTest::waitImportEnded());
    window->resize(1024, 576);
    UiTest::waitGeometrySettled();
    QCOMPARE(window->size(), QSize(1024, 576));

    for (const QString &button : sideButtons) {
        const QString where = showFrame(button);
        if (QTest::currentTestFailed())
            return;
        // Once the row has taken the frame's bar.
        for (const char *name : {"frameNameLabel", "connectionLabel"})
            QTRY_VERIFY2(cutLabel(name).isEmpty(), qPrintable(where + ": " + cutLabel(name) + " in " + rowLayout()));
    }

    QVERIFY(UiTest::click("sideButtonEffects"));
    UiTest::waitForFrame();
    const QStringList labels{"bottomPlannedChanges", "bottomPages", "bottomScaleText", "bottomFileLabel",
                             "memoryFillLabel", "selectedEffectsLabel"};
    const QStringList bottomRow{"bottomFileLabel", "bottomFileBox", "bottomPlannedChanges", "bottomPages",
                                "viewButtonGroupByType"};
    for (const QString &name : labels)
        QTRY_VERIFY2(cutLabel(name).isEmpty(), qPrintable(cutLabel(name) + " in " + layoutOf(bottomRow)));
    // The file name may give way, the words before it do not.
    QQuickItem *fileLabel = UiTest::item("bottomFileLabel");
    QVERIFY(fileLabel->property("text").toString().startsWith(language == 1 ? "Файл:" : "File:"));
    QQuickItem *fileName = UiTest::item("bottomFileName");
    QVERIFY2(sceneRect(fileLabel).right() <= sceneRect(fileName).left() + 0.5, qPrintable(layoutOf(bottomRow)));
    QVERIFY2(sceneRect(fileName).right() <= sceneRect(UiTest::item("bottomPlannedChanges")).left() + 0.5,
             qPrintable(layoutOf(bottomRow)));
    const QStringList warnings = UiTest::qmlWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
}

void UiToolBars::connectionShowsThePedalsMode_data()
{
    everyFrameFitsItsBar_data();
}

// A pedal started in its firmware-update mode says so beside the model
// chooser, and one in its normal mode does not; whole in both languages, at
// the restored size of a 1280x720 screen and at the screen's width.
void UiToolBars::connectionShowsThePedalsMode()
{
    QFETCH(int, language);
    start(language);
    if (QTest::currentTestFailed())
        return;
    QQuickWindow *window = UiTest::window();
    const auto label = [] { return UiTest::item("connectionLabel")->property("text").toString(); };
    const QString updateMode = language == 1 ? "Подключена, режим прошивки" : "Connected, update mode";
    const QString normalMode = language == 1 ? "Подключена" : "Connected";
    int handle = 0;
    for (bool normal : {false, true}) {
        QVERIFY(UiTest::plugPedal(DeviceManager::G1_Four, normal, &handle));
        QTRY_VERIFY_WITH_TIMEOUT(AppGlobalVaribles::Instance()->isDeviceConnected(), 20000);
        if (normal)
            QVERIFY(UiTest::waitImportEnded());
        QTRY_COMPARE(label(), normal ? normalMode : updateMode);
        for (int width : {1024, window->screen()->availableGeometry().width()}) {
            window->resize(width, 576);
            UiTest::waitGeometrySettled();
            const QString where = showFrame("sideButtonEffects");
            QTRY_VERIFY2(cutLabel("connectionLabel").isEmpty(),
                         qPrintable(where + ": " + cutLabel("connectionLabel") + " in " + rowLayout()));
        }
        UiTest::unplugPedal(handle);
        QTRY_VERIFY_WITH_TIMEOUT(!AppGlobalVaribles::Instance()->isDeviceConnected(), 20000);
        QTRY_COMPARE(label(), QString(language == 1 ? "Не подключена" : "Not connected"));
    }
}

PV_UI_TEST_MAIN(UiToolBars)
#include "ui_toolbars.moc"
