/*
 * Tests the settings frame of the running program through UiTest. Each case opens the frame with
 * startDefault and drives its controls by object name. It then checks what the controls show, the
 * values written to the QSettings store, the values pushed into AppGlobalVaribles, and the
 * information dialogs. Some cases start the program themselves with a prepared store and run in a
 * process of their own. The rest share one program, so each puts back the settings it changed, and
 * cleanup closes popups and fails on any QML warning after every case. MarkingTranslator reveals
 * which texts were fetched again after a language change.
 */
#include "appglobalvaribles.h"
#include "translator.h"
#include "uitest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QLocale>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTranslator>

namespace {

// Marks every text of the settings frame, so that a test sees which texts
// were fetched again after a language change.
class MarkingTranslator : public QTranslator
{
public:
    // Answers only for the SettingsFrame context, appending suffix to the source text, so "Misc:"
    // becomes "Misc:*". For any other context the empty string means no translation, so
    // QCoreApplication goes on to the other installed translators.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        return QByteArray(context) == "SettingsFrame" ? QString::fromUtf8(sourceText) + suffix : QString();
    }
    // Declares itself non-empty although no catalogue is loaded, so that it is not treated as an
    // empty translator.
    bool isEmpty() const override { return false; }

    // Appended to every SettingsFrame text. A case may set a longer suffix to make every text
    // wider.
    QString suffix = QStringLiteral("*");
};

// A native text of the Russian translation: shows whether Russian is installed.
QString nativeSample()
{
    return QCoreApplication::translate("Updater", "Download completed");
}

// Depth-first search by objectName over both QObject children and QQuickItem visual children,
// since a visual child need not be a QObject child. Returns the first match in root-first order,
// or nullptr if none matches.
QObject *searchIn(QObject *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    QList<QObject *> next = root->children();
    if (auto *item = qobject_cast<QQuickItem *>(root))
        for (QQuickItem *child : item->childItems())
            next.append(child);
    for (QObject *child : next)
        if (QObject *found = searchIn(child, name))
            return found;
    return nullptr;
}

// A shown text item with this text other than `except` (a tool tip's text).
QQuickItem *shownText(QQuickItem *root, const QString &text, QQuickItem *except)
{
    // Only visible QQuickText items count. Skipping `except` keeps the label whose own text is the
    // same path from being taken for the tool tip.
    if (root != except && root->isVisible() && root->inherits("QQuickText")
        && root->property("text").toString() == text)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = shownText(child, text, except))
            return found;
    return nullptr;
}

// Syncs the program's settings so pending writes reach the file. It then reopens that file in INI
// format and returns every key with its value, so comparisons see what is written out, not what is
// held in memory.
QVariantMap storeOnDisk()
{
    QSettings settings;
    settings.sync();
    QSettings onDisk(settings.fileName(), QSettings::IniFormat);
    QVariantMap values;
    for (const QString &key : onDisk.allKeys())
        values.insert(key, onDisk.value(key));
    return values;
}

} // namespace

// The settings frame in the running program: what each control shows, what
// it stores and pushes, the restart reminders, the enabling rules, the
// folder rows and the language choice.
class UiSettings : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every case.
    void cleanup();

    // Each in a process of its own (the start differs).
    void russianSystemFirstStart();
    // A stored index beyond the two languages the combo offers.
    void storedChineseStartsBySystemLocale();
    void pushedValuesAtStartFollowTheStore();
    void storedChoicesBesideMissingKeysHold();

    void controlsInTheirOrderShowTheirSettings();
    void comboWidthsAreMeasuredFromRussianTexts();
    void creatingTheFrameChangesNoSetting();
    void combosStoreTheChoice_data();
    void combosStoreTheChoice();
    void combosRebuildTheirTextsAndKeepTheirRow();
    void switchesPushTheirValues_data();
    void switchesPushTheirValues();
    void restartMessages_data();
    void restartMessages();
    // The ZD2 read switch and the four controls that depend on it.
    void readZd2OffDisablesItsFourAndKeepsTheirValues();
    void folderRowShowsAndChoosesTheFolder();

private:
    // Starts the program only if nothing has started it in this process. A case that called
    // UiTest::start with its own store keeps that program, and startDefault only opens the
    // settings frame. Frame index 4 is the settings frame.
    static void startDefault()
    {
        if (!UiTest::isStarted()) {
            // An installation's site, so that the start-up check's switch
            // can be used (no server answers there: the check finds nothing).
            QVERIFY(UiTest::start({QVariantMap{{"main/webSiteUrl", "https://127.0.0.1:9"}}}));
            QVERIFY(UiTest::checkScreen());
        }
        QVERIFY(UiTest::click("sideButtonSettings"));
        QTRY_COMPARE(UiTest::item("frames")->property("currentIndex").toInt(), 4);
    }
    static QObject *settings() { return UiTest::singleton("AppSettings"); }
    // Waits for the control to exist and scrolls it into view before clicking, since lower rows of
    // the frame may lie outside the visible area. Returns false if any step fails.
    static bool press(const QString &name)
    {
        QQuickItem *control = UiTest::waitForItem(name);
        return control && UiTest::scrollIntoView(control) && UiTest::click(control);
    }
    static void expectMessage(const QString &message);
    static void expectNoMessage();
    // The QML writes a change about 0.5 s after it.
    static void waitForWrites() { QVERIFY(UiTest::waitQuiet()); }
};

