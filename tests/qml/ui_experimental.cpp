/*
 * Drives the developer frame of the running application by clicks and checks each result against
 * an emulated pedal: the log text, the file dialogs, the stored folder settings, and the pedal's
 * files and flash. Qt Test runs the slots in their declared order, and the cases depend on that
 * order. While cases pass, a pedal plugged in one case stays connected for the next, and the
 * expected log lines pile up in one list until the erase case clears it. Helpers write sample
 * files into the temporary folder with a deterministic byte pattern, and plug or unplug pedals
 * while waiting for the application's connection state to follow. The last case checks that the
 * whole run produced no QML warnings.
 */
#include "appglobalvaribles.h"
#include "device.h"
#include "effectmanager.h"
#include "emulatedpedal.h"
#include "threadmanager.h"
#include "uitest.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

// The developer frame in the real window against an emulated second-
// generation pedal: the developer connection from opening to closing with
// the exact log lines, and the image commands of its tool bar.
class UiExperimental : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void imageCommandWithoutPedal();
    void openWithoutPedalOnlyLogs();
    void developerSession();
    void eraseClearsTheLog();
    void narrowWindowKeepsTheFileNameField();
    void firmwareImageForModelWithoutOffset();
    void firmwareImageIntoPedalInNormalMode();
    void firmwareImageAtTheFamilyOffset_data();
    void firmwareImageAtTheFamilyOffset();
    void startedCleanly();

private:
    // The log as the user reads it, and the lines expected so far.
    static QString log() { return UiTest::item("experimentalLog")->property("text").toString(); }
    // Appends rather than replaces, since the log keeps every line written since the last erase,
    // across cases.
    void expect(const QStringList &lines) { m_expected += lines; }
    // Joined with newlines to match the log's whole text, so {"a", "b"} gives "a\nb".
    QString expected() const { return m_expected.join('\n'); }
    static void typeFileName(const QString &name);
    static QString writeFile(const QString &name, const QByteArray &bytes);
    static QByteArray someBytes(int size, int seed);
    void plug(DeviceManager::DeviceNumber model, bool normalMode);
    void unplug();

    // Lines the log should hold since the last erase; it grows over several cases and only
    // eraseClearsTheLog empties it.
    QStringList m_expected;
    // Kept between cases so later cases can reuse the connected pedal; only unplug resets it.
    std::shared_ptr<EmulatedPedal> m_pedal;
    // Filled by plugPedal and handed back to unplugPedal; it stays -1 until the first plug.
    int m_handle = -1;
};

void UiExperimental::initTestCase()
{
    UiTest::StartOptions options;
    options.isTest = true;
    QVERIFY(UiTest::start(options));
    // The imports of the pedals plugged here ask nothing (the list they leave is edited).
    UiTest::singleton("AppSettings")->setProperty("saveEffectListFileAtExitProgram", 2);
    // Both the frame stack and the tool bar stack must reach index 2, the pages this side button
    // selects, before any case clicks their buttons.
    QVERIFY(UiTest::click("sideButtonExperimental"));
    QTRY_COMPARE(UiTest::item("frames")->property("currentIndex").toInt(), 2);
    QTRY_COMPARE(UiTest::item("toolBars")->property("currentIndex").toInt(), 2);
}

void UiExperimental::cleanup()
{
    // Popups left open by a case would take the next case's clicks, so they are closed whether the
    // case passed or failed.
    UiTest::closeAllPopups();
    // A failed case leaves no pedal behind for the next one.
    if (m_pedal && !QTest::currentTestFailed())
        return;
    if (m_pedal)
        unplug();
}

void UiExperimental::typeFileName(const QString &name)
{
    // A failing QVERIFY here returns only from this helper; the failure is still recorded, but the
    // calling case goes on.
    QVERIFY(UiTest::replaceText("experimentalFileNameField", name));
}

