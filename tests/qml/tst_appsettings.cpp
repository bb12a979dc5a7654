/*
 * Tests the program's QML settings singleton, its colour singleton and two shared script files
 * from C++. Before every case init empties the QSettings store, and writeStore may seed it. Then a
 * fresh QQmlEngine is built, and its singletons load from that store as they would at a start.
 * Cases then read properties, call script functions through evaluate, or drop the engine and
 * inspect the store to see what was written back. Global state in AppGlobalVaribles outlives each
 * engine, so cases that change it either set everything they rely on or reset it afterwards.
 */
#include "appglobalvaribles.h"
#include "appstartup.h"
#include "listfiletexts.h"
#include "qmltestutil.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSettings>
#include <QtQml>
#include <QtTest>

#include <memory>

// The settings and theme singletons and the shared script files, each case
// in an engine of its own (a QML singleton lives as long as its engine), so
// the settings are read from the store as at a start.
class TestAppSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void correctionsAtLoad_data();
    void correctionsAtLoad();
    void storedKeysKeptBesideMissingOnes_data();
    void storedKeysKeptBesideMissingOnes();
    void inactiveGreyByContrast_data();
    void inactiveGreyByContrast();
    void installationSettingsAreReadNotWritten_data();
    void installationSettingsAreReadNotWritten();
    void functions_data();
    void functions();
    void effectScaleOfTheChosenView_data();
    void effectScaleOfTheChosenView();
    void saveFileAddsTheSuffix_data();
    void saveFileAddsTheSuffix();
    void failedSaveChangesNothing();

private:
    // The caller owns the engine, so its singletons live exactly as long as the returned pointer;
    // cases use a scope to end them before looking at the store.
    std::unique_ptr<QQmlEngine> newEngine() { return std::make_unique<QQmlEngine>(); }
    static QObject *singleton(QQmlEngine *engine, const char *name)
    {
        // Each singleton is looked up in a module of its own name at version 1.0, e.g.
        // "AppSettings" in module AppSettings 1.0. This relies on the registrations made in
        // initTestCase.
        return engine->singletonInstance<QObject *>(qmlTypeId(name, 1, 0, name));
    }
    // Evaluates a JavaScript expression with the program's modules and script files imported.
    static QVariant evaluate(QQmlEngine *engine, const QString &expression);
    // Clears the whole default store before writing, so keys from an earlier case never leak into
    // the next. An empty map leaves an empty store. The sync makes the values visible to the
    // engine the caller creates next.
    static void writeStore(const QVariantMap &values)
    {
        QSettings settings;
        settings.clear();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            settings.setValue(it.key(), it.value());
        settings.sync();
    }
};

void TestAppSettings::initTestCase()
{
    // The names must be set before any argument-less QSettings is built, because such a QSettings
    // picks its file from the application names.
    AppStartup::setApplicationNames();
    AppStartup::registerQmlTypes(AppStartup::WindowVariant::Plain);
    // Registered once for the whole run, since every case creates new engines that all need these
    // types.
    QmlTest::registerNativeSingletonsForManyEngines();
    // The shared popups take their parent from the screen information.
    QmlTest::registerUiItemsForManyEngines();
    // Confirms the global settings object uses the store named by the program's own names, the
    // same store writeStore clears and fills.
    QVERIFY(AppGlobalVaribles::Instance()->settings()->fileName().contains(QStringLiteral("Pedalvault 2")));
}

void TestAppSettings::init()
{
    // An empty store makes every case start as a first start, unless it writes keys of its own.
    writeStore({});
}

