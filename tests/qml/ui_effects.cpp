#include "appglobalvaribles.h"
#include "demoeffects.h"
#include "devicemanager.h"
#include "effectmanager.h"
#include "effectmodel.h"
#include "emulatedpedal.h"
#include "translator.h"
#include "uitest.h"
#include "virtualmidibus.h"

#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

// The effects frame in the real window: filters, the three views with their
// cards and cells, Ctrl + wheel scaling, the bottom tool bar, and the edited
// marks and file names of the two generations.
class UiEffects : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void startsWithTheGroupedView();
    void typeFiltersNoneEmptiesTheGroupedView();
    void clickOnAnUnavailableCardDoesNothing();
    void clickingACardChoosesTheEffect_data();
    void clickingACardChoosesTheEffect();
    void cardPropertiesShowTheDescription();
    void versionButtonTogglesTheSkip();
    void selectAllAndUnselectAll();
    void farGroupsFollowTheirEffectsWhenScrolledTo();
    void groupButtonsChooseAndLockTheGroup();
    void ctrlWheelKeepsTheScaleInBounds();
    void viewButtonsKeysAndZoom();
    void viewShownAgainShowsTheEffectsAsTheyAre_data();
    void viewShownAgainShowsTheEffectsAsTheyAre();
    void flowViewFillsItsWidthWithWholeCells();
    void tableColumnWidthsFollowTheScale();
    void tableCellsChooseEffects();
    void switchingGenerationShowsItsFileAndMark();
    void otherGenerationFillsTheDelegatesOnScreen_data();
    void otherGenerationFillsTheDelegatesOnScreen();
    void propertiesGiveWayToTheNextKeyOrClick_data();
    void propertiesGiveWayToTheNextKeyOrClick();
    void tabShowsWhereTheFocusIs_data();
    void tabShowsWhereTheFocusIs();
    void keysWalkTheView_data();
    void keysWalkTheView();
    void keysReachTheGroupButtons();
    void currentItemOutlivesScrolling_data();
    void currentItemOutlivesScrolling();
    void signsExplainThemselves();
    void signsClaimOnlyWhatThePedalHolds();

private:
    static EffectModel *model() { return EffectManager::Instance()->effectModel(); }
    static QObject *settings() { return UiTest::singleton("AppSettings"); }
    static void chooseModel(DeviceManager::DeviceNumber number);
    static void chooseView(int view);
    static int rowOf(const QString &name);
    static QVariant role(const QString &name, int role);
    static void setRole(const QString &name, const QVariant &value, int role);
    // The name of the first effect of the current set that passes the
    // filters, is visible in the grouped view and is (not) available.
    static QString visibleEffect(bool available, int skip = 0);
    static QQuickItem *card(const QString &name);
    static QString bottomText(const char *objectName);
    static QString pagesText();
    static QQuickItem *tableCell(int row, int column);
    // Whether each of the first rows is as high as its description needs.
    static bool rowsFitTheirDescriptions();
    // What the cards on screen of the grouped view, or the first rows of the
    // table, show that their effects do not hold now; empty when all agree.
    static QStringList shownAgainstTheModel(int view);
    // A card, or the name cell of a table row, on screen in a view: the name
    // it shows, and what is wrong with it against the row of the model it
    // stands for (empty when the name and the tick agree with the row).
    struct ShownEffect
    {
        QPointer<QQuickItem> item;
        QString name;
        QString fault;
    };
    // The effects on screen in a view, in the order of its rows.
    static QVector<ShownEffect> shownEffects(int view);
    // What is wrong with them; empty when every one agrees with its row.
    static QStringList shownFaults(int view);
    // What keeps the keyboard focus from being seen on screen: empty when
    // the focus frame stands around the control with the focus, inside the
    // window and the areas that clip it, and is drawn in its colour.
    static QString focusNotShown(const QImage &window);
    // The frame of the effects view with the keyboard focus; null while none shows.
    static QQuickItem *viewFrame();
    // The effect the keys act on now ("" on a group's button).
    static QString currentEffect();
    // The effects in the order that Right (Down in the table) walks them.
    static QStringList walkOrder(int view);
    static QQuickItem *viewItem(int view);
    // Whether the framed item lies whole inside the part of the view on screen.
    static bool frameShown(int view);
    // Tab from "Unselect All", the control before the view.
    static void tabIntoTheView(int view);
    // A key pressed in the view, and the frame it leaves shown.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The tool tip the window shows now, or "" when none is open.
    static QString shownToolTip();

    QSize m_windowSize;
};

void UiEffects::initTestCase()
{
    QVERIFY(UiTest::start());
    // Room for the whole filter column.
    UiTest::window()->resize(1500, 860);
    UiTest::waitGeometrySettled();
    m_windowSize = UiTest::window()->size();
}

// Each case starts from the grouped view of an MS-50G with empty, unedited lists.
void UiEffects::init()
{
    UiTest::closeAllPopups();
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    globals->setIsNormalMode(false);
    globals->setIsDeviceConnected(false);
    chooseModel(DeviceManager::MS_50G);
    UiTest::setProperty(settings(), "effectGroupScale", 0.8);
    UiTest::setProperty(settings(), "effectFlowScale", 0.8);
    UiTest::setProperty(settings(), "tableScale", 1.0);
    chooseView(0);
    UiTest::resetEffectLists();
    globals->setEffectListFileGen1(QString());
    globals->setEffectListFileGen2(QString());
    globals->setEffectListEditedGen1(false);
    globals->setEffectListEditedGen2(false);
    globals->setCurrentEffectListFile(QString());
    globals->setCurrentEffectListEdited(false);
    if (UiTest::window()->size() != m_windowSize) {
        UiTest::window()->resize(m_windowSize);
        UiTest::waitGeometrySettled();
    }
    UiTest::waitForFrame();
}

void UiEffects::chooseModel(DeviceManager::DeviceNumber number)
{
    UiTest::setProperty(UiTest::item("comboBoxDevices"), "currentIndex", int(number));
    QTRY_COMPARE(AppGlobalVaribles::Instance()->currentDeviceIndex(), number);
}

void UiEffects::chooseView(int view)
{
    UiTest::setProperty(settings(), "effectsView", view);
    static const char *names[] = {"effectsGroupList", "effectsFlowGrid", "effectsTable"};
    QVERIFY(UiTest::waitForItem(names[view]));
}

int UiEffects::rowOf(const QString &name)
{
    for (int row = 0; row < model()->rowCount(); ++row)
        if (model()->data(model()->index(row), EffectModel::NameRole).toString() == name)
            return row;
    return -1;
}

QVariant UiEffects::role(const QString &name, int role)
{
    return model()->data(model()->index(rowOf(name)), role);
}

void UiEffects::setRole(const QString &name, const QVariant &value, int role)
{
    model()->setData(model()->index(rowOf(name)), value, role);
}

QString UiEffects::visibleEffect(bool available, int skip)
{
    QQuickItem *list = UiTest::item("effectsGroupList");
    const QRectF shown = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
    QAbstractItemModel *proxy = EffectManager::Instance()->effectFiltredByDeviceAndTypeProxyModel();
    for (int row = 0; row < proxy->rowCount(); ++row) {
        const QModelIndex index = proxy->index(row, 0);
        const QString name = index.data(EffectModel::NameRole).toString();
        if (index.data(EffectModel::AvailableRole).toBool() != available)
            continue;
        QQuickItem *item = card(name);
        if (item && item->isVisible() && shown.contains(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())))
            && skip-- == 0)
            return name;
    }
    return QString();
}

QQuickItem *UiEffects::card(const QString &name)
{
    return UiTest::item("effectCard_" + name);
}

QString UiEffects::bottomText(const char *objectName)
{
    return UiTest::item(objectName)->property("text").toString();
}

QString UiEffects::pagesText()
{
    const bool normal = AppGlobalVaribles::Instance()->isNormalMode();
    DeviceManager *devices = DeviceManager::Instance();
    return QStringLiteral("Effects/FS: %1/%2 pages")
        .arg(normal ? model()->checkedEffectsPageSizeOnline() : model()->checkedEffectsPageSize())
        .arg(normal ? devices->currentFsPageSizeOnline() : devices->currentFsPageSize());
}

QQuickItem *UiEffects::tableCell(int row, int column)
{
    return UiTest::item(QStringLiteral("tableCell_%1_%2").arg(row).arg(column));
}

bool UiEffects::rowsFitTheirDescriptions()
{
    for (int row = 0; row < 5; ++row) {
        QQuickItem *select = tableCell(row, 0);
        QQuickItem *description = tableCell(row, 6);
        if (!select || !description || description->height() != description->implicitHeight()
            || select->height() != description->height())
            return false;
    }
    return true;
}

void UiEffects::startsWithTheGroupedView()
{
    const QStringList warnings = UiTest::qmlWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    QQuickItem *list = UiTest::item("effectsGroupList");
    QVERIFY(list && list->isVisible());
    QCOMPARE(list->property("count").toInt(), EffectManager::Instance()->filterTypeModel()->rowCount());
    QVERIFY(!UiTest::item("effectsGroupEmpty")->isVisible());
    QCOMPARE(bottomText("bottomFileBox"), QStringLiteral("File:  untitled"));
    QCOMPARE(bottomText("bottomPages"), pagesText());
    QCOMPARE(bottomText("bottomScaleText"), QStringLiteral("80%"));

    // The icon is drawn in the colour of an effect not chosen: its lines
    // are that colour, wherever they lie in the picture.
    QQuickItem *icon = card(visibleEffect(true))->findChild<QQuickItem *>("effectCardIcon");
    QCOMPARE(icon->property("status").toInt(), 1); // Image.Ready
    QCOMPARE(icon->width(), 72 * 0.8);
    const QRect area = icon->mapRectToScene(QRectF(0, 0, icon->width(), icon->height())).toRect();
    const QImage window = UiTest::grabWindow();
    const QColor expected = UiTest::property(UiTest::singleton("AppColors"), "onSurfaceInactive").value<QColor>();
    int lines = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor drawn = window.pixelColor(x, y);
            lines += qAbs(drawn.red() - expected.red()) <= 3 && qAbs(drawn.green() - expected.green()) <= 3
                     && qAbs(drawn.blue() - expected.blue()) <= 3;
        }
    QVERIFY2(lines > 200, qPrintable(QString::number(lines)));

    // Outside normal mode there are no planned changes to show.
    QVERIFY(!UiTest::item("bottomPlannedChanges")->isVisible());
}