// Closes leftover popups so that no dialog carries over into the next case. Any QML warning the
// case produced becomes a failure that lists them all.
void UiSettings::cleanup()
{
    UiTest::closeAllPopups();
    const QStringList warnings = UiTest::qmlWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
}

// Checks an information dialog: icon 0, title Information, no Cancel button and exactly this
// message. It then presses OK and waits until the dialog has closed, so the next press is not
// blocked by it.
void UiSettings::expectMessage(const QString &message)
{
    QVERIFY(UiTest::waitOpened("AppDialog"));
    QObject *dialog = UiTest::singleton("AppDialog");
    QCOMPARE(dialog->property("icon").toInt(), 0);
    QCOMPARE(UiTest::find("appDialogTitle")->property("text").toString(), QStringLiteral("Information"));
    QCOMPARE(UiTest::find("appDialogMessage")->property("text").toString(), message);
    QVERIFY(!UiTest::item("appDialogButtonCancel")->isVisible());
    QVERIFY(UiTest::click("appDialogButtonOk"));
    QVERIFY(UiTest::waitClosed(dialog));
}

// Waits until the program is quiet before looking, so that a dialog opened late by the change
// would still be seen.
void UiSettings::expectNoMessage()
{
    QVERIFY(UiTest::waitQuiet());
    QVERIFY(!UiTest::singleton("AppDialog")->property("visible").toBool());
}

// Its own process, with LANG=ru_RU.UTF-8 and an empty store.
void UiSettings::russianSystemFirstStart()
{
    // The case depends on the process having been started with a Russian system locale.
    QCOMPARE(QLocale::system().name(), QStringLiteral("ru_RU"));
    // Read before startDefault, when no Russian catalogue is installed yet, so it is the English
    // source text the later checks compare with.
    const QString english = nativeSample();
    startDefault();
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    QQuickItem *combo = UiTest::item("settingsLanguageCombo");
    QCOMPARE(combo->property("displayText").toString(), QStringLiteral("Русский"));
    QCOMPARE(globals->translatorName(), QStringLiteral("ru_RU"));
    QVERIFY(nativeSample() != english);
    // The store keeps "follow the system" until the user chooses.
    waitForWrites();
    // 999 stays in the store while the combo shows Русский at index 1.
    QCOMPARE(UiTest::storedValue("main/translatorIndex").toInt(), 999);

    // Counts translatorChanged so that each explicit choice is seen to switch the translator
    // exactly once.
    QSignalSpy changes(Translator::Instance(), &Translator::translatorChanged);
    // Index 0 is English: the store gets 0, the translator name becomes en_EN and the sample falls
    // back to its source text.
    QVERIFY(UiTest::chooseComboBoxItem("settingsLanguageCombo", 0));
    QVERIFY(UiTest::waitStored("main/translatorIndex", 0));
    QCOMPARE(globals->translatorName(), QStringLiteral("en_EN"));
    QCOMPARE(nativeSample(), english);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(combo->property("displayText").toString(), QStringLiteral("English"));

    // Back to index 1: Russian is installed again, and a second change signal is counted.
    QVERIFY(UiTest::chooseComboBoxItem("settingsLanguageCombo", 1));
    QVERIFY(UiTest::waitStored("main/translatorIndex", 1));
    QCOMPARE(globals->translatorName(), QStringLiteral("ru_RU"));
    QVERIFY(nativeSample() != english);
    QCOMPARE(changes.count(), 2);
    QCOMPARE(combo->property("displayText").toString(), QStringLiteral("Русский"));
}

// Its own process, once with a Russian and once with an English system.
void UiSettings::storedChineseStartsBySystemLocale()
{
    const bool russian = QLocale::system().name() == QLatin1String("ru_RU");
    // Starts here with the stored language, so startDefault finds the program running and only
    // opens the frame.
    QVERIFY(UiTest::start({QVariantMap{{"main/translatorVersion", 1}, {"main/translatorIndex", 2}}}));
    startDefault();
    QQuickItem *combo = UiTest::item("settingsLanguageCombo");
    // Only English and Русский are offered, so the stored 2 cannot be shown. The combo and
    // translator fall back to the system locale.
    QCOMPARE(combo->property("count").toInt(), 2);
    QCOMPARE(combo->property("currentIndex").toInt(), russian ? 1 : 0);
    QCOMPARE(AppGlobalVaribles::Instance()->translatorName(), russian ? QStringLiteral("ru_RU") : QStringLiteral("en_EN"));
    waitForWrites();
    // What is shown and used follows the locale, but the stored 2 is left as it was.
    QCOMPARE(UiTest::storedValue("main/translatorIndex").toInt(), 2);
}