// The expression becomes the body of run(), so it must be a single JavaScript expression; a comma
// expression lets a row assign first and then call. The component's URL sits under qrc:/qml/, so
// the relative imports of Common/functions.js and Common/saveFunctions.js resolve there.
QVariant TestAppSettings::evaluate(QQmlEngine *engine, const QString &expression)
{
    QQmlComponent component(engine);
    component.setData(QStringLiteral("import QtQuick 2.15\n"
                                     "import AppSettings 1.0\n"
                                     "import AppGlobalVaribles 1.0\n"
                                     "import \"Common/functions.js\" as Functions\n"
                                     "import \"Common/saveFunctions.js\" as SaveFunctions\n"
                                     "QtObject { function run() { return %1 } }")
                          .arg(expression)
                          .toUtf8(),
                      QUrl(QStringLiteral("qrc:/qml/TestExpression.qml")));
    // create() yields null when the text does not compile. Otherwise the object is owned here and
    // deleted when evaluate returns.
    std::unique_ptr<QObject> object(component.create());
    if (!object) {
        qWarning() << component.errorString();
        return QVariant();
    }
    QVariant result;
    QMetaObject::invokeMethod(object.get(), "run", Q_RETURN_ARG(QVariant, result));
    return result;
}

// A row with an empty key checks only the loaded property. A non-empty key must also hold the
// corrected value in the store once the engine has gone.
void TestAppSettings::correctionsAtLoad_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QString>("key"); // written back with the corrected value

    // "theme 5": 5 is stored, the property loads as 1, and 1 is written back under
    // main/themeIndex.
    QTest::newRow("theme 5") << QVariantMap{{"main/themeIndex", 5}} << "themeIndex" << QVariant(1) << "main/themeIndex";
    QTest::newRow("light theme kept") << QVariantMap{{"main/themeIndex", 0}} << "themeIndex" << QVariant(0) << "";
    QTest::newRow("language 7") << QVariantMap{{"main/translatorIndex", 7}} << "translatorIndex" << QVariant(999)
                                << "main/translatorIndex";
    QTest::newRow("Chinese, no version") << QVariantMap{{"main/translatorIndex", 2}} << "translatorIndex"
                                         << QVariant(999) << "";
    QTest::newRow("Chinese, version 0") << QVariantMap{{"main/translatorIndex", 2}, {"main/translatorVersion", 0}}
                                        << "translatorIndex" << QVariant(999) << "";
    QTest::newRow("Chinese, version 1") << QVariantMap{{"main/translatorIndex", 2}, {"main/translatorVersion", 1}}
                                        << "translatorIndex" << QVariant(2) << "";
    QTest::newRow("Chinese, version 5") << QVariantMap{{"main/translatorIndex", 2}, {"main/translatorVersion", 5}}
                                        << "translatorIndex" << QVariant(999) << "";
    // A stored translatorVersion of 0 loads as 1 and is written back. The Chinese rows above show
    // index 2 surviving only together with version 1.
    QTest::newRow("version becomes 1") << QVariantMap{{"main/translatorVersion", 0}} << "translatorVersion"
                                       << QVariant(1) << "main/translatorVersion";
    // The value under the old key lastActiveEffect moves to lastActiveDevice. When both keys
    // exist, as in the next row, the new key wins.
    QTest::newRow("model from the old key") << QVariantMap{{"main/lastActiveEffect", 5}} << "lastSelectedDevice"
                                            << QVariant(5) << "main/lastActiveDevice";
    QTest::newRow("model over the old key") << QVariantMap{{"main/lastActiveEffect", 5}, {"main/lastActiveDevice", 7}}
                                            << "lastSelectedDevice" << QVariant(7) << "";
    QTest::newRow("model 23") << QVariantMap{{"main/lastActiveDevice", 23}} << "lastSelectedDevice" << QVariant(0)
                              << "main/lastActiveDevice";
    QTest::newRow("model -1") << QVariantMap{{"main/lastActiveDevice", -1}} << "lastSelectedDevice" << QVariant(0) << "";
    QTest::newRow("model 22") << QVariantMap{{"main/lastActiveDevice", 22}} << "lastSelectedDevice" << QVariant(22) << "";
    QTest::newRow("skipped build -4") << QVariantMap{{"main/skipUpdateBuildNumber", -4}} << "skipUpdateBuildNumber"
                                      << QVariant(0) << "main/skipUpdateBuildNumber";
    QTest::newRow("exit choice from the old key")
        << QVariantMap{{"effectFileSaveSettings/saveEffectListFileAtExitingProgram", 0}}
        << "saveEffectListFileAtExitProgram" << QVariant(0) << "effectFileSaveSettings/saveEffectListFileAtExitProgram";
    QTest::newRow("exit choice 4") << QVariantMap{{"effectFileSaveSettings/saveEffectListFileAtExitProgram", 4}}
                                   << "saveEffectListFileAtExitProgram" << QVariant(1) << "";
    QTest::newRow("exit choice, old key 2") << QVariantMap{{"effectFileSaveSettings/saveEffectListFileAtExitingProgram", 2}}
                                            << "saveEffectListFileAtExitProgram" << QVariant(2) << "";
    // A flow scale of 1.53 is rounded to 1.5 and written back, while 1.56 falls back to 0.8. Group
    // scales 0.46 and 0.44 split the same way around 0.5.
    QTest::newRow("flow scale 1.53") << QVariantMap{{"EffectsFrame/effectFlowScale", 1.53}} << "effectFlowScale"
                                     << QVariant(1.5) << "EffectsFrame/effectFlowScale";
    QTest::newRow("flow scale 1.56") << QVariantMap{{"EffectsFrame/effectFlowScale", 1.56}} << "effectFlowScale"
                                     << QVariant(0.8) << "";
    QTest::newRow("group scale 0.46") << QVariantMap{{"EffectsFrame/effectGroupScale", 0.46}} << "effectGroupScale"
                                      << QVariant(0.5) << "";
    QTest::newRow("group scale 0.44") << QVariantMap{{"EffectsFrame/effectGroupScale", 0.44}} << "effectGroupScale"
                                      << QVariant(0.8) << "";
    QTest::newRow("table scale 0") << QVariantMap{{"EffectsFrame/tableScale", 0}} << "tableScale" << QVariant(1.0) << "";
    QTest::newRow("view 3") << QVariantMap{{"EffectsFrame/effectsView", 3}} << "effectsView" << QVariant(0) << "";
    QTest::newRow("contrast 3") << QVariantMap{{"EffectsFrame/effectIconContrast", 3}} << "effectIconContrast"
                                << QVariant(1) << "EffectsFrame/effectIconContrast";
    // These three rows start from an empty store, so they show the first-start defaults; two of
    // them also check that the default was written.
    QTest::newRow("first start: asked at exit") << QVariantMap{} << "saveEffectListFileAtExitProgram" << QVariant(1) << "";
    QTest::newRow("first start: drums written") << QVariantMap{} << "writeDrums" << QVariant(true) << "main/writeDrums";
    QTest::newRow("first start: dark") << QVariantMap{} << "themeIndex" << QVariant(1) << "main/themeIndex";
}

