#include "appglobalvaribles.h"
#include "uitest.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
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
    void smallWindowKeepsEveryBarWhole();
    void smallWindowFramesScrollOnlyUpAndDown();
    void smallWindowShowsTheDeviceModeDialogWhole();
    void signsExplainThemselves();
    void connectionShowsThePedalsMode_data();
    void connectionShowsThePedalsMode();

private:
    static void start(int language);
    static void checkRow(const QString &where);
    static void checkFrameBar(const QString &where);
    static QString showFrame(const QString &button);
    static void checkBottomBar(const QString &where);
    static void checkSideBar(const QString &where);
    static void chooseLanguage(int row);
    static void toMinimumSize();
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

// The window's shared tool tip once it shows the text of the item under the mouse.
QString toolTipUnderMouse(QQuickItem *item)
{
    QQuickWindow *window = UiTest::window();
    QObject *attached = nullptr;
    for (QObject *child : item->children())
        if (child->inherits("QQuickToolTipAttached"))
            attached = child;
    if (!attached)
        return item->objectName() + " has no tool tip";
    QObject *tip = attached->property("toolTip").value<QObject *>();
    const auto shown = [&]() { return tip->property("opened").toBool() && tip->property("text") == attached->property("text"); };
    // A hover the loaded window drops is tried again, as a user's mouse that
    // moves on would.
    for (int attempt = 0; attempt < 3 && (attempt == 0 || !shown()); ++attempt) {
        // Away onto a sign without a tip, until the last tip has gone: a tip
        // still fading out can lie over the next item.
        QTest::mouseMove(window, UiTest::sceneCentre(UiTest::item("frameNameLabel")));
        QElapsedTimer clock;
        clock.start();
        while (tip->property("visible").toBool() && clock.elapsed() < 15000)
            QTest::qWait(20);
        QTest::mouseMove(window, UiTest::sceneCentre(item));
        clock.restart();
        while (!shown() && clock.elapsed() < 5000)
            QTest::qWait(20);
    }
    return tip->property("opened").toBool()
        ? tip->property("text").toString()
        : item->objectName() + ": no tool tip shown (the shared tip reads \"" + tip->property("text").toString()
          + "\"; " + UiTest::notQuiet().join("; ") + ")";
}

// The shown tool tip of the item as wide as its longest line, with no line
// wrapped where the window has room for it; empty when so.
QString tipShapeFault(QQuickItem *item)
{
    QObject *tip = nullptr;
    for (QObject *child : item->children())
        if (child->inherits("QQuickToolTipAttached"))
            tip = child->property("toolTip").value<QObject *>();
    if (!tip)
        return item->objectName() + " has no tool tip";
    auto *text = tip->property("contentItem").value<QQuickItem *>();
    const int lines = tip->property("text").toString().count('\n') + 1;
    const qreal padding = tip->property("leftPadding").toReal() + tip->property("rightPadding").toReal();
    if (text->property("lineCount").toInt() != lines)
        return QStringLiteral("%1: the tip's %2 lines take %3").arg(item->objectName()).arg(lines)
            .arg(text->property("lineCount").toInt());
    if (tip->property("width").toReal() > text->property("contentWidth").toReal() + padding + 6)
        return QStringLiteral("%1: the tip is %2 wide for lines of %3").arg(item->objectName())
            .arg(tip->property("width").toReal()).arg(text->property("contentWidth").toReal());
    return QString();
}

