#include "appglobalvaribles.h"
#include "uitest.h"

#include <QQuickItem>

// The developer frames are offered only with their build flags: the
// experimental frame in a debug or a test build, the custom-effects frame in
// a debug build. The flags are constants of the program's state, so each
// build is started in a process of its own.
class UiDeveloperFlags : public QObject
{
    Q_OBJECT

private slots:
    void sideBarFollowsTheBuildFlags_data();
    void sideBarFollowsTheBuildFlags();
};

void UiDeveloperFlags::sideBarFollowsTheBuildFlags_data()
{
    QTest::addColumn<bool>("isDebug");
    QTest::addColumn<bool>("isTest");
    QTest::addColumn<bool>("experimental");
    QTest::addColumn<bool>("customEffects");
    QTest::newRow("release") << false << false << false << false;
    QTest::newRow("test") << false << true << true << false;
    QTest::newRow("debug") << true << false << true << true;
}

void UiDeveloperFlags::sideBarFollowsTheBuildFlags()
{
    QFETCH(bool, isDebug);
    QFETCH(bool, isTest);
    QFETCH(bool, experimental);
    QFETCH(bool, customEffects);
    QVERIFY2(!UiTest::isStarted(), "needs a process of its own");
    UiTest::StartOptions options;
    options.isDebug = isDebug;
    options.isTest = isTest;
    QVERIFY(UiTest::start(options));
    QCOMPARE(AppGlobalVaribles::Instance()->isDebug(), isDebug);
    QCOMPARE(AppGlobalVaribles::Instance()->isTest(), isTest);

    QCOMPARE(UiTest::item("sideButtonExperimental")->isVisible(), experimental);
    QCOMPARE(UiTest::item("sideButtonCustomEffects")->isVisible(), customEffects);
    // Both frames exist whatever the flags.
    QVERIFY(UiTest::find("experimentalFrame"));
    QVERIFY(UiTest::find("customEffectsFrame"));

    const struct {
        bool shown;
        const char *button;
        int frame;
        const char *name;
    } frames[] = {{experimental, "sideButtonExperimental", 2, "Experimental functions"},
                  {customEffects, "sideButtonCustomEffects", 3, "Custom effects"}};
    for (const auto &f : frames) {
        if (!f.shown)
            continue;
        QVERIFY(UiTest::click(f.button));
        QTRY_COMPARE(UiTest::item("frames")->property("currentIndex").toInt(), f.frame);
        QCOMPARE(UiTest::item("toolBars")->property("currentIndex").toInt(), f.frame);
        QCOMPARE(UiTest::item("frameNameLabel")->property("text").toString(), QString::fromLatin1(f.name));
    }
    QCOMPARE(UiTest::qmlWarnings(), QStringList());
}

PV_UI_TEST_MAIN(UiDeveloperFlags)
#include "ui_developerflags.moc"
