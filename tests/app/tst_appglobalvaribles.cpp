/*
 * Checks the application-wide state object against a settings store written before the object is
 * created. initTestCase must run first: it writes a store with wrongly typed values under the
 * isolated home and only then creates the single instance, which every later test shares through
 * g. Most tests read values back through the property system or the typed setting readers, and put
 * back what they change so the next test starts from a known state. The last two tests cover
 * GuiThread::call, which runs a function on the object's thread and hands its result back to the
 * caller.
 */
#include "appglobalvaribles.h"
#include "guithread.h"

#include "devicemanager.h"

#include <QEventLoop>
#include <QFile>
#include <QMetaProperty>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QtTest>

class TestAppGlobalVaribles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void wrongTypedStoreReadsDefaults();
    void constants();
    void buildFlagsFixedOnlyBeforeCreation();
    void libraryVersionsAreTheRunningOnes();
    void architectureText_data();
    void architectureText();
    void setterEmitsOnlyOnChange_data();
    void setterEmitsOnlyOnChange();
    void typedSettingReads_data();
    void typedSettingReads();
    void currentDeviceIndexRecomputesGeneration();
    void handOverFromAnotherThread();
    void handOverOnOwnThreadRunsDirectly();

private:
    AppGlobalVaribles *g = nullptr;
};

