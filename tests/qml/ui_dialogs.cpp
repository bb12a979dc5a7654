/*
 * Drives the program's shared popups, each a QML singleton, from a test process that starts the
 * real window once in initTestCase and closes every popup after each test function or data row
 * through cleanup. Most tests call the open helper, which writes the given fields as properties on
 * the singleton and then invokes its open method. They then act as a user would, with clicks, Tab,
 * Return, Enter, Escape and the wheel, and read labels by object name. Answers are caught with a
 * QSignalSpy on sendAnswer(int). The queueing and job tests build small QML objects with
 * UiTest::createQml, so that AppDialog.ask and the jobFunctions.js helpers run exactly as the
 * program's own QML calls them.
 */
#include "appglobalvaribles.h"
#include "uitest.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

// The shared popups as the user meets them in the running program: what
// they show, what their buttons and Escape answer, how requests from several
// askers take turns, and the one way a job's result is handled.
class UiDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Every other test needs the started window and a usable screen, so both checks must pass here
    // first.
    void initTestCase();
    // Qt Test calls this after every test function and after every data row, so each one begins
    // with no popup on screen, even when an earlier one failed part-way through.
    void cleanup();
    void appDialogShowsTheButtonsOfItsFlags();
    void escapeAnswersCancel();
    void titleFallsBackToTheIconsTitle();
    void requestsTakeTurns_data();
    void requestsTakeTurns();
    void progressWindowShowsTheValue_data();
    void progressWindowShowsTheValue();
    void progressWindowClosesOnlyWhenAllowed_data();
    void progressWindowClosesOnlyWhenAllowed();
    void doubleProgressWindow();
    void progressWindowDrawsOnlyForNewFigures_data();
    void progressWindowDrawsOnlyForNewFigures();
    void deviceModeDialogTellsTheFamilysWay_data();
    void deviceModeDialogTellsTheFamilysWay();
    void jobResultRule_data();
    void jobResultRule();
    void pedalJobOrder_data();
    void pedalJobOrder();
    void updateMessageDialogShowsNotesWhenThereAreSome();
    void updateMessageDialogAnswers_data();
    void updateMessageDialogAnswers();
    void updateErrorReachesTheUser();
    void effectPropertyShowsTheEffect();
    void enterPressesTheDefaultButton_data();
    void enterPressesTheDefaultButton();
    void enterPressesTheFocusedButton();

private:
    // The popup is a singleton that lives between tests. Only the fields named here are written,
    // and anything not named keeps whatever value the popup already holds. Property names are
    // converted to Latin-1 for QObject::setProperty, and a name the popup does not declare becomes
    // a dynamic property with no effect. The fields are set before open is invoked, so the popup
    // opens already showing them.
    static QObject *open(const QString &name, const QVariantMap &fields)
    {
        QObject *popup = UiTest::singleton(name);
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            popup->setProperty(it.key().toLatin1().constData(), it.value());
        QMetaObject::invokeMethod(popup, "open");
        return popup;
    }
    // Looks the object up by its objectName and returns its text property as a string, or an empty
    // string if it has none.
    static QString text(const QString &objectName) { return UiTest::find(objectName)->property("text").toString(); }
};

void UiDialogs::initTestCase()
{
    QVERIFY(UiTest::start());
    QVERIFY(UiTest::checkScreen());
}

void UiDialogs::cleanup()
{
    UiTest::closeAllPopups();
}

void UiDialogs::appDialogShowsTheButtonsOfItsFlags()
{
    // The buttons value 8 | 16 | 32 (56) asks for Save, Don't Save and Cancel. Icon 2 is the
    // question icon, which is why the title reads "Question".
    QObject *dialog = open("AppDialog", {{"icon", 2}, {"buttons", 8 | 16 | 32}, {"message", "Save changes?"}});
    QVERIFY(UiTest::waitOpened(dialog));
    // The spy is created after the dialog has opened, so it counts only the answers given to this
    // opening.
    QSignalSpy answers(dialog, SIGNAL(sendAnswer(int)));

    QCOMPARE(text("appDialogMessage"), QStringLiteral("Save changes?"));
    QCOMPARE(text("appDialogTitle"), QStringLiteral("Question"));
    // None of the buttons outside the requested flags may show.
    for (const char *hidden : {"appDialogButtonOk", "appDialogButtonYes", "appDialogButtonNo"})
        QVERIFY2(!UiTest::item(hidden)->isVisible(), hidden);
    QQuickItem *save = UiTest::waitForItem("appDialogButtonSave");
    QQuickItem *dontSave = UiTest::waitForItem("appDialogButtonDontSave");
    QQuickItem *cancel = UiTest::waitForItem("appDialogButtonCancel");
    QVERIFY(save && dontSave && cancel);
    QCOMPARE(dontSave->property("text").toString(), QStringLiteral("Don't Save"));
    // Centre x-coordinates must rise from Save to Don't Save to Cancel, which fixes their
    // left-to-right order.
    QVERIFY(UiTest::sceneCentre(save).x() < UiTest::sceneCentre(dontSave).x());
    QVERIFY(UiTest::sceneCentre(dontSave).x() < UiTest::sceneCentre(cancel).x());
    // The row is centred in the dialog.
    QQuickItem *title = UiTest::item("appDialogTitle");
    // The dialog's middle is taken from the centre of the title. The row's middle is the average
    // of Save's left edge and Cancel's right edge. For example, 100 and 300 give 200, and that
    // passes against a title middle of 201 because the allowed difference is 2 pixels.
    const int middle = title->mapToScene(QPointF(title->width() / 2, 0)).toPoint().x();
    QVERIFY(qAbs((save->mapToScene(QPointF(0, 0)).x() + cancel->mapToScene(QPointF(cancel->width(), 0)).x()) / 2
                 - middle) <= 2);

    QVERIFY(UiTest::click(dontSave));
    QVERIFY(UiTest::waitClosed(dialog));
    QCOMPARE(answers.count(), 1);
    // Don't Save answers 4. The same number comes back in the Enter tests below.
    QCOMPARE(answers.at(0).at(0).toInt(), 4);
}

