/*
 * Drives the firmware frame of the real window and checks what it shows for each device family and
 * what "Start" does in each case. initTestCase starts the window and switches to the frame once,
 * and cleanup closes popups after every test. QtTest runs the slots in the order they are
 * declared. The tests without a pedal come first, then those that plug an emulated pedal and
 * unplug it by its handle, and startedCleanly comes last so it sees the QML warnings of the whole
 * run. The helpers read and set the target combo box through its QML methods and properties.
 */
#include "appglobalvaribles.h"
#include "device.h"
#include "emulatedpedal.h"
#include "uitest.h"

#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>

// The firmware frame in the real window: the targets of each family, the
// models without firmware change, and "Start" without a pedal, with a pedal
// in normal mode and with one in firmware-update mode.
class UiFirmware : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void familyOffersItsTargetsAndResetSteps_data();
    void familyOffersItsTargetsAndResetSteps();
    void warningAsWritten();
    void modelWithoutSupportShowsOnlyItsText_data();
    void modelWithoutSupportShowsOnlyItsText();
    void startWithoutPedal();
    void startWithPedalInNormalMode();
    void firmwareChangeEndsWithOkEnabled();
    void startedCleanly();

private:
    // Reads the "text" property of the object with that objectName; it is an empty string if the
    // object has no such property.
    static QString text(const QString &objectName) { return UiTest::find(objectName)->property("text").toString(); }
    static QStringList comboTexts(QQuickItem *combo);
    static bool chooseTarget(const QString &text);
};

// Returns the combo's entries in display order by calling its QML textAt for each index from 0 to
// count - 1, so a comparison also checks their order. For example, for G1Xon it gives "G1Xon -
// v1.21" followed by "B1Xon - v1.30".
QStringList UiFirmware::comboTexts(QQuickItem *combo)
{
    QStringList texts;
    const int count = combo->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        QString entry;
        // If the call fails, entry stays an empty string and is still appended, so the list length
        // always equals count.
        QMetaObject::invokeMethod(combo, "textAt", Q_RETURN_ARG(QString, entry), Q_ARG(int, i));
        texts << entry;
    }
    return texts;
}

// Picks an entry by its text and reports success only if the combo's currentText afterwards is
// that text. An entry that is not listed gives index -1, and the combo is not touched. For
// example, "B1Xon - v1.30" is at index 1 of the G1Xon family.
bool UiFirmware::chooseTarget(const QString &entry)
{
    QQuickItem *combo = UiTest::item("firmwareTargetComboBox");
    const int index = comboTexts(combo).indexOf(entry);
    return index >= 0 && UiTest::chooseComboBoxItem("firmwareTargetComboBox", index)
           && combo->property("currentText").toString() == entry;
}

void UiFirmware::initTestCase()
{
    QVERIFY(UiTest::start());
    QVERIFY(UiTest::click("sideButtonFirmware"));
    // Index 1 of "frames" is the firmware frame. The check retries because the switch need not
    // happen within the click.
    QTRY_COMPARE(UiTest::item("frames")->property("currentIndex").toInt(), 1);
    QCOMPARE(UiTest::item("frameNameLabel")->property("text").toString(), QStringLiteral("Firmware change"));
}

void UiFirmware::cleanup()
{
    // Closing popups after each test means a dialog left open by a failed check is not still open
    // when the next test waits for its own.
    UiTest::closeAllPopups();
}