// Its own process: the native readers' defaults are "on"; the store says "off"
// in several spellings.
void UiSettings::pushedValuesAtStartFollowTheStore()
{
    // Each key says off in a different form (bool false, the string "false", the integer 0), and
    // each must be read as false.
    QVERIFY(UiTest::start({QVariantMap{{"main/writeDrums", false},
                                       {"main/writeShrinkedEffects", QStringLiteral("false")},
                                       {"main/checkForNewerVersionOfEffects", 0},
                                       {"main/checkForSmallerSizeEffects", false}}}));
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    // Checked before the frame is opened: the values reach AppGlobalVaribles at start, not through
    // the settings frame.
    QVERIFY(!globals->writeDrums());
    QVERIFY(!globals->writeShrinkedEffects());
    QVERIFY(!globals->checkForNewerVersionOfEffects());
    QVERIFY(!globals->checkForSmallerSizeEffects());
    startDefault();
    for (const char *name : {"settingsWriteDrumsSwitch", "settingsWriteShrinkedSwitch", "settingsCheckNewerSwitch",
                             "settingsCheckSmallerSwitch"})
        QVERIFY2(!UiTest::item(name)->property("checked").toBool(), name);
    // A key left out of the store keeps its default, on.
    QVERIFY(UiTest::item("settingsCheckUpdatesSwitch")->property("checked").toBool());
}

// Its own process: a store whose list-file category holds two of its four
// keys. The frame shows them, the program acts on them and the store keeps
// them as they were.
void UiSettings::storedChoicesBesideMissingKeysHold()
{
    const QVariantMap stored{{"effectFileSaveSettings/loadLastSevedEffectListFileAtStart", false},
                             {"effectFileSaveSettings/saveEffectListFileAtExitProgram", 0}};
    QVERIFY(UiTest::start({stored}));
    startDefault();
    QQuickItem *combo = UiTest::item("settingsListChangesCombo");
    // The stored 0 for saveEffectListFileAtExitProgram shows as row 0, Autosave.
    QCOMPARE(combo->property("currentIndex").toInt(), 0);
    QCOMPARE(combo->property("displayText").toString(), QStringLiteral("Autosave"));
    QVERIFY(!UiTest::item("settingsLoadLastListSwitch")->property("checked").toBool());
    waitForWrites();
    // Opening the frame must neither rewrite the two stored values nor fill in the missing keys.
    const QVariantMap onDisk = storeOnDisk();
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        QCOMPARE(onDisk.value(it.key()).toString(), it.value().toString());
    // The list-file key reads back empty.
    QCOMPARE(onDisk.value("effectFileSaveSettings/lastUsedEffectListFileGen1").toString(), QString());

    // Autosave, as shown: an edited list is saved at the close without a question.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Pedalvault";
    // Removes an earlier autosave, so that the existence check below proves this close wrote the
    // file.
    QFile::remove(folder + "/autosave_gen1.kvx");
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    globals->setEffectListEditedGen1(true);
    // The current-list flag is set only when generation 1 is the current generation.
    globals->setCurrentEffectListEdited(globals->currentEffectGeneration() == 1);
    const int quits = UiTest::quitRequests();
    // Queued so the close runs from the event loop rather than inside this call. The case then
    // waits for the quit request count to grow by exactly one.
    QMetaObject::invokeMethod(UiTest::window(), "close", Qt::QueuedConnection);
    QTRY_COMPARE(UiTest::quitRequests(), quits + 1);
    // With Autosave, no question dialog appears before quitting.
    QVERIFY(!UiTest::singleton("AppDialog")->property("visible").toBool());
    QVERIFY(QFile::exists(folder + "/autosave_gen1.kvx"));
}