void UiDialogs::escapeAnswersCancel()
{
    // Icon 0 with buttons 1 shows only Ok, yet Escape still answers 5, the Cancel value, even
    // though no Cancel button is shown.
    QObject *dialog = open("AppDialog", {{"icon", 0}, {"buttons", 1}, {"message", "Done"}});
    QVERIFY(UiTest::waitOpened(dialog));
    QSignalSpy answers(dialog, SIGNAL(sendAnswer(int)));
    UiTest::keyClick(Qt::Key_Escape);
    QVERIFY(UiTest::waitClosed(dialog));
    QCOMPARE(answers.count(), 1);
    // Escape gives 5 whatever buttons are shown.
    QCOMPARE(answers.at(0).at(0).toInt(), 5);

    // A press outside does not close it.
    open("AppDialog", {{"message", "Still here"}});
    QVERIFY(UiTest::waitOpened(dialog));
    // The press lands 5 pixels in from the window's bottom-left corner, outside the dialog.
    // waitQuiet(1) gives it time to react before visibility and the answer count are checked.
    QTest::mouseClick(UiTest::window(), Qt::LeftButton, Qt::NoModifier, QPoint(5, UiTest::window()->height() - 5));
    QVERIFY(UiTest::waitQuiet(1));
    QVERIFY(dialog->property("visible").toBool());
    QCOMPARE(answers.count(), 1);
}

void UiDialogs::titleFallsBackToTheIconsTitle()
{
    // An explicit titleText takes the place of the icon's title.
    QObject *dialog = open("AppDialog", {{"icon", 2}, {"buttons", 1}, {"titleText", "Save file"}, {"message", "a"}});
    QVERIFY(UiTest::waitOpened(dialog));
    QCOMPARE(text("appDialogTitle"), QStringLiteral("Save file"));
    QVERIFY(UiTest::click("appDialogButtonOk"));
    QVERIFY(UiTest::waitClosed(dialog));

    // No titleText is passed here, and icon 1 is expected to yield the title "Error".
    open("AppDialog", {{"icon", 1}, {"message", "b"}});
    QVERIFY(UiTest::waitOpened(dialog));
    QCOMPARE(text("appDialogTitle"), QStringLiteral("Error"));
}

using Clicks = QList<QPair<QString, QString>>; // the message shown, then the button the user clicks
// Registering the alias lets Clicks be used as a QTest data column and be read back by QFETCH.
Q_DECLARE_METATYPE(Clicks)

void UiDialogs::requestsTakeTurns_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<Clicks>("clicks");
    // Each expected answer is written as "asker:answer". For example, "A:4" means asker A received
    // 4, the Don't Save answer.
    QTest::addColumn<QStringList>("answers"); // asker:answer, in the order they arrived
    const QString ok = QStringLiteral("appDialogButtonOk");
    const QString dontSave = QStringLiteral("appDialogButtonDontSave");
    // Each scene names a function of the QML object built in requestsTakeTurns. The Clicks list
    // gives the message expected on screen, in order, together with the button to press for it.
    QTest::newRow("two errors") << "twoErrors" << Clicks{{"first", ok}, {"second", ok}}
                                << QStringList{"A:0", "B:0"};
    QTest::newRow("a question, then an error")
        << "questionThenError" << Clicks{{"Save?", dontSave}, {"failed", ok}} << QStringList{"A:4", "B:0"};
    // A chain's next question goes before what another asker asked meanwhile.
    QTest::newRow("a chain, then an error")
        << "chainThenError" << Clicks{{"one", dontSave}, {"two", dontSave}, {"failed", ok}}
        << QStringList{"A:4", "A2:4", "B:0"};
    // The same offer from two askers is shown once, whether the first waits or is on screen.
    QTest::newRow("one offer, waiting") << "offerWaitingTwice" << Clicks{{"first", ok}, {"offer", ok}}
                                        << QStringList{"X:0", "A:0"};
    // Only A is recorded. B asked with the same key while A's offer was on screen, so B never gets
    // an answer of its own.
    QTest::newRow("one offer, shown") << "offerShownTwice" << Clicks{{"offer", ok}} << QStringList{"A:0"};
    // What is asked while a job runs waits; the job's result comes first.
    QTest::newRow("a job's error, then a question asked during it")
        << "failedJob" << Clicks{{"job failed", ok}, {"asked during the job", dontSave}}
        << QStringList{"Q:4"};
}