void UiEffects::typeFiltersNoneEmptiesTheGroupedView()
{
    QQuickItem *list = UiTest::item("effectsGroupList");
    QVERIFY(UiTest::click("typeFiltersNone"));
    QTRY_COMPARE(list->property("count").toInt(), 0);
    QVERIFY(UiTest::item("effectsGroupEmpty")->isVisible());
    QCOMPARE(UiTest::item("effectsGroupEmpty")->property("text").toString(),
             QStringLiteral("No data to display, check filters"));
    FilterModel *types = EffectManager::Instance()->filterTypeModel();
    for (int row = 0; row < types->rowCount(); ++row) {
        QVERIFY(!types->data(types->index(row), FilterModel::CheckedRole).toBool());
        const QString name = types->data(types->index(row), FilterModel::NameRole).toString();
        QVERIFY(!UiTest::item("filterSwitch_" + name)->property("checked").toBool());
    }
    // A filter change edits the list of the current (first) generation.
    QVERIFY(AppGlobalVaribles::Instance()->effectListEditedGen1());
    QVERIFY(!AppGlobalVaribles::Instance()->effectListEditedGen2());
    QCOMPARE(bottomText("bottomFileBox"), QStringLiteral("File:  *untitled"));

    QVERIFY(UiTest::click("typeFiltersAll"));
    QTRY_COMPARE(list->property("count").toInt(), types->rowCount());
    QVERIFY(!UiTest::item("effectsGroupEmpty")->isVisible());

    // One switch off hides its group; the others stay.
    const QString first = types->data(types->index(0), FilterModel::NameRole).toString();
    QVERIFY(UiTest::click("filterSwitch_" + first));
    QTRY_COMPARE(list->property("count").toInt(), types->rowCount() - 1);
    QVERIFY(!types->data(types->index(0), FilterModel::CheckedRole).toBool());

    // A filter changed elsewhere (a list file applied) shows on its switch.
    types->setData(types->index(1), false, FilterModel::CheckedRole);
    const QString second = types->data(types->index(1), FilterModel::NameRole).toString();
    QTRY_VERIFY(!UiTest::item("filterSwitch_" + second)->property("checked").toBool());
    types->setData(types->index(1), true, FilterModel::CheckedRole);
    QTRY_VERIFY(UiTest::item("filterSwitch_" + second)->property("checked").toBool());

    // All device switches off: the groups stay, but nothing passes the filters.
    QVERIFY(UiTest::click("deviceFiltersNone"));
    QTRY_VERIFY(UiTest::item("effectsGroupEmpty")->isVisible());
    QVERIFY(UiTest::click("deviceFiltersAll"));
    QTRY_VERIFY(!UiTest::item("effectsGroupEmpty")->isVisible());
}

void UiEffects::clickOnAnUnavailableCardDoesNothing()
{
    const QString name = visibleEffect(false);
    QVERIFY2(!name.isEmpty(), "no unavailable effect in sight");
    QVERIFY(card(name)->findChild<QQuickItem *>("effectCardUnavailable"));
    QVERIFY(UiTest::click(card(name)));
    UiTest::waitForFrame();
    QVERIFY(!role(name, EffectModel::CheckedRole).toBool());
    QVERIFY(!AppGlobalVaribles::Instance()->currentEffectListEdited());
    QVERIFY(!AppGlobalVaribles::Instance()->effectListEditedGen1());
    // Its lock cannot be used either.
    QVERIFY(!card(name)->findChild<QQuickItem *>("effectCardLock")->isEnabled());
    QCOMPARE(bottomText("bottomFileBox"), QStringLiteral("File:  untitled"));
}

void UiEffects::clickingACardChoosesTheEffect_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("generation");
    QTest::newRow("first generation") << int(DeviceManager::MS_50G) << 1;
    QTest::newRow("second generation") << int(DeviceManager::G1_Four) << 2;
}

void UiEffects::clickingACardChoosesTheEffect()
{
    QFETCH(int, model);
    QFETCH(int, generation);
    chooseModel(DeviceManager::DeviceNumber(model));
    // A pedal connected outside normal mode is written whole: the tick marks what goes into it.
    AppGlobalVaribles::Instance()->setIsDeviceConnected(true);
    UiTest::waitForFrame();
    const QString name = visibleEffect(true);
    QVERIFY(!name.isEmpty());
    QQuickItem *state = card(name)->findChild<QQuickItem *>("effectCardState");
    QCOMPARE(state->property("stateIcon").toString(), QString());

    QVERIFY(UiTest::click(card(name)));
    QTRY_VERIFY(role(name, EffectModel::CheckedRole).toBool());
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    QVERIFY(globals->currentEffectListEdited());
    QCOMPARE(globals->effectListEditedGen1(), generation == 1);
    QCOMPARE(globals->effectListEditedGen2(), generation == 2);
    QVERIFY(UiEffects::model()->checkedEffectsPageSize() > 0);
    QTRY_COMPARE(bottomText("bottomPages"), pagesText());
    QCOMPARE(bottomText("bottomFileBox"), QStringLiteral("File:  *untitled"));
    QTRY_COMPARE(state->property("stateIcon").toString(), QStringLiteral("qrc:/icons/check_20.png"));

    // A locked effect keeps its choice; the lock opens again.
    QVERIFY(UiTest::click(card(name)->findChild<QQuickItem *>("effectCardLock")));
    QTRY_VERIFY(role(name, EffectModel::LockedRole).toBool());
    QVERIFY(UiTest::click(card(name)));
    UiTest::waitForFrame();
    QVERIFY(role(name, EffectModel::CheckedRole).toBool());
    QVERIFY(UiTest::click(card(name)->findChild<QQuickItem *>("effectCardLock")));
    QTRY_VERIFY(!role(name, EffectModel::LockedRole).toBool());

    QVERIFY(UiTest::click(card(name)));
    QTRY_VERIFY(!role(name, EffectModel::CheckedRole).toBool());
    QTRY_COMPARE(bottomText("bottomPages"), pagesText());
    QTRY_COMPARE(state->property("stateIcon").toString(), QString());
}

void UiEffects::cardPropertiesShowTheDescription()
{
    const QString name = visibleEffect(true);
    QVERIFY(UiTest::click(card(name)->findChild<QQuickItem *>("effectCardProperties")));
    QObject *popup = UiTest::singleton("EffectProperty");
    QVERIFY(UiTest::waitOpened(popup));
    QCOMPARE(popup->property("name").toString(), name);
    QCOMPARE(popup->property("type").toString(), role(name, EffectModel::TypeRole).toString());
    QCOMPARE(popup->property("from").toString(), role(name, EffectModel::DevicesContainRole).toStringList().join(", "));
    QVERIFY(popup->property("descriptionVisible").toBool());
    QCOMPARE(popup->property("description").toString(), role(name, EffectModel::DescriptionRole).toString());
    QVERIFY(UiTest::item("effectPropertyDescription")->isVisible());
    // The popup opens inside the window.
    QQuickItem *popupItem = qobject_cast<QQuickItem *>(popup->property("contentItem").value<QObject *>());
    const QRectF area = popupItem->mapRectToScene(QRectF(0, 0, popupItem->width(), popupItem->height()));
    QVERIFY(QRectF(QPointF(0, 0), UiTest::window()->size()).contains(area));
    // Choosing the properties does not choose the effect.
    QVERIFY(!role(name, EffectModel::CheckedRole).toBool());
}

// A second-generation pedal in normal mode holds an older version of an
// effect, as the read of its effects leaves it.
void UiEffects::versionButtonTogglesTheSkip()
{
    AppGlobalVaribles::Instance()->setIsNormalMode(true);
    chooseModel(DeviceManager::G1_Four);
    UiTest::waitForFrame();
    const QString name = visibleEffect(true);
    QVERIFY(!name.isEmpty());
    const QString fileVersion = role(name, EffectModel::CurrentEffectFileVersionRole).toString();
    const uint pages = role(name, EffectModel::CurrentEffectFilePageSizeRole).toUInt();
    EffectManager::Instance()->clearEffectList(2, EffectManager::UndefinedAction);
    setRole(name, true, EffectModel::CheckedRole);
    setRole(name, QStringLiteral("0.50"), EffectModel::VersionInDeviceRole);
    setRole(name, pages, EffectModel::PageSizeInDeviceRole);
    for (int row = 0; row < model()->rowCount(); ++row)
        model()->setData(model()->index(row), int(EffectManager::NoneAction), EffectModel::ActionRole);
    EffectManager::Instance()->recountCheckedEffectsPageSize();
    QCOMPARE(role(name, EffectModel::ActionRole).toInt(), int(EffectManager::UpdateAction));

    QQuickItem *version = card(name)->findChild<QQuickItem *>("effectCardVersion");
    QQuickItem *state = card(name)->findChild<QQuickItem *>("effectCardState");
    QTRY_COMPARE(version->property("text").toString(), fileVersion);
    QVERIFY(!version->property("font").value<QFont>().strikeOut());
    QCOMPARE(version->property("color").value<QColor>(), QColor("#ff9100"));
    QCOMPARE(state->property("stateIcon").toString(), QStringLiteral("qrc:/icons/update_20.png"));
    QTRY_VERIFY(UiTest::item("bottomPlannedChanges")->isVisible());
    QTRY_COMPARE(bottomText("bottomPlannedChanges"),
                 QStringLiteral("Effects/Size to:  upload 0/0   delete 0/0   update 1/0 free"));

    // Over the version button: its shade and its tool tip with both versions.
    QTest::mouseMove(UiTest::window(), UiTest::sceneCentre(version));
    QTRY_VERIFY(card(name)->findChild<QQuickItem *>("effectCardShade")->property("active").toBool());
    QQuickItem *toolTip = nullptr;
    QTRY_VERIFY((toolTip = card(name)->findChild<QQuickItem *>("effectCardToolTip")));
    QCOMPARE(toolTip->property("text").toString(),
             QStringLiteral("Version: 0.50, available version: %1").arg(fileVersion));
    QVERIFY(card(name)->property("hovered").toBool());

    QVERIFY(UiTest::click(version));
    QTRY_VERIFY(role(name, EffectModel::SkipVersionUpdateRole).toBool());
    QVERIFY(role(name, EffectModel::CheckedRole).toBool());
    QTRY_COMPARE(version->property("text").toString(), QStringLiteral("0.50"));
    QVERIFY(version->property("font").value<QFont>().strikeOut());
    QCOMPARE(state->property("stateIcon").toString(), QStringLiteral("qrc:/icons/check_20.png"));
    QTRY_COMPARE(bottomText("bottomPlannedChanges"),
                 QStringLiteral("Effects/Size to:  upload 0/0   delete 0/0   update 0/0 free"));
    QCOMPARE(bottomText("bottomPages"), pagesText());

    QVERIFY(UiTest::click(version));
    QTRY_VERIFY(!role(name, EffectModel::SkipVersionUpdateRole).toBool());
    QTRY_COMPARE(version->property("text").toString(), fileVersion);
    QVERIFY(!version->property("font").value<QFont>().strikeOut());

    // Without an update the version button chooses the effect like the card.
    const QString other = visibleEffect(true, 1);
    QVERIFY(UiTest::click(card(other)->findChild<QQuickItem *>("effectCardVersion")));
    QTRY_VERIFY(role(other, EffectModel::CheckedRole).toBool());
    QCOMPARE(role(other, EffectModel::ActionRole).toInt(), int(EffectManager::UploadAction));
    QTRY_COMPARE(card(other)->findChild<QQuickItem *>("effectCardState")->property("stateIcon").toString(),
                 QStringLiteral("qrc:/icons/upload_20.png"));
}