// Each row holds the model as an int, its targets in combo order, and the texts of reset steps 1
// and 2. Step 0 is the same for every family and is checked directly.
void UiFirmware::familyOffersItsTargetsAndResetSteps_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<QString>("secondStep");
    QTest::addColumn<QString>("thirdStep");
    // Shared opening of every third step. The MS-60B row, for example, yields the shared opening
    // followed by " press the FOOTSWITCH to start initialization of the device".
    const QString initialize = QStringLiteral("- when the display appears \"All INITIALIZE\",\n");
    QTest::newRow("MS-60B") << int(DeviceManager::MS_60B)
                            << QStringList{"MS-50G - v3.10", "MS-60B - v2.10", "MS-70CDR - v2.10"}
                            << "- while holding \"Parameter 1\" button, turn on device"
                            << initialize + " press the FOOTSWITCH to start initialization of the device";
    QTest::newRow("G1Xon") << int(DeviceManager::G1Xon) << QStringList{"G1Xon - v1.21", "B1Xon - v1.30"}
                           << "- while holding \"Home\" button, turn on device"
                           << initialize + " press the \"Enter\" button to start initialization of the device";
    QTest::newRow("B1on") << int(DeviceManager::B1on) << QStringList{"G1on - v1.21", "B1on - v1.30"}
                          << "- while holding \"Home\" button, turn on device"
                          << initialize + " press the \"Enter\" button to start initialization of the device";
    // Both Four rows share this third step.
    const QString fourThird =
        initialize + " select with \"Parameter knob 1\" YES, \n press any of the footswitches, to start initialization of the device";
    QTest::newRow("A1 Four") << int(DeviceManager::A1_Four)
                             << QStringList{"G1 Four - v2.00", "B1 Four - v2.00", "A1 Four - v1.01"}
                             << "- while holding \"Mode switch\" button, turn on device" << fourThird;
    QTest::newRow("B1X Four") << int(DeviceManager::B1X_Four) << QStringList{"G1X Four - v2.00", "B1X Four - v2.00"}
                              << "- while holding \"Mode switch\" button, turn on device" << fourThird;
    QTest::newRow("B3n") << int(DeviceManager::B3n) << QStringList{"G3n - v2.20", "B3n - v2.20"}
                         << "- while holding \"Control knob\", set the POWER switch to ON"
                         << initialize
                                + " turn \"Control knob\" to select YES\" \n - press \"Control knob\" to start initialization of the device";
}

void UiFirmware::familyOffersItsTargetsAndResetSteps()
{
    QFETCH(int, model);
    QFETCH(QStringList, targets);
    QFETCH(QString, secondStep);
    QFETCH(QString, thirdStep);
    // Turns the int column back into the enum that chooseModel takes.
    QVERIFY(UiTest::chooseModel(DeviceManager::DeviceNumber(model)));

    QVERIFY(UiTest::item("firmwareChangeArea")->isVisible());
    QVERIFY(!UiTest::item("firmwareNotSupportedLabel")->isVisible());
    QQuickItem *combo = UiTest::item("firmwareTargetComboBox");
    QCOMPARE(comboTexts(combo), targets);
    // Every family checked here expects the same fixed width of 170.
    QCOMPARE(combo->width(), 170.0);
    QCOMPARE(text("firmwareResetStep0"), QStringLiteral("- turn off device"));
    QCOMPARE(text("firmwareResetStep1"), secondStep);
    QCOMPARE(text("firmwareResetStep2"), thirdStep);
    // The model's picture with the controls to hold drawn over it.
    QQuickItem *image = UiTest::item("firmwareDeviceImage");
    QQuickItem *overlay = UiTest::item("firmwareFactoryResetImage");
    const QString icon = DeviceManager::Instance()->currentDeviceIcon();
    // Both sources are compared as qrc URLs built from the resource paths that DeviceManager
    // reports for the current model.
    QCOMPARE(image->property("source").toUrl(), QUrl("qrc:/" + icon));
    QCOMPARE(overlay->property("source").toUrl(),
             QUrl("qrc:/" + DeviceManager::Instance()->currentDeviceIconFactoryReset()));
    // A non-zero width shows that the picture is laid out, so the position and size checks below
    // cannot pass merely because both items are empty at the origin.
    QVERIFY(image->width() > 0);
    // The overlay's top-left corner and size must equal the picture's, so that the drawn controls
    // line up with it.
    QCOMPARE(overlay->mapToScene(QPointF(0, 0)), image->mapToScene(QPointF(0, 0)));
    QCOMPARE(overlay->size(), image->size());
}