// Doubles are compared numerically and everything else as strings, so an int from QML and the int
// in the table both compare as "1".
void TestAppSettings::correctionsAtLoad()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QString, property);
    QFETCH(QVariant, expected);
    QFETCH(QString, key);
    writeStore(stored);
    {
        auto engine = newEngine();
        QObject *settings = singleton(engine.get(), "AppSettings");
        QVERIFY(settings);
        // The data column holds the property name as text; QObject::property needs it as Latin-1
        // bytes.
        const QVariant value = settings->property(property.toLatin1().constData());
        if (expected.userType() == QMetaType::Double)
            QCOMPARE(value.toDouble(), expected.toDouble());
        else
            QCOMPARE(value.toString(), expected.toString());
    }
    // The engine is gone: what it held is in the store.
    if (!key.isEmpty())
        QCOMPARE(AppGlobalVaribles::Instance()->settings()->value(key).toString(), expected.toString());
}

void TestAppSettings::storedKeysKeptBesideMissingOnes_data()
{
    // The property is found by the part of the key after the first slash; the test body renames
    // the single exception.
    QTest::addColumn<QVariantMap>("stored"); // key -> value, the property named like the key
    // Each set holds keys declared after the last missing one (the start
    // corrects the two main keys when missing, and so notes every value again).
    QTest::newRow("exit choice alone") << QVariantMap{{"effectFileSaveSettings/saveEffectListFileAtExitProgram", 0}};
    QTest::newRow("exit choice and no list at start")
        << QVariantMap{{"effectFileSaveSettings/loadLastSevedEffectListFileAtStart", false},
                       {"effectFileSaveSettings/saveEffectListFileAtExitProgram", 2}};
    QTest::newRow("main: the last two and two the load corrects")
        << QVariantMap{{"main/translatorVersion", 1}, {"main/lastActiveDevice", 3}, {"main/replaceTypeNumberZd2", true},
                       {"main/replace0xCIndexZd2", true}};
    QTest::newRow("window state alone") << QVariantMap{{"window/windowState", 2}};
    QTest::newRow("table view alone") << QVariantMap{{"EffectsFrame/effectsView", 2}};
    QTest::newRow("firmware folder alone") << QVariantMap{{"Experimental/lastUsedFwBinFolder", "file:///fw"}};
}