void UiEffects::selectAllAndUnselectAll()
{
    const QString locked = visibleEffect(true);
    setRole(locked, true, EffectModel::LockedRole);
    UiTest::keyClick(Qt::Key_A, Qt::ControlModifier);
    QAbstractItemModel *proxy = EffectManager::Instance()->effectFiltredByDeviceAndTypeProxyModel();
    int available = 0;
    for (int row = 0; row < proxy->rowCount(); ++row) {
        const QModelIndex index = proxy->index(row, 0);
        const bool shouldBe = index.data(EffectModel::AvailableRole).toBool()
                              && index.data(EffectModel::NameRole).toString() != locked;
        available += shouldBe ? 1 : 0;
        QCOMPARE(index.data(EffectModel::CheckedRole).toBool(), shouldBe);
    }
    QCOMPARE(model()->checkedEffectsCount(), available);
    QTRY_COMPARE(bottomText("bottomPages"), pagesText());
    QVERIFY(AppGlobalVaribles::Instance()->effectListEditedGen1());

    QVERIFY(UiTest::click("unselectAllButton"));
    QTRY_COMPARE(model()->checkedEffectsCount(), 0);
    QTRY_COMPARE(bottomText("bottomPages"), pagesText());
    QCOMPARE(model()->checkedEffectsPageSize(), 0);
}

// Groups far from the part on screen rest; scrolled to, their cards show
// what happened to their effects meanwhile.
void UiEffects::farGroupsFollowTheirEffectsWhenScrolledTo()
{
    UiTest::setProperty(settings(), "effectGroupScale", 1.5);
    QQuickItem *list = UiTest::item("effectsGroupList");
    QQuickItem *last = nullptr;
    const auto findLast = [&] {
        last = nullptr;
        for (QQuickItem *child : list->property("contentItem").value<QQuickItem *>()->childItems())
            if (child->objectName().startsWith("effectsGroup_") && child->isVisible() && (!last || child->y() > last->y()))
                last = child;
        return last && last->property("number").toInt() == EffectManager::Instance()->filterTypeModel()->rowCount() - 1;
    };
    QTRY_VERIFY(findLast());
    QVERIFY(!last->property("nearView").toBool());

    // With a pedal connected the far cards' ticks follow too.
    AppGlobalVaribles::Instance()->setIsDeviceConnected(true);
    UiTest::keyClick(Qt::Key_A, Qt::ControlModifier);
    QVERIFY(model()->checkedEffectsCount() > 0);
    const QPoint centre = UiTest::sceneCentre(list);
    for (int notch = 0; notch < 200 && !list->property("atYEnd").toBool(); ++notch) {
        UiTest::wheel(centre, -120);
        UiTest::waitForFrame(100);
    }
    QTRY_VERIFY(list->property("atYEnd").toBool());
    QTRY_VERIFY(last->property("nearView").toBool());
    const QString name = visibleEffect(true);
    QVERIFY(!name.isEmpty());
    QVERIFY(role(name, EffectModel::CheckedRole).toBool());
    QTRY_COMPARE(card(name)->findChild<QQuickItem *>("effectCardName")->property("text").toString(), name);
    QCOMPARE(card(name)->findChild<QQuickItem *>("effectCardState")->property("stateIcon").toString(),
             QStringLiteral("qrc:/icons/check_20.png"));
}

void UiEffects::groupButtonsChooseAndLockTheGroup()
{
    QQuickItem *list = UiTest::item("effectsGroupList");
    QQuickItem *group = nullptr;
    for (QQuickItem *child : list->property("contentItem").value<QQuickItem *>()->childItems())
        if (child->objectName().startsWith("effectsGroup_") && child->isVisible()
            && (!group || child->y() < group->y()))
            group = child;
    QVERIFY(group);
    const int number = group->property("number").toInt();
    QSortFilterProxyModel *proxy = EffectManager::Instance()->effectFiltredByTypeModels().at(number);
    const auto count = [proxy](int role) {
        int n = 0;
        for (int row = 0; row < proxy->rowCount(); ++row)
            n += proxy->index(row, 0).data(role).toBool() ? 1 : 0;
        return n;
    };
    int available = 0;
    for (int row = 0; row < proxy->rowCount(); ++row)
        available += proxy->index(row, 0).data(EffectModel::AvailableRole).toBool() ? 1 : 0;
    QVERIFY(available > 0);

    QVERIFY(UiTest::click(group->findChild<QQuickItem *>("groupSelectAll")));
    QTRY_COMPARE(count(EffectModel::CheckedRole), available);
    QCOMPARE(model()->checkedEffectsCount(), available);
    QVERIFY(UiTest::click(group->findChild<QQuickItem *>("groupLockAll")));
    QTRY_COMPARE(count(EffectModel::LockedRole), proxy->rowCount());
    // Locked effects keep their choice.
    QVERIFY(UiTest::click(group->findChild<QQuickItem *>("groupUnselectAll")));
    UiTest::waitForFrame();
    QCOMPARE(count(EffectModel::CheckedRole), available);
    QVERIFY(UiTest::click(group->findChild<QQuickItem *>("groupUnlockAll")));
    QTRY_COMPARE(count(EffectModel::LockedRole), 0);
    QVERIFY(UiTest::click(group->findChild<QQuickItem *>("groupUnselectAll")));
    QTRY_COMPARE(count(EffectModel::CheckedRole), 0);
    QTRY_COMPARE(bottomText("bottomPages"), pagesText());
}

void UiEffects::ctrlWheelKeepsTheScaleInBounds()
{
    QQuickItem *effects = UiTest::item("effects");
    const QPoint centre = UiTest::sceneCentre(effects);
    const auto scale = [] { return UiTest::property(settings(), "effectGroupScale").toDouble(); };

    UiTest::wheel(centre, 120, Qt::ControlModifier);
    QTRY_COMPARE(scale(), 0.9);
    UiTest::setProperty(settings(), "effectGroupScale", 1.5);
    UiTest::wheel(centre, 120, Qt::ControlModifier);
    UiTest::waitForFrame();
    QCOMPARE(scale(), 1.5);

    // Without Ctrl, or over the scroll bar at the right, the wheel scrolls instead.
    QQuickItem *list = UiTest::item("effectsGroupList");
    UiTest::wheel(centre, -120);
    QTRY_VERIFY(list->property("contentY").toDouble() > 0);
    const QPoint right = effects->mapToScene(QPointF(effects->width() - 20, effects->height() / 2)).toPoint();
    UiTest::wheel(right, -120, Qt::ControlModifier);
    UiTest::waitForFrame();
    QCOMPARE(scale(), 1.5);

    UiTest::setProperty(settings(), "effectGroupScale", 0.6);
    UiTest::wheel(centre, -120, Qt::ControlModifier);
    QTRY_COMPARE(scale(), 0.5);
    UiTest::wheel(centre, -120, Qt::ControlModifier);
    UiTest::waitForFrame();
    QCOMPARE(scale(), 0.5);
    QVERIFY(UiTest::waitStored("EffectsFrame/effectGroupScale", 0.5));
    QCOMPARE(bottomText("bottomScaleText"), QStringLiteral("50%"));
}

void UiEffects::viewButtonsKeysAndZoom()
{
    QObject *loader = UiTest::item("effectsViewLoader");
    QVERIFY(UiTest::click("viewButtonFlow"));
    QTRY_COMPARE(UiTest::property(settings(), "effectsView").toInt(), 1);
    QVERIFY(UiTest::waitForItem("effectsFlowGrid"));
    QVERIFY(loader->property("source").toUrl().toString().endsWith("EffectsView.qml"));
    QVERIFY(UiTest::waitStored("EffectsFrame/effectsView", 1));

    UiTest::keyClick(Qt::Key_3, Qt::ControlModifier);
    QVERIFY(UiTest::waitForItem("effectsTable"));
    QCOMPARE(UiTest::property(settings(), "effectsView").toInt(), 2);
    QCOMPARE(UiTest::item("scaleSlider")->property("value").toDouble(), 1.0);
    QCOMPARE(bottomText("bottomScaleText"), QStringLiteral("100%"));

    // The zoom keys change the scale of the view shown.
    UiTest::keyClick(Qt::Key_Minus, Qt::ControlModifier);
    QTRY_COMPARE(UiTest::property(settings(), "tableScale").toDouble(), 0.9);
    QCOMPARE(bottomText("bottomScaleText"), QStringLiteral("90%"));
    QCOMPARE(UiTest::property(settings(), "effectFlowScale").toDouble(), 0.8);

    UiTest::keyClick(Qt::Key_1, Qt::ControlModifier);
    QVERIFY(UiTest::waitForItem("effectsGroupList"));
    QCOMPARE(UiTest::item("scaleSlider")->property("value").toDouble(), 0.8);
    UiTest::keyClick(Qt::Key_Plus, Qt::ControlModifier);
    QTRY_COMPARE(UiTest::property(settings(), "effectGroupScale").toDouble(), 0.9);
    QCOMPARE(UiTest::property(settings(), "tableScale").toDouble(), 0.9);

    // Dragging the slider's handle stores whole steps.
    QQuickItem *slider = UiTest::item("scaleSlider");
    const QPoint from = UiTest::sceneCentre(slider->property("handle").value<QQuickItem *>());
    const QPoint to = slider->mapToScene(QPointF(slider->width() - 1, slider->height() / 2)).toPoint();
    UiTest::drag(UiTest::window()->mapToGlobal(from), {UiTest::window()->mapToGlobal(to)});
    QTRY_COMPARE(UiTest::property(settings(), "effectGroupScale").toDouble(), 1.5);
}

