#include "appglobalvaribles.h"
#include "device.h"
#include "devicemanager.h"
#include "effectfile.h"
#include "effectmanager.h"
#include "effectmodel.h"
#include "emulatedpedal.h"
#include "flstrecords.h"
#include "logger.h"
#include "pedaljobtexts.h"
#include "threadmanager.h"
#include "uitest.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <csignal>
#include <unistd.h>

using Kind = EmulatedPedal::MessageKind;

// Asking the program to end while a pedal job runs, as a user or the system
// does: the window's close request (twice), SIGTERM (twice). The
// job runs to its end while the window keeps drawing and says why it waits,
// then the program ends by itself, once the user has closed what the job
// left on screen (the firmware change's reset note). Each row is a start of
// its own: the program ends in it.
class UiClosing : public QObject
{
    Q_OBJECT

private slots:
    void endDuringAJob_data();
    void endDuringAJob();
    void failureAfterAnEndRequest_data();
    void failureAfterAnEndRequest();
    void exitQuestionWaitsForTheImportQuestion_data();
    void exitQuestionWaitsForTheImportQuestion();
    void heldImportDoesNotRunAfterTheEnd();

private:
    enum class Job { Write, Import, Firmware };
    enum class Ending { CloseRequest, Signal };
    enum class Fault { Pulled, Frozen };

    // Plugs the job's pedal and makes the job ready to start with one click.
    void prepare(Job job);
    // Called from the job's progress reports: true once it is half way.
    bool halfWay(Job job) const;
    void verifyEnded(Job job);
    void end(Ending ending);

    // The first request to end and the pedal's fault right after it, once the job is half way.
    void connectEndAndFault(Job job, Ending ending, Fault fault, QObject *context);
    // Notes each progress report of the job (m_parts, m_progress), then calls onProgress.
    void followProgress(QObject *context, const std::function<void()> &onProgress);
    // Starts the job with its button and runs the event loop as main does; its exit code.
    int startJobAndRun(Job job, int timeoutMs);
    // Counts of what reached the pedal, by kind.
    QMap<int, int> pedalMessages() const;
    // The "ask" setting and two effects of the G1 Four chosen, with no pedal yet.
    void startWithAnEditedList();

    std::shared_ptr<EmulatedPedal> m_pedal;
    int m_handle = 0;
    QList<int> m_chosenRows;
    int m_parts = 0;       // effect-file parts written so far
    double m_progress = 0; // the job's last reported fraction
};

namespace {

EffectModel *model()
{
    return EffectManager::Instance()->effectModel();
}

QObject *closingNote()
{
    return UiTest::find("closingNote");
}

} // namespace

void UiClosing::endDuringAJob_data()
{
    QTest::addColumn<int>("job");
    QTest::addColumn<int>("ending");
    QTest::addColumn<bool>("asking"); // the save question comes once the job has ended
    QTest::newRow("write-close") << int(Job::Write) << int(Ending::CloseRequest) << false;
    QTest::newRow("write-close-asking") << int(Job::Write) << int(Ending::CloseRequest) << true;
    QTest::newRow("write-sigterm") << int(Job::Write) << int(Ending::Signal) << false;
    QTest::newRow("import-close") << int(Job::Import) << int(Ending::CloseRequest) << false;
    QTest::newRow("import-sigterm") << int(Job::Import) << int(Ending::Signal) << false;
    QTest::newRow("firmware-close") << int(Job::Firmware) << int(Ending::CloseRequest) << false;
    QTest::newRow("firmware-sigterm") << int(Job::Firmware) << int(Ending::Signal) << false;
}