// The vertical scroll bar of a scrolled frame, shown or not.
bool scrollBarShown(QQuickItem *area)
{
    QList<QQuickItem *> items{area};
    for (int i = 0; i < items.size(); ++i) {
        QQuickItem *item = items.at(i);
        if (item->inherits("QQuickScrollBar") && item->property("orientation").toInt() == Qt::Vertical) {
            auto *handle = item->property("contentItem").value<QQuickItem *>();
            return item->isVisible() && handle && handle->isVisible() && handle->opacity() > 0.99;
        }
        items << item->childItems();
    }
    return false;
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

void UiToolBars::chooseLanguage(int row)
{
    QVERIFY(UiTest::click("sideButtonSettings"));
    QVERIFY(UiTest::chooseComboBoxItem("settingsLanguageCombo", row));
    QVERIFY(UiTest::click("sideButtonEffects"));
    UiTest::waitForFrame();
}

// The window as small as it lets itself be made.
void UiToolBars::toMinimumSize()
{
    QQuickWindow *window = UiTest::window();
    // A small screen's first start is maximised: the user makes it a normal window first.
    if (UiTest::singleton("AppSettings")->property("windowState").toInt() != 0)
        QVERIFY(QMetaObject::invokeMethod(window, "changeStateToNormal"));
    // The bars take their forms for the new width, and may ask for more.
    for (int round = 0; round < 3 && window->size() != window->minimumSize(); ++round) {
        window->resize(window->minimumSize());
        UiTest::waitGeometrySettled();
        UiTest::waitForFrame();
    }
    QCOMPARE(window->size(), window->minimumSize());
}

// The effects frame's bottom bar, from the list's name to the scale's
// figure, in its order and inside the bar; every text whole but the list's
// name, which keeps at least its least width.
void UiToolBars::checkBottomBar(const QString &where)
{
    QQuickItem *bar = UiTest::item("bottomToolBar");
    QVERIFY2(bar && bar->isVisible(), qPrintable(where));
    const QRectF barRect = sceneRect(bar);
    const QStringList row{"bottomFileLabel", "bottomFileName", "bottomPlannedChanges", "bottomPages",
                          "viewButtonGroupByType", "viewButtonFlow", "viewButtonTable", "scaleSlider",
                          "bottomScaleText"};
    const QString layout = where + ": " + layoutOf(row);
    QQuickItem *previous = nullptr;
    for (const QString &name : row) {
        QQuickItem *item = UiTest::item(name);
        QVERIFY2(item, qPrintable(name));
        if (!item->isVisible())
            continue;
        const QRectF rect = sceneRect(item);
        QVERIFY2(rect.left() >= barRect.left() - 0.5 && rect.right() <= barRect.right() + 0.5,
                 qPrintable(name + " leaves the bar in " + layout));
        if (previous)
            QVERIFY2(rect.left() >= sceneRect(previous).right() - 0.5, qPrintable(name + " runs into its neighbour in " + layout));
        previous = item;
    }
    for (const char *name : {"bottomFileLabel", "bottomPlannedChanges", "bottomPages", "bottomScaleText"})
        QVERIFY2(cutLabel(name).isEmpty(), qPrintable(cutLabel(name) + " in " + layout));
    QQuickItem *fileName = UiTest::item("bottomFileName");
    QVERIFY2(fileName->width() >= qMin(fileName->implicitWidth(), bar->property("nameLeastWidth").toReal()) - 0.5,
             qPrintable("the list's name squeezed in " + layout));
    QVERIFY2(UiTest::item("scaleSlider")->width() >= 110 - 0.5, qPrintable("the slider squeezed in " + layout));
}

// Every button of the side bar whole, one under the other.
void UiToolBars::checkSideBar(const QString &where)
{
    const QRectF barRect = sceneRect(UiTest::item("sideToolBar"));
    qreal bottom = barRect.top();
    for (const char *name : {"sideButtonEffects", "sideButtonFirmware", "sideButtonExperimental",
                             "sideButtonCustomEffects", "sideButtonSettings", "sideButtonAbout"}) {
        QQuickItem *button = UiTest::item(name);
        if (!button->isVisible())
            continue;
        const QRectF rect = sceneRect(button);
        QVERIFY2(rect.top() >= bottom - 0.5 && rect.bottom() <= barRect.bottom() + 0.5
                     && rect.height() >= button->implicitHeight() - 0.5,
                 qPrintable(where + ": " + name + " squeezed or overlapped"));
        bottom = rect.bottom();
    }
}

// On a 1024x600 screen, at the window's least size in English, in Russian
// and in English again (the window grows by itself to a language's longer
// minimum): the top bar of every frame, the side bar and the effects frame's
// bottom bar with a pedal in normal mode keep their items whole.
void UiToolBars::smallWindowKeepsEveryBarWhole()
{
    start(0);
    QQuickWindow *window = UiTest::window();
    QVERIFY(UiTest::plugPedal(DeviceManager::G1_Four, true));
    QTRY_VERIFY_WITH_TIMEOUT(AppGlobalVaribles::Instance()->isNormalMode(), 20000);
    QVERIFY(UiTest::waitImportEnded());
    QVERIFY(UiTest::click("sideButtonEffects"));
    toMinimumSize();
    const int passes[] = {0, 1, 0};
    for (int pass = 0; pass < 3; ++pass) {
        const int language = passes[pass];
        if (pass > 0) {
            chooseLanguage(language);
            // No one resized it: it takes at least the new minimum by itself.
            QTRY_VERIFY(window->width() >= window->minimumWidth() && window->height() >= window->minimumHeight());
        }
        const QString where = QStringLiteral("%1 at %2x%3").arg(language == 1 ? "Russian" : "English")
                                  .arg(window->width()).arg(window->height());
        QVERIFY(UiTest::click("sideButtonEffects"));
        UiTest::waitForFrame();
        QTRY_VERIFY2(UiTest::item("bottomPlannedChanges")->isVisible(), qPrintable(where));
        checkBottomBar(where);
        checkSideBar(where);
        for (const QString &button : sideButtons) {
            showFrame(button);
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(UiTest::click("sideButtonEffects"));
        toMinimumSize();
    }
}

// At the least size in Russian the settings and about frames move only up
// and down, also when the keys take the focus from control to control, and
// show their scroll bars while there is more to see.
void UiToolBars::smallWindowFramesScrollOnlyUpAndDown()
{
    start(0);
    if (AppGlobalVaribles::Instance()->translatorName() != QLatin1String("ru_RU"))
        chooseLanguage(1);
    toMinimumSize();
    QVERIFY(UiTest::click("sideButtonSettings"));
    QQuickItem *settings = UiTest::waitForItem("settingsScrollView");
    QVERIFY(settings);
    auto *flickable = settings->property("contentItem").value<QQuickItem *>();
    QVERIFY(flickable);
    QQuickItem *grid = UiTest::item("settingsGrid");
    QTRY_VERIFY(grid->width() > 0);
    QVERIFY2(sceneRect(grid).right() <= sceneRect(settings).right() + 0.5,
             qPrintable(QStringLiteral("grid %1 wide in %2").arg(grid->width()).arg(settings->width())));
    QVERIFY(flickable->property("contentWidth").toReal() <= settings->width() + 0.5);
    QVERIFY(scrollBarShown(settings));
    // Every setting's name is there from its first letter: it wraps instead.
    QQuickItem *label = UiTest::item("settingsCheckNewerLabel");
    QVERIFY(sceneRect(label).left() >= sceneRect(settings).left() - 0.5);
    QVERIFY(sceneRect(label).right() <= sceneRect(settings).right() + 0.5);

    // From the first control down through the settings' controls.
    QVERIFY(UiTest::click("settingsThemeCombo"));
    UiTest::keyClick(Qt::Key_Escape);
    qreal lowest = 0;
    for (int i = 0; i < 12; ++i) {
        UiTest::keyClick(Qt::Key_Tab);
        UiTest::waitForFrame();
        QCOMPARE(flickable->property("contentX").toReal(), 0.0);
        lowest = qMax(lowest, flickable->property("contentY").toReal());
    }
    // The keys brought the lower rows up.
    QVERIFY(lowest > 0);

    QVERIFY(UiTest::click("sideButtonAbout"));
    QQuickItem *about = UiTest::waitForItem("aboutScrollView");
    QVERIFY(about);
    QTRY_VERIFY(about->property("contentHeight").toReal() > about->height());
    QTRY_VERIFY(scrollBarShown(about));
    QCOMPARE(about->property("contentItem").value<QQuickItem *>()->property("contentWidth").toReal(),
             about->property("availableWidth").toReal());
    QVERIFY(UiTest::click("sideButtonEffects"));
}

// The device-mode dialog of a small window fits in it, its picture scaled down.
void UiToolBars::smallWindowShowsTheDeviceModeDialogWhole()
{
    start(0);
    toMinimumSize();
    QObject *dialog = UiTest::singleton("DeviceModeDialog");
    QVERIFY(dialog);
    QVERIFY(dialog->setProperty("isFWUpdateMode", true));
    QVERIFY(QMetaObject::invokeMethod(dialog, "open"));
    QVERIFY(UiTest::waitOpened(dialog));
    UiTest::waitForFrame();
    const QRectF window(QPointF(0, 0), UiTest::window()->size());
    for (const char *name : {"deviceModeDialogImage", "deviceModeDialogInstruction", "deviceModeDialogOk"}) {
        QQuickItem *item = UiTest::item(name);
        QVERIFY2(item && item->isVisible(), name);
        const QRectF rect = sceneRect(item);
        QVERIFY2(window.contains(rect), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in %6x%7").arg(name)
                                                      .arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height())
                                                      .arg(window.width()).arg(window.height())));
    }
    QQuickItem *image = UiTest::item("deviceModeDialogImage");
    QVERIFY(image->width() > 0);
    QVERIFY(qAbs(image->width() / image->height() - 480.0 / 320.0) < 0.02);
    QVERIFY(UiTest::click("deviceModeDialogOk"));
    QVERIFY(UiTest::waitClosed(dialog));
}