void UiSettings::controlsInTheirOrderShowTheirSettings()
{
    startDefault();
    const QStringList order{"settingsInterfaceHeading", "settingsThemeCombo", "settingsContrastCombo",
                            "settingsLanguageCombo", "settingsMiscHeading", "settingsWriteShrinkedSwitch",
                            "settingsCheckNewerSwitch", "settingsCheckSmallerSwitch", "settingsCheckUpdatesSwitch",
                            "settingsDebugLogSwitch", "settingsWriteDrumsSwitch", "settingsLoadLastListSwitch",
                            "settingsListChangesCombo", "settingsFolderHeading", "settingsReadZdlSwitch",
                            "settingsZdlFolderButton", "settingsZdlPreferSwitch", "settingsReadZd2Switch",
                            "settingsZd2FolderButton", "settingsZd2PreferSwitch", "settingsReplaceTypeNumberSwitch",
                            "settingsReplace0xCIndexSwitch"};
    // Starts far above any scene position, so the first control always passes. Each later control
    // must lie strictly lower, which checks the order of the list.
    qreal previous = -1e9;
    for (const QString &name : order) {
        QQuickItem *control = UiTest::item(name);
        QVERIFY2(control && control->isVisible(), qPrintable(name));
        const qreal y = control->mapToScene(QPointF(0, 0)).y();
        QVERIFY2(y > previous, qPrintable(name));
        previous = y;
    }
    QCOMPARE(UiTest::item("settingsInterfaceHeading")->property("text").toString(), QStringLiteral("Interface:"));
    QCOMPARE(UiTest::item("settingsMiscHeading")->property("text").toString(), QStringLiteral("Misc:"));
    QCOMPARE(UiTest::item("settingsFolderHeading")->property("text").toString(),
             QStringLiteral("Read effects from folder:"));
    // The headings use a 24-pixel font.
    QCOMPARE(UiTest::item("settingsMiscHeading")->property("font").value<QFont>().pixelSize(), 24);
    // Its first letter is the Cyrillic Es, as the translations know it.
    QCOMPARE(UiTest::item("settingsCheckNewerLabel")->property("text").toString(),
             QString(QChar(0x0421)) + QStringLiteral("heck for a newer version of effects:"));

    // The texts each combo offers, in row order.
    const QList<QPair<QString, QStringList>> combos{
        {"settingsThemeCombo", {"Light", "Dark"}},
        {"settingsContrastCombo", {"Low", "Medium", "High"}},
        {"settingsLanguageCombo", {"English", "Русский"}},
        {"settingsListChangesCombo", {"Autosave", "Ask save", "Don't save"}}};
    for (const auto &combo : combos)
        QCOMPARE(UiTest::item(combo.first)->property("model").toStringList(), combo.second);
    // The first start's defaults: dark, medium contrast, ask about unsaved lists.
    QCOMPARE(UiTest::item("settingsThemeCombo")->property("currentIndex").toInt(), 1);
    QCOMPARE(UiTest::item("settingsContrastCombo")->property("currentIndex").toInt(), 1);
    QCOMPARE(UiTest::item("settingsListChangesCombo")->property("currentIndex").toInt(), 1);
    // Neither folder is read: their rows are off.
    for (const char *name : {"settingsZdlFolder", "settingsZdlPreferSwitch", "settingsZd2Folder",
                             "settingsZd2PreferSwitch", "settingsReplaceTypeNumberSwitch",
                             "settingsReplace0xCIndexSwitch"})
        QVERIFY2(!UiTest::item(name)->isEnabled(), name);
    // The ZDL read switch itself stays enabled, so the block can still be turned on.
    QVERIFY(UiTest::item("settingsReadZdlSwitch")->isEnabled());
}

void UiSettings::comboWidthsAreMeasuredFromRussianTexts()
{
    startDefault();
    // All widths are measured with the theme combo's font, the font the test takes for every combo
    // it measures.
    const QFont font = UiTest::item("settingsThemeCombo")->property("font").value<QFont>();
    const QFontMetricsF metrics(font);
    // Returns the widest advance among the combos' model texts and the given Russian sample,
    // rounded up, plus 45. For example, a widest advance of 80.3 gives 81 + 45 = 126.
    const auto widest = [&metrics](const QStringList &names, const QString &measure) {
        qreal width = metrics.horizontalAdvance(measure);
        for (const QString &name : names)
            for (const QString &text : UiTest::item(name)->property("model").toStringList())
                width = qMax(width, metrics.horizontalAdvance(text));
        return std::ceil(width) + 45;
    };
    const QStringList interfaceCombos{"settingsThemeCombo", "settingsContrastCombo", "settingsLanguageCombo"};
    // The three interface combos share one width, with the Russian sample as its floor even while
    // the English texts shown are narrower.
    const qreal interfaceWidth = widest(interfaceCombos, QStringLiteral("Светлая"));
    const qreal listWidth = widest({"settingsListChangesCombo"}, QStringLiteral("Сохранять автоматически"));
    QVERIFY(interfaceWidth >= std::ceil(metrics.horizontalAdvance(QStringLiteral("Светлая"))) + 45);
    for (const QString &name : interfaceCombos)
        QCOMPARE(UiTest::item(name)->width(), interfaceWidth);
    QCOMPARE(UiTest::item("settingsListChangesCombo")->width(), listWidth);
    // The list-changes combo is measured separately and must come out more than 50 wider than the
    // interface combos.
    QVERIFY(listWidth > interfaceWidth + 50);

    // A longer item widens the box: nothing is cut off in any language.
    MarkingTranslator marking;
    // A long suffix makes every SettingsFrame text wider than the Russian floor, so the width must
    // now come from the translated model texts.
    marking.suffix = QStringLiteral(" and a long tail");
    QCoreApplication::installTranslator(&marking);
    // Choosing English again makes the frame fetch its texts anew through the installed
    // translator.
    QVERIFY(UiTest::chooseComboBoxItem("settingsLanguageCombo", 0));
    UiTest::waitForFrame();
    QCOMPARE(UiTest::item("settingsThemeCombo")->width(), widest(interfaceCombos, QStringLiteral("Светлая")));
    QVERIFY(UiTest::item("settingsThemeCombo")->width() > interfaceWidth);
    // Removing the translator and choosing again brings the width back to the measured value, so
    // the marking does not reach later cases.
    QCoreApplication::removeTranslator(&marking);
    QVERIFY(UiTest::chooseComboBoxItem("settingsLanguageCombo", 0));
    UiTest::waitForFrame();
    QCOMPARE(UiTest::item("settingsThemeCombo")->width(), interfaceWidth);
}