void UiClosing::prepare(Job job)
{
    if (job == Job::Firmware) {
        m_pedal = UiTest::plugPedal(DeviceManager::G1Xon, false, &m_handle);
        QVERIFY(m_pedal);
        QTRY_VERIFY_WITH_TIMEOUT(AppGlobalVaribles::Instance()->isDeviceConnected(), 8000);
        QVERIFY(UiTest::click("sideButtonFirmware"));
        QQuickItem *combo = UiTest::waitForItem("firmwareTargetComboBox");
        QVERIFY(combo);
        int target = -1;
        for (int i = 0; i < combo->property("count").toInt() && target < 0; ++i) {
            QString entry;
            QMetaObject::invokeMethod(combo, "textAt", Q_RETURN_ARG(QString, entry), Q_ARG(int, i));
            if (entry.startsWith(QLatin1String("B1Xon")))
                target = i;
        }
        QVERIFY(target >= 0);
        QVERIFY(UiTest::chooseComboBoxItem("firmwareTargetComboBox", target));
        return;
    }
    m_pedal = UiTest::plugPedal(DeviceManager::G3n, true, &m_handle);
    QVERIFY(m_pedal);
    QTRY_COMPARE_WITH_TIMEOUT(int(AppGlobalVaribles::Instance()->currentDeviceIndex()), int(DeviceManager::G3n), 8000);
    QVERIFY(UiTest::waitImportEnded());
    // Effects for about a hundred file parts: enough for the request to end
    // to come half way through.
    int parts = 0;
    for (int row = 0; row < model()->rowCount() && parts < 100; ++row) {
        const QModelIndex index = model()->index(row, 0);
        const EffectFile *file = model()->currentEffectFile(row);
        if (file == nullptr || !index.data(EffectModel::AvailableRole).toBool())
            continue;
        QVERIFY(model()->setData(index, true, EffectModel::CheckedRole));
        m_chosenRows << row;
        parts += int((file->byteSize() + 511) / 512);
    }
    QVERIFY(parts >= 100);
    if (job == Job::Write)
        return;
    // The import reads back a pedal that holds the chosen effects; a slow
    // pedal gives the request to end time to arrive while it runs.
    QVERIFY(UiTest::click("effectsWriteButton"));
    QVERIFY(UiTest::waitClosed("WriteDoubleProgressWindow", 60000));
    QTRY_VERIFY(!ThreadManager::Instance()->isPedalBusy());
    m_pedal->setReplyDelay(40);
}

bool UiClosing::halfWay(Job job) const
{
    if (job == Job::Write)
        return m_parts >= 30;
    return m_progress >= 0.3 && m_progress < 1;
}

void UiClosing::end(Ending ending)
{
    switch (ending) {
    case Ending::CloseRequest:
        // What the window system sends for Alt+F4 or its close button.
        UiTest::window()->close();
        break;
    case Ending::Signal:
        ::kill(::getpid(), SIGTERM);
        break;
    }
}