// Runs one scene and answers each dialog in turn. It then checks that nothing else opens, and that
// the answers arrived in the expected order.
void UiDialogs::requestsTakeTurns()
{
    QFETCH(QString, scene);
    QFETCH(Clicks, clicks);
    QFETCH(QStringList, answers);
    // The unique_ptr owns the created QML object, so it is deleted when the row ends, including
    // when a failed check returns early.
    std::unique_ptr<QObject> askers(UiTest::createQml(
        "import QtQuick 2.15\n"
        "import AppDialog 1.0\n"
        "import WriteProgressWindow 1.0\n"
        "import \"Common/jobFunctions.js\" as JobFunctions\n"
        "QtObject {\n"
        "  property var answers: []\n"
        "  property QtObject listener: QtObject { property bool enabled: false }\n"
        "  function record(who, then) {\n"
        "    return function (answer) { answers = answers.concat([who + ':' + answer]); if (then) then() } }\n"
        "  function error(who, text) { AppDialog.ask({ icon: AppDialog.Error, message: text }, record(who)) }\n"
        "  function question(who, text, then) {\n"
        "    AppDialog.ask({ icon: AppDialog.Question, message: text, buttons: AppDialog.Button.Save\n"
        "                    | AppDialog.Button.DontSave | AppDialog.Button.Cancel }, record(who, then)) }\n"
        "  function twoErrors() { error('A', 'first'); error('B', 'second') }\n"
        "  function offer(who) { AppDialog.ask({ key: 'offer', message: 'offer' }, record(who)) }\n"
        "  function offerWaitingTwice() { error('X', 'first'); offer('A'); offer('B') }\n"
        "  function offerShownTwice() { offer('A'); offer('B') }\n"
        "  function questionThenError() { question('A', 'Save?'); error('B', 'failed') }\n"
        "  function chainThenError() {\n"
        "    question('A', 'one', function () { question('A2', 'two') }); error('B', 'failed') }\n"
        "  function failedJob() {\n"
        "    JobFunctions.runPedalJob(listener, function () { WriteProgressWindow.open() },\n"
        "      function () { question('Q', 'asked during the job'); return 'job failed' },\n"
        "      [WriteProgressWindow])\n"
        "  }\n"
        "}"));
    QVERIFY(askers);
    // The scene name is used as a method name. invokeMethod returns false, and the row fails, if
    // the QML object has no such function.
    QVERIFY(QMetaObject::invokeMethod(askers.get(), scene.toLatin1().constData()));
    QObject *dialog = UiTest::singleton("AppDialog");
    for (const auto &click : clicks) {
        // The message is passed along so a failure names the dialog that never opened.
        QVERIFY2(UiTest::waitOpened(dialog), qPrintable(click.first));
        QCOMPARE(text("appDialogMessage"), click.first);
        QVERIFY(UiTest::click(click.second));
        // The next one may take the dialog at once.
        QTRY_VERIFY(!dialog->property("visible").toBool() || text("appDialogMessage") != click.first);
    }
    // Waiting for quiet gives any queued follow-up request a chance to appear. An extra one would
    // leave the dialog visible and make the next check fail.
    QVERIFY(UiTest::waitQuiet());
    QVERIFY(!dialog->property("visible").toBool());
    QCOMPARE(askers->property("answers").toStringList(), answers);
    QCOMPARE(UiTest::questionsNotAtRest(), QStringList());
}

// Each window gets the same four values. A value of 0 is expected to run the bar in its moving,
// indeterminate state. The values 0.5 and 1 show as they are. The value 100 is expected to clamp
// to a visual position of 1.0.
void UiDialogs::progressWindowShowsTheValue_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("moving");
    QTest::addColumn<double>("position");
    for (const char *window : {"WriteProgressWindow", "ReadProgressWindow", "ReadAllPatchesProgressWindow"}) {
        QTest::addRow("%s 0", window) << window << 0.0 << true << 0.0;
        QTest::addRow("%s 0.5", window) << window << 0.5 << false << 0.5;
        QTest::addRow("%s 1", window) << window << 1.0 << false << 1.0;
        QTest::addRow("%s 100", window) << window << 100.0 << false << 1.0;
    }
}

// The window is opened with closing disabled, and its bar and message labels are found by
// appending "Bar" and "Message" to the popup's objectName.
void UiDialogs::progressWindowShowsTheValue()
{
    QFETCH(QString, window);
    QFETCH(double, value);
    QFETCH(bool, moving);
    QFETCH(double, position);
    QObject *popup = open(window, {{"message", "Writing"}, {"value", value}, {"closeEnabled", false}});
    QVERIFY(UiTest::waitOpened(popup));
    const QString name = popup->objectName();
    QQuickItem *bar = UiTest::item(name + "Bar");
    QCOMPARE(bar->property("indeterminate").toBool(), moving);
    // An indeterminate bar has no meaningful position, so the position is compared only for
    // measured values.
    if (!moving)
        QCOMPARE(bar->property("visualPosition").toDouble(), position);
    QCOMPARE(text(name + "Message"), QStringLiteral("Writing"));
}

// Three windows are covered: writing, reading, and the one with two bars.
void UiDialogs::progressWindowClosesOnlyWhenAllowed_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("write") << "WriteProgressWindow";
    QTest::newRow("read") << "ReadProgressWindow";
    QTest::newRow("double") << "WriteDoubleProgressWindow";
}

void UiDialogs::progressWindowClosesOnlyWhenAllowed()
{
    QFETCH(QString, window);
    QObject *popup = open(window, {{"closeEnabled", false}});
    QVERIFY(UiTest::waitOpened(popup));
    // The Ok button's name is built from the popup's objectName plus "Ok".
    QQuickItem *ok = UiTest::item(popup->objectName() + "Ok");
    QVERIFY(!ok->isEnabled());
    // With closeEnabled false, neither Escape nor a real mouse click on the disabled Ok may close
    // the window. Each attempt is followed by waitQuiet(1) before visibility is checked.
    UiTest::keyClick(Qt::Key_Escape);
    QVERIFY(UiTest::waitQuiet(1));
    QVERIFY(popup->property("visible").toBool());
    QTest::mouseClick(UiTest::window(), Qt::LeftButton, Qt::NoModifier, UiTest::sceneCentre(ok));
    QVERIFY(UiTest::waitQuiet(1));
    QVERIFY(popup->property("visible").toBool());

    // The caller allows closing: Ok and Escape close it.
    popup->setProperty("closeEnabled", true);
    QVERIFY(UiTest::click(ok));
    QVERIFY(UiTest::waitClosed(popup));
    // The window is reopened directly. The helper is not needed because its fields are already
    // set.
    QMetaObject::invokeMethod(popup, "open");
    QVERIFY(UiTest::waitOpened(popup));
    UiTest::keyClick(Qt::Key_Escape);
    QVERIFY(UiTest::waitClosed(popup));
}