// A store written by hand or by an older version lacks keys: the values it
// holds are the ones the program takes, and they stay in the store as they
// were, while the missing keys get their defaults.
void TestAppSettings::storedKeysKeptBesideMissingOnes()
{
    QFETCH(QVariantMap, stored);
    // What the engines of earlier cases still hold to write is written first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The store is seeded only after earlier engines have flushed, so their late writes cannot
    // overwrite these values.
    writeStore(stored);
    {
        auto engine = newEngine();
        QObject *settings = singleton(engine.get(), "AppSettings");
        QVERIFY(settings);
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            // section('/', 1) takes the text after the first slash, e.g. "window/windowState"
            // gives "windowState".
            QByteArray name = it.key().section('/', 1).toLatin1();
            if (name == "lastActiveDevice")
                name = "lastSelectedDevice"; // the one property named otherwise
            // The value the program loaded must equal the stored one, compared as text.
            QCOMPARE(settings->property(name.constData()).toString(), it.value().toString());
        }
        // Until the settings elements have written what they were to write.
        QTRY_COMPARE(QmlTest::pendingSettingsWrites(settings), 0);
        // Checked while the engine still lives, after its pending writes have drained.
        QSettings store;
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            QCOMPARE(store.value(it.key()).toString(), it.value().toString());
    }
    // The engine's settings elements go with its deferred deletions and
    // write their values as they go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Checked a second time after the engine's deferred deletions, since the settings elements
    // write again as they go.
    QSettings store;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        QCOMPARE(store.value(it.key()).toString(), it.value().toString());
    // A key that none of the rows stores is expected to hold an empty string value, not to be
    // absent, which shows the missing keys received defaults.
    QCOMPARE(store.value("effectFileSaveSettings/lastUsedEffectListFileGen1"), QVariant(QString()));
}

// Rows cover contrast levels 0 to 2 for both themes. The light grey grows brighter with contrast,
// while the dark grey gets darker after its low level.
void TestAppSettings::inactiveGreyByContrast_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<int>("contrast");
    QTest::addColumn<double>("value");
    QTest::newRow("light low") << 0 << 0 << 0.55;
    QTest::newRow("light medium") << 0 << 1 << 0.65;
    QTest::newRow("light high") << 0 << 2 << 0.75;
    QTest::newRow("dark low") << 1 << 0 << 0.60;
    QTest::newRow("dark medium") << 1 << 1 << 0.45;
    QTest::newRow("dark high") << 1 << 2 << 0.35;
}