void UiClosing::endDuringAJob()
{
    QFETCH(int, job);
    QFETCH(int, ending);
    QFETCH(bool, asking);
    const Job kind = Job(job);
    UiTest::StartOptions options;
    // Without the save question the program ends by itself; with it, once the
    // user has answered it.
    options.settings = {{"effectFileSaveSettings/saveEffectListFileAtExitProgram", asking ? 1 : 2}};
    QVERIFY(UiTest::start(options));
    prepare(kind);
    QVERIFY(!QTest::currentTestFailed());

    ThreadManager *threads = ThreadManager::Instance();
    QObject context;
    QImage pictureAtEnding;
    QImage pictureLater;
    bool noteShown = false;
    QString noteText;
    int endings = 0;
    // Reports reach the GUI thread queued, inside the job's wait: the
    // request to end arrives as it does from the user, mid-job.
    auto onProgress = [&]() {
        if (endings == 0 && halfWay(kind)) {
            ++endings;
            end(Ending(ending));
            pictureAtEnding = UiTest::window()->grabWindow();
        } else if (endings == 1 && m_progress >= 0.7 && (kind != Job::Write || m_parts >= 60)) {
            ++endings;
            noteShown = closingNote()->property("visible").toBool();
            noteText = closingNote()->findChild<QObject *>("closingNoteMessage")->property("text").toString();
            pictureLater = UiTest::window()->grabWindow();
            // A second signal, or a second close request, changes nothing.
            end(Ending(ending));
        }
    };
    followProgress(&context, onProgress);

    QObject *dialog = UiTest::singleton("AppDialog");
    QString question;
    bool busyAtQuestion = true;
    QTimer answer;
    // The user answers the question once it is there and nothing covers it.
    QObject *writeWindow = UiTest::singleton("WriteDoubleProgressWindow");
    connect(&answer, &QTimer::timeout, &context, [&]() {
        if (!dialog->property("opened").toBool() || writeWindow->property("visible").toBool())
            return;
        if (question.isEmpty()) {
            question = UiTest::find("appDialogMessage")->property("text").toString();
            busyAtQuestion = threads->isPedalBusy();
        }
        UiTest::click("appDialogButtonDontSave");
    });
    if (asking)
        answer.start(50);
    // The firmware change leaves its window open with the reset note: the
    // program waits for the user to close it.
    QObject *fwWindow = UiTest::singleton("WriteProgressWindow");
    QString finalNote;
    QString closingNoteAtTheEnd;
    QImage pictureAtTheEnd;
    bool endedBeforeTheNote = false;
    bool quietAtTheNote = false;
    QTimer readNote;
    connect(&readNote, &QTimer::timeout, &context, [&]() {
        if (!fwWindow->property("closeEnabled").toBool() || !fwWindow->property("opened").toBool()
            || threads->isPedalBusy())
            return;
        readNote.stop();
        // Until whatever the job's end set going has run its course: an end
        // of the program carried out before the note is closed shows by then.
        quietAtTheNote = UiTest::waitQuiet(1);
        endedBeforeTheNote = !UiTest::exits().isEmpty();
        finalNote = fwWindow->property("message").toString();
        closingNoteAtTheEnd = closingNote()->property("visible").toBool()
            ? closingNote()->findChild<QObject *>("closingNoteMessage")->property("text").toString()
            : QString();
        pictureAtTheEnd = UiTest::window()->grabWindow();
        UiTest::click("writeProgressWindowOk");
    });
    if (kind == Job::Firmware)
        readNote.start(50);

    const int exitCode = startJobAndRun(kind, 240000);

    QCOMPARE(endings, 2);
    QCOMPARE(exitCode, 0);
    if (kind == Job::Firmware) {
        QCOMPARE(finalNote, QStringLiteral("Completed, reboot your device with factory reset"));
        QVERIFY(quietAtTheNote);
        QVERIFY(!endedBeforeTheNote);
        QCOMPARE(closingNoteAtTheEnd, QStringLiteral("The program will close when you have closed this message."));
        if (!qEnvironmentVariable("PV_SHOT_DIR").isEmpty())
            pictureAtTheEnd.save(qEnvironmentVariable("PV_SHOT_DIR") + "/closing-waits-" + QTest::currentDataTag()
                                 + ".png");
    }
    if (asking) {
        QVERIFY2(question.startsWith(QLatin1String("Save effect list before exiting program?")), qPrintable(question));
        QVERIFY(!busyAtQuestion);
    }
    QCOMPARE(UiTest::exits(), QList<int>{0});
    QVERIFY(noteShown);
    QVERIFY(!pictureAtEnding.isNull() && !pictureLater.isNull());
    // The window kept drawing: the progress moved between the two pictures.
    QVERIFY(pictureAtEnding != pictureLater);
    const QString shots = qEnvironmentVariable("PV_SHOT_DIR");
    if (!shots.isEmpty())
        pictureLater.save(shots + "/closing-" + QTest::currentDataTag() + ".png");
    QCOMPARE(noteText, QStringLiteral("The program will close when the operation with the pedal has ended. Do not "
                                      "disconnect the pedal until then."));
    QVERIFY(!threads->isPedalBusy());
    verifyEnded(kind);
}