QStringList UiEffects::shownAgainstTheModel(int view)
{
    QStringList faults;
    const QColor chosen = UiTest::property(UiTest::singleton("AppColors"), "onSurface").value<QColor>();
    const QColor other = UiTest::property(UiTest::singleton("AppColors"), "onSurfaceInactive").value<QColor>();
    if (view == 2) {
        QAbstractItemModel *table = EffectManager::Instance()->effectFilteredByDeviceAndTypeTableProxyModel();
        // Rows that were on screen before it was scrolled to the top as well.
        for (int row = 0; row < qMin(15, table->rowCount()); ++row) {
            const QModelIndex index = table->index(row, 0);
            const QString name = index.data(EffectModel::NameRole).toString();
            QQuickItem *nameCell = tableCell(row, 2);
            QQuickItem *icon = tableCell(row, 0) ? tableCell(row, 0)->findChild<QQuickItem *>("tableStateIcon") : nullptr;
            QQuickItem *versionCell = tableCell(row, 4);
            const bool marked = index.data(EffectModel::CheckedRole).toBool() && index.data(EffectModel::AvailableRole).toBool();
            const QString version = table->index(row, 4).data(EffectModel::DisplayCellRole).toString();
            if (!nameCell || !icon || !versionCell)
                faults << QStringLiteral("row %1 has no cells").arg(row);
            else if (nameCell->findChild<QQuickItem *>("tableCellText")->property("text").toString() != name)
                faults << QStringLiteral("row %1 shows another effect than %2").arg(row).arg(name);
            else if (icon->isVisible() != marked)
                faults << QStringLiteral("row %1 (%2) is %3marked").arg(row).arg(name, marked ? "not " : "");
            else if (versionCell->findChild<QQuickItem *>("tableCellText")->property("text").toString() != version)
                faults << QStringLiteral("row %1 (%2) shows version %3 instead of %4")
                              .arg(row)
                              .arg(name, versionCell->findChild<QQuickItem *>("tableCellText")->property("text").toString(), version);
            // A chosen effect's row is tinted across: every cell in the select cell's colour.
            for (int column = 1; column < 7; ++column)
                if (tableCell(row, column)
                    && tableCell(row, column)->property("color").value<QColor>().rgba()
                           != tableCell(row, 0)->property("color").value<QColor>().rgba())
                    faults << QStringLiteral("row %1 (%2): cell %3 is not in its row's colour").arg(row).arg(name).arg(column);
        }
        return faults;
    }
    QQuickItem *list = UiTest::item("effectsGroupList");
    const QRectF shown = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
    QAbstractItemModel *proxy = EffectManager::Instance()->effectFiltredByDeviceAndTypeProxyModel();
    int onScreen = 0;
    for (int row = 0; row < proxy->rowCount(); ++row) {
        const QModelIndex index = proxy->index(row, 0);
        QQuickItem *item = card(index.data(EffectModel::NameRole).toString());
        if (!item || !item->isVisible() || !shown.intersects(item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))))
            continue;
        ++onScreen;
        const bool marked = index.data(EffectModel::CheckedRole).toBool() && index.data(EffectModel::AvailableRole).toBool();
        const QColor drawn = item->findChild<QQuickItem *>("effectCardName")->property("color").value<QColor>();
        if (drawn.rgba() != (marked ? chosen : other).rgba())
            faults << item->objectName() + (marked ? " is not drawn as chosen" : " is drawn as chosen");
    }
    if (onScreen == 0)
        faults << QStringLiteral("no card of the current effects is on screen");
    return faults;
}

QVector<UiEffects::ShownEffect> UiEffects::shownEffects(int view)
{
    EffectManager *manager = EffectManager::Instance();
    QQuickItem *area = viewItem(view);
    QQuickItem *content = area->property("contentItem").value<QQuickItem *>();
    const QRectF screen = area->mapRectToScene(QRectF(0, 0, area->width(), area->height()));
    // The views make cards ahead of the part on screen and place them only
    // later: where a view lays a card out, not where it stands meanwhile,
    // tells whether it is on screen. The table places its cells as it makes
    // them; a cell it has let go has lost its row and waits to be deleted.
    const auto cardOnScreen = [view, area](QQuickItem *card, int index) {
        if (!card->isVisible())
            return false;
        if (view == 1) {
            const qreal cellHeight = area->property("cellHeight").toReal();
            const qreal top = index / area->property("columns").toInt() * cellHeight;
            const qreal contentY = area->property("contentY").toReal();
            return top < contentY + area->height() && top + cellHeight > contentY;
        }
        QQuickItem *layout = card->parentItem(); // its group's cards, which know the part on screen
        return card->y() + card->height() > layout->property("shownFrom").toReal()
            && card->y() < layout->property("shownTo").toReal();
    };
    const auto cellOnScreen = [&screen](QQuickItem *cell) {
        return cell->isVisible() && qmlContext(cell)->contextProperty("row").isValid()
            && screen.intersects(cell->mapRectToScene(QRectF(0, 0, cell->width(), cell->height())));
    };
    QVector<QPair<qint64, ShownEffect>> shown; // in the order of the views' rows
    const auto add = [&shown](qint64 order, QQuickItem *item, QAbstractItemModel *model, int row, const QString &name,
                              bool ticked) {
        ShownEffect effect{item, name, QString()};
        if (model == nullptr || row < 0 || row >= model->rowCount()) {
            effect.fault = QStringLiteral("%1 stands for row %2, which its model lacks").arg(name).arg(row);
        } else {
            const QModelIndex index = model->index(row, 0);
            const QString expected = index.data(EffectModel::NameRole).toString();
            const bool tick = index.data(EffectModel::CheckedRole).toBool() && index.data(EffectModel::AvailableRole).toBool();
            if (name != expected)
                effect.fault = QStringLiteral("row %1 shows %2 instead of %3").arg(row).arg(name, expected);
            else if (ticked != tick)
                effect.fault = QStringLiteral("row %1 (%2) is %3ticked").arg(row).arg(name, tick ? "not " : "");
        }
        shown.append({order, effect});
    };
    // Every item below the view's content: delegates on screen, and those made ahead or kept for reuse.
    QList<QQuickItem *> items = content->childItems();
    for (int i = 0; i < items.size(); ++i)
        items += items.at(i)->childItems();
    static const QRegularExpression tableCellName(QStringLiteral("^tableCell_(\\d+)_(\\d+)$"));
    QHash<int, QQuickItem *> selectCells;
    for (QQuickItem *item : qAsConst(items)) {
        const QRegularExpressionMatch cell = tableCellName.match(item->objectName());
        if (cell.hasMatch() && cell.captured(2) == QLatin1String("0") && cellOnScreen(item))
            selectCells.insert(cell.captured(1).toInt(), item);
    }
    for (QQuickItem *item : qAsConst(items)) {
        const QRegularExpressionMatch cell = tableCellName.match(item->objectName());
        if (view == 2 && cell.hasMatch() && cell.captured(2) == QLatin1String("2") && cellOnScreen(item)) {
            const int row = cell.captured(1).toInt();
            QQuickItem *select = selectCells.value(row);
            QQuickItem *icon = select ? select->findChild<QQuickItem *>("tableStateIcon") : nullptr;
            add(row, item, manager->effectFilteredByDeviceAndTypeTableProxyModel(), row,
                item->findChild<QQuickItem *>("tableCellText")->property("text").toString(), icon && icon->isVisible());
        } else if (view != 2 && item->objectName().startsWith(QLatin1String("effectCard_"))) {
            const int index = qmlContext(item)->contextProperty("index").toInt();
            if (!cardOnScreen(item, index))
                continue;
            // A grouped view's card stands for a row of its group's effects.
            QAbstractItemModel *model = manager->effectFiltredByDeviceAndTypeProxyModel();
            qint64 order = index;
            if (view == 0) {
                QQuickItem *group = item;
                while (group->parentItem() != content)
                    group = group->parentItem();
                model = manager->effectFiltredByTypeModels().value(group->property("number").toInt());
                order += group->property("groupIndex").toLongLong() << 32;
            }
            add(order, item, model, index, item->findChild<QQuickItem *>("effectCardName")->property("text").toString(),
                !item->findChild<QQuickItem *>("effectCardState")->property("stateIcon").toString().isEmpty());
        }
    }
    std::stable_sort(shown.begin(), shown.end(),
                     [](const QPair<qint64, ShownEffect> &a, const QPair<qint64, ShownEffect> &b) { return a.first < b.first; });
    QVector<ShownEffect> effects;
    for (const auto &effect : qAsConst(shown))
        effects.append(effect.second);
    return effects;
}

QStringList UiEffects::shownFaults(int view)
{
    const QVector<ShownEffect> shown = shownEffects(view);
    QStringList faults;
    for (const ShownEffect &effect : shown)
        if (!effect.fault.isEmpty())
            faults << effect.fault;
    if (shown.isEmpty())
        faults << QStringLiteral("no effect on screen");
    return faults;
}

void UiEffects::viewShownAgainShowsTheEffectsAsTheyAre_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("change"); // made while the flow view is shown in front of it
    for (int view : {0, 2}) {
        const char *name = view == 0 ? "grouped" : "table";
        QTest::addRow("%s, nothing", name) << view << "nothing";
        QTest::addRow("%s, every effect chosen", name) << view << "select all";
        QTest::addRow("%s, type filters off", name) << view << "filters off";
        QTest::addRow("%s, other generation", name) << view << "generation";
    }
}

// A view that was made is kept while another one is shown; shown again, it
// starts at its top and shows the effects as they are now.
void UiEffects::viewShownAgainShowsTheEffectsAsTheyAre()
{
    QFETCH(int, view);
    QFETCH(QString, change);
    static const char *names[] = {"effectsGroupList", "effectsFlowGrid", "effectsTable"};
    // In normal mode, with an older version of each effect in the pedal: a
    // chosen effect shows the version in the pedal.
    AppGlobalVaribles::Instance()->setIsNormalMode(true);
    for (int row = 0; row < model()->rowCount(); ++row)
        model()->setData(model()->index(row), QStringLiteral("0.01"), EffectModel::VersionInDeviceRole);
    chooseView(view);
    QQuickItem *before = UiTest::item(names[view]);
    UiTest::setProperty(before, "contentY", 200.0);
    QTRY_COMPARE(before->property("contentY").toDouble(), 200.0);
    chooseView(1);
    if (change == "select all")
        UiTest::keyClick(Qt::Key_A, Qt::ControlModifier);
    else if (change == "filters off")
        QVERIFY(UiTest::click("typeFiltersNone"));
    else if (change == "generation")
        chooseModel(DeviceManager::G1_Four);
    UiTest::waitForFrame();

    chooseView(view);
    QQuickItem *after = UiTest::item(names[view]);
    if (change == "nothing" || change == "select all")
        QCOMPARE(after, before);
    QTRY_COMPARE(after->property("contentY").toDouble(), after->property("originY").toDouble());
    if (change == "filters off") {
        QTRY_VERIFY(UiTest::item(view == 0 ? "effectsGroupEmpty" : "effectsTableEmpty")->isVisible());
        QVERIFY(UiTest::click("typeFiltersAll"));
        QTRY_VERIFY(!UiTest::item(view == 0 ? "effectsGroupEmpty" : "effectsTableEmpty")->isVisible());
    }
    QTRY_VERIFY2(shownAgainstTheModel(view).isEmpty(), qPrintable(shownAgainstTheModel(view).join('\n')));
}