void UiDialogs::doubleProgressWindow()
{
    // Both values start at 0. The top bar should therefore run indeterminate, while the bottom bar
    // should not.
    QObject *popup = open("WriteDoubleProgressWindow", {{"messageTop", "Total progress: 1 of 4"},
                                                        {"valueTop", 0.0},
                                                        {"messageBottom", "Uploading"},
                                                        {"valueBottom", 0.0}});
    QVERIFY(UiTest::waitOpened(popup));
    QVERIFY(UiTest::item("writeDoubleProgressWindowBarTop")->property("indeterminate").toBool());
    // The bottom bar never moves by itself.
    QVERIFY(!UiTest::item("writeDoubleProgressWindowBarBottom")->property("indeterminate").toBool());
    popup->setProperty("valueTop", 0.25);
    // A value of 3.0 is beyond the end, and the bottom bar is expected to show it as 1.0.
    popup->setProperty("valueBottom", 3.0);
    // Drawn at most twice a second: a change may wait up to 500 ms.
    QTRY_COMPARE(UiTest::item("writeDoubleProgressWindowBarTop")->property("visualPosition").toDouble(), 0.25);
    QTRY_COMPARE(UiTest::item("writeDoubleProgressWindowBarBottom")->property("visualPosition").toDouble(), 1.0);
    QCOMPARE(text("writeDoubleProgressWindowMessageTop"), QStringLiteral("Total progress: 1 of 4"));
    QCOMPARE(text("writeDoubleProgressWindowMessageBottom"), QStringLiteral("Uploading"));
}

// The one-bar and two-bar windows name their fields differently, so each row supplies the property
// names to write and the label to read back.
void UiDialogs::progressWindowDrawsOnlyForNewFigures_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("messageField");
    QTest::addColumn<QString>("valueField");
    QTest::addColumn<QString>("messageLabel");
    QTest::newRow("one bar") << "WriteProgressWindow" << "message" << "value" << "writeProgressWindowMessage";
    QTest::newRow("two bars") << "WriteDoubleProgressWindow" << "messageTop" << "valueTop"
                              << "writeDoubleProgressWindowMessageTop";
}

// A job's window is drawn when its figures change, at most twice a second
// however often the job reports, and not at all while an unmeasured
// step (value 0) goes on.
void UiDialogs::progressWindowDrawsOnlyForNewFigures()
{
    QFETCH(QString, window);
    QFETCH(QString, messageField);
    QFETCH(QString, valueField);
    QFETCH(QString, messageLabel);
    // The window is opened at value 0 to give the unmeasured step that must not cause drawing.
    QObject *popup = open(window, {{messageField, "Erasing"}, {valueField, 0.0}});
    QVERIFY(UiTest::waitOpened(popup));

    // frames counts swapped frames, and sinceFrame measures the time since the last one.
    int frames = 0;
    QElapsedTimer sinceFrame;
    sinceFrame.start();
    // The render thread's frames arrive queued: a context that ends with this
    // function drops those still waiting, which would write to its locals.
    QObject counter;
    // Each swapped frame bumps the count and restarts the timer, so sinceFrame.elapsed() is the
    // current stretch without a frame.
    const QMetaObject::Connection counting = connect(UiTest::window(), &QQuickWindow::frameSwapped, &counter, [&]() {
        ++frames;
        sinceFrame.restart();
    });
    // There is no signal for "nothing drawn": the window must come to rest,
    // a pause of 500 ms without a frame, while the step stays unmeasured.
    QVERIFY2(QTest::qWaitFor([&]() { return sinceFrame.elapsed() >= 500; }, 10000),
             qPrintable(QStringLiteral("still drawing: %1 frames").arg(frames)));

    // A job reporting every 2 ms for a second or more.
    frames = 0;
    int report = 0;
    QElapsedTimer burst;
    burst.start();
    QTimer reports;
    // A 2 ms interval reports far more often than the window is allowed to draw.
    reports.setInterval(2);
    connect(&reports, &QTimer::timeout, this, [&]() {
        ++report;
        popup->setProperty(messageField.toLatin1().constData(), QStringLiteral("Writing part %1").arg(report));
        // The value rises by a thousandth per report. For example, report 250 sets 0.25, and
        // report 500 sets 0.5.
        popup->setProperty(valueField.toLatin1().constData(), report / 1000.0);
        // The burst stops after 500 reports, about a second at full speed, or after 2 s on a
        // slower machine.
        if (report == 500 || burst.elapsed() >= 2000)
            reports.stop();
    });
    reports.start();
    // Waits up to 60 s for the timer to stop.
    QVERIFY(QTest::qWaitFor([&]() { return !reports.isActive(); }, 60000));
    // The burst's actual length in milliseconds is used to scale the frame limit.
    const qint64 lasted = burst.elapsed();
    // The last report must reach the screen in the end, which shows that throttling delays drawing
    // but never drops the final figures.
    QTRY_COMPARE(text(messageLabel), QStringLiteral("Writing part %1").arg(report));
    // The counter is disconnected only after the final message is drawn, so that frame is included
    // in the count.
    disconnect(counting);
    // More than 100 reports are required, so the limit below is tested against a real flood of
    // changes.
    QVERIFY2(report > 100, qPrintable(QString::number(report)));
    // Two a second, one more for the burst's end and one for its start.
    QVERIFY2(frames <= lasted / 500 + 3, qPrintable(QStringLiteral("%1 frames in %2 ms").arg(frames).arg(lasted)));
}