void UiClosing::verifyEnded(Job job)
{
    if (job == Job::Firmware) {
        // The target's parts are whole in the pedal's flash.
        const Device *target = DeviceManager::Instance()->getDeviceByNumber(DeviceManager::B1Xon);
        for (const QString &part : {target->fwMainInfoFile(), target->fwPresetFile()}) {
            QFile file(":/" + part);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(part));
            const QByteArray bytes = file.readAll();
            const unsigned offset =
                part == target->fwPresetFile() ? target->fwPresetOffset() : target->fwMainInfoOffset();
            QVERIFY2(m_pedal->flash(offset, unsigned(bytes.size())) == bytes, qPrintable(part));
        }
        return;
    }
    if (job == Job::Import)
        QCOMPARE(m_progress, 1.0);
    // Every chosen effect is on the pedal, whole, and the list names exactly them.
    QStringList chosen;
    for (int row : qAsConst(m_chosenRows)) {
        const EffectFile *file = model()->currentEffectFile(row);
        chosen << file->inDeviceFileName();
        QCOMPARE(m_pedal->file(file->inDeviceFileName()).size(), int(file->byteSize()));
    }
    chosen.sort();
    QStringList held;
    for (const QString &name : m_pedal->fileNames())
        if (name.endsWith(QLatin1String(".ZD2")) && name != QLatin1String("BYPASS.ZD2"))
            held << name;
    held.sort();
    QCOMPARE(held, chosen);
    QStringList listed;
    for (const FlstRecords::Record &record : FlstRecords::enabledRecords(m_pedal->file("FLST_SEQ.ZT2")))
        listed << record.name;
    listed.sort();
    QCOMPARE(listed, chosen);
}

// The request to end comes half way through a job, and then the pedal is
// pulled out or freezes: the job fails, the request is dropped and its error
// stays on screen, saying what was cut and what to do; a second request ends
// the program. A close request in the default "ask" setting asks its question
// only once the user has closed the error.
void UiClosing::failureAfterAnEndRequest_data()
{
    QTest::addColumn<int>("job");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("ending");
    QTest::addColumn<QString>("whatToDo");
    const QString write = PedalJobTexts::writeCut.chopped(1);
    const QString import = PedalJobTexts::readCut.chopped(1);
    const QString firmware =
        QStringLiteral("The firmware change was cut short. Run it again before you use the pedal.");
    QTest::newRow("write-pulled") << int(Job::Write) << int(Fault::Pulled) << int(Ending::Signal) << write;
    QTest::newRow("write-pulled-close") << int(Job::Write) << int(Fault::Pulled) << int(Ending::CloseRequest)
                                        << write;
    QTest::newRow("write-frozen") << int(Job::Write) << int(Fault::Frozen) << int(Ending::CloseRequest) << write;
    QTest::newRow("import-pulled") << int(Job::Import) << int(Fault::Pulled) << int(Ending::CloseRequest) << import;
    QTest::newRow("import-frozen") << int(Job::Import) << int(Fault::Frozen) << int(Ending::Signal) << import;
    QTest::newRow("firmware-pulled") << int(Job::Firmware) << int(Fault::Pulled) << int(Ending::CloseRequest)
                                     << firmware;
    QTest::newRow("firmware-frozen") << int(Job::Firmware) << int(Fault::Frozen) << int(Ending::Signal) << firmware;
}

void UiClosing::connectEndAndFault(Job job, Ending ending, Fault fault, QObject *context)
{
    auto done = std::make_shared<bool>(false);
    followProgress(context, [this, job, ending, fault, done]() {
        if (*done || !halfWay(job))
            return;
        *done = true;
        end(ending);
        if (fault == Fault::Pulled)
            m_pedal->injectFault(EmulatedPedal::FaultKind::Disappear);
        else
            m_pedal->setFrozen(true);
    });
}

void UiClosing::followProgress(QObject *context, const std::function<void()> &onProgress)
{
    ThreadManager *threads = ThreadManager::Instance();
    connect(threads, &ThreadManager::writeDoubleProgressSignal, context,
            [this, onProgress](QString, float, QString, float bottom) {
                m_parts = m_pedal->messageCount(Kind::WritePart);
                m_progress = bottom;
                onProgress();
            });
    connect(threads, &ThreadManager::readProgressSignal, context, [this, onProgress](QString, float value) {
        m_progress = value >= 100 ? 1 : value;
        onProgress();
    });
    connect(threads, &ThreadManager::fwChangeProgressSignal, context, [this, onProgress](QString, float value) {
        m_progress = value;
        onProgress();
    });
}