void TestAppSettings::inactiveGreyByContrast()
{
    QFETCH(int, theme);
    QFETCH(int, contrast);
    QFETCH(double, value);
    auto engine = newEngine();
    QObject *settings = singleton(engine.get(), "AppSettings");
    QObject *colors = singleton(engine.get(), "AppColors");
    // Both properties are set on the settings singleton, and the colour singleton of the same
    // engine is expected to follow them.
    settings->setProperty("themeIndex", theme);
    settings->setProperty("effectIconContrast", contrast);
    const QColor grey = colors->property("onSurfaceInactive").value<QColor>();
    // Zero saturation means a pure grey, so only the HSV value carries the contrast level.
    QCOMPARE(grey.hsvSaturationF(), 0.0);
    // Colour channels are 8-bit, so a value moves in steps of 1/255, about 0.0039. For example,
    // 0.55 × 255 = 140.25 lands on 140, which reads back as 0.549, within the 0.003 allowed.
    QVERIFY2(qAbs(grey.valueF() - value) < 0.003, qPrintable(QString::number(grey.valueF())));
    QCOMPARE(colors->property("isLightColorTheme").toBool(), theme == 0);
    // The other roles follow the theme too.
    QCOMPARE(colors->property("surface").value<QColor>(), QColor(theme == 0 ? "#ffffff" : "#212121"));
    QCOMPARE(colors->property("onSurface").value<QColor>(), QColor(theme == 0 ? "#45505b" : "#e0e0e0"));
    QCOMPARE(colors->property("onPrimary").value<QColor>(), QColor("#ffffff"));
}

void TestAppSettings::installationSettingsAreReadNotWritten_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value");
    QTest::newRow("web site") << "webSiteUrl" << "https://pedalvault.example.org";
    QTest::newRow("e-mail") << "emailAddress" << "help@pedalvault.example.org";
    QTest::newRow("chat") << "chatUrl" << "https://chat.example.org/pedalvault";
    QTest::newRow("social page") << "socialPageUrl" << "https://social.example.org/pedalvault";
}

// First, with an empty store, the property reads as empty. Once that engine is gone, the key must
// still be missing. Finally a stored value must be read by a new engine.
void TestAppSettings::installationSettingsAreReadNotWritten()
{
    QFETCH(QString, property);
    QFETCH(QString, value);
    const QString key = "main/" + property;
    const QByteArray name = property.toLatin1();
    {
        auto engine = newEngine();
        QCOMPARE(singleton(engine.get(), "AppSettings")->property(name.constData()).toString(), QString());
    }
    // This runs after the first engine's scope has closed, so any write it made on destruction
    // would show here.
    QVERIFY(!AppGlobalVaribles::Instance()->settings()->contains(key));
    writeStore({{key, value}});
    auto engine = newEngine();
    QCOMPARE(singleton(engine.get(), "AppSettings")->property(name.constData()).toString(), value);
}