// The store is written before the object exists: the constructor reads it once.
void TestAppGlobalVaribles::initTestCase()
{
    // The test truncates the config file under the user's config location, so it refuses to run
    // unless HOME points into the test home.
    QVERIFY2(qEnvironmentVariable("HOME").contains(QLatin1String("testhome")),
             "tests must run with the isolated HOME of the harness");
    // Folder and file name follow the organization and application names that constants() checks
    // on settings(), so the store finds this file.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) + "/Pedalvault";
    QVERIFY(QDir().mkpath(folder));
    QFile conf(folder + "/Pedalvault 2.conf");
    QVERIFY(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // "banana" is no bool, and an unquoted comma makes the ini reader return a string list where a
    // string is expected.
    QTextStream(&conf) << "[main]\n"
                          "enableDeveloperFunctions=banana\n"
                          "webSiteUrl=a, b\n";
    conf.close();
    // The file is closed before the instance is created, because the constructor reads the store
    // only once.
    g = AppGlobalVaribles::Instance();
}

void TestAppGlobalVaribles::wrongTypedStoreReadsDefaults()
{
    // The unreadable "banana" falls back to the default false.
    QCOMPARE(g->isEnabledDeveloperFunctions(), false);
    // A list where a string belongs: the feed path stays bare, and names no update server.
    QCOMPARE(g->urlDistInfo(), AppGlobalVaribles::distInfoPath());
    QVERIFY(!g->hasUpdateServer());
}

void TestAppGlobalVaribles::constants()
{
    QCOMPARE(g->appName(), QStringLiteral("Pedalvault"));
    QCOMPARE(g->appVersionShort(), QStringLiteral("2.3.3"));
    // For example, an x86-64 Linux build gives "2.3.3 (Linux x64)".
    QCOMPARE(g->appVersionLong(), QStringLiteral("2.3.3 (%1 %2)").arg(g->os(), g->appArchitecture()));
    QCOMPARE(g->appVersionBuild(), 25);
    // A Debug build is a debug build; this build has no test label.
    QCOMPARE(g->isDebug(), QByteArray(PV_BUILD_TYPE) == "Debug");
    QCOMPARE(g->isTest(), false);
    QCOMPARE(AppGlobalVaribles::buildFlags().isDebug, g->isDebug());
#ifdef Q_OS_LINUX
    QCOMPARE(g->os(), QStringLiteral("Linux"));
#endif
    // The build's own architecture, whatever the system.
#if defined(Q_PROCESSOR_X86_64)
    QCOMPARE(g->appArchitecture(), QStringLiteral("x64"));
#elif defined(Q_PROCESSOR_X86_32)
    QCOMPARE(g->appArchitecture(), QStringLiteral("x32"));
#elif defined(Q_PROCESSOR_ARM_64)
    QCOMPARE(g->appArchitecture(), QStringLiteral("arm64"));
#endif
    QCOMPARE(g->settings()->organizationName(), QStringLiteral("Pedalvault"));
    QCOMPARE(g->settings()->applicationName(), QStringLiteral("Pedalvault 2"));
}

void TestAppGlobalVaribles::buildFlagsFixedOnlyBeforeCreation()
{
    const bool debug = g->isDebug();
    // Once the instance exists, presetBuildFlags refuses even flags that differ from the current
    // ones (the opposite debug flag, test on), and the instance keeps its own values.
    QVERIFY(!AppGlobalVaribles::presetBuildFlags({!debug, true}));
    QCOMPARE(g->isDebug(), debug);
    QCOMPARE(g->isTest(), false);
}

// What the about frame lists: the libraries as loaded now, readable from QML.
void TestAppGlobalVaribles::libraryVersionsAreTheRunningOnes()
{
    // QML reads these three once: each must be readable and constant, with no setter.
    for (const char *name : {"qtRuntimeVersion", "sslLibraryVersion", "rtMidiVersion"}) {
        const QMetaProperty p = g->metaObject()->property(g->metaObject()->indexOfProperty(name));
        QVERIFY2(p.isReadable() && p.isConstant() && !p.isWritable(), name);
    }
    QCOMPARE(g->property("qtRuntimeVersion").toString(), QString::fromLatin1(qVersion()));
    QVERIFY(g->qtRuntimeVersion().startsWith(QLatin1String("5.15.")));
    // The installed RtMidi package, as pkg-config names it.
    QCOMPARE(g->property("rtMidiVersion").toString(), QStringLiteral(PV_RTMIDI_VERSION));

    // The system's TLS library, as its own tool names the library it loads.
    QProcess tool;
    tool.start(QStringLiteral("openssl"), {QStringLiteral("version")});
    // Waits up to 10 s; a missing tool or a non-zero exit fails the test.
    QVERIFY2(tool.waitForFinished(10000) && tool.exitCode() == 0, "the openssl tool is missing");
    const QString report = QString::fromLatin1(tool.readAllStandardOutput()).trimmed();
    const QRegularExpressionMatch library =
        QRegularExpression(QStringLiteral("\\(Library: (.*)\\)$")).match(report);
    // When the output ends with "(Library: ...)", the text inside names the library actually
    // loaded; otherwise the whole trimmed output is expected.
    const QString expected = library.hasMatch() ? library.captured(1) : report;
    QCOMPARE(g->property("sslLibraryVersion").toString(), expected);
}

void TestAppGlobalVaribles::architectureText_data()
{
    QTest::addColumn<QString>("processor");
    QTest::addColumn<int>("pointerBytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("x86_64") << "x86_64" << 8 << "x64";
    QTest::newRow("AMD64, 64-bit Windows") << "AMD64" << 8 << "x64";
    // A 32-bit Windows build made on a 64-bit machine sees the machine's name.
    QTest::newRow("AMD64, 32-bit build") << "AMD64" << 4 << "x32";
    QTest::newRow("i386") << "i386" << 4 << "x32";
    QTest::newRow("i686") << "i686" << 4 << "x32";
    QTest::newRow("x86") << "X86" << 4 << "x32";
    QTest::newRow("arm64") << "arm64" << 8 << "arm64";
    QTest::newRow("aarch64") << "aarch64" << 8 << "arm64";
    QTest::newRow("ARM64, Windows") << "ARM64" << 8 << "arm64";
    QTest::newRow("arm") << "arm" << 4 << "arm32";
    QTest::newRow("armv7l") << "armv7l" << 4 << "arm32";
    // Names outside the known families come back as they are, only lower-cased, and an empty name
    // gives "unknown".
    QTest::newRow("other, own name") << "riscv64" << 8 << "riscv64";
    QTest::newRow("other, lower case") << "Power64" << 8 << "power64";
    QTest::newRow("no name") << "" << 8 << "unknown";
}

void TestAppGlobalVaribles::architectureText()
{
    QFETCH(QString, processor);
    QFETCH(int, pointerBytes);
    QFETCH(QString, text);
    QCOMPARE(AppGlobalVaribles::architectureText(processor, pointerBytes), text);
}

void TestAppGlobalVaribles::setterEmitsOnlyOnChange_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("other");

    const QMetaObject *mo = &AppGlobalVaribles::staticMetaObject;
    // Walks only this class's own properties, from propertyOffset on. currentDeviceIndex is left
    // out because it has its own test below, where a change also moves the generation.
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (!p.isWritable() || QLatin1String(p.name()) == QLatin1String("currentDeviceIndex"))
            continue;
        QVariant other;
        // Builds a value that differs from the current one: for example, a quint8 at 255 plus 1
        // wraps to 0, which still differs. A writable property of any other type fails with its
        // name, so this switch must grow with the class.
        switch (p.userType()) {
        case QMetaType::Bool: other = !g->property(p.name()).toBool(); break;
        case QMetaType::Int: other = g->property(p.name()).toInt() + 7; break;
        case QMetaType::LongLong: other = g->property(p.name()).toLongLong() + 7; break;
        case QMetaType::UChar: other = QVariant::fromValue<quint8>(g->property(p.name()).value<quint8>() + 1); break;
        case QMetaType::QString: other = g->property(p.name()).toString() + "x"; break;
        default: QFAIL(p.name());
        }
        QTest::newRow(p.name()) << QString::fromLatin1(p.name()) << other;
    }
}