int UiClosing::startJobAndRun(Job job, int timeoutMs)
{
    const char *button = job == Job::Write      ? "effectsWriteButton"
                         : job == Job::Import   ? "effectsImportButton"
                                                : "firmwareStartButton";
    // Clicked from the event loop that main runs, as the user does.
    QTimer::singleShot(0, qApp, [button]() { UiTest::click(button); });
    return UiTest::runEventLoop(timeoutMs);
}

void UiClosing::failureAfterAnEndRequest()
{
    QFETCH(int, job);
    QFETCH(int, fault);
    QFETCH(int, ending);
    QFETCH(QString, whatToDo);
    const Job kind = Job(job);
    UiTest::StartOptions options;
    options.settings = {{"effectFileSaveSettings/saveEffectListFileAtExitProgram", 1}, {"main/enableDebugLog", true}};
    QVERIFY(UiTest::start(options));
    prepare(kind);
    QVERIFY(!QTest::currentTestFailed());
    if (kind != Job::Firmware)
        QVERIFY(AppGlobalVaribles::Instance()->currentEffectListEdited());

    QObject context;
    connectEndAndFault(kind, Ending(ending), Fault(fault), &context);
    ThreadManager *threads = ThreadManager::Instance();
    QObject *dialog = UiTest::singleton("AppDialog");
    QObject *guard = UiTest::singleton("QuitGuard");
    auto shownText = []() { return UiTest::find("appDialogMessage")->property("text").toString(); };

    bool jobSeen = false;
    QString error;
    QString errorLater;
    QString shownAfterSecondClose;
    bool pendingLater = true;
    bool noteLater = true;
    QList<int> exitsLater{-1};
    bool quietLater = false;
    bool quietAfterSecondClose = false;
    QString exitQuestion;
    QImage picture;
    QTimer watch;
    QTimer later;
    later.setSingleShot(true);
    // The error is on screen: once all the failure set going has run its
    // course, the program still shows it.
    connect(&watch, &QTimer::timeout, &context, [&]() {
        jobSeen = jobSeen || threads->isPedalBusy();
        if (!jobSeen || !error.isEmpty() || threads->isPedalBusy() || !dialog->property("opened").toBool())
            return;
        error = shownText();
        later.start(0);
    });
    connect(&later, &QTimer::timeout, &context, [&]() {
        quietLater = UiTest::waitQuiet(1);
        errorLater = dialog->property("opened").toBool() ? shownText() : QString();
        pendingLater = guard->property("pending").toBool();
        noteLater = closingNote()->property("visible").toBool();
        exitsLater = UiTest::exits();
        picture = UiTest::grabWindow();
        // The second request to end.
        end(Ending(ending));
        if (Ending(ending) == Ending::Signal)
            return;
        // The exit question waits for the error: the user reads it, closes
        // it, then answers the question.
        quietAfterSecondClose = UiTest::waitQuiet(1);
        shownAfterSecondClose = shownText();
        UiTest::click("appDialogButtonOk");
    });
    QTimer answer;
    connect(&answer, &QTimer::timeout, &context, [&]() {
        if (!dialog->property("opened").toBool() || !UiTest::item("appDialogButtonDontSave")->isVisible())
            return;
        // The import button asks about the edited list first.
        if (!jobSeen && shownText().startsWith(QLatin1String("Save effect list before import installed effects?"))) {
            UiTest::click("appDialogButtonDontSave");
            return;
        }
        if (shownAfterSecondClose.isEmpty())
            return;
        exitQuestion = shownText();
        UiTest::click("appDialogButtonDontSave");
    });
    watch.start(100);
    answer.start(100);

    const int exitCode = startJobAndRun(kind, 180000);

    qInfo("shown after the failure: %s", qPrintable(error));
    const QStringList lines = error.split(QLatin1Char('\n'));
    QVERIFY2(lines.size() >= 2, qPrintable(error));
    QCOMPARE(lines.first(), whatToDo);
    QVERIFY2(!lines.last().isEmpty(), qPrintable(error));
    QVERIFY(quietLater);
    QCOMPARE(errorLater, error);
    QVERIFY(!pendingLater);
    QVERIFY(!noteLater);
    QCOMPARE(exitsLater, QList<int>());
    const QString shots = qEnvironmentVariable("PV_SHOT_DIR");
    if (!shots.isEmpty())
        picture.save(shots + "/closing-failed-" + QTest::currentDataTag() + ".png");
    if (Ending(ending) == Ending::CloseRequest) {
        QVERIFY(quietAfterSecondClose);
        QCOMPARE(shownAfterSecondClose, error);
        // The edited list of a write asks; what a cut import left is nobody's change.
        if (kind == Job::Write)
            QVERIFY2(exitQuestion.startsWith(QLatin1String("Save effect list before exiting program?")),
                     qPrintable(exitQuestion));
        else
            QCOMPARE(exitQuestion, QString());
    }
    QCOMPARE(exitCode, 0);
    QCOMPARE(UiTest::exits(), QList<int>{0});
    // The failure is in the log as well.
    QFile log(Logger::logFilePath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll()).contains("Operation with the pedal failed: " + whatToDo));
}