void UiEffects::flowViewFillsItsWidthWithWholeCells()
{
    chooseView(1);
    QQuickItem *grid = UiTest::item("effectsFlowGrid");
    UiTest::window()->resize(UiTest::window()->width() + int(1000 - grid->width()), UiTest::window()->height());
    UiTest::waitGeometrySettled();
    QTRY_COMPARE(grid->width(), 1000.0);
    QCOMPARE(grid->property("minimumCellWidth").toInt(), 208);
    QCOMPARE(grid->property("columns").toInt(), 4);
    QCOMPARE(grid->property("cellWidth").toDouble(), 250.0);
    const QString name = EffectManager::Instance()->effectFiltredByDeviceAndTypeProxyModel()
                             ->index(0, 0).data(EffectModel::NameRole).toString();
    QTRY_VERIFY(card(name));
    QCOMPARE(card(name)->width(), 238.0);

    // Cards of the flow view choose effects as well.
    QVERIFY(UiTest::click(card(name)));
    QTRY_COMPARE(role(name, EffectModel::CheckedRole).toBool(), role(name, EffectModel::AvailableRole).toBool());
}

void UiEffects::tableColumnWidthsFollowTheScale()
{
    UiTest::keyClick(Qt::Key_3, Qt::ControlModifier);
    QVERIFY(UiTest::waitForItem("effectsTable"));
    // The first row too, which the table sizes before its texts have wrapped.
    QTRY_VERIFY(rowsFitTheirDescriptions());
    const QPoint centre = UiTest::sceneCentre(UiTest::item("effectsTable"));
    for (int step = 0; step < 5; ++step)
        UiTest::wheel(centre, -120, Qt::ControlModifier);
    QTRY_COMPARE(UiTest::property(settings(), "tableScale").toDouble(), 0.5);
    QTRY_COMPARE(tableCell(0, 2)->width(), 89.0);
    QCOMPARE(tableCell(0, 0)->width(), 60.0);
    QCOMPARE(tableCell(0, 1)->width(), 60.0);
    QCOMPARE(tableCell(0, 2)->property("fontSize").toDouble(), 12.5);
    // Fonts have whole pixel sizes.
    QCOMPARE(tableCell(0, 2)->findChild<QQuickItem *>("tableCellText")->property("font").value<QFont>().pixelSize(),
             13);
    QTRY_VERIFY(rowsFitTheirDescriptions());

    for (int step = 0; step < 11; ++step)
        UiTest::wheel(centre, 120, Qt::ControlModifier);
    QTRY_COMPARE(UiTest::property(settings(), "tableScale").toDouble(), 1.5);
    QTRY_COMPARE(tableCell(0, 2)->width(), 184.0);
    QCOMPARE(tableCell(0, 0)->width(), 75.0);
    QCOMPARE(tableCell(0, 3)->width(), 200.0);
    QCOMPARE(tableCell(0, 2)->property("fontSize").toDouble(), 20.0);
    QCOMPARE(tableCell(0, 2)->findChild<QQuickItem *>("tableCellText")->property("font").value<QFont>().pixelSize(),
             20);
    // The description takes what is left of the width.
    QQuickItem *table = UiTest::item("effectsTable");
    QCOMPARE(tableCell(0, 6)->width(), table->width() - 30 - (75 + 75 + 184 + 200 + 130 + 110));
    QTRY_VERIFY(rowsFitTheirDescriptions());
}

void UiEffects::tableCellsChooseEffects()
{
    AppGlobalVaribles::Instance()->setIsDeviceConnected(true);
    chooseView(2);
    UiTest::waitForFrame();
    QAbstractItemModel *table = EffectManager::Instance()->effectFilteredByDeviceAndTypeTableProxyModel();
    int availableRow = -1;
    int unavailableRow = -1;
    for (int row = 0; row < 12 && row < table->rowCount(); ++row) {
        const bool available = table->index(row, 0).data(EffectModel::AvailableRole).toBool();
        if (available && availableRow < 0)
            availableRow = row;
        if (!available && unavailableRow < 0)
            unavailableRow = row;
    }
    QVERIFY(availableRow >= 0);
    const QString name = table->index(availableRow, 0).data(EffectModel::NameRole).toString();
    QTRY_VERIFY(tableCell(availableRow, 2));
    const QColor before = tableCell(availableRow, 3)->property("color").value<QColor>();

    QVERIFY(UiTest::click(tableCell(availableRow, 2)));
    QTRY_VERIFY(role(name, EffectModel::CheckedRole).toBool());
    QVERIFY(AppGlobalVaribles::Instance()->effectListEditedGen1());
    // The whole row follows: its colour, the state icon, the bottom tool bar.
    QTRY_VERIFY(tableCell(availableRow, 3)->property("color").value<QColor>() != before);
    QQuickItem *stateIcon = tableCell(availableRow, 0)->findChild<QQuickItem *>("tableStateIcon");
    QTRY_COMPARE(stateIcon->property("stateIcon").toString(), QStringLiteral("qrc:/icons/check_20.png"));
    QTRY_COMPARE(bottomText("bottomPages"), pagesText());

    // The lock column locks; a locked row keeps its choice.
    QVERIFY(UiTest::click(tableCell(availableRow, 1)));
    QTRY_VERIFY(role(name, EffectModel::LockedRole).toBool());
    QVERIFY(UiTest::click(tableCell(availableRow, 6)));
    UiTest::waitForFrame();
    QVERIFY(role(name, EffectModel::CheckedRole).toBool());
    QVERIFY(UiTest::click(tableCell(availableRow, 1)));
    QTRY_VERIFY(!role(name, EffectModel::LockedRole).toBool());
    QVERIFY(UiTest::click(tableCell(availableRow, 0)));
    QTRY_VERIFY(!role(name, EffectModel::CheckedRole).toBool());
    QTRY_COMPARE(tableCell(availableRow, 3)->property("color").value<QColor>(), before);

    // A right click shows the properties without the description.
    QVERIFY(UiTest::click(tableCell(availableRow, 3), Qt::RightButton));
    QObject *popup = UiTest::singleton("EffectProperty");
    QVERIFY(UiTest::waitOpened(popup));
    QCOMPARE(popup->property("name").toString(), name);
    QVERIFY(!popup->property("descriptionVisible").toBool());
    QVERIFY(!UiTest::item("effectPropertyDescription")->isVisible());
    QVERIFY(!role(name, EffectModel::CheckedRole).toBool());
    UiTest::closeAllPopups();

    // An unavailable row is asked to toggle; the model keeps it unchosen.
    if (unavailableRow >= 0) {
        const QString other = table->index(unavailableRow, 0).data(EffectModel::NameRole).toString();
        QVERIFY(UiTest::click(tableCell(unavailableRow, 2)));
        UiTest::waitForFrame();
        QVERIFY(!role(other, EffectModel::CheckedRole).toBool());
    }
}

void UiEffects::switchingGenerationShowsItsFileAndMark()
{
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    const QString first = QUrl::fromLocalFile(UiTest::temporaryFolder() + "/first list.kvx").toString();
    const QString second = QUrl::fromLocalFile(UiTest::temporaryFolder() + "/second.kvx").toString();
    globals->setEffectListFileGen1(first);
    globals->setEffectListFileGen2(second);
    globals->setCurrentEffectListFile(first);
    globals->setEffectListEditedGen2(true);

    // A choice edits the first generation's list only.
    const QString name = visibleEffect(true);
    QVERIFY(UiTest::click(card(name)));
    QTRY_COMPARE(bottomText("bottomFileBox"), QStringLiteral("File:  *first list"));
    globals->setEffectListEditedGen2(false);

    chooseModel(DeviceManager::G1_Four);
    QTRY_COMPARE(bottomText("bottomFileBox"), QStringLiteral("File:  second"));
    QCOMPARE(globals->currentEffectListFile(), second);
    QVERIFY(!globals->currentEffectListEdited());
    QTRY_COMPARE(bottomText("bottomPages"), pagesText());
    QVERIFY(UiTest::waitForItem("effectCard_" + visibleEffect(true)));

    chooseModel(DeviceManager::MS_50G);
    QTRY_COMPARE(bottomText("bottomFileBox"), QStringLiteral("File:  *first list"));
    QCOMPARE(globals->currentEffectListFile(), first);
    QVERIFY(globals->currentEffectListEdited());
    QVERIFY(role(name, EffectModel::CheckedRole).toBool());
}

void UiEffects::otherGenerationFillsTheDelegatesOnScreen_data()
{
    QTest::addColumn<int>("view");
    // Whether the first effect keeps its delegate. The table lays out its
    // cells anew when rows come or go (the generations have more or fewer).
    QTest::addColumn<bool>("kept");
    QTest::newRow("grouped") << 0 << true;
    QTest::newRow("flow") << 1 << true;
    QTest::newRow("table") << 2 << false;
}

// The other generation's model chosen while a view is shown: its cards or
// rows on screen show that generation's effects with their ticks and nothing
// of the first one's (in the grouped and flow views, in the same cards that
// showed the first generation's); chosen back, they show the first
// generation's again.
void UiEffects::otherGenerationFillsTheDelegatesOnScreen()
{
    QFETCH(int, view);
    QFETCH(bool, kept);
    // Connected, a chosen effect shows its tick. Every other effect of the
    // MS-50G chosen, none of the G1 Four's: the ticks differ too.
    AppGlobalVaribles::Instance()->setIsDeviceConnected(true);
    for (int row = 0; row < model()->rowCount(); row += 2)
        model()->setData(model()->index(row), true, EffectModel::CheckedRole);
    chooseView(view);
    const auto names = [](const QVector<ShownEffect> &shown) {
        QStringList list;
        for (const ShownEffect &effect : shown)
            list << effect.name;
        return list;
    };
    QTRY_VERIFY2(shownFaults(view).isEmpty(), qPrintable(shownFaults(view).join('\n')));
    const QVector<ShownEffect> first = shownEffects(view);

    QVERIFY(UiTest::chooseModel(DeviceManager::G1_Four));
    QTRY_VERIFY2(shownFaults(view).isEmpty(), qPrintable(shownFaults(view).join('\n')));
    const QVector<ShownEffect> other = shownEffects(view);
    QVERIFY(names(other) != names(first));
    if (kept)
        QCOMPARE(other.first().item.data(), first.first().item.data());

    QVERIFY(UiTest::chooseModel(DeviceManager::MS_50G));
    QTRY_VERIFY2(shownFaults(view).isEmpty(), qPrintable(shownFaults(view).join('\n')));
    // The view may still fit its rows' heights: as many rows as both readings hold.
    const QStringList back = names(shownEffects(view));
    const int common = qMin(back.size(), first.size());
    QCOMPARE(back.mid(0, common), names(first).mid(0, common));
}