QString UiExperimental::writeFile(const QString &name, const QByteArray &bytes)
{
    // Files land in the shared temporary folder, which is also the folder the file dialogs then
    // store, unless a subfolder is used.
    const QString path = UiTest::temporaryFolder() + "/" + name;
    QFile file(path);
    // On a failed open or a short write the path comes back empty instead of failing a check.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

QByteArray UiExperimental::someBytes(int size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + seed * 7 + (i >> 8)) & 0xFF);
    return bytes;
}

void UiExperimental::plug(DeviceManager::DeviceNumber model, bool normalMode)
{
    // plugPedal fills m_handle for the later unplug.
    m_pedal = UiTest::plugPedal(model, normalMode, &m_handle);
    QVERIFY(m_pedal);
    // The connection can take several seconds to show, so the wait allows up to 8000 ms.
    QTRY_VERIFY_WITH_TIMEOUT(AppGlobalVaribles::Instance()->isDeviceConnected(), 8000);
    // The connected model must be the one just plugged.
    QCOMPARE(AppGlobalVaribles::Instance()->currentDeviceIndex(), model);
    // A pedal in normal mode is imported first; its window would take the clicks.
    QVERIFY(UiTest::waitImportEnded());
}

void UiExperimental::unplug()
{
    UiTest::unplugPedal(m_handle);
    // The application must report no device before the emulator is dropped, so the next plug
    // starts from a disconnected state.
    QTRY_VERIFY_WITH_TIMEOUT(!AppGlobalVaribles::Instance()->isDeviceConnected(), 8000);
    m_pedal.reset();
}

void UiExperimental::imageCommandWithoutPedal()
{
    // Counts showings of the progress window, to prove that without a pedal the write never gets
    // as far as showing progress.
    QSignalSpy progressOpened(UiTest::singleton("WriteProgressWindow"), SIGNAL(aboutToShow()));
    const QString image = writeFile("fs.bin", someBytes(4096, 1));
    QVERIFY(UiTest::click("experimentalWriteFsButton"));
    QObject *dialog = UiTest::find("writeFsFileDialog");
    QCOMPARE(dialog->property("title").toString(), QStringLiteral("Open FS binary file"));
    QCOMPARE(dialog->property("nameFilters").toStringList(), QStringList{"Binary files (*.bin)"});
    QCOMPARE(dialog->property("defaultSuffix").toString(), QStringLiteral("bin"));
    QVERIFY(UiTest::acceptFileDialog("writeFsFileDialog", QUrl::fromLocalFile(image)));

    QVERIFY(UiTest::waitOpened("AppDialog"));
    QCOMPARE(UiTest::find("appDialogMessage")->property("text").toString(), QStringLiteral("Device not connected"));
    QCOMPARE(progressOpened.count(), 0);
    // The folder of the chosen file is kept for the next time.
    QVERIFY(UiTest::waitStored("Experimental/lastUsedFsBinFolder", QUrl::fromLocalFile(UiTest::temporaryFolder()).toString()));
    // After the error the button is usable again.
    QVERIFY(UiTest::item("experimentalWriteFsButton")->isEnabled());
}

void UiExperimental::openWithoutPedalOnlyLogs()
{
    // No pedal is connected yet, so the open only writes a line.
    QVERIFY(UiTest::click("experimentalOpenPortButton"));
    expect({"Midi port is not open: device not connected"});
    QCOMPARE(log(), expected());

    // The pedal search goes on: a pedal plugged in now is found.
    plug(DeviceManager::G1_Four, true);
    QCOMPARE(log(), expected());
}