void UiClosing::startWithAnEditedList()
{
    UiTest::StartOptions options;
    options.settings = {{"effectFileSaveSettings/saveEffectListFileAtExitProgram", 1}};
    QVERIFY(UiTest::start(options));
    QVERIFY(UiTest::chooseModel(DeviceManager::G1_Four));
    EffectModel *effects = model();
    for (int row = 0, chosen = 0; row < effects->rowCount() && chosen < 2; ++row) {
        const QModelIndex index = effects->index(row, 0);
        if (index.data(EffectModel::AvailableRole).toBool() && effects->setData(index, true, EffectModel::CheckedRole))
            ++chosen;
    }
    QTRY_VERIFY(AppGlobalVaribles::Instance()->currentEffectListEdited());
}

QMap<int, int> UiClosing::pedalMessages() const
{
    QMap<int, int> counts;
    for (int kind = int(Kind::Identity); kind < int(Kind::Other); ++kind)
        counts[kind] = m_pedal->messageCount(Kind(kind));
    return counts;
}

// An edited list with a file: a pedal connects and the import asks whether
// to save the list first. A close request meanwhile does not come over that
// question: the exit question follows once the import's question and the
// import it allows are over (where the list is still the user's edited one;
// the pedal's list is nobody's change and the program ends), and each click
// answers its own question. So the user's file gets the user's list, never
// the pedal's.
void UiClosing::exitQuestionWaitsForTheImportQuestion_data()
{
    QTest::addColumn<QString>("importAnswer");
    QTest::addColumn<bool>("imports");
    QTest::newRow("cancel") << "appDialogButtonCancel" << false;
    QTest::newRow("save") << "appDialogButtonSave" << true;
}