void UiSettings::creatingTheFrameChangesNoSetting()
{
    startDefault();
    // Values that differ from the first-start defaults, so a new frame that wrote its own defaults
    // would change the store.
    const QVariantMap chosen{{"themeIndex", 0},
                             {"effectIconContrast", 2},
                             {"saveEffectListFileAtExitProgram", 0},
                             {"translatorIndex", 999},
                             {"writeDrums", false},
                             {"readEffectsZd2FromFolder", false},
                             {"replaceTypeNumberZd2", true},
                             {"effectsZdlFolderPath", QStringLiteral("file:///nowhere/zdl")}};
    // setProperty returns true only for a declared property, so a mistyped name fails here instead
    // of silently adding a dynamic property.
    for (auto it = chosen.cbegin(); it != chosen.cend(); ++it)
        QVERIFY(settings()->setProperty(it.key().toLatin1(), it.value()));
    // Waits for the last value to reach the store, then for any remaining writes, before taking
    // the snapshot.
    QVERIFY(UiTest::waitStored("main/effectsZdlFolderPath", "file:///nowhere/zdl"));
    waitForWrites();
    const QVariantMap before = storeOnDisk();

    // A second SettingsFrame built outside the window. Merely creating it must write nothing, so
    // the store on disk must still equal the snapshot. The unique_ptr owns it until reset.
    std::unique_ptr<QObject> frame(
        UiTest::createQml("import QtQuick 2.15\nimport \"SettingsFrame\"\nSettingsFrame { width: 900; height: 700 }"));
    QVERIFY(frame);
    waitForWrites();
    QCOMPARE(storeOnDisk(), before);

    // The new frame shows the store as it is.
    QCOMPARE(searchIn(frame.get(), "settingsThemeCombo")->property("currentIndex").toInt(), 0);
    QCOMPARE(searchIn(frame.get(), "settingsContrastCombo")->property("currentIndex").toInt(), 2);
    QCOMPARE(searchIn(frame.get(), "settingsListChangesCombo")->property("currentIndex").toInt(), 0);
    QCOMPARE(searchIn(frame.get(), "settingsWriteDrumsSwitch")->property("checked").toBool(), false);
    QCOMPARE(searchIn(frame.get(), "settingsReplaceTypeNumberSwitch")->property("checked").toBool(), true);
    // The label shows the local path taken from the stored file URL.
    QCOMPARE(searchIn(frame.get(), "settingsZdlFolderLabel")->property("text").toString(),
             QStringLiteral("/nowhere/zdl"));
    frame.reset();

    // Puts back the values changed above for the cases that follow in this process. writeDrums is
    // also pushed to AppGlobalVaribles directly.
    settings()->setProperty("themeIndex", 1);
    settings()->setProperty("effectIconContrast", 1);
    settings()->setProperty("saveEffectListFileAtExitProgram", 1);
    settings()->setProperty("writeDrums", true);
    settings()->setProperty("replaceTypeNumberZd2", false);
    settings()->setProperty("effectsZdlFolderPath", QString());
    AppGlobalVaribles::Instance()->setWriteDrums(true);
}

void UiSettings::combosStoreTheChoice_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("key");
    // Each row gives the combo, the row to choose and the store key that must receive that row's
    // index.
    QTest::newRow("light theme") << "settingsThemeCombo" << 0 << "main/themeIndex";
    QTest::newRow("high contrast") << "settingsContrastCombo" << 2 << "EffectsFrame/effectIconContrast";
    QTest::newRow("low contrast") << "settingsContrastCombo" << 0 << "EffectsFrame/effectIconContrast";
    QTest::newRow("don't save") << "settingsListChangesCombo" << 2
                                << "effectFileSaveSettings/saveEffectListFileAtExitProgram";
    QTest::newRow("autosave") << "settingsListChangesCombo" << 0
                              << "effectFileSaveSettings/saveEffectListFileAtExitProgram";
}