// The stored map is written before the engine exists, so functions that read the site address see
// it from the start.
void TestAppSettings::functions_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");
    const QVariantMap site{{"main/webSiteUrl", "https://pedalvault.example.org/"}};
    QTest::newRow("font at 0.5") << QVariantMap() << "Functions.getTableFontSize(0.5)" << "12.5";
    QTest::newRow("font at 1") << QVariantMap() << "Functions.getTableFontSize(1)" << "15";
    QTest::newRow("font at 1.5") << QVariantMap() << "Functions.getTableFontSize(1.5)" << "20";
    QTest::newRow("font at 0.8") << QVariantMap() << "Functions.getTableFontSize(0.8)" << "14";
    QTest::newRow("list") << QVariantMap() << "Functions.listToString([\"G1 Four\", \"B1 Four\"])" << "G1 Four, B1 Four";
    QTest::newRow("empty list") << QVariantMap() << "Functions.listToString([])" << "";
    // The expected text is built with QColor itself: alpha 0.4 × 255 = 102, i.e. 0x66, in front of
    // the unchanged RGB in ARGB hex form.
    QTest::newRow("alpha") << QVariantMap() << "Functions.setColorAlpha(\"#ff9100\", 0.4).toString()"
                           << QColor::fromRgbF(1, 0x91 / 255.0, 0, 0.4).name(QColor::HexArgb);
    QTest::newRow("suffix") << QVariantMap() << "SaveFunctions.suffix(\"file:///a/b.kvx\")" << ".kvx";
    QTest::newRow("file name") << QVariantMap() << "SaveFunctions.fileName(\"file:///a.b/my.list.v2.kvx\")"
                               << "my.list.v2.kvx";
    QTest::newRow("old list's name") << QVariantMap() << "SaveFunctions.fileName(\"file:///a/old.lst\")" << "old.lst";
    // savedFileName keeps a name that already ends in .kvx, but appends .kvx to the old .lst name,
    // as the next row shows.
    QTest::newRow("name a save writes") << QVariantMap() << "SaveFunctions.savedFileName(\"file:///a.b/my.list.v2.kvx\")"
                                        << "my.list.v2.kvx";
    QTest::newRow("name a save of an old list writes") << QVariantMap()
                                                       << "SaveFunctions.savedFileName(\"file:///a/old.lst\")"
                                                       << "old.lst.kvx";
    QTest::newRow("no site: no page") << QVariantMap() << "Functions.downloadPageUrl()" << "";
    QTest::newRow("download page") << site << "Functions.downloadPageUrl()"
                                   << "https://pedalvault.example.org/en/download/";
    // The assignment inside the expression changes the global translator name; that name picks the
    // language part of the page address.
    QTest::newRow("download page in Russian") << site
                                              << "(AppGlobalVaribles.translatorName = \"ru_RU\", Functions.downloadPageUrl())"
                                              << "https://pedalvault.example.org/ru/download/";
    QTest::newRow("donate page") << site << "(AppGlobalVaribles.translatorName = \"en_EN\", Functions.donatePageUrl())"
                                 << "https://pedalvault.example.org/en/donate";
    QTest::newRow("site itself") << site << "Functions.webSitePage(\"\")" << "https://pedalvault.example.org";
    // An address that is not an http(s) site, or one carrying a path and query as in the next row,
    // gives no page at all.
    QTest::newRow("not a web address") << QVariantMap{{"main/webSiteUrl", "javascript:alert(1)"}}
                                       << "Functions.donatePageUrl()" << "";
    QTest::newRow("a path in the site") << QVariantMap{{"main/webSiteUrl", "https://example.org/x?y"}}
                                        << "Functions.donatePageUrl()" << "";
    // mailLink trims the surrounding blanks. It refuses an address without a dotted host, one that
    // is already a mailto link, and one with an inner blank.
    QTest::newRow("mail") << QVariantMap() << "Functions.mailLink(\" help@example.org \")" << "mailto:help@example.org";
    QTest::newRow("mail without a host") << QVariantMap() << "Functions.mailLink(\"help@example\")" << "";
    QTest::newRow("mail as a link already") << QVariantMap() << "Functions.mailLink(\"mailto:help@example.org\")"
                                            << "";
    QTest::newRow("mail with a blank") << QVariantMap() << "Functions.mailLink(\"help me@example.org\")" << "";
    QTest::newRow("no mail") << QVariantMap() << "Functions.mailLink(\"\")" << "";
    // webLink accepts http and https addresses, and gives an empty string for every other scheme
    // and for empty input.
    QTest::newRow("web page") << QVariantMap() << "Functions.webLink(\"https://chat.example.org/room?id=1\")"
                              << "https://chat.example.org/room?id=1";
    QTest::newRow("web host") << QVariantMap() << "Functions.webLink(\"http://example.org\")" << "http://example.org";
    QTest::newRow("script link") << QVariantMap() << "Functions.webLink(\"javascript:alert(1)\")" << "";
    QTest::newRow("other scheme") << QVariantMap() << "Functions.webLink(\"ftp://example.org/x\")" << "";
    QTest::newRow("no web page") << QVariantMap() << "Functions.webLink(\"\")" << "";
}

void TestAppSettings::functions()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    writeStore(stored);
    auto engine = newEngine();
    QCOMPARE(evaluate(engine.get(), expression).toString(), expected);
    // AppGlobalVaribles outlives the engine, so a translator name set by one row would otherwise
    // carry into the rows after it.
    AppGlobalVaribles::Instance()->setTranslatorName(QString());
}

void TestAppSettings::effectScaleOfTheChosenView_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("property");
    QTest::newRow("group") << 0 << "effectGroupScale";
    QTest::newRow("flow") << 1 << "effectFlowScale";
    QTest::newRow("table") << 2 << "tableScale";
}