// Every writable property: its own signal once per real change, never for the same value.
void TestAppGlobalVaribles::setterEmitsOnlyOnChange()
{
    QFETCH(QString, property);
    QFETCH(QVariant, other);
    const QMetaObject *mo = g->metaObject();
    const QMetaProperty p = mo->property(mo->indexOfProperty(property.toLatin1()));
    QVERIFY(p.hasNotifySignal());
    // Each notify signal must be named after its property plus "Changed".
    QCOMPARE(QString::fromLatin1(p.notifySignal().name()), property + "Changed");

    QSignalSpy own(g, p.notifySignal());
    // Order matters: writing the same value gives 0 signals, the new value 1, the same new value
    // still 1, and the original again 2. The property ends at its original value.
    const QVariant original = p.read(g);
    QVERIFY(p.write(g, original));
    QCOMPARE(own.count(), 0);
    QVERIFY(p.write(g, other));
    QCOMPARE(own.count(), 1);
    QCOMPARE(p.read(g), other);
    QVERIFY(p.write(g, other));
    QCOMPARE(own.count(), 1);
    QVERIFY(p.write(g, original));
    QCOMPARE(own.count(), 2);
}

void TestAppGlobalVaribles::typedSettingReads_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("boolRead");
    QTest::addColumn<int>("intRead");
    QTest::addColumn<QString>("stringRead");

    // Defaults asked for below: bool true, int 42, string "def".
    QTest::newRow("missing") << QVariant() << true << 42 << "def";
    QTest::newRow("bool false") << QVariant(false) << false << 42 << "def";
    // "false" reads as bool false; it is no number, so the int falls back to 42, and the string is
    // the stored text.
    QTest::newRow("text false") << QVariant("false") << false << 42 << "false";
    QTest::newRow("text 0") << QVariant("0") << false << 0 << "0";
    QTest::newRow("text 17") << QVariant("17") << true << 17 << "17";
    QTest::newRow("garbage") << QVariant("banana") << true << 42 << "banana";
    // A list reads as the default for all three types, the string included, as in
    // wrongTypedStoreReadsDefaults.
    QTest::newRow("list") << QVariant(QStringList{"a", "b"}) << true << 42 << "def";
    QTest::newRow("int 5") << QVariant(5) << true << 5 << "def";
    // 99999999999 exceeds the int range (2147483647), so the int reads the default 42.
    QTest::newRow("huge number") << QVariant("99999999999") << true << 42 << "99999999999";
}

void TestAppGlobalVaribles::typedSettingReads()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, boolRead);
    QFETCH(int, intRead);
    QFETCH(QString, stringRead);

    const QString key = QStringLiteral("test/typed");
    // An invalid QVariant stands for a missing key. The key is removed again at the end so that no
    // row sees an earlier row's value.
    if (stored.isValid())
        g->settings()->setValue(key, stored);
    else
        g->settings()->remove(key);

    QCOMPARE(g->settingBool(key, true), boolRead);
    QCOMPARE(g->settingInt(key, 42), intRead);
    QCOMPARE(g->settingString(key, "def"), stringRead);
    g->settings()->remove(key);
}