void UiDialogs::deviceModeDialogTellsTheFamilysWay_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("updateMode");
    QTest::addColumn<QString>("instruction");
    // There are three update-mode instructions, one per family, plus one shared sentence for
    // normal mode.
    const QString upDown = "- while holding down the up and down buttons, connect the device to the computer using the USB cable";
    const QString footswitches = "- while holding both footswitches, connect the device to the computer using the USB cable";
    const QString power = "- connect the device to the computer using the USB cable, while holding both footswitches "
                          "FS1 and FS2 set the POWER switch to ON";
    const QString normal = "- without pressing any buttons, connect the device to the computer using a USB cable";
    // Each row gives a model, whether update mode was asked for, and the exact instruction line
    // expected.
    QTest::newRow("MS-70CDR") << int(DeviceManager::MS_70CDR) << true << upDown;
    QTest::newRow("G1on") << int(DeviceManager::G1on) << true << upDown;
    QTest::newRow("B1Xon") << int(DeviceManager::B1Xon) << true << upDown;
    QTest::newRow("G1 Four") << int(DeviceManager::G1_Four) << true << footswitches;
    QTest::newRow("A1 Four") << int(DeviceManager::A1_Four) << true << footswitches;
    QTest::newRow("G1X Four") << int(DeviceManager::G1X_Four) << true << footswitches;
    QTest::newRow("G3n") << int(DeviceManager::G3n) << true << power;
    QTest::newRow("G5n") << int(DeviceManager::G5n) << true << power;
    QTest::newRow("G3Xn") << int(DeviceManager::G3Xn) << true << power;
    QTest::newRow("G1on normal") << int(DeviceManager::G1on) << false << normal;
    QTest::newRow("G5n normal") << int(DeviceManager::G5n) << false << normal;
    QTest::newRow("MS-50G normal") << int(DeviceManager::MS_50G) << false << normal;
}

void UiDialogs::deviceModeDialogTellsTheFamilysWay()
{
    QFETCH(int, model);
    QFETCH(bool, updateMode);
    QFETCH(QString, instruction);
    // The dialog reads the current device, so the model is set before it opens.
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::DeviceNumber(model));
    QObject *dialog = open("DeviceModeDialog", {{"isFWUpdateMode", updateMode}});
    QVERIFY(UiTest::waitOpened(dialog));
    QCOMPARE(text("deviceModeDialogTitle"), QStringLiteral("Change device mode"));
    QCOMPARE(text("deviceModeDialogHeading"), updateMode ? QStringLiteral("Restart the device in firmware update mode:")
                                                         : QStringLiteral("Restart the device in normal mode:"));
    QCOMPARE(text("deviceModeDialogTurnOff"), QStringLiteral("- turn off the device"));
    QCOMPARE(text("deviceModeDialogInstruction"), instruction);
    // The firmware picture is shown only in update mode.
    QCOMPARE(UiTest::item("deviceModeDialogFirmwareImage")->isVisible(), updateMode);
    // It answers nothing; Ok closes it.
    QVERIFY(UiTest::click("deviceModeDialogOk"));
    QVERIFY(UiTest::waitClosed(dialog));
    // MS-50G is set back as the current device for the tests that follow.
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::MS_50G);
}

void UiDialogs::jobResultRule_data()
{
    // Each result string is passed to handleJobResult unchanged. The rows below give the result,
    // the expected return value, and what the user should see.
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("shown"); // "", "update mode", "normal mode" or the error text
    QTest::newRow("ok") << "ok" << true << "";
    QTest::newRow("update mode") << "SwitchToUpdateMode" << false << "update mode";
    QTest::newRow("normal mode") << "SwitchToNormalMode" << false << "normal mode";
    // The pedal link's words follow a sentence of what to do; the program's own sentences show as they are.
    QTest::newRow("timeout") << "Timeout expired" << false
                             << "The pedal stopped answering. Check that it is switched on and its USB cable is "
                                "plugged in, then try again.\nDetails: Timeout expired";
    QTest::newRow("other failure") << "Device not found" << false
                                   << "The pedal could not be reached. Check that it is connected and that no other "
                                      "program uses its MIDI ports, then try again.\nDetails: Device not found";
    QTest::newRow("own sentence") << "The program is closing: the pedal was not read." << false
                                  << "The program is closing: the pedal was not read.";
}