void UiSettings::combosStoreTheChoice()
{
    QFETCH(QString, combo);
    QFETCH(int, index);
    QFETCH(QString, key);
    startDefault();
    // Remembered so the case can choose it again at the end and leave the store as it found it.
    const int original = UiTest::item(combo)->property("currentIndex").toInt();
    QVERIFY(UiTest::chooseComboBoxItem(combo, index));
    QVERIFY(UiTest::waitStored(key, index));
    QCOMPARE(UiTest::item(combo)->property("currentIndex").toInt(), index);
    // Choosing the light theme at row 0 also switches AppColors to its light theme; row 1 switches
    // it back.
    if (combo == QLatin1String("settingsThemeCombo"))
        QCOMPARE(UiTest::singleton("AppColors")->property("isLightColorTheme").toBool(), index == 0);
    QVERIFY(UiTest::chooseComboBoxItem(combo, original));
    QVERIFY(UiTest::waitStored(key, original));
}

void UiSettings::combosRebuildTheirTextsAndKeepTheirRow()
{
    startDefault();
    // A non-default contrast row, so the checks below show that the chosen row survives the
    // rebuild of the texts.
    QVERIFY(UiTest::chooseComboBoxItem("settingsContrastCombo", 2));
    MarkingTranslator marking;
    QCoreApplication::installTranslator(&marking);
    // Choosing the language again re-applies it: every text is fetched anew.
    QVERIFY(UiTest::chooseComboBoxItem("settingsLanguageCombo", 0));
    // Every shown text carries the marker, and each combo stays on its row: Dark, High and Ask
    // save.
    QCOMPARE(UiTest::item("settingsThemeCombo")->property("displayText").toString(), QStringLiteral("Dark*"));
    QCOMPARE(UiTest::item("settingsContrastCombo")->property("displayText").toString(), QStringLiteral("High*"));
    QCOMPARE(UiTest::item("settingsListChangesCombo")->property("displayText").toString(), QStringLiteral("Ask save*"));
    // Русский is not marked, so it is not fetched in the SettingsFrame context.
    QCOMPARE(UiTest::item("settingsLanguageCombo")->property("model").toStringList(),
             (QStringList{"English*", "Русский"}));
    QCOMPARE(UiTest::item("settingsMiscHeading")->property("text").toString(), QStringLiteral("Misc:*"));
    QCoreApplication::removeTranslator(&marking);
    QVERIFY(UiTest::chooseComboBoxItem("settingsLanguageCombo", 0));
    // With the translator removed and the language chosen again, the plain texts are back.
    QCOMPARE(UiTest::item("settingsContrastCombo")->property("displayText").toString(), QStringLiteral("High"));
    // Contrast back to row 1, the first-start default.
    QVERIFY(UiTest::chooseComboBoxItem("settingsContrastCombo", 1));
}

void UiSettings::switchesPushTheirValues_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("pushed");
    // pushed names the AppGlobalVaribles property the switch must also set. Empty means the value
    // only reaches the store.
    QTest::newRow("shrinked") << "settingsWriteShrinkedSwitch" << "main/writeShrinkedEffects" << "writeShrinkedEffects";
    QTest::newRow("newer") << "settingsCheckNewerSwitch" << "main/checkForNewerVersionOfEffects"
                           << "checkForNewerVersionOfEffects";
    QTest::newRow("smaller") << "settingsCheckSmallerSwitch" << "main/checkForSmallerSizeEffects"
                             << "checkForSmallerSizeEffects";
    QTest::newRow("drums") << "settingsWriteDrumsSwitch" << "main/writeDrums" << "writeDrums";
    QTest::newRow("updates, not pushed") << "settingsCheckUpdatesSwitch" << "main/checkUpdatesOnStartup" << "";
    QTest::newRow("last list, not pushed")
        << "settingsLoadLastListSwitch" << "effectFileSaveSettings/loadLastSevedEffectListFileAtStart" << "";
    QTest::newRow("replace type") << "settingsReplaceTypeNumberSwitch" << "main/replaceTypeNumberZd2" << "";
    QTest::newRow("replace 0xC") << "settingsReplace0xCIndexSwitch" << "main/replace0xCIndexZd2" << "";
}

void UiSettings::switchesPushTheirValues()
{
    QFETCH(QString, control);
    QFETCH(QString, key);
    QFETCH(QString, pushed);
    startDefault();
    // Turns on ZD2 reading so the two ZD2 replace switches are enabled and can be pressed. It is
    // turned off again at the end.
    settings()->setProperty("readEffectsZd2FromFolder", true);
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    const bool original = UiTest::item(control)->property("checked").toBool();
    // Toggles to the opposite value and then back, so each row leaves its switch and key as found.
    for (const bool value : {!original, original}) {
        QVERIFY(press(control));
        QCOMPARE(UiTest::item(control)->property("checked").toBool(), value);
        QVERIFY(UiTest::waitStored(key, value));
        if (!pushed.isEmpty())
            QCOMPARE(globals->property(pushed.toLatin1()).toBool(), value);
        // None of these switches asks for a restart.
        expectNoMessage();
    }
    settings()->setProperty("readEffectsZd2FromFolder", false);
}