void UiEffects::propertiesGiveWayToTheNextKeyOrClick_data()
{
    QTest::addColumn<QString>("next"); // "Escape", or what the next click is on
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("another card") << "card";
    QTest::newRow("Select All") << "selectAllButton";
}

// The properties popup closes on Escape, and the press outside that closes
// it reaches what it was aimed at.
void UiEffects::propertiesGiveWayToTheNextKeyOrClick()
{
    QFETCH(QString, next);
    const QString shown = visibleEffect(true);
    QVERIFY(UiTest::click(card(shown)->findChild<QQuickItem *>("effectCardProperties")));
    QObject *popup = UiTest::singleton("EffectProperty");
    QVERIFY(UiTest::waitOpened(popup));
    QCOMPARE(popup->property("name").toString(), shown);
    // A card in sight that the popup does not cover.
    QQuickItem *popupItem = qobject_cast<QQuickItem *>(popup->property("background").value<QObject *>());
    const QRectF covered = popupItem->mapRectToScene(QRectF(0, 0, popupItem->width(), popupItem->height()));
    QString other;
    for (int skip = 1; other.isEmpty() || covered.contains(UiTest::sceneCentre(card(other))); ++skip) {
        other = visibleEffect(true, skip);
        QVERIFY(!other.isEmpty());
    }

    if (next == "Escape")
        UiTest::keyClick(Qt::Key_Escape);
    else
        QVERIFY(UiTest::click(next == "card" ? card(other) : UiTest::item(next)));
    QVERIFY(UiTest::waitClosed(popup));
    QTRY_COMPARE(role(other, EffectModel::CheckedRole).toBool(), next != "Escape");
    QCOMPARE(role(shown, EffectModel::CheckedRole).toBool(), next == "selectAllButton");
}

QString UiEffects::focusNotShown(const QImage &window)
{
    QQuickItem *focus = UiTest::window()->activeFocusItem();
    auto *control = qvariant_cast<QQuickItem *>(UiTest::window()->property("activeFocusControl"));
    QQuickItem *frame = UiTest::item("focusFrame");
    const QString name = focus ? focus->objectName() + " (" + focus->metaObject()->className() + ")" : "nothing";
    // An effects view is one stop and no control: it frames its current item itself.
    QQuickItem *viewFrame = UiTest::item("effectsViewFocusFrame");
    auto *view = viewFrame ? qvariant_cast<QQuickItem *>(viewFrame->property("view")) : nullptr;
    if (control == nullptr && focus && view && (view == focus || view->isAncestorOf(focus))) {
        control = viewFrame->parentItem();
        frame = viewFrame;
        if (control == nullptr)
            return name + ": no current item framed";
        focus = control;
    }
    if (focus == nullptr || control == nullptr || (focus != control && !control->isAncestorOf(focus)))
        return name + ": not a control";
    if (frame == nullptr || !frame->isVisible() || frame->parentItem() != control)
        return name + ": no focus frame";
    const QRectF area = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
    if (!QRectF(QPointF(0, 0), QSizeF(UiTest::window()->size())).contains(area))
        return name + ": outside the window";
    for (QQuickItem *clip = control->parentItem(); clip; clip = clip->parentItem())
        if (clip->clip() && !clip->mapRectToScene(clip->clipRect()).contains(area))
            return name + ": cut off by " + clip->objectName() + " (" + clip->metaObject()->className() + ")";
    // The frame's left edge, half-way down, in the text colour.
    const QColor expected = UiTest::property(UiTest::singleton("AppColors"), "onBackground").value<QColor>();
    const QColor drawn = window.pixelColor(int(area.left()) + 1, int(area.top() + area.height() / 2));
    if (qAbs(drawn.red() - expected.red()) > 8 || qAbs(drawn.green() - expected.green()) > 8
        || qAbs(drawn.blue() - expected.blue()) > 8)
        return name + ": frame drawn " + drawn.name() + ", not " + expected.name();
    return QString();
}

void UiEffects::tabShowsWhereTheFocusIs_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<QSize>("size");     // empty: the case's own
    QTest::addColumn<QString>("start");  // the button clicked first, where Tab comes back to
    QTest::newRow("effects, light") << 0 << QSize() << "effectsWriteButton";
    // The filter column scrolls: the keys scroll it to the control they reach.
    QTest::newRow("effects, dark, small window") << 1 << QSize(1024, 576) << "effectsWriteButton";
    QTest::newRow("settings, light, small window") << 0 << QSize(1024, 576) << "sideButtonSettings";
    QTest::newRow("settings, dark") << 1 << QSize() << "sideButtonSettings";
}

// After a press on Write (its message answered with Enter) or on a side
// button, Tab goes round every control of the window and back to that
// button; each shows that it has the focus.
void UiEffects::tabShowsWhereTheFocusIs()
{
    QFETCH(int, theme);
    QFETCH(QSize, size);
    QFETCH(QString, start);
    UiTest::setProperty(settings(), "themeIndex", theme);
    if (size.isValid()) {
        UiTest::window()->resize(size);
        UiTest::waitGeometrySettled();
        QCOMPARE(UiTest::window()->size(), size);
    }
    QQuickItem *first = UiTest::item(start);
    QVERIFY(UiTest::click(first));
    if (start == "effectsWriteButton") {
        QVERIFY(UiTest::waitOpened("AppDialog"));
        QCOMPARE(UiTest::item("appDialogMessage")->property("text").toString(), QStringLiteral("Device not connected"));
        UiTest::keyClick(Qt::Key_Return);
        QVERIFY(UiTest::waitClosed("AppDialog"));
    }
    QTRY_VERIFY(first->hasActiveFocus());

    QStringList notShown;
    int stops = 0;
    do {
        UiTest::keyClick(Qt::Key_Tab);
        UiTest::waitForFrame();
        const QString fault = focusNotShown(UiTest::window()->grabWindow());
        if (!fault.isEmpty())
            notShown << fault;
    } while (!first->hasActiveFocus() && ++stops < 200);
    QVERIFY2(first->hasActiveFocus(), "Tab does not come back to where it started");
    QVERIFY(stops > 10);
    QVERIFY2(notShown.isEmpty(), qPrintable(notShown.join('\n')));
    UiTest::setProperty(settings(), "themeIndex", 1);
    if (start != "effectsWriteButton")
        QVERIFY(UiTest::click("sideButtonEffects"));
}

QQuickItem *UiEffects::viewFrame()
{
    QQuickItem *frame = UiTest::item("effectsViewFocusFrame");
    return frame && frame->isVisible() ? frame : nullptr;
}

QString UiEffects::currentEffect()
{
    QQuickItem *frame = UiTest::item("effectsViewFocusFrame");
    QObject *effect = frame ? qvariant_cast<QObject *>(frame->property("effect")) : nullptr;
    return effect ? effect->property("name").toString() : QString();
}

QStringList UiEffects::walkOrder(int view)
{
    EffectManager *manager = EffectManager::Instance();
    QStringList names;
    const auto append = [&names](QAbstractItemModel *model) {
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 0).data(EffectModel::NameRole).toString();
    };
    if (view != 0) {
        append(manager->effectFiltredByDeviceAndTypeProxyModel());
        return names;
    }
    QAbstractItemModel *groups = manager->filterFiltredByTypeModel();
    for (int group = 0; group < groups->rowCount(); ++group)
        append(manager->effectFiltredByTypeModels().at(groups->index(group, 0).data(FilterModel::NumberRole).toInt()));
    return names;
}

QQuickItem *UiEffects::viewItem(int view)
{
    static const char *names[] = {"effectsGroupList", "effectsFlowGrid", "effectsTable"};
    return UiTest::item(names[view]);
}

bool UiEffects::frameShown(int view)
{
    QQuickItem *frame = viewFrame();
    QQuickItem *area = viewItem(view);
    return frame && area->mapRectToScene(QRectF(0, 0, area->width(), area->height()))
                        .contains(frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height())));
}

void UiEffects::tabIntoTheView(int view)
{
    UiTest::activateWindow();
    UiTest::item("unselectAllButton")->forceActiveFocus(Qt::TabFocusReason);
    UiTest::keyClick(Qt::Key_Tab);
    QTRY_VERIFY(viewItem(view)->hasActiveFocus());
    QTRY_VERIFY(viewFrame());
}

void UiEffects::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    UiTest::keyClick(key, modifiers);
    UiTest::waitForFrame();
}

QString UiEffects::shownToolTip()
{
    // The window's one shared tool tip, which the engine owns.
    for (QObject *child : UiTest::engine()->children())
        if (child->inherits("QQuickToolTip") && child->property("opened").toBool())
            return child->property("text").toString();
    return QString();
}

void UiEffects::keysWalkTheView_data()
{
    QTest::addColumn<int>("view");
    QTest::newRow("grouped") << 0;
    QTest::newRow("flow") << 1;
    QTest::newRow("table") << 2;
}