void UiDialogs::jobResultRule()
{
    QFETCH(QString, result);
    QFETCH(bool, ok);
    QFETCH(QString, shown);
    // The QML object wraps JobFunctions.handleJobResult and passes both progress windows as the
    // ones to close on failure.
    std::unique_ptr<QObject> caller(UiTest::createQml(
        "import QtQuick 2.15\n"
        "import WriteProgressWindow 1.0\n"
        "import ReadProgressWindow 1.0\n"
        "import \"Common/jobFunctions.js\" as JobFunctions\n"
        "QtObject { function handle(result) {"
        " return JobFunctions.handleJobResult(result, [WriteProgressWindow, ReadProgressWindow]) } }"));
    QVERIFY(caller);
    // An open progress window lets the test see whether the result closes it.
    QObject *progress = open("WriteProgressWindow", {{"value", 0.5}});
    QVERIFY(UiTest::waitOpened(progress));

    QVariant handled;
    // handle returns the rule's verdict as a QVariant, which must be true only for "ok".
    QVERIFY(QMetaObject::invokeMethod(caller.get(), "handle", Q_RETURN_ARG(QVariant, handled), Q_ARG(QVariant, result)));
    QCOMPARE(handled.toBool(), ok);
    QObject *modeDialog = UiTest::singleton("DeviceModeDialog");
    QObject *appDialog = UiTest::singleton("AppDialog");
    // Success leaves everything as it was. The progress window stays open and neither dialog
    // appears.
    if (ok) {
        // The window stays as the job left it.
        QVERIFY(UiTest::waitQuiet(1));
        QVERIFY(progress->property("visible").toBool());
        QVERIFY(!modeDialog->property("visible").toBool());
        QVERIFY(!appDialog->property("visible").toBool());
        return;
    }
    // On every failure the progress window closes.
    QVERIFY(UiTest::waitClosed(progress));
    // Only the two switch results end with "mode". They open the device-mode dialog, with
    // isFWUpdateMode true only for the update row, and AppDialog stays hidden.
    if (shown.endsWith("mode")) {
        QVERIFY(UiTest::waitOpened(modeDialog));
        QCOMPARE(modeDialog->property("isFWUpdateMode").toBool(), shown == "update mode");
        QVERIFY(!appDialog->property("visible").toBool());
        return;
    }
    // Every other failure shows its text in an error AppDialog that has an Ok button.
    QVERIFY(UiTest::waitOpened(appDialog));
    QCOMPARE(text("appDialogMessage"), shown);
    QCOMPARE(text("appDialogTitle"), QStringLiteral("Error"));
    QVERIFY(UiTest::item("appDialogButtonOk")->isVisible());
}

void UiDialogs::pedalJobOrder_data()
{
    QTest::addColumn<QString>("result");
    // One successful job and one failed job check both ends of runPedalJob.
    QTest::newRow("ok") << "ok";
    QTest::newRow("failure") << "The job failed.";
}

// The job runs with its listener enabled and its window open; afterwards the
// listener is off again and the result handled by the one rule.
void UiDialogs::pedalJobOrder()
{
    QFETCH(QString, result);
    // runPedalJob receives the listener, a function that opens the window, the job itself, and the
    // windows to close. The job records the listener's enabled state and the window's visibility
    // as it runs.
    std::unique_ptr<QObject> caller(UiTest::createQml(
        "import QtQuick 2.15\n"
        "import WriteProgressWindow 1.0\n"
        "import \"Common/jobFunctions.js\" as JobFunctions\n"
        "QtObject {\n"
        "  property QtObject listener: QtObject { property bool enabled: false }\n"
        "  property bool listenedDuringJob: false\n"
        "  property bool windowOpenDuringJob: false\n"
        "  function run(result) {\n"
        "    return JobFunctions.runPedalJob(listener,\n"
        "      function () { WriteProgressWindow.value = 0; WriteProgressWindow.open() },\n"
        "      function () { listenedDuringJob = listener.enabled; windowOpenDuringJob = WriteProgressWindow.visible;\n"
        "                    return result },\n"
        "      [WriteProgressWindow])\n"
        "  }\n"
        "}"));
    QVERIFY(caller);
    QVariant ok;
    QVERIFY(QMetaObject::invokeMethod(caller.get(), "run", Q_RETURN_ARG(QVariant, ok), Q_ARG(QVariant, result)));
    // runPedalJob returns true only when the job returned "ok".
    QCOMPARE(ok.toBool(), result == "ok");
    QVERIFY(caller->property("listenedDuringJob").toBool());
    QVERIFY(caller->property("windowOpenDuringJob").toBool());
    // Whatever the result, the listener is disabled again afterwards.
    QVERIFY(!caller->property("listener").value<QObject *>()->property("enabled").toBool());
    QObject *progress = UiTest::singleton("WriteProgressWindow");
    // After success the window stays open for the caller. After failure it closes, and the job's
    // text appears in AppDialog.
    if (result == "ok") {
        QVERIFY(UiTest::waitOpened(progress));
        return;
    }
    QVERIFY(UiTest::waitClosed(progress));
    QVERIFY(UiTest::waitOpened("AppDialog"));
    QCOMPARE(text("appDialogMessage"), result);
}

void UiDialogs::updateMessageDialogShowsNotesWhenThereAreSome()
{
    // The dialog's size depends on the release notes held by the globals, so the notes are set
    // before each opening.
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    globals->setReleaseNotes(QString());
    QObject *dialog = open("UpdateMessageDialog", {{"message", "New version 2.4.0 available"}});
    QVERIFY(UiTest::waitOpened(dialog));
    // With no notes the dialog is 420 by 170 and the notes area is hidden. With notes it grows to
    // 640 by 480.
    QCOMPARE(dialog->property("width").toInt(), 420);
    QCOMPARE(dialog->property("height").toInt(), 170);
    QVERIFY(!UiTest::item("updateMessageDialogNotesArea")->isVisible());
    QCOMPARE(text("updateMessageDialogTitle"), QStringLiteral("Question"));
    QCOMPARE(text("updateMessageDialogMessage"), QStringLiteral("New version 2.4.0 available"));
    // No web site named: no link to it.
    QVERIFY(!UiTest::item("updateMessageDialogLink")->isVisible());
    QVERIFY(UiTest::click("updateMessageDialogCancel"));
    QVERIFY(UiTest::waitClosed(dialog));

    globals->setReleaseNotes(QStringLiteral("- faster writes\n- a new pedal"));
    QMetaObject::invokeMethod(dialog, "open");
    QVERIFY(UiTest::waitOpened(dialog));
    QCOMPARE(dialog->property("width").toInt(), 640);
    QCOMPARE(dialog->property("height").toInt(), 480);
    QVERIFY(UiTest::item("updateMessageDialogNotesArea")->isVisible());
    QCOMPARE(text("updateMessageDialogNotes"), QStringLiteral("- faster writes\n- a new pedal"));
    // The notes are cleared again, so later openings of the dialog start small.
    globals->setReleaseNotes(QString());
}