void UiFirmware::warningAsWritten()
{
    QVERIFY(UiTest::chooseModel(DeviceManager::G1on));
    QCOMPARE(text("firmwareWarningText"),
             QStringLiteral("When changing the firmware, overwriting only the Main and Preset sections,\n"
                            "The Boot does not drop. Because of this, the risk of device failure is minimal.\n"
                            "The list of effects does not appear, the work of presets is not guaranteed.\n"
                            "\n"
                            "Make sure you have working USB cables and ports for your computer and pedals.\n"
                            "If an error occurs, it is recommended to update the firmware with the original firmware "
                            "update utility."));
    QCOMPARE(text("firmwareResetHeading"),
             QStringLiteral("After changing the firmware for correct operation, it is recommended to reset the "
                            "settings to the factory:"));
    // The start button is as wide as the row above it.
    QQuickItem *start = UiTest::item("firmwareStartButton");
    QQuickItem *combo = UiTest::item("firmwareTargetComboBox");
    // Compares the right edges in scene coordinates, so parents with different offsets do not
    // matter.
    QCOMPARE(start->mapToScene(QPointF(start->width(), 0)).x(), combo->mapToScene(QPointF(combo->width(), 0)).x());
}

// Models for which the frame shows only the "not supported" label and an empty target list.
void UiFirmware::modelWithoutSupportShowsOnlyItsText_data()
{
    QTest::addColumn<int>("model");
    QTest::newRow("G1on-AK") << int(DeviceManager::G1on_AK);
    QTest::newRow("G1Xon-K") << int(DeviceManager::G1Xon_K);
    QTest::newRow("A1X Four") << int(DeviceManager::A1X_Four);
    QTest::newRow("G3Xn") << int(DeviceManager::G3Xn);
    QTest::newRow("G5n") << int(DeviceManager::G5n);
}

void UiFirmware::modelWithoutSupportShowsOnlyItsText()
{
    QFETCH(int, model);
    QVERIFY(UiTest::chooseModel(DeviceManager::DeviceNumber(model)));
    QQuickItem *label = UiTest::item("firmwareNotSupportedLabel");
    QVERIFY(label->isVisible());
    QCOMPARE(label->property("text").toString(),
             QStringLiteral("Firmware change is not supported for this device model"));
    QVERIFY(!UiTest::item("firmwareChangeArea")->isVisible());
    QCOMPARE(UiTest::item("firmwareTargetComboBox")->property("count").toInt(), 0);
}

void UiFirmware::startWithoutPedal()
{
    QVERIFY(UiTest::chooseModel(DeviceManager::G1Xon));
    // No pedal may be connected yet; the pedal tests are declared after this one.
    QVERIFY(!AppGlobalVaribles::Instance()->isDeviceConnected());
    // The spy counts openings of the progress window; a count of 0 afterwards shows that nothing
    // started writing.
    QSignalSpy progressOpened(UiTest::singleton("WriteProgressWindow"), SIGNAL(aboutToShow()));

    QVERIFY(UiTest::click("firmwareStartButton"));
    QVERIFY(UiTest::waitOpened("AppDialog"));
    QCOMPARE(text("appDialogMessage"), QStringLiteral("Device not connected"));
    QCOMPARE(text("appDialogTitle"), QStringLiteral("Error"));
    QCOMPARE(progressOpened.count(), 0);
    QVERIFY(UiTest::item("firmwareStartButton")->isEnabled());
    QVERIFY(UiTest::click("appDialogButtonOk"));
    QVERIFY(UiTest::waitClosed("AppDialog"));
    QVERIFY(UiTest::item("firmwareStartButton")->isEnabled());
}

