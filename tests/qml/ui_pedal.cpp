/*
 * Drives the running program through a pedal arriving and leaving on the emulated bus. The first
 * case checks the chooser on DeviceManager::MS_50G and not connected, then plugs a G1_Four. It
 * waits for the search to select and connect that pedal, then checks the program's global state
 * and the store. The second case unplugs the same pedal through m_handle, so the two must run in
 * their declared order.
 */
#include "appglobalvaribles.h"
#include "uitest.h"

#include <QQuickItem>

// The model chooser and the connection label while pedals come and go on
// the emulated bus that the program's pedal search scans.
class UiPedal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pedalOfAnotherModelConnects();
    void pedalGoesAway();

private:
    // Handle that plugPedal fills in for the plugged G1_Four. pedalGoesAway unplugs by this value,
    // so it only works after pedalOfAnotherModelConnects has run.
    int m_handle = 0;
};

void UiPedal::initTestCase()
{
    // Starts the program once, for both cases, which share it.
    QVERIFY(UiTest::start());
}

void UiPedal::pedalOfAnotherModelConnects()
{
    QQuickItem *combo = UiTest::item("comboBoxDevices");
    // The starting model is deliberately not the one plugged next, so the switch to G1_Four proves
    // the search changed the chooser.
    QCOMPARE(combo->property("currentIndex").toInt(), int(DeviceManager::MS_50G));
    QCOMPARE(UiTest::item("connectionLabel")->property("text").toString(), QStringLiteral("Not connected"));

    QVERIFY(UiTest::plugPedal(DeviceManager::G1_Four, true, &m_handle));
    // The search scans every 1.5 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(combo->property("currentIndex").toInt(), int(DeviceManager::G1_Four), 8000);
    QTRY_COMPARE(UiTest::item("connectionLabel")->property("text").toString(), QStringLiteral("Connected"));
    QCOMPARE(combo->property("displayText").toString(), QStringLiteral("G1 Four"));
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    QVERIFY(globals->isDeviceConnected());
    QCOMPARE(globals->currentDeviceIndex(), DeviceManager::G1_Four);
    // Generation 2 is the value the program reports for the connected G1_Four.
    QCOMPARE(int(globals->currentEffectGeneration()), 2);
    // The connected model also reaches the store, under main/lastActiveDevice.
    QVERIFY(UiTest::waitStored("main/lastActiveDevice", int(DeviceManager::G1_Four)));
}

void UiPedal::pedalGoesAway()
{
    UiTest::unplugPedal(m_handle);
    // Waits as long as the arrival did, since the departure is found by the same periodic search.
    QTRY_COMPARE_WITH_TIMEOUT(UiTest::item("connectionLabel")->property("text").toString(),
                              QStringLiteral("Not connected"), 8000);
    QVERIFY(!AppGlobalVaribles::Instance()->isDeviceConnected());
    // The chosen model stays.
    QCOMPARE(UiTest::item("comboBoxDevices")->property("currentIndex").toInt(), int(DeviceManager::G1_Four));
}

PV_UI_TEST_MAIN(UiPedal)
#include "ui_pedal.moc"