void UiSettings::restartMessages_data()
{
    // One message serves both folder read switches, another both prefer switches.
    const QString folder = QStringLiteral("Reading effects from a file will work after restarting the program");
    const QString changes = QStringLiteral("The changes will take effect after restarting the program");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("enabledBy");
    QTest::addColumn<QString>("whenOn");
    QTest::addColumn<QString>("whenOff");
    // whenOff empty means turning the switch off shows no message.
    QTest::newRow("debug log") << "settingsDebugLogSwitch" << "main/enableDebugLog" << ""
                               << "Writing the debug log will work after restarting the program" << "";
    QTest::newRow("read ZDL") << "settingsReadZdlSwitch" << "main/readEffectsZdlFromFolder" << "" << folder << "";
    QTest::newRow("read ZD2") << "settingsReadZd2Switch" << "main/readEffectsZd2FromFolder" << "" << folder << "";
    // The prefer switches are disabled unless their folder is read, so enabledBy names the setting
    // that is turned on first.
    QTest::newRow("prefer ZDL") << "settingsZdlPreferSwitch" << "main/effectsZdlPreferLoadFromFolder"
                                << "readEffectsZdlFromFolder" << changes << changes;
    QTest::newRow("prefer ZD2") << "settingsZd2PreferSwitch" << "main/effectsZd2PreferLoadFromFolder"
                                << "readEffectsZd2FromFolder" << changes << changes;
}

void UiSettings::restartMessages()
{
    QFETCH(QString, control);
    QFETCH(QString, key);
    QFETCH(QString, enabledBy);
    QFETCH(QString, whenOn);
    QFETCH(QString, whenOff);
    startDefault();
    if (!enabledBy.isEmpty())
        settings()->setProperty(enabledBy.toLatin1(), true);

    // Turning the switch on stores true and shows its reminder, which must be dismissed before the
    // next press.
    QVERIFY(press(control));
    QVERIFY(UiTest::waitStored(key, true));
    expectMessage(whenOn);
    QVERIFY(press(control));
    QVERIFY(UiTest::waitStored(key, false));
    if (whenOff.isEmpty())
        expectNoMessage();
    else
        expectMessage(whenOff);

    // Turns the enabling setting off again for the cases that follow.
    if (!enabledBy.isEmpty())
        settings()->setProperty(enabledBy.toLatin1(), false);
}

void UiSettings::readZd2OffDisablesItsFourAndKeepsTheirValues()
{
    startDefault();
    const QString folder = QUrl::fromLocalFile(UiTest::temporaryFolder()).toString();
    // All four are set true, so turning the read switch off shows that the dependants keep their
    // values rather than being cleared.
    for (const char *name : {"readEffectsZd2FromFolder", "effectsZd2PreferLoadFromFolder", "replaceTypeNumberZd2",
                             "replace0xCIndexZd2"})
        QVERIFY(settings()->setProperty(name, true));
    QVERIFY(settings()->setProperty("effectsZd2FolderPath", folder));
    QVERIFY(UiTest::waitStored("main/effectsZd2FolderPath", folder));
    const QStringList dependants{"settingsZd2Folder", "settingsZd2PreferSwitch", "settingsReplaceTypeNumberSwitch",
                                 "settingsReplace0xCIndexSwitch"};
    for (const QString &name : dependants)
        QVERIFY2(UiTest::item(name)->isEnabled(), qPrintable(name));
    // The ZDL block does not follow the ZD2 switch.
    QVERIFY(!UiTest::item("settingsZdlPreferSwitch")->isEnabled());

    QVERIFY(press("settingsReadZd2Switch"));
    QVERIFY(UiTest::waitStored("main/readEffectsZd2FromFolder", false));
    // Turning ZD2 reading off shows no reminder, unlike turning it on.
    expectNoMessage();
    for (const QString &name : dependants)
        QVERIFY2(!UiTest::item(name)->isEnabled(), qPrintable(name));
    // The folder button is disabled with the row.
    QVERIFY(!UiTest::item("settingsZd2FolderButton")->isEnabled());
    for (const char *name : {"settingsZd2PreferSwitch", "settingsReplaceTypeNumberSwitch",
                             "settingsReplace0xCIndexSwitch"})
        QVERIFY2(UiTest::item(name)->property("checked").toBool(), name);
    waitForWrites();
    QCOMPARE(UiTest::storedValue("main/effectsZd2PreferLoadFromFolder").toBool(), true);
    QCOMPARE(UiTest::storedValue("main/replaceTypeNumberZd2").toBool(), true);
    QCOMPARE(UiTest::storedValue("main/replace0xCIndexZd2").toBool(), true);
    QCOMPARE(UiTest::storedValue("main/effectsZd2FolderPath").toString(), folder);
    // The label shows the local path, while the store holds its file URL.
    QCOMPARE(UiTest::item("settingsZd2FolderLabel")->property("text").toString(), UiTest::temporaryFolder());

    // Puts back the values set above for the cases that follow.
    for (const char *name : {"effectsZd2PreferLoadFromFolder", "replaceTypeNumberZd2", "replace0xCIndexZd2"})
        settings()->setProperty(name, false);
    settings()->setProperty("effectsZd2FolderPath", QString());
}