void UiDialogs::updateMessageDialogAnswers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("answer");
    // Update answers 0, Cancel 1 and Skip 2. Escape, given as an empty button name, answers 1 like
    // Cancel.
    QTest::newRow("Update") << "updateMessageDialogUpdate" << 0;
    QTest::newRow("Skip") << "updateMessageDialogSkip" << 2;
    QTest::newRow("Cancel") << "updateMessageDialogCancel" << 1;
    QTest::newRow("Escape") << "" << 1;
}

void UiDialogs::updateMessageDialogAnswers()
{
    QFETCH(QString, button);
    QFETCH(int, answer);
    QObject *dialog = open("UpdateMessageDialog", {{"message", "New version 2.4.0 available"}});
    QVERIFY(UiTest::waitOpened(dialog));
    QSignalSpy answers(dialog, SIGNAL(sendAnswer(int)));
    // An empty button name stands for the Escape key.
    if (button.isEmpty())
        UiTest::keyClick(Qt::Key_Escape);
    else
        QVERIFY(UiTest::click(button));
    QVERIFY(UiTest::waitClosed(dialog));
    QCOMPARE(answers.count(), 1);
    QCOMPARE(answers.at(0).at(0).toInt(), answer);
}

// The error listener of the update window is always on: a failed download
// start closes the window and reaches the user under "Update error".
void UiDialogs::updateErrorReachesTheUser()
{
    // An empty update URL makes the download fail as soon as it starts.
    AppGlobalVaribles::Instance()->setAppUpdateUrl(QString());
    // The window is opened with no fields. The error dialog opening and the window closing are
    // both awaited.
    QObject *window = open("UpdateProgramWindow", {});
    QObject *dialog = UiTest::singleton("AppDialog");
    QVERIFY(UiTest::waitOpened(dialog));
    QVERIFY(UiTest::waitClosed(window));
    QCOMPARE(text("appDialogTitle"), QStringLiteral("Update error"));
    QCOMPARE(text("appDialogMessage"), QStringLiteral("URL is emtpy"));
}

void UiDialogs::effectPropertyShowsTheEffect()
{
    // A from value of "Other" is expected to show as "Nonstandard effect". The title is expected
    // to read as the name followed by " properties:".
    QObject *popup = open("EffectProperty", {{"name", "Comp"}, {"type", "Dynamics"}, {"from", "Other"},
                                              {"description", "A compressor"}, {"descriptionVisible", false}});
    QVERIFY(UiTest::waitOpened(popup));
    QCOMPARE(text("effectPropertyTitle"), QStringLiteral("Comp properties:"));
    QCOMPARE(text("effectPropertyType"), QStringLiteral("Dynamics"));
    QCOMPARE(text("effectPropertyFrom"), QStringLiteral("Nonstandard effect"));
    QVERIFY(!UiTest::item("effectPropertyDescription")->isVisible());
    // A release inside closes it.
    QVERIFY(UiTest::click("effectPropertyType"));
    QVERIFY(UiTest::waitClosed(popup));

    // Any other from value is shown as given. This time the description is made visible.
    open("EffectProperty", {{"from", "G1 Four, B1 Four"}, {"descriptionVisible", true}});
    QVERIFY(UiTest::waitOpened(popup));
    QCOMPARE(text("effectPropertyFrom"), QStringLiteral("G1 Four, B1 Four"));
    QVERIFY(UiTest::item("effectPropertyDescription")->isVisible());
    // A press outside closes it, and so does a wheel turn, inside or outside.
    QTest::mouseClick(UiTest::window(), Qt::LeftButton, Qt::NoModifier, QPoint(3, UiTest::window()->height() - 3));
    QVERIFY(UiTest::waitClosed(popup));
    // A wheel turn is tried once over the popup's title and once outside it. Each must close the
    // popup within 1000 ms.
    for (const bool inside : {true, false}) {
        QMetaObject::invokeMethod(popup, "open");
        QVERIFY(UiTest::waitOpened(popup));
        const QPoint at = inside ? UiTest::sceneCentre(UiTest::item("effectPropertyTitle"))
                                 : QPoint(3, UiTest::window()->height() - 3);
        UiTest::wheel(at, -120);
        QVERIFY2(UiTest::waitClosed(popup, 1000), inside ? "inside" : "outside");
    }
}