// Under the mouse every sign of the tool bars that is not a button says
// what it tells, in both languages, in a tip as wide as its lines; the page
// count's noun takes its Russian plural form.
void UiToolBars::signsExplainThemselves()
{
    start(0);
    if (!AppGlobalVaribles::Instance()->isNormalMode()) {
        QVERIFY(UiTest::plugPedal(DeviceManager::G1_Four, true));
        QTRY_VERIFY_WITH_TIMEOUT(AppGlobalVaribles::Instance()->isNormalMode(), 20000);
        QVERIFY(UiTest::waitImportEnded());
    }
    QVERIFY(UiTest::click("sideButtonEffects"));
    QQuickWindow *window = UiTest::window();
    // A size the screen's server may take its time to give: the signs move until then.
    const QSize size = window->screen()->availableGeometry().size().boundedTo(window->maximumSize());
    window->resize(size);
    QTRY_COMPARE_WITH_TIMEOUT(window->size(), size, 15000);
    UiTest::waitGeometrySettled();
    // Nothing open over the bars (a dialog would take the mouse).
    QVERIFY2(UiTest::waitQuiet(), qPrintable(UiTest::notQuiet().join("; ")));
    const uint capacity = DeviceManager::Instance()->currentFsPageSizeOnline();
    QCOMPARE(capacity, 752u);

    const struct {
        const char *item;
        const char *english;
        const char *russian;
    } signs[] = {
        {"memoryGaugeCell", "The chosen effects take ", "Выбранные эффекты занимают "},
        {"memoryFillLabel", "The chosen effects take ", "Выбранные эффекты занимают "},
        {"selectedEffectsLabel", " effects are chosen", " эффектов каталога"},
        {"bottomPlannedChanges", "What the next write changes in the pedal:\nupload: ", "Что изменит в педали следующая запись:\nзагр.: "},
        {"bottomPages", "Pages the effects will take in the pedal after the next write",
         "Страницы, которые эффекты займут в педали после следующей записи"},
        {"bottomScaleText", "Scale of the current view", "Масштаб текущего вида"},
        {"bottomFileBox", "The effect list has not been saved to a file yet", "Список эффектов ещё не сохранён в файл"},
    };
    for (int language : {0, 1}) {
        if (language == 1)
            chooseLanguage(1);
        for (const auto &sign : signs) {
            QQuickItem *item = UiTest::item(sign.item);
            QVERIFY2(item && item->isVisible(), sign.item);
            const QString shown = toolTipUnderMouse(item);
            QVERIFY2(shown.contains(QString::fromUtf8(language == 1 ? sign.russian : sign.english)),
                     qPrintable(QStringLiteral("%1: \"%2\"").arg(sign.item, shown)));
            QVERIFY2(tipShapeFault(item).isEmpty(), qPrintable(tipShapeFault(item)));
        }
    }
    // 752: "страницы", the form of 2 to 4, 22 to 24 and so on.
    QVERIFY2(QRegularExpression(QStringLiteral("^Эффекты/ФС: \\d+/752 страницы$"))
                 .match(UiTest::item("bottomPages")->property("text").toString()).hasMatch(),
             qPrintable(UiTest::item("bottomPages")->property("text").toString()));
    QTest::mouseMove(window, QPoint(window->width() / 2, window->height() / 2));
    chooseLanguage(0);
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