void UiExperimental::developerSession()
{
    // Relies on the pedal plugged by openWithoutPedalOnlyLogs, which cleanup keeps while cases
    // pass.
    QVERIFY(m_pedal);
    // Clearing first leaves exactly the two files set here, which the count of 2 below checks.
    m_pedal->clearFiles();
    const QByteArray first = someBytes(5000, 2);
    const QByteArray second = someBytes(9000, 3);
    m_pedal->setFile("FIRST.ZD2", first);
    m_pedal->setFile("SECOND.ZD2", second);
    ThreadManager *threads = ThreadManager::Instance();
    // The open message is framed above and below by a line of 51 hyphens.
    const QString hyphens(51, '-');

    QVERIFY(UiTest::click("experimentalOpenPortButton"));
    expect({hyphens, "    Midi port is open", hyphens});
    QCOMPARE(log(), expected());

    // The map's own message is the exchange in hexadecimal; asking again gives the same.
    QVERIFY(UiTest::click("experimentalFsSizeButton"));
    // The first line is whatever the map's message holds; the next two use the emulator's page
    // counts.
    expect({threads->getFsPageSizeExperimental().value("message").toString(),
            QString("FS page size = %1").arg(m_pedal->totalPages()),
            QString("Free page size = %1").arg(m_pedal->freePages())});
    QCOMPARE(log(), expected());

    QVERIFY(UiTest::click("experimentalFileListButton"));
    // A blank line and a header come first; the loop then expects one line per file, in the order
    // fileNames gives.
    expect({threads->getFileListExperimental().value("message").toString(), "", "Files in device: "});
    const QStringList names = m_pedal->fileNames();
    QCOMPARE(names.size(), 2);
    for (const QString &name : names) {
        const unsigned size = unsigned(m_pedal->file(name).size());
        expect({QString("%1 - byteSize: %2 - pageSize: %3").arg(name).arg(size).arg(EmulatedPedal::pagesFor(size))});
    }
    QCOMPARE(log(), expected());

    typeFileName("SECOND.ZD2");
    QVERIFY(UiTest::click("experimentalFileInfoButton"));
    expect({threads->getFileInfoExperimental("SECOND.ZD2").value("message").toString(), "File name: SECOND.ZD2",
            "File exist: true", "File byte size: 9000", QString("File page size: %1").arg(EmulatedPedal::pagesFor(9000))});
    QCOMPARE(log(), expected());

    typeFileName("MISSING.ZD2");
    QVERIFY(UiTest::click("experimentalFileInfoButton"));
    // For a missing file, no size lines follow the existence line.
    expect({threads->getFileInfoExperimental("MISSING.ZD2").value("message").toString(), "File name: MISSING.ZD2",
            "File exist: false"});
    QCOMPARE(log(), expected());

    // The first download asks for the folder, the second uses it.
    const QString folder = UiTest::temporaryFolder() + "/downloads";
    // The folder must exist for the folder dialog to accept it.
    QVERIFY(QDir().mkpath(folder));
    typeFileName("FIRST.ZD2");
    QVERIFY(UiTest::click("experimentalDownloadButton"));
    QCOMPARE(UiTest::find("downloadFolderDialog")->property("title").toString(), QStringLiteral("Select download folder"));
    QVERIFY(UiTest::find("downloadFolderDialog")->property("selectFolder").toBool());
    QVERIFY(UiTest::acceptFileDialog("downloadFolderDialog", QUrl::fromLocalFile(folder)));
    expect({"", "File FIRST.ZD2 downloaded"});
    QCOMPARE(log(), expected());
    QFile downloaded(folder + "/FIRST.ZD2");
    QVERIFY(downloaded.open(QIODevice::ReadOnly));
    QCOMPARE(downloaded.readAll(), first);

    typeFileName("SECOND.ZD2");
    QVERIFY(UiTest::click("experimentalDownloadButton"));
    // The folder dialog stays closed for the second download because the folder chosen for the
    // first is reused.
    QVERIFY(!UiTest::find("downloadFolderDialog")->property("isOpen").toBool());
    expect({"", "File SECOND.ZD2 downloaded"});
    QCOMPARE(log(), expected());
    QFile downloadedSecond(folder + "/SECOND.ZD2");
    QVERIFY(downloadedSecond.open(QIODevice::ReadOnly));
    QCOMPARE(downloadedSecond.readAll(), second);

    const QByteArray upload = someBytes(6000, 4);
    const QString uploadPath = writeFile("UPLOAD.ZD2", upload);
    QVERIFY(UiTest::click("experimentalUploadButton"));
    QObject *uploadDialog = UiTest::find("uploadFileDialog");
    QCOMPARE(uploadDialog->property("title").toString(), QStringLiteral("Selet file to upload"));
    QCOMPARE(uploadDialog->property("nameFilters").toStringList(),
             (QStringList{"Zoom effect files version 2 (*.zd2, *.ZD2, *.Zd2, *.zD2)", "All files (*):"}));
    QCOMPARE(uploadDialog->property("defaultSuffix").toString(), QStringLiteral("kvx"));
    QVERIFY(UiTest::acceptFileDialog("uploadFileDialog", QUrl::fromLocalFile(uploadPath)));
    // The upload line names the full local path, while the pedal stores the file under its bare
    // name.
    expect({"", "File " + uploadPath + " uploaded"});
    QCOMPARE(log(), expected());
    QCOMPARE(m_pedal->file("UPLOAD.ZD2"), upload);

    typeFileName("FIRST.ZD2");
    QVERIFY(UiTest::click("experimentalDeleteButton"));
    expect({"", "File FIRST.ZD2 deleted"});
    QCOMPARE(log(), expected());
    QVERIFY(!m_pedal->hasFile("FIRST.ZD2"));

    QVERIFY(UiTest::click("experimentalClosePortButton"));
    expect({"", "Midi port is closed"});
    QCOMPARE(log(), expected());
    // The connection is gone and the search runs again: the pedal leaving is noticed.
    QCOMPARE(threads->getFsPageSizeExperimental().value("result").toString(), QStringLiteral("experimental is nullptr"));
    unplug();
    // Unplugging adds no line to the log.
    QCOMPARE(log(), expected());
}