void UiClosing::exitQuestionWaitsForTheImportQuestion()
{
    QFETCH(QString, importAnswer);
    QFETCH(bool, imports);
    startWithAnEditedList();
    QVERIFY(!QTest::currentTestFailed());
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    const QString userFile = QUrl::fromLocalFile(UiTest::temporaryFolder() + "/mine.kvx").toString();
    const QString expected = QUrl::fromLocalFile(UiTest::temporaryFolder() + "/expected.kvx").toString();
    QCOMPARE(EffectManager::Instance()->saveEffectListToFile(expected, 2), QStringLiteral("Ok"));
    globals->setEffectListFileGen2(userFile);
    globals->setCurrentEffectListFile(userFile);
    globals->setEffectListEditedGen2(true);
    m_pedal = UiTest::plugPedal(DeviceManager::G1_Four, true, &m_handle);
    QVERIFY(m_pedal);
    QObject *dialog = UiTest::singleton("AppDialog");
    QVERIFY(UiTest::waitOpened(dialog, 10000));
    auto shownText = []() { return UiTest::find("appDialogMessage")->property("text").toString(); };
    const QString importQuestion = QStringLiteral("Save effect list before import installed effects?");
    QVERIFY2(shownText().startsWith(importQuestion), qPrintable(shownText()));
    const auto reads = [this]() { return m_pedal->messageCount(Kind::FileInfo) + m_pedal->messageCount(Kind::ReadPart); };
    const int readsBefore = reads();

    UiTest::window()->close();
    UiTest::waitForFrame();
    QVERIFY2(shownText().startsWith(importQuestion), qPrintable(shownText()));
    QCOMPARE(UiTest::exits(), QList<int>());
    // The click answers the import's question only; the exit question comes after it.
    QVERIFY(UiTest::click(importAnswer));
    if (imports) {
        QTRY_COMPARE_WITH_TIMEOUT(UiTest::exits(), QList<int>{0}, 15000);
        QVERIFY(reads() > readsBefore);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool()
                                     && shownText().startsWith(QLatin1String("Save effect list before exiting program?")),
                                 15000);
        QVERIFY(!ThreadManager::Instance()->isPedalBusy());
        QCOMPARE(reads(), readsBefore);
        QCOMPARE(UiTest::exits(), QList<int>());
        QVERIFY(UiTest::click("appDialogButtonDontSave"));
        QTRY_COMPARE(UiTest::exits(), QList<int>{0});
    }
    const int readsAtTheEnd = reads();
    QVERIFY(UiTest::waitQuiet());
    QCOMPARE(reads(), readsAtTheEnd);
    QCOMPARE(UiTest::questionsNotAtRest(), QStringList());
    // The user's file holds the user's list, or is not written at all.
    QFile written(QUrl(userFile).toLocalFile());
    if (!imports) {
        QVERIFY(!written.exists());
        return;
    }
    QFile wanted(QUrl(expected).toLocalFile());
    QVERIFY(written.open(QIODevice::ReadOnly) && wanted.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), wanted.readAll());
}

// The exit question is open when a pedal connects: its import waits behind
// the question. The user answers; the program is ending, and nothing more
// reaches the pedal (a scan of the search under way may still end).
void UiClosing::heldImportDoesNotRunAfterTheEnd()
{
    startWithAnEditedList();
    QVERIFY(!QTest::currentTestFailed());
    QObject *dialog = UiTest::singleton("AppDialog");
    QMap<int, int> atAnswer;
    QObject context;
    // Checked after the loop: a failed check in here would only leave the lambda.
    bool questionOpened = false;
    bool connectedShown = false;
    bool quietAtAnswer = false;
    // The pedal connects while the exit question is open; once the window
    // shows it connected and its connection has settled, the user answers.
    QTimer::singleShot(0, qApp, [&]() {
        UiTest::window()->close();
        questionOpened = UiTest::waitOpened(dialog);
        m_pedal = UiTest::plugPedal(DeviceManager::G1_Four, true, &m_handle);
        connectedShown = QTest::qWaitFor([]() { return AppGlobalVaribles::Instance()->isDeviceConnected(); }, 8000);
        quietAtAnswer = UiTest::waitQuiet(1);
        atAnswer = pedalMessages();
        UiTest::click("appDialogButtonDontSave");
    });
    const int exitCode = UiTest::runEventLoop(60000);
    QVERIFY(questionOpened);
    QVERIFY(m_pedal);
    QVERIFY(connectedShown);
    QVERIFY(quietAtAnswer);
    QCOMPARE(exitCode, 0);
    // What main does after its event loop: the search ends, events served.
    UiTest::finish();
    QMap<int, int> after = pedalMessages();
    QVERIFY(after[int(Kind::Identity)] - atAnswer[int(Kind::Identity)] <= 2);
    QVERIFY(after[int(Kind::ModeQuery)] - atAnswer[int(Kind::ModeQuery)] <= 1);
    after.remove(int(Kind::Identity));
    after.remove(int(Kind::ModeQuery));
    atAnswer.remove(int(Kind::Identity));
    atAnswer.remove(int(Kind::ModeQuery));
    QCOMPARE(after, atAnswer);
}

PV_UI_TEST_MAIN(UiClosing)
#include "ui_closing.moc"