void UiSettings::folderRowShowsAndChoosesTheFolder()
{
    startDefault();
    QVERIFY(settings()->setProperty("readEffectsZdlFromFolder", true));
    QQuickItem *label = UiTest::item("settingsZdlFolderLabel");
    // The placeholder shown while no folder is stored.
    QCOMPARE(label->property("text").toString(), QStringLiteral("Folder not selected"));
    QObject *dialog = UiTest::find("settingsZdlFolderDialog");
    // The dialog chooses folders, not files.
    QVERIFY(dialog->property("selectFolder").toBool());
    const QString documents =
        QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Pedalvault")
            .toString();

    // Without a folder the dialog starts in the program's documents folder.
    QVERIFY(press("settingsZdlFolderButton"));
    QVERIFY(UiTest::waitFileDialogOpened(dialog->objectName()));
    QCOMPARE(dialog->property("folder").toUrl().toString(), documents);
    const QString chosen = UiTest::temporaryFolder() + "/my zdl effects";
    // The name has a space, so the stored URL and the shown local path differ in form.
    QVERIFY(QDir().mkpath(chosen));
    QVERIFY(UiTest::acceptFileDialog("settingsZdlFolderDialog", QUrl::fromLocalFile(chosen)));
    // The store gets the file URL string while the label shows the local path.
    QVERIFY(UiTest::waitStored("main/effectsZdlFolderPath", QUrl::fromLocalFile(chosen).toString()));
    QCOMPARE(label->property("text").toString(), chosen);

    // The whole path as a tool tip while the mouse is over the label.
    QVERIFY(UiTest::scrollIntoView(label));
    QTest::mouseMove(UiTest::window(), UiTest::sceneCentre(label));
    QQuickItem *overlayRoot = UiTest::window()->contentItem();
    // Waits up to 4 s because the tool tip appears only after a delay.
    QTRY_VERIFY_WITH_TIMEOUT(shownText(overlayRoot, chosen, label) != nullptr, 4000);
    QTest::mouseMove(UiTest::window(), QPoint(5, 5));
    // Moving the mouse off the label must hide the tool tip again.
    QTRY_VERIFY_WITH_TIMEOUT(shownText(overlayRoot, chosen, label) == nullptr, 4000);

    // An existing folder is where the dialog starts; cancelling keeps the setting.
    QVERIFY(press("settingsZdlFolderButton"));
    QVERIFY(UiTest::waitFileDialogOpened(dialog->objectName()));
    QCOMPARE(dialog->property("folder").toUrl(), QUrl::fromLocalFile(chosen));
    // Cancelling must leave the stored path unchanged, which is checked after the writes settle.
    QVERIFY(UiTest::rejectFileDialog("settingsZdlFolderDialog"));
    waitForWrites();
    QCOMPARE(UiTest::storedValue("main/effectsZdlFolderPath").toString(), QUrl::fromLocalFile(chosen).toString());

    // A long path is cut where the list-changes combo box ends.
    const QString longPath = chosen + QString(30, QLatin1Char('x')) + "/" + QString(40, QLatin1Char('y'));
    QVERIFY(settings()->setProperty("effectsZdlFolderPath", QUrl::fromLocalFile(longPath).toString()));
    UiTest::waitForFrame();
    QQuickItem *button = UiTest::item("settingsZdlFolderButton");
    // The widest the label may be. For example, a 300-wide combo and a 40-wide button give 300 - 8
    // - 40 = 252, with half a pixel allowed for rounding.
    const qreal most = UiTest::item("settingsListChangesCombo")->width() - 8 - button->width();
    QVERIFY(label->width() <= most + 0.5);
    // The label's natural width exceeds the limit, so the cut is real and not a short text that
    // happens to fit.
    QVERIFY(label->property("implicitWidth").toReal() > most);
    QVERIFY(label->property("truncated").toBool());

    // A folder that has gone: the dialog starts in the documents folder.
    QVERIFY(press("settingsZdlFolderButton"));
    QVERIFY(UiTest::waitFileDialogOpened(dialog->objectName()));
    QCOMPARE(dialog->property("folder").toUrl().toString(), documents);
    QVERIFY(UiTest::rejectFileDialog("settingsZdlFolderDialog"));

    // Clears the folder and turns reading off again, and the label returns to the placeholder.
    settings()->setProperty("effectsZdlFolderPath", QString());
    settings()->setProperty("readEffectsZdlFromFolder", false);
    QTRY_COMPARE(label->property("text").toString(), QStringLiteral("Folder not selected"));
}

PV_UI_TEST_MAIN(UiSettings)
#include "ui_settings.moc"