void TestAppGlobalVaribles::currentDeviceIndexRecomputesGeneration()
{
    QSignalSpy index(g, &AppGlobalVaribles::currentDeviceIndexChanged);
    QSignalSpy generation(g, &AppGlobalVaribles::currentEffectGenerationChanged);

    // Sets a known starting point (G1_Four is generation 2, MS_50G is 1) before the spies are
    // cleared.
    g->setCurrentDeviceIndex(DeviceManager::G1_Four);
    QCOMPARE(int(g->currentEffectGeneration()), 2);
    g->setCurrentDeviceIndex(DeviceManager::MS_50G);
    QCOMPARE(int(g->currentEffectGeneration()), 1);
    index.clear();
    generation.clear();

    // Second-generation model after a first-generation one: one generation change.
    g->setCurrentDeviceIndex(DeviceManager::B1X_Four);
    QCOMPARE(index.count(), 1);
    QCOMPARE(generation.count(), 1);
    QCOMPARE(int(g->currentEffectGeneration()), 2);

    // Same model again with a wrong generation: no index signal, generation mended.
    g->setCurrentEffectGeneration(1);
    index.clear();
    generation.clear();
    g->setCurrentDeviceIndex(DeviceManager::B1X_Four);
    QCOMPARE(index.count(), 0);
    QCOMPARE(generation.count(), 1);
    QCOMPARE(int(g->currentEffectGeneration()), 2);

    // A number without a catalog record is stored; the generation stays.
    generation.clear();
    // UnknownDevice has no catalog record: the index is stored, and the generation keeps its last
    // value (2) without a signal.
    g->setCurrentDeviceIndex(DeviceManager::UnknownDevice);
    QCOMPARE(int(g->currentDeviceIndex()), int(DeviceManager::UnknownDevice));
    QCOMPARE(int(g->currentEffectGeneration()), 2);
    QCOMPARE(generation.count(), 0);
    g->setCurrentDeviceIndex(DeviceManager::MS_200D_Plus);
    QCOMPARE(int(g->currentEffectGeneration()), 2);
    // Leaves a first-generation model selected, as at the start of this test.
    g->setCurrentDeviceIndex(DeviceManager::MS_50G);
}

// A worker changes the state through the hand-over while the GUI thread waits
// for it in a local event loop: the change runs on the GUI thread and the worker
// reads it back.
void TestAppGlobalVaribles::handOverFromAnotherThread()
{
    QThread *signalThread = nullptr;
    // A direct connection records the thread that actually emits the signal.
    auto conn = connect(g, &AppGlobalVaribles::newVersionChanged, g,
                        [&] { signalThread = QThread::currentThread(); }, Qt::DirectConnection);
    QString readBack;
    int returned = 0;
    // After each of the 20 hand-overs the worker reads the value back at once, so each call must
    // return only after the setter has run; the last value is "9.20".
    QThread *worker = QThread::create([&] {
        for (int i = 1; i <= 20; ++i) {
            GuiThread::call(g, [&] { g->setNewVersion(QStringLiteral("9.%1").arg(i)); });
            readBack = g->newVersion();
        }
        // The call hands the function's return value back to the worker: 77.
        returned = GuiThread::call(g, [&] { g->setNewAppVersionBuild(77); return g->newAppVersionBuild(); });
    });
    // The hand-overs run on the GUI thread, so it has to keep serving events while the worker
    // runs, instead of blocking in wait().
    QEventLoop loop;
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    // A 10 s guard exits the loop with 1, so a stuck hand-over fails the comparison instead of
    // hanging the test.
    QTimer::singleShot(10000, &loop, [&] { loop.exit(1); });
    worker->start();
    QCOMPARE(loop.exec(), 0);
    // The finished signal can come before the thread has fully ended, so it is waited for before
    // the delete.
    worker->wait();
    delete worker;
    disconnect(conn);

    QCOMPARE(readBack, QStringLiteral("9.20"));
    QCOMPARE(returned, 77);
    // The setter, and with it the signal, ran on g's own thread, not on the worker.
    QCOMPARE(signalThread, g->thread());
    // Resets the values this test changed for later tests.
    g->setNewVersion(QString());
    g->setNewAppVersionBuild(0);
}

void TestAppGlobalVaribles::handOverOnOwnThreadRunsDirectly()
{
    // Called on the GUI thread, the function runs directly and its return value comes back
    // unchanged.
    const int value = GuiThread::call(g, [&] { g->setFileHash("abc"); return 5; });
    QCOMPARE(value, 5);
    QCOMPARE(g->fileHash(), QStringLiteral("abc"));
    QVERIFY(GuiThread::isGuiThread());
    g->setFileHash(QString());
}

// Runs the tests under a core application with no GUI.
QTEST_GUILESS_MAIN(TestAppGlobalVaribles)
#include "tst_appglobalvaribles.moc"