// Tab enters the view as one stop and shows its first effect framed; the
// keys move the current effect and the view keeps it in sight; Space, L and
// Enter act on it; the next Tab leaves the view and Shift+Tab comes back to
// the same effect.
void UiEffects::keysWalkTheView()
{
    QFETCH(int, view);
    chooseView(view);
    const QStringList order = walkOrder(view);
    QVERIFY(order.size() > 8);
    tabIntoTheView(view);
    QCOMPARE(currentEffect(), order.first());
    if (view != 2)
        QCOMPARE(viewFrame()->parentItem(), card(order.first()));

    const Qt::Key next = view == 2 ? Qt::Key_Down : Qt::Key_Right;
    const Qt::Key back = view == 2 ? Qt::Key_Up : Qt::Key_Left;
    press(next);
    QCOMPARE(currentEffect(), order.at(1));
    press(back);
    QCOMPARE(currentEffect(), order.at(0));
    press(back);
    QCOMPARE(currentEffect(), order.at(0));
    if (view == 1) {
        const int columns = viewItem(view)->property("columns").toInt();
        press(Qt::Key_Down);
        QCOMPARE(currentEffect(), order.at(columns));
        press(Qt::Key_Up);
        QCOMPARE(currentEffect(), order.at(0));
    }
    press(Qt::Key_End);
    QCOMPARE(currentEffect(), order.last());
    QTRY_VERIFY(frameShown(view));
    QVERIFY(viewItem(view)->property("contentY").toDouble() > 0);
    press(next);
    QCOMPARE(currentEffect(), order.last());
    press(Qt::Key_Home);
    QCOMPARE(currentEffect(), order.first());
    QTRY_VERIFY(frameShown(view));
    press(Qt::Key_PageDown);
    const int paged = order.indexOf(currentEffect());
    QVERIFY2(paged > 1, qPrintable(currentEffect()));
    QTRY_VERIFY(frameShown(view));
    press(Qt::Key_PageUp);
    QVERIFY(order.indexOf(currentEffect()) < paged);
    QTRY_VERIFY(frameShown(view));

    // On to an effect the model can hold.
    for (int step = 0; step < order.size() && !role(currentEffect(), EffectModel::AvailableRole).toBool(); ++step)
        press(next);
    const QString name = currentEffect();
    QVERIFY(role(name, EffectModel::AvailableRole).toBool());
    press(Qt::Key_Space);
    QTRY_VERIFY(role(name, EffectModel::CheckedRole).toBool());
    QVERIFY(AppGlobalVaribles::Instance()->effectListEditedGen1());
    press(Qt::Key_L);
    QTRY_VERIFY(role(name, EffectModel::LockedRole).toBool());
    press(Qt::Key_Space);
    QVERIFY(role(name, EffectModel::CheckedRole).toBool());
    press(Qt::Key_L);
    QTRY_VERIFY(!role(name, EffectModel::LockedRole).toBool());
    press(Qt::Key_Space);
    QTRY_VERIFY(!role(name, EffectModel::CheckedRole).toBool());

    // Enter: the properties of the current effect; the next key moves on and closes them.
    QObject *popup = UiTest::singleton("EffectProperty");
    press(Qt::Key_Return);
    QVERIFY(UiTest::waitOpened(popup));
    QCOMPARE(popup->property("name").toString(), name);
    QCOMPARE(popup->property("descriptionVisible").toBool(), view != 2);
    QVERIFY(!role(name, EffectModel::CheckedRole).toBool());
    press(Qt::Key_Escape);
    QVERIFY(UiTest::waitClosed(popup));
    QVERIFY(viewItem(view)->hasActiveFocus());
    press(Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(UiTest::waitOpened(popup));
    press(next);
    QVERIFY(UiTest::waitClosed(popup));
    const QString after = currentEffect();
    QVERIFY(after != name);

    // One stop: the next Tab is outside the view, Shift+Tab comes back to where it was.
    press(Qt::Key_Tab);
    QVERIFY(!viewItem(view)->hasActiveFocus());
    QVERIFY(qvariant_cast<QQuickItem *>(UiTest::window()->property("activeFocusControl")));
    QVERIFY(!viewFrame());
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(viewFrame());
    QCOMPARE(currentEffect(), after);
    QTRY_VERIFY(frameShown(view));

    // A click makes its effect the current one, without the frame until a key is pressed.
    const QString clicked = visibleEffect(true, 2);
    if (view == 0 && !clicked.isEmpty()) {
        press(Qt::Key_Home);
        QVERIFY(UiTest::click(card(clicked)));
        QTRY_VERIFY(role(clicked, EffectModel::CheckedRole).toBool());
        QVERIFY(viewItem(view)->hasActiveFocus());
        QVERIFY(!viewFrame());
        QCOMPARE(currentEffect(), clicked);
        press(Qt::Key_Space);
        QTRY_VERIFY(!role(clicked, EffectModel::CheckedRole).toBool());
        QVERIFY(viewFrame());
    }
}

// In the grouped view the titles' buttons are rows of their own: Up from a
// group's first row of cards reaches them, Left and Right move along them,
// Space and Enter press them, Down goes back to the column the keys came from.
void UiEffects::keysReachTheGroupButtons()
{
    QAbstractItemModel *groups = EffectManager::Instance()->filterFiltredByTypeModel();
    const auto groupEffects = [groups](int group) {
        return EffectManager::Instance()->effectFiltredByTypeModels().at(
            groups->index(group, 0).data(FilterModel::NumberRole).toInt());
    };
    const auto count = [](QAbstractItemModel *effects, int role) {
        int n = 0;
        for (int row = 0; row < effects->rowCount(); ++row)
            n += effects->index(row, 0).data(role).toBool() ? 1 : 0;
        return n;
    };
    const auto framed = [] { return viewFrame() ? viewFrame()->parentItem()->objectName() : QString(); };
    QAbstractItemModel *first = groupEffects(0);
    QVERIFY(first->rowCount() > 0 && groupEffects(1)->rowCount() > 0);
    const int available = count(first, EffectModel::AvailableRole);
    QVERIFY(available > 0);
    tabIntoTheView(0);
    press(Qt::Key_Up);
    QCOMPARE(framed(), QStringLiteral("groupSelectAll"));
    QCOMPARE(currentEffect(), QString());
    QCOMPARE(viewFrame()->property("toolTipText").toString(), QStringLiteral("Select all effects in group"));
    press(Qt::Key_Space);
    QTRY_COMPARE(count(first, EffectModel::CheckedRole), available);
    QCOMPARE(model()->checkedEffectsCount(), available);
    press(Qt::Key_Right);
    QCOMPARE(framed(), QStringLiteral("groupUnselectAll"));
    press(Qt::Key_Return);
    QTRY_COMPARE(count(first, EffectModel::CheckedRole), 0);
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    QCOMPARE(framed(), QStringLiteral("groupUnlockAll"));
    press(Qt::Key_Left);
    QCOMPARE(framed(), QStringLiteral("groupLockAll"));
    press(Qt::Key_Space);
    QTRY_COMPARE(count(first, EffectModel::LockedRole), first->rowCount());
    press(Qt::Key_Right);
    press(Qt::Key_Space);
    QTRY_COMPARE(count(first, EffectModel::LockedRole), 0);
    press(Qt::Key_Up);
    QCOMPARE(framed(), QStringLiteral("groupUnlockAll"));

    // Through the first group's rows down to the second group's title, and its first card.
    const int columns = viewFrame()->parentItem()->parentItem()->parentItem()->parentItem()->property("columns").toInt();
    QVERIFY(columns > 0);
    const int rows = (first->rowCount() + columns - 1) / columns;
    press(Qt::Key_Right); // a column to come back to
    press(Qt::Key_Down);
    QCOMPARE(currentEffect(), walkOrder(0).at(0));
    press(Qt::Key_Right);
    if (first->rowCount() > 1)
        QCOMPARE(currentEffect(), walkOrder(0).at(1));
    for (int row = 0; row < rows; ++row)
        press(Qt::Key_Down);
    QCOMPARE(framed(), QStringLiteral("groupSelectAll"));
    QVERIFY(viewFrame()->parentItem() != nullptr);
    press(Qt::Key_Down);
    const QString secondFirst = groupEffects(1)->index(qMin(1, groupEffects(1)->rowCount() - 1), 0)
                                    .data(EffectModel::NameRole).toString();
    QCOMPARE(currentEffect(), secondFirst);
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    // The last row of the first group, in the column kept.
    const int lastRowStart = (rows - 1) * columns;
    const int expected = qMin(first->rowCount() - 1, lastRowStart + (first->rowCount() > 1 ? 1 : 0));
    QCOMPARE(currentEffect(), first->index(expected, 0).data(EffectModel::NameRole).toString());
    // Left and Right go on across the groups.
    press(Qt::Key_End);
    press(Qt::Key_Home);
    for (int card = 0; card < first->rowCount(); ++card)
        press(Qt::Key_Right);
    QCOMPARE(currentEffect(), groupEffects(1)->index(0, 0).data(EffectModel::NameRole).toString());
    press(Qt::Key_Left);
    QCOMPARE(currentEffect(), first->index(first->rowCount() - 1, 0).data(EffectModel::NameRole).toString());
}

void UiEffects::currentItemOutlivesScrolling_data()
{
    keysWalkTheView_data();
}

// The wheel scrolls the current effect out of sight (in the table its
// cells then show other rows): no other effect is framed meanwhile; back in
// sight it is framed again, and a key acts on it wherever the view is.
void UiEffects::currentItemOutlivesScrolling()
{
    QFETCH(int, view);
    chooseView(view);
    tabIntoTheView(view);
    press(view == 2 ? Qt::Key_Down : Qt::Key_Right);
    const QString name = currentEffect();
    QVERIFY(!name.isEmpty());
    QQuickItem *area = viewItem(view);
    const QPoint centre = UiTest::sceneCentre(area);
    for (int notch = 0; notch < 300 && !area->property("atYEnd").toBool(); ++notch) {
        UiTest::wheel(centre, -120);
        UiTest::waitForFrame(100);
        QVERIFY2(!viewFrame() || currentEffect() == name, qPrintable(currentEffect()));
    }
    QVERIFY(area->property("atYEnd").toBool());
    QVERIFY(!frameShown(view));
    for (int notch = 0; notch < 300 && !area->property("atYBeginning").toBool(); ++notch) {
        UiTest::wheel(centre, 120);
        UiTest::waitForFrame(100);
        QVERIFY2(!viewFrame() || currentEffect() == name, qPrintable(currentEffect()));
    }
    QTRY_VERIFY(frameShown(view));
    QCOMPARE(currentEffect(), name);

    // Scrolled away once more, Space acts on it and brings it back.
    for (int notch = 0; notch < 300 && !area->property("atYEnd").toBool(); ++notch) {
        UiTest::wheel(centre, -120);
        UiTest::waitForFrame(100);
    }
    const bool wanted = !role(name, EffectModel::CheckedRole).toBool() && role(name, EffectModel::AvailableRole).toBool();
    press(Qt::Key_L);
    QTRY_COMPARE(role(name, EffectModel::LockedRole).toBool(), role(name, EffectModel::AvailableRole).toBool());
    press(Qt::Key_L);
    QTRY_VERIFY(!role(name, EffectModel::LockedRole).toBool());
    press(Qt::Key_Space);
    QTRY_COMPARE(role(name, EffectModel::CheckedRole).toBool(), wanted);
    QTRY_VERIFY(frameShown(view));
    QCOMPARE(currentEffect(), name);
}

// Over each sign of a card, and over the state icon of a table row, a tool
// tip says what it means; the current card of a view says it all with the
// keys that act on it, in the language chosen.
void UiEffects::signsExplainThemselves()
{
    // The card is found again at each look: a view may make its cards anew.
    const auto hoverTip = [](const QString &name, const char *sign) {
        QString text = QStringLiteral("no tool tip");
        QTest::qWaitFor([&] {
            QQuickItem *item = card(name);
            QQuickItem *target = item ? item->findChild<QQuickItem *>(sign) : nullptr;
            if (!target)
                return false;
            QTest::mouseMove(UiTest::window(), UiTest::sceneCentre(target));
            QQuickItem *tip = item->findChild<QQuickItem *>("effectCardToolTip");
            if (tip)
                text = tip->property("text").toString();
            return tip != nullptr;
        });
        return text;
    };
    const QString unavailable = visibleEffect(false);
    QVERIFY(!unavailable.isEmpty());
    QCOMPARE(hoverTip(unavailable, "effectCardUnavailable"), QStringLiteral("Not available for MS-50G"));
    // Outside normal mode too the size has its tool tip.
    const QString some = visibleEffect(true);
    QCOMPARE(hoverTip(some, "effectCardSize"),
             QStringLiteral("Page size: %1").arg(role(some, EffectModel::CurrentEffectFilePageSizeRole).toUInt()));

    // A G1 Four in normal mode as a read leaves it: effects in the pedal,
    // one of them older than its file, then one chosen and one given up.
    AppGlobalVaribles::Instance()->setIsNormalMode(true);
    AppGlobalVaribles::Instance()->setIsDeviceConnected(true);
    chooseModel(DeviceManager::G1_Four);
    UiTest::waitForFrame();
    QStringList names;
    for (int skip = 0; skip < 4; ++skip)
        names << visibleEffect(true, skip);
    QVERIFY(!names.contains(QString()));
    EffectManager::Instance()->clearEffectList(2, EffectManager::UndefinedAction);
    for (const QString &name : {names[0], names[2], names[3]}) {
        setRole(name, true, EffectModel::CheckedRole);
        setRole(name, name == names[2] ? QStringLiteral("0.01") : role(name, EffectModel::CurrentEffectFileVersionRole),
                EffectModel::VersionInDeviceRole);
        setRole(name, role(name, EffectModel::CurrentEffectFilePageSizeRole), EffectModel::PageSizeInDeviceRole);
    }
    for (int row = 0; row < model()->rowCount(); ++row)
        model()->setData(model()->index(row), int(EffectManager::NoneAction), EffectModel::ActionRole);
    EffectManager::Instance()->recountCheckedEffectsPageSize();
    setRole(names[1], true, EffectModel::CheckedRole);
    setRole(names[3], false, EffectModel::CheckedRole);
    const QStringList meanings{"In the pedal; the next write leaves it as it is",
                               "The next write uploads this effect to the pedal",
                               "The next write replaces this effect in the pedal with a newer or smaller file",
                               "The next write deletes this effect from the pedal"};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(hoverTip(names[i], "effectCardState"), meanings[i]);
    QCOMPARE(hoverTip(names[2], "effectCardVersion"),
             QStringLiteral("Version: 0.01, available version: %1")
                 .arg(role(names[2], EffectModel::CurrentEffectFileVersionRole).toString()));

    // The current card's tool tip: its signs, one a line, and the keys.
    tabIntoTheView(0);
    const QString keys = QStringLiteral("Space: select/unselect, L: lock/unlock, Enter: properties");
    for (int step = 0; step < 40 && currentEffect() != names[2]; ++step)
        press(Qt::Key_Right);
    QCOMPARE(currentEffect(), names[2]);
    QTRY_VERIFY_WITH_TIMEOUT(!shownToolTip().isEmpty(), 15000);
    const QString version = role(names[2], EffectModel::CurrentEffectFileVersionRole).toString();
    const uint pages = role(names[2], EffectModel::CurrentEffectFilePageSizeRole).toUInt();
    QCOMPARE(shownToolTip(), QStringList({meanings[2], "Version: 0.01, available version: " + version,
                                          QStringLiteral("Page size: %1").arg(pages), keys})
                                 .join('\n'));

    // The table: the state icon of a row, and the current row.
    chooseView(2);
    QAbstractItemModel *table = EffectManager::Instance()->effectFilteredByDeviceAndTypeTableProxyModel();
    int row = 0;
    while (row < table->rowCount() && table->index(row, 0).data(EffectModel::NameRole).toString() != names[3])
        ++row;
    // The table makes its cells anew for the model: each look finds them again.
    const auto rowTip = [row] {
        QQuickItem *cell = tableCell(row, 0);
        QQuickItem *tip = cell ? cell->findChild<QQuickItem *>("tableStateToolTip") : nullptr;
        if (cell)
            QTest::mouseMove(UiTest::window(), UiTest::sceneCentre(cell));
        return tip && tip->property("active").toBool() ? tip->property("text").toString() : QString();
    };
    QTRY_COMPARE(rowTip(), meanings[3]);
    QTest::mouseMove(UiTest::window(), QPoint(2, UiTest::window()->height() / 2));
    tabIntoTheView(2);
    for (int step = 0; step < row; ++step)
        press(Qt::Key_Down);
    QCOMPARE(currentEffect(), names[3]);
    QTRY_COMPARE_WITH_TIMEOUT(shownToolTip(), meanings[3] + "\n" + keys, 15000);

    // In Russian.
    struct English {
        ~English()
        {
            AppGlobalVaribles::Instance()->setTranslatorName(QStringLiteral("en_EN"));
            Translator::Instance()->setTranslation(QStringLiteral("en_EN"));
        }
    } english;
    AppGlobalVaribles::Instance()->setTranslatorName(QStringLiteral("ru_RU"));
    Translator::Instance()->setTranslation(QStringLiteral("ru_RU"));
    press(Qt::Key_Up);
    press(Qt::Key_Down);
    QTRY_COMPARE_WITH_TIMEOUT(shownToolTip(),
                              QStringLiteral("Следующая запись удалит этот эффект из педали\n"
                                             "Пробел: выбрать/снять выбор, L: закрепить/открепить, Enter: свойства"),
                              15000);
    QTRY_COMPARE(rowTip(), QStringLiteral("Следующая запись удалит этот эффект из педали"));
}

// A connected pedal's contents show as the planned change of each effect;
// without the pedal no card or row claims what it holds or offers an update
// to it; in firmware-update mode (written whole) a tick marks what goes in.
void UiEffects::signsClaimOnlyWhatThePedalHolds()
{
    // The pedal holds a few effects, some older than their files.
    auto pedal = std::make_shared<EmulatedPedal>(PedalProfile::fromCatalog(DeviceManager::G1_Four));
    pedal->seedFactoryFiles();
    QCOMPARE(DemoEffects::install(*pedal), QStringLiteral("ok"));
    int handle = UiTest::bus()->plugPedal(pedal);
    QTRY_VERIFY_WITH_TIMEOUT(AppGlobalVaribles::Instance()->isNormalMode(), 20000);
    QVERIFY(UiTest::waitImportEnded());
    QTRY_COMPARE(model()->checkedEffectsCount(), DemoEffects::defaultCount);
    QString offered;
    for (int row = 0; row < model()->rowCount() && offered.isEmpty(); ++row)
        if (model()->data(model()->index(row), EffectModel::VersionUpdateAvailableRole).toBool())
            offered = model()->data(model()->index(row), EffectModel::NameRole).toString();
    QVERIFY2(!offered.isEmpty(), "the pedal holds no effect older than its file");
    const QColor accent = UiTest::property(UiTest::singleton("AppColors"), "primary").value<QColor>();
    // What the cards made show: their state icons, and those that offer an update.
    const auto cardSigns = [accent](QStringList *offering) {
        QMap<QString, QString> signs;
        QList<QQuickItem *> items{UiTest::window()->contentItem()};
        while (!items.isEmpty()) {
            QQuickItem *item = items.takeLast();
            if (!item->isVisible())
                continue;
            items << item->childItems();
            if (!item->objectName().startsWith(QLatin1String("effectCard_")))
                continue;
            const QString name = item->objectName().mid(11);
            signs[name] = item->findChild<QQuickItem *>("effectCardState")->property("stateIcon").toString();
            if (offering && item->findChild<QQuickItem *>("effectCardVersion")->property("color").value<QColor>() == accent)
                *offering << name;
        }
        return signs;
    };

    // The keys bring the older effect into sight, and choose one the pedal does not hold.
    tabIntoTheView(0);
    for (int step = 0; step < model()->rowCount() && currentEffect() != offered; ++step)
        press(Qt::Key_Right);
    QCOMPARE(currentEffect(), offered);
    QTRY_COMPARE(cardSigns(nullptr).value(offered), QStringLiteral("qrc:/icons/update_20.png"));
    QStringList offering;
    cardSigns(&offering);
    QVERIFY(offering.contains(offered));
    press(Qt::Key_Home);
    for (int step = 0; step < model()->rowCount() && (role(currentEffect(), EffectModel::CheckedRole).toBool()
                                                      || !role(currentEffect(), EffectModel::AvailableRole).toBool());
         ++step)
        press(Qt::Key_Right);
    const QString toUpload = currentEffect();
    press(Qt::Key_Space);
    QTRY_COMPARE(cardSigns(nullptr).value(toUpload), QStringLiteral("qrc:/icons/upload_20.png"));

    UiTest::unplugPedal(handle);
    QTRY_VERIFY_WITH_TIMEOUT(!AppGlobalVaribles::Instance()->isDeviceConnected(), 20000);
    offering.clear();
    const QMap<QString, QString> gone = cardSigns(&offering);
    QVERIFY(gone.contains(offered) && gone.contains(toUpload));
    for (auto sign = gone.cbegin(); sign != gone.cend(); ++sign)
        QVERIFY2(sign.value().isEmpty(), qPrintable(sign.key() + " shows " + sign.value()));
    QVERIFY2(offering.isEmpty(), qPrintable(offering.join(", ")));
    QCOMPARE(card(offered)->findChild<QQuickItem *>("effectCardVersion")->property("text").toString(),
             role(offered, EffectModel::CurrentEffectFileVersionRole).toString());
    // A click on the version chooses, as elsewhere on the card: there is no update to skip.
    QVERIFY(UiTest::click(card(offered)->findChild<QQuickItem *>("effectCardVersion")));
    QTRY_VERIFY(!role(offered, EffectModel::CheckedRole).toBool());
    QVERIFY(!role(offered, EffectModel::SkipVersionUpdateRole).toBool());
    chooseView(2);
    QTRY_VERIFY(tableCell(0, 0));
    for (int row = 0; tableCell(row, 0); ++row)
        QVERIFY2(!tableCell(row, 0)->findChild<QQuickItem *>("tableStateIcon")->isVisible(), qPrintable(QString::number(row)));

    // In firmware-update mode the pedal is written whole: the chosen effects are ticked.
    QVERIFY(UiTest::plugPedal(DeviceManager::G1_Four, false, &handle));
    QTRY_VERIFY_WITH_TIMEOUT(AppGlobalVaribles::Instance()->isDeviceConnected(), 20000);
    QVERIFY(!AppGlobalVaribles::Instance()->isNormalMode());
    chooseView(0);
    QTRY_COMPARE(cardSigns(nullptr).value(toUpload), QStringLiteral("qrc:/icons/check_20.png"));
    QCOMPARE(cardSigns(nullptr).value(offered), QString());
    offering.clear();
    cardSigns(&offering);
    QVERIFY2(offering.isEmpty(), qPrintable(offering.join(", ")));
    UiTest::unplugPedal(handle);
    QTRY_VERIFY_WITH_TIMEOUT(!AppGlobalVaribles::Instance()->isDeviceConnected(), 20000);
}

PV_UI_TEST_MAIN(UiEffects)
#include "ui_effects.moc"
