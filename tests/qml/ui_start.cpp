#include "appglobalvaribles.h"
#include "incubationcontroller.h"
#include "uitest.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QQmlListReference>
#include <QSettings>

#include <functional>

// The program as it starts: its window, the store after a first start, the
// start-up duties of the settings frame and the tool bars, and the side bar's
// way through the frames.
class UiStart : public QObject
{
    Q_OBJECT

private slots:
    void startsInARealWindow();
    void firstStartStoresEveryKey();
    void settingWrittenByTheInterfaceIsReadNatively();
    void startUpPushesOptionsAndModel();
    void sideBarShowsEachFrame_data();
    void sideBarShowsEachFrame();
    void sideBarHidesDeveloperFrames();
    void storedChoicesAtStart();
    void storedModelWithoutARowFallsBackToTheFirst();
    void scrollBarsDoNotFade();

private:
    static void startDefault()
    {
        if (!UiTest::isStarted())
            QVERIFY(UiTest::start());
    }
};

void UiStart::startsInARealWindow()
{
    startDefault();
    QVERIFY(UiTest::checkScreen());
    QQuickWindow *window = UiTest::window();
    QVERIFY(window->isVisible());
    QCOMPARE(window->title(), QStringLiteral("Pedalvault 2.3.3"));
    QCOMPARE(window->rendererInterface()->graphicsApi(), QSGRendererInterface::OpenGL);
    // The program's own slices of asynchronous creation, not the window's longer ones.
    QVERIFY(dynamic_cast<IncubationController *>(UiTest::engine()->incubationController()));
    const QStringList warnings = UiTest::qmlWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));

    QQuickItem *frames = UiTest::item("frames");
    QVERIFY(frames);
    QCOMPARE(frames->childItems().size(), 6);
    QCOMPARE(frames->property("currentIndex").toInt(), 0);
    QCOMPARE(UiTest::item("frameNameLabel")->property("text").toString(), QStringLiteral("Effects"));
    QCOMPARE(UiTest::item("connectionLabel")->property("text").toString(), QStringLiteral("Not connected"));
    QVERIFY(!UiTest::item("sideButtonUpdate")->isVisible());
    // A build from source names no web site: no link or button made from it shows.
    QVERIFY(!UiTest::item("donateButton")->isVisible());
}

void UiStart::firstStartStoresEveryKey()
{
    startDefault();
    const QStringList expected{
        "main/themeIndex", "main/translatorVersion", "main/translatorIndex", "main/writeDrums",
        "main/lastActiveDevice", "main/checkUpdatesOnStartup", "main/skipUpdateBuildNumber",
        "main/enableDeveloperFunctions", "main/enableDebugLog", "main/writeShrinkedEffects",
        "main/checkForNewerVersionOfEffects", "main/checkForSmallerSizeEffects", "main/readEffectsZdlFromFolder",
        "main/effectsZdlFolderPath", "main/effectsZdlPreferLoadFromFolder", "main/readEffectsZd2FromFolder",
        "main/effectsZd2FolderPath", "main/effectsZd2PreferLoadFromFolder", "main/replaceTypeNumberZd2",
        "main/replace0xCIndexZd2", "effectFileSaveSettings/lastUsedEffectListFileGen1",
        "effectFileSaveSettings/lastUsedEffectListFileGen2",
        "effectFileSaveSettings/loadLastSevedEffectListFileAtStart",
        "effectFileSaveSettings/saveEffectListFileAtExitProgram", "window/windowX", "window/windowY",
        "window/windowWidth", "window/windowHeight", "window/windowState", "EffectsFrame/effectGroupScale",
        "EffectsFrame/effectFlowScale", "EffectsFrame/tableScale", "EffectsFrame/effectsView",
        "EffectsFrame/effectIconContrast", "Experimental/lastUsedFsBinFolder", "Experimental/lastUsedFwBinFolder"};
    const auto missing = [&expected] {
        const QStringList keys = UiTest::storedKeys();
        QStringList absent;
        for (const QString &key : expected)
            if (!keys.contains(key))
                absent.append(key);
        return absent;
    };
    QTRY_COMPARE_WITH_TIMEOUT(missing(), QStringList(), 3000);
    const QStringList keys = UiTest::storedKeys();
    // Provided with an installation only, never written by the program.
    QVERIFY(!keys.contains("main/webSiteUrl"));
    QVERIFY(!keys.contains("main/updateCredential"));

    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    QCOMPARE(globals->settingInt("main/translatorVersion"), 1);
    QCOMPARE(globals->settingInt("main/themeIndex"), 1);
    QCOMPARE(globals->settingInt("main/translatorIndex"), 999);
    QCOMPARE(globals->settingBool("main/writeDrums", false), true);
    QCOMPARE(globals->settingInt("effectFileSaveSettings/saveEffectListFileAtExitProgram"), 1);
    // Folder keys are stored as text the native reader can read.
    QCOMPARE(UiTest::storedValue("main/effectsZd2FolderPath").userType(), int(QMetaType::QString));
}