void UiExperimental::eraseClearsTheLog()
{
    // Needs the lines left by the earlier cases.
    QVERIFY(!log().isEmpty());
    QVERIFY(UiTest::click("experimentalEraseButton"));
    QCOMPARE(log(), QString());
    // Cleared with the log, so later expectations build from empty.
    m_expected.clear();
    // The next line starts the log afresh.
    QVERIFY(UiTest::click("experimentalOpenPortButton"));
    // developerSession unplugged its pedal, so opening gives only the not-connected line, with no
    // leading blank line.
    QCOMPARE(log(), QStringLiteral("Midi port is not open: device not connected"));
    // Erases again and leaves the log empty.
    QVERIFY(UiTest::click("experimentalEraseButton"));
}

// At the window's smallest width the row of file functions wraps: every
// button keeps its whole caption and the field its width, inside the frame.
void UiExperimental::narrowWindowKeepsTheFileNameField()
{
    QQuickWindow *window = UiTest::window();
    const int width = window->width();
    QQuickItem *frame = UiTest::item("experimentalFrame");
    QQuickItem *field = UiTest::item("experimentalFileNameField");
    // The scene x of an item's right edge.
    const auto right = [](QQuickItem *item) { return item->mapToScene(QPointF(item->width(), 0)).x(); };
    const auto faults = [&] {
        QStringList found;
        // The field must end at least 20 px inside the frame and stay exactly 200 wide.
        if (right(field) > right(frame) - 20 || field->width() != 200)
            found << "field";
        for (const char *name : {"experimentalFsSizeButton", "experimentalFileListButton", "experimentalFileInfoButton",
                                 "experimentalDownloadButton", "experimentalUploadButton", "experimentalDeleteButton"}) {
            QQuickItem *button = UiTest::item(name);
            // A button narrower than its implicit width has its caption cut.
            if (button->width() < button->implicitWidth() || right(button) > right(frame) - 20)
                found << name;
        }
        // The log must start below the field's bottom, so the wrapped rows never overlap it.
        if (UiTest::item("experimentalLog")->mapToScene(QPointF(0, 0)).y()
            <= field->mapToScene(QPointF(0, field->height())).y())
            found << "log";
        return found;
    };
    window->setWidth(window->minimumWidth());
    // Waits until the frame spans the narrowed window before any check.
    QTRY_COMPARE(right(frame), qreal(window->minimumWidth()));
    // The layouts settle within a few frames.
    const bool settled = QTest::qWaitFor([&] { return faults().isEmpty(); }, 2000);
    const QStringList found = faults();
    // The width is restored before the verdict, so a failure does not leave later cases in a
    // narrow window.
    window->setWidth(width);
    QTRY_COMPARE(right(frame), qreal(width));
    QVERIFY2(settled, qPrintable("cut off: " + found.join(", ")));
}

