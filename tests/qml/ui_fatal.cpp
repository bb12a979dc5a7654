/*
 * Starts the program with a data folder that holds no device data and checks that only the fatal
 * error dialog appears and that answering it ends the program. QtTest runs the slots in the order
 * they are declared, so initTestCase starts the window before any check. Each later slot waits for
 * the same dialog, and both answers must end the event loop with code 0.
 */
#include "appglobalvaribles.h"
#include "uitest.h"

#include <QDir>
#include <QQuickItem>
#include <QTimer>

// A start without the data bundles: the window shows only the fatal error,
// and whatever the answer, the program ends. One answer per process.
class UiFatal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsOnlyTheFatalError();
    void okEndsTheProgram();
    void escapeEndsTheProgram();
};

void UiFatal::initTestCase()
{
    UiTest::StartOptions options;
    // The message checked below quotes this folder without its trailing slash.
    options.dataFolder = UiTest::temporaryFolder() + "/no-data/";
    QVERIFY(UiTest::start(options));
}

void UiFatal::showsOnlyTheFatalError()
{
    QVERIFY(AppGlobalVaribles::Instance()->isFatalError());
    QObject *dialog = UiTest::singleton("AppDialog");
    QVERIFY(UiTest::waitOpened(dialog));
    QCOMPARE(UiTest::find("appDialogTitle")->property("text").toString(), QStringLiteral("Fatal error"));
    QCOMPARE(UiTest::find("appDialogMessage")->property("text").toString(),
             QStringLiteral("File \"icons_devices.dat\" not found, reinstall application\n"
                            "Looked for it in the folder \"%1/no-data\"").arg(UiTest::temporaryFolder()));
    QVERIFY(UiTest::item("appDialogButtonOk")->isVisible());
    QVERIFY(!UiTest::item("mainContent")->isVisible());
    QVERIFY(!UiTest::singleton("UpdateMessageDialog")->property("visible").toBool());
}

void UiFatal::okEndsTheProgram()
{
    QVERIFY(UiTest::waitOpened("AppDialog"));
    // The click is queued with a zero delay so that it is handled inside the loop started on the
    // next line, where ending the program can end that loop.
    QTimer::singleShot(0, [] { UiTest::click("appDialogButtonOk"); });
    // Expects 0 as the loop's result, returned before the 5000 ms limit.
    QCOMPARE(UiTest::runEventLoop(5000), 0);
}

void UiFatal::escapeEndsTheProgram()
{
    QVERIFY(UiTest::waitOpened("AppDialog"));
    QTimer::singleShot(0, [] { UiTest::keyClick(Qt::Key_Escape); });
    QCOMPARE(UiTest::runEventLoop(5000), 0);
}

PV_UI_TEST_MAIN(UiFatal)
#include "ui_fatal.moc"