void UiStart::settingWrittenByTheInterfaceIsReadNatively()
{
    startDefault();
    QObject *settings = UiTest::singleton("AppSettings");
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();

    QVERIFY(settings->setProperty("writeDrums", false));
    QVERIFY(settings->setProperty("effectsZd2FolderPath", QStringLiteral("file:///tmp/my effects")));
    QVERIFY(settings->setProperty("skipUpdateBuildNumber", 31));
    QTRY_COMPARE_WITH_TIMEOUT(globals->settingBool("main/writeDrums", true), false, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(globals->settingString("main/effectsZd2FolderPath"),
                              QStringLiteral("file:///tmp/my effects"), 3000);
    QTRY_COMPARE_WITH_TIMEOUT(globals->settingInt("main/skipUpdateBuildNumber"), 31, 3000);
    QVERIFY(settings->setProperty("writeDrums", true));
    QTRY_COMPARE_WITH_TIMEOUT(globals->settingBool("main/writeDrums", false), true, 3000);
}

void UiStart::startUpPushesOptionsAndModel()
{
    startDefault();
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    QCOMPARE(globals->translatorName(), QStringLiteral("en_EN"));
    QVERIFY(globals->writeDrums());
    QVERIFY(globals->writeShrinkedEffects());
    QVERIFY(globals->checkForNewerVersionOfEffects());
    QVERIFY(globals->checkForSmallerSizeEffects());
    // The box starts on row 0 and still hands the model over: the generation follows it.
    QCOMPARE(globals->currentDeviceIndex(), DeviceManager::MS_50G);
    QCOMPARE(int(globals->currentEffectGeneration()), 1);
    QCOMPARE(UiTest::item("comboBoxDevices")->property("displayText").toString(), QStringLiteral("MS-50G"));
}

void UiStart::sideBarShowsEachFrame_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("frame");
    QTest::addColumn<QString>("name");
    QTest::newRow("firmware") << "sideButtonFirmware" << 1 << "Firmware change";
    QTest::newRow("settings") << "sideButtonSettings" << 4 << "Settings";
    QTest::newRow("about") << "sideButtonAbout" << 5 << "About program";
    QTest::newRow("effects") << "sideButtonEffects" << 0 << "Effects";
}

void UiStart::sideBarShowsEachFrame()
{
    QFETCH(QString, button);
    QFETCH(int, frame);
    QFETCH(QString, name);
    startDefault();
    QObject *about = UiTest::find("aboutFrame");
    QVERIFY(about->setProperty("isUpdateHasChecked", true));

    QVERIFY(UiTest::click(button));
    QTRY_COMPARE(UiTest::item("frames")->property("currentIndex").toInt(), frame);
    QCOMPARE(UiTest::item("toolBars")->property("currentIndex").toInt(), frame);
    QCOMPARE(UiTest::item("frameNameLabel")->property("text").toString(), name);
    QVERIFY(UiTest::item(button)->property("checked").toBool());
    QCOMPARE(UiTest::window()->property("layoutMainFrameCurrentIndex").toInt(), frame);
    // Entering the about frame starts its update check afresh.
    QCOMPARE(about->property("isUpdateHasChecked").toBool(), frame != 5);
}