void UiExperimental::firmwareImageForModelWithoutOffset()
{
    // Plugged with normalMode false, so the refusal comes from the model and not from the pedal's
    // mode.
    plug(DeviceManager::G5n, false);
    QObject *window = UiTest::singleton("WriteProgressWindow");
    QSignalSpy opened(window, SIGNAL(aboutToShow()));
    const QString image = writeFile("fw.bin", someBytes(8192, 5));

    QVERIFY(UiTest::click("experimentalWriteFwButton"));
    QCOMPARE(UiTest::find("writeFwFileDialog")->property("title").toString(), QStringLiteral("Open FW binary file"));
    QVERIFY(UiTest::acceptFileDialog("writeFwFileDialog", QUrl::fromLocalFile(image)));

    QVERIFY(UiTest::waitOpened("AppDialog"));
    QCOMPARE(UiTest::find("appDialogMessage")->property("text").toString(), QStringLiteral("No supported for this device"));
    QCOMPARE(UiTest::find("appDialogTitle")->property("text").toString(), QStringLiteral("Error"));
    // The progress window opened once and is already closed by the time the error shows.
    QCOMPARE(opened.count(), 1);
    QVERIFY(!window->property("visible").toBool());
    // Nothing was erased or written to the pedal.
    QCOMPARE(m_pedal->eraseCount(), 0);
    QCOMPARE(m_pedal->blockWriteCount(), 0);
    // The folder is stored even though the write was refused.
    QVERIFY(UiTest::waitStored("Experimental/lastUsedFwBinFolder", QUrl::fromLocalFile(UiTest::temporaryFolder()).toString()));
    // Dismisses the error before the pedal goes.
    QVERIFY(UiTest::click("appDialogButtonOk"));
    unplug();
}

void UiExperimental::firmwareImageIntoPedalInNormalMode()
{
    // In normal mode the firmware write asks the user to switch modes instead of writing.
    plug(DeviceManager::G3n, true);
    const QString image = writeFile("fw.bin", someBytes(8192, 6));
    QVERIFY(UiTest::click("experimentalWriteFwButton"));
    QVERIFY(UiTest::acceptFileDialog("writeFwFileDialog", QUrl::fromLocalFile(image)));

    QVERIFY(UiTest::waitOpened("DeviceModeDialog"));
    QVERIFY(UiTest::singleton("DeviceModeDialog")->property("isFWUpdateMode").toBool());
    QCOMPARE(UiTest::find("deviceModeDialogInstruction")->property("text").toString(),
             QStringLiteral("- connect the device to the computer using the USB cable, while holding both footswitches "
                            "FS1 and FS2 set the POWER switch to ON"));
    // Neither progress nor an error is shown, and nothing is erased.
    QVERIFY(!UiTest::singleton("WriteProgressWindow")->property("visible").toBool());
    QVERIFY(!UiTest::singleton("AppDialog")->property("visible").toBool());
    QCOMPARE(m_pedal->eraseCount(), 0);
    QVERIFY(UiTest::click("deviceModeDialogOk"));
    unplug();
}