void UiDialogs::enterPressesTheDefaultButton_data()
{
    // fields are written through open. keypad chooses Enter on the keypad over Return. answer is
    // what sendAnswer should carry. closes tells whether the key must close the popup.
    QTest::addColumn<QString>("popup");
    QTest::addColumn<QVariantMap>("fields");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<QString>("focused"); // the default button, which has the focus at the opening; "" for none
    QTest::addColumn<int>("answer");      // -1: none sent
    QTest::addColumn<bool>("closes");
    // The same button flags as above are used. Ok answers 0, Yes 1 and Save 3. For example,
    // buttons 2 | 4 (6) is Yes or No, with Yes as the default.
    const QVariantMap error{{"icon", 1}, {"buttons", 1}, {"message", "Device not connected"}};
    const QVariantMap yesNo{{"icon", 2}, {"buttons", 2 | 4}, {"message", "Replace?"}};
    const QVariantMap save{{"icon", 2}, {"buttons", 8 | 16 | 32}, {"message", "Save changes?"}};
    QTest::newRow("error, Return") << "AppDialog" << error << false << "appDialogButtonOk" << 0 << true;
    QTest::newRow("error, keypad Enter") << "AppDialog" << error << true << "appDialogButtonOk" << 0 << true;
    QTest::newRow("yes or no") << "AppDialog" << yesNo << true << "appDialogButtonYes" << 1 << true;
    QTest::newRow("save question") << "AppDialog" << save << false << "appDialogButtonSave" << 3 << true;
    QTest::newRow("device mode") << "DeviceModeDialog" << QVariantMap{{"isFWUpdateMode", true}} << true
                                 << "deviceModeDialogOk" << -1 << true;
    QTest::newRow("progress, Ok enabled") << "WriteProgressWindow" << QVariantMap{{"closeEnabled", true}} << false
                                          << "writeProgressWindowOk" << -1 << true;
    // A disabled Ok leaves no default button, so Enter must do nothing.
    QTest::newRow("progress, Ok disabled") << "ReadProgressWindow" << QVariantMap{{"closeEnabled", false}} << false
                                           << "" << -1 << false;
    QTest::newRow("two bars, Ok disabled") << "WriteDoubleProgressWindow" << QVariantMap{{"closeEnabled", false}}
                                           << true << "" << -1 << false;
    QTest::newRow("new version") << "UpdateMessageDialog" << QVariantMap{{"message", "New version 2.4.0 available"}}
                                 << false << "updateMessageDialogUpdate" << 0 << true;
}

// Enter (Return, or Enter on the keypad) presses the default button, which
// has the focus and shows it as the dialog opens.
void UiDialogs::enterPressesTheDefaultButton()
{
    QFETCH(QString, popup);
    QFETCH(QVariantMap, fields);
    QFETCH(bool, keypad);
    QFETCH(QString, focused);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QObject *dialog = open(popup, fields);
    QVERIFY(UiTest::waitOpened(dialog));
    // A single focusFrame item is expected to be the child of whichever button holds the focus.
    QQuickItem *frame = UiTest::item("focusFrame");
    QVERIFY(frame);
    if (!focused.isEmpty()) {
        QQuickItem *button = UiTest::item(focused);
        QTRY_VERIFY(button->hasActiveFocus());
        QVERIFY(frame->isVisible());
        QCOMPARE(frame->parentItem(), button);
    }
    // The device-mode and progress windows may have no sendAnswer(int) signal. The spy is created
    // only when the dialog's meta-object declares it, and a QSignalSpy on a missing signal would
    // not be valid.
    std::unique_ptr<QSignalSpy> answers;
    if (dialog->metaObject()->indexOfSignal("sendAnswer(int)") >= 0)
        answers.reset(new QSignalSpy(dialog, SIGNAL(sendAnswer(int))));

    // Keypad Enter is sent with KeypadModifier, as a real keypad key arrives.
    UiTest::keyClick(keypad ? Qt::Key_Enter : Qt::Key_Return, keypad ? Qt::KeypadModifier : Qt::NoModifier);
    if (closes) {
        QVERIFY(UiTest::waitClosed(dialog));
    } else {
        // The key was handled as it came: a dialog it closes is closing by now.
        QVERIFY(dialog->property("opened").toBool());
        // Closing is allowed again, because with closeEnabled false neither Escape nor Ok would
        // close the window.
        dialog->setProperty("closeEnabled", true);
    }
    if (answers) {
        // A row with answer -1 must send nothing, while every other row must send exactly one
        // answer.
        QCOMPARE(answers->count(), answer < 0 ? 0 : 1);
        if (answer >= 0)
            QCOMPARE(answers->at(0).at(0).toInt(), answer);
    }
}

// Enter presses the button the user moved the focus to, not the default one.
void UiDialogs::enterPressesTheFocusedButton()
{
    QObject *dialog = open("AppDialog", {{"icon", 2}, {"buttons", 8 | 16 | 32}, {"message", "Save changes?"}});
    QVERIFY(UiTest::waitOpened(dialog));
    QSignalSpy answers(dialog, SIGNAL(sendAnswer(int)));
    // Save is the default and holds the focus on opening. A single Tab moves the focus to Don't
    // Save.
    QTRY_VERIFY(UiTest::item("appDialogButtonSave")->hasActiveFocus());
    UiTest::keyClick(Qt::Key_Tab);
    QQuickItem *dontSave = UiTest::item("appDialogButtonDontSave");
    QVERIFY(dontSave->hasActiveFocus());
    QQuickItem *frame = UiTest::item("focusFrame");
    QVERIFY(frame && frame->isVisible());
    QCOMPARE(frame->parentItem(), dontSave);
    // Return presses the focused Don't Save, so the answer is 4, not Save's 3.
    UiTest::keyClick(Qt::Key_Return);
    QVERIFY(UiTest::waitClosed(dialog));
    QCOMPARE(answers.count(), 1);
    QCOMPARE(answers.at(0).at(0).toInt(), 4);
}

PV_UI_TEST_MAIN(UiDialogs)
#include "ui_dialogs.moc"