void UiStart::sideBarHidesDeveloperFrames()
{
    startDefault();
    // Neither a debug nor a test build: both developer frames exist but are not offered.
    QVERIFY(!AppGlobalVaribles::Instance()->isDebug());
    QVERIFY(!UiTest::item("sideButtonExperimental")->isVisible());
    QVERIFY(!UiTest::item("sideButtonCustomEffects")->isVisible());
    QVERIFY(UiTest::find("experimentalFrame"));
    QVERIFY(UiTest::find("customEffectsFrame"));
}

// Its own process: a store from an earlier run.
void UiStart::storedChoicesAtStart()
{
    QVERIFY2(!UiTest::isStarted(), "needs a process of its own");
    QVERIFY(UiTest::start({QVariantMap{{"main/lastActiveDevice", 15},
                                       {"main/writeDrums", false},
                                       {"main/checkForSmallerSizeEffects", false},
                                       {"main/translatorIndex", 0},
                                       {"main/themeIndex", 0}}}));
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    QCOMPARE(globals->currentDeviceIndex(), DeviceManager::G3n);
    QCOMPARE(int(globals->currentEffectGeneration()), 2);
    QCOMPARE(UiTest::item("comboBoxDevices")->property("displayText").toString(), QStringLiteral("G3n"));
    QVERIFY(!globals->writeDrums());
    QVERIFY(!globals->checkForSmallerSizeEffects());
    QVERIFY(globals->checkForNewerVersionOfEffects());
    QCOMPARE(UiTest::singleton("AppColors")->property("isLightColorTheme").toBool(), true);
    // Stored values stay as they were: starting changes no setting.
    QVERIFY(UiTest::waitQuiet());
    QCOMPARE(globals->settingInt("main/lastActiveDevice"), 15);
    QCOMPARE(globals->settingBool("main/writeDrums", true), false);
}

// A reserved model number (kept by the settings' range) has no row in the
// chooser: the first model is chosen, so a catalog of a real model is loaded.
void UiStart::storedModelWithoutARowFallsBackToTheFirst()
{
    QVERIFY2(!UiTest::isStarted(), "needs a process of its own");
    QVERIFY(UiTest::start({QVariantMap{{"main/lastActiveDevice", 20}}}));
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    QCOMPARE(globals->currentDeviceIndex(), DeviceManager::MS_50G);
    QCOMPARE(int(globals->currentEffectGeneration()), 1);
    QCOMPARE(UiTest::item("comboBoxDevices")->property("currentIndex").toInt(), 0);
    QVERIFY(UiTest::waitStored("main/lastActiveDevice", 0));
}

// Its own process: right after the start. A bar that fades asks for a frame
// at every vsync while it fades, whether its frame is shown or not: every
// scroll bar the start makes, in every frame, stands still and a shown one
// is drawn whole from the first frame on.
void UiStart::scrollBarsDoNotFade()
{
    QVERIFY2(!UiTest::isStarted(), "needs a process of its own");
    QVERIFY(UiTest::start());
    QList<QQuickItem *> bars;
    std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (item->inherits("QQuickScrollBar"))
            bars << item;
        for (QQuickItem *child : item->childItems())
            collect(child);
    };
    collect(UiTest::window()->contentItem());
    QVERIFY(bars.size() >= 5);
    for (QQuickItem *bar : bars) {
        const QString name = bar->parentItem()->objectName() + '/' + bar->objectName();
        QQmlListReference transitions(bar, "transitions");
        for (int i = 0; i < transitions.count(); ++i)
            QVERIFY2(!transitions.at(i)->property("running").toBool(), qPrintable(name));
        auto *handle = qvariant_cast<QQuickItem *>(bar->property("contentItem"));
        QVERIFY2(handle, qPrintable(name));
        if (bar->isVisible())
            QVERIFY2(handle->opacity() == 1.0, qPrintable(name));
    }
}

PV_UI_TEST_MAIN(UiStart)
#include "ui_start.moc"