void UiFirmware::startWithPedalInNormalMode()
{
    int handle = 0;
    // Plugs an emulated G1Xon and fills handle for unplugPedal. The second argument here is true,
    // whereas firmwareChangeEndsWithOkEnabled passes false.
    auto pedal = UiTest::plugPedal(DeviceManager::G1Xon, true, &handle);
    QVERIFY(pedal);
    // Connection is detected asynchronously, so the check retries for up to 8000 ms.
    QTRY_VERIFY_WITH_TIMEOUT(AppGlobalVaribles::Instance()->isDeviceConnected(), 8000);
    QCOMPARE(AppGlobalVaribles::Instance()->currentDeviceIndex(), DeviceManager::G1Xon);

    QVERIFY(UiTest::click("firmwareStartButton"));
    QVERIFY(UiTest::waitOpened("DeviceModeDialog"));
    // The dialog opens in its firmware-update variant instead of a write starting; eraseCount 0
    // below confirms that no flash was erased.
    QVERIFY(UiTest::singleton("DeviceModeDialog")->property("isFWUpdateMode").toBool());
    QCOMPARE(text("deviceModeDialogInstruction"),
             QStringLiteral("- while holding down the up and down buttons, connect the device to the computer using "
                            "the USB cable"));
    QVERIFY(!UiTest::singleton("WriteProgressWindow")->property("visible").toBool());
    QVERIFY(!UiTest::singleton("AppDialog")->property("visible").toBool());
    QCOMPARE(pedal->eraseCount(), 0);
    QVERIFY(UiTest::item("firmwareStartButton")->isEnabled());

    QVERIFY(UiTest::click("deviceModeDialogOk"));
    QVERIFY(UiTest::waitClosed("DeviceModeDialog"));
    // Unplugging and waiting for the disconnect leaves the next test to connect its own pedal.
    UiTest::unplugPedal(handle);
    QTRY_VERIFY_WITH_TIMEOUT(!AppGlobalVaribles::Instance()->isDeviceConnected(), 8000);
}

void UiFirmware::firmwareChangeEndsWithOkEnabled()
{
    int handle = 0;
    auto pedal = UiTest::plugPedal(DeviceManager::G1Xon, false, &handle);
    QVERIFY(pedal);
    QTRY_VERIFY_WITH_TIMEOUT(AppGlobalVaribles::Instance()->isDeviceConnected(), 8000);
    // Chooses another model's firmware for the plugged G1Xon, so the flash is checked below
    // against B1Xon's parts.
    QVERIFY(chooseTarget("B1Xon - v1.30"));

    QObject *window = UiTest::singleton("WriteProgressWindow");
    // The spy must exist before the click, because the window opens while the click is handled.
    QSignalSpy opened(window, SIGNAL(aboutToShow()));
    // The job runs while the click is handled.
    QVERIFY(UiTest::click("firmwareStartButton"));
    // The start button becoming enabled again marks the end of the job; the 120000 ms limit allows
    // for a slow write.
    QTRY_VERIFY_WITH_TIMEOUT(UiTest::item("firmwareStartButton")->isEnabled(), 120000);
    QCOMPARE(opened.count(), 1);
    QVERIFY(window->property("visible").toBool());
    QVERIFY(window->property("closeEnabled").toBool());
    // A progress value of at least 1 means the job reached its end rather than stopping early.
    QVERIFY(window->property("value").toDouble() >= 1);
    QVERIFY(UiTest::item("writeProgressWindowOk")->isEnabled());
    QVERIFY(!UiTest::singleton("AppDialog")->property("visible").toBool());
    QVERIFY(!UiTest::singleton("DeviceModeDialog")->property("visible").toBool());

    // The target's own parts are in the pedal's flash now.
    const Device *target = DeviceManager::Instance()->getDeviceByNumber(DeviceManager::B1Xon);
    // For both the main-info and the preset part, the bytes in the resource file must appear in
    // the pedal's flash at that part's offset. For example, the preset file is read at
    // fwPresetOffset for its full length.
    for (const QString &part : {target->fwMainInfoFile(), target->fwPresetFile()}) {
        QFile file(":/" + part);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(part));
        const QByteArray bytes = file.readAll();
        const unsigned offset = part == target->fwPresetFile() ? target->fwPresetOffset() : target->fwMainInfoOffset();
        QVERIFY2(pedal->flash(offset, unsigned(bytes.size())) == bytes, qPrintable(part));
    }

    // It stays until the user closes it.
    QVERIFY(UiTest::waitQuiet(1));
    QVERIFY(window->property("visible").toBool());
    QVERIFY(UiTest::click("writeProgressWindowOk"));
    QVERIFY(UiTest::waitClosed(window));
    UiTest::unplugPedal(handle);
}

void UiFirmware::startedCleanly()
{
    // Runs last, so the list holds every QML warning raised during the whole run.
    QCOMPARE(UiTest::qmlWarnings(), QStringList());
}

PV_UI_TEST_MAIN(UiFirmware)
#include "ui_firmware.moc"