void UiExperimental::firmwareImageAtTheFamilyOffset_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("model");
    QTest::addColumn<uint>("offset");
    const QString fw = QStringLiteral("Experimental/lastUsedFwBinFolder");
    // Each row gives the button, its dialog and title, the folder setting, the model, and the
    // flash offset where the image must land.
    QTest::newRow("G3n firmware") << "experimentalWriteFwButton" << "writeFwFileDialog" << "Open FW binary file" << fw
                                  << int(DeviceManager::G3n) << 0x23000u;
    QTest::newRow("B1 Four firmware") << "experimentalWriteFwButton" << "writeFwFileDialog" << "Open FW binary file"
                                      << fw << int(DeviceManager::B1_Four) << 0x28000u;
    // The image with boot is written from offset 0.
    QTest::newRow("G3n with boot") << "experimentalWriteFwBootButton" << "writeFwBootFileDialog"
                                   << "Open FW with Boot binary file" << fw << int(DeviceManager::G3n) << 0u;
    // The file-system image goes where the model keeps its file system.
    const Device *g3n = DeviceManager::Instance()->getDeviceByNumber(DeviceManager::G3n);
    QTest::newRow("G3n file system") << "experimentalWriteFsButton" << "writeFsFileDialog" << "Open FS binary file"
                                     << "Experimental/lastUsedFsBinFolder" << int(DeviceManager::G3n)
                                     << uint(g3n->fwFsOffset());
}

void UiExperimental::firmwareImageAtTheFamilyOffset()
{
    QFETCH(QString, button);
    QFETCH(QString, dialog);
    QFETCH(QString, title);
    QFETCH(QString, setting);
    QFETCH(int, model);
    QFETCH(uint, offset);
    // Plugged with normalMode false, since normal mode leads to the mode dialog instead.
    plug(DeviceManager::DeviceNumber(model), false);
    // The smallest image the writer takes.
    const QByteArray bytes = someBytes(0xB000, 7);
    // A subfolder, so the stored folder differs from the temporary folder stored by earlier cases.
    const QString subfolder = UiTest::temporaryFolder() + "/images";
    QVERIFY(QDir().mkpath(subfolder));
    const QString image = subfolder + "/image.bin";
    QFile file(image);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();

    QVERIFY(UiTest::click(button));
    QObject *fileDialog = UiTest::find(dialog);
    QCOMPARE(fileDialog->property("title").toString(), title);
    // It starts in the folder of the last image of its kind.
    const QString stored = UiTest::storedValue(setting).toString();
    // The expected folder passes the stored value through checkFolderExist.
    QCOMPARE(fileDialog->property("folder").toUrl(),
             QUrl(EffectManager::Instance()->checkFolderExist(QUrl(stored).toLocalFile())));
    QObject *window = UiTest::singleton("WriteProgressWindow");
    QVERIFY(UiTest::acceptFileDialog(dialog, QUrl::fromLocalFile(image)));

    // If the window never opens, the failure shows the text of the application dialog.
    QVERIFY2(UiTest::waitOpened(window), qPrintable(UiTest::find("appDialogMessage")->property("text").toString()));
    // The write has finished here: closing and the OK button are both enabled.
    QVERIFY(window->property("closeEnabled").toBool());
    QVERIFY(UiTest::item("writeProgressWindowOk")->isEnabled());
    QVERIFY(!UiTest::singleton("AppDialog")->property("visible").toBool());
    // The flash read back at the row's offset must equal the image byte for byte.
    QCOMPARE(m_pedal->flash(offset, unsigned(bytes.size())), bytes);
    QVERIFY(UiTest::waitStored(setting, QUrl::fromLocalFile(subfolder).toString()));
    QVERIFY(UiTest::click("writeProgressWindowOk"));
    // Waits for the window to close before unplugging.
    QVERIFY(UiTest::waitClosed(window));
    unplug();
}

void UiExperimental::startedCleanly()
{
    // Declared last, so it sees the warnings collected over every earlier case.
    QCOMPARE(UiTest::qmlWarnings(), QStringList());
}

PV_UI_TEST_MAIN(UiExperimental)
#include "ui_experimental.moc"