// effectsView chooses which of the three scales saveEffectScale writes and getEffectScale reads: 0
// group, 1 flow, 2 table.
void TestAppSettings::effectScaleOfTheChosenView()
{
    QFETCH(int, view);
    QFETCH(QString, property);
    auto engine = newEngine();
    QObject *settings = singleton(engine.get(), "AppSettings");
    settings->setProperty("effectsView", view);
    // The return value is not needed; only the side effect on the settings singleton is checked.
    evaluate(engine.get(), "Functions.saveEffectScale(1.3)");
    QCOMPARE(settings->property(property.toLatin1().constData()).toDouble(), 1.3);
    QCOMPARE(evaluate(engine.get(), "Functions.getEffectScale()").toDouble(), 1.3);
    // The other views keep theirs.
    for (const char *other : {"effectGroupScale", "effectFlowScale", "tableScale"})
        if (property != other)
            QVERIFY(settings->property(other).toDouble() != 1.3);
}

void TestAppSettings::saveFileAddsTheSuffix_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("saved");
    QTest::newRow("no suffix") << "list" << "list.kvx";
    QTest::newRow("kvx kept") << "list.kvx" << "list.kvx";
    QTest::newRow("lst name") << "old.lst" << "old.lst.kvx";
}

void TestAppSettings::saveFileAddsTheSuffix()
{
    QFETCH(QString, name);
    QFETCH(QString, saved);
    // The temporary folder, and the file the save writes, are removed when the case ends.
    QTemporaryDir folder;
    const QString url = QUrl::fromLocalFile(folder.filePath(name)).toString();
    const QString savedUrl = QUrl::fromLocalFile(folder.filePath(saved)).toString();
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    globals->setCurrentEffectGeneration(2);
    // The edited flags are set to true first, so the later checks can see that a successful save
    // clears them.
    globals->setEffectListEditedGen2(true);
    globals->setCurrentEffectListEdited(true);
    auto engine = newEngine();
    // saveFile takes a file URL and a generation. Here it is expected to append .kvx where needed,
    // e.g. "old.lst" is written as "old.lst.kvx".
    QCOMPARE(evaluate(engine.get(), QStringLiteral("SaveFunctions.saveFile(\"%1\", 2)").arg(url)).toBool(), true);
    QVERIFY(QFile::exists(folder.filePath(saved)));
    QCOMPARE(globals->effectListFileGen2(), savedUrl);
    QCOMPARE(globals->currentEffectListFile(), savedUrl);
    QVERIFY(!globals->effectListEditedGen2());
    QVERIFY(!globals->currentEffectListEdited());
    // The last used list of generation 2 is stored through AppSettings as the URL actually
    // written, not the one requested.
    QCOMPARE(singleton(engine.get(), "AppSettings")->property("lastUsedEffectListFileGen2").toString(), savedUrl);
}

void TestAppSettings::failedSaveChangesNothing()
{
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    // The file name and edited flag are set first, so the checks after the failed save can prove
    // they were left as they were.
    globals->setCurrentEffectGeneration(1);
    globals->setEffectListFileGen1(QStringLiteral("file:///kept.kvx"));
    globals->setEffectListEditedGen1(true);
    auto engine = newEngine();
    // The folder does not exist, so writing fails and saveFile returns false.
    QCOMPARE(evaluate(engine.get(), "SaveFunctions.saveFile(\"file:///no/such/folder/x\", 1)").toBool(), false);
    QCOMPARE(globals->effectListFileGen1(), QStringLiteral("file:///kept.kvx"));
    QVERIFY(globals->effectListEditedGen1());
    QObject *dialog = singleton(engine.get(), "AppDialog");
    // The message names the local path with .kvx already appended, together with the system's
    // reason for the failure.
    QCOMPARE(dialog->property("message").toString(), ListFileTexts::saveError("/no/such/folder/x.kvx", "No such file or directory"));
    QCOMPARE(dialog->property("icon").toInt(), 1);
}

QTEST_MAIN(TestAppSettings)
#include "tst_appsettings.moc"
