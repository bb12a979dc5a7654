#include "shots.h"

#include "appglobalvaribles.h"
#include "device.h"
#include "devicemanager.h"
#include "effectfile.h"
#include "effectmanager.h"
#include "effectmodel.h"
#include "threadmanager.h"
#include "uitest.h"
#include "virtualmidibus.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>

// The effects tool bar's jobs and states against emulated pedals: the two
// progress windows of a write and the import's in the middle of their jobs,
// the single window a firmware-update-mode write leaves open, the write
// checks' and the import's dialogs, and the memory gauge over its limits.

namespace {

EffectModel *model()
{
    return EffectManager::Instance()->effectModel();
}

bool visible(const char *popup)
{
    return UiTest::singleton(popup)->property("visible").toBool();
}

// Waits until the import that a connection or a model change starts has
// ended, letting it go on without saving the list where it asks.
void waitImported()
{
    QTest::qWait(200);
    Shots::waitUntil([] {
        if (visible("AppDialog") && UiTest::item("appDialogButtonDontSave")->isVisible())
            UiTest::click("appDialogButtonDontSave");
        return !visible("ReadProgressWindow") && !visible("AppDialog")
               && !ThreadManager::Instance()->isPedalBusy();
    });
}

// The G1 Four connected and chosen (other pictures choose models of their own).
void withTheG1Four()
{
    Shots::connectPedal(DeviceManager::G1_Four);
    // Chosen as the user does: the model chooser also tells whether it is connected.
    if (AppGlobalVaribles::Instance()->currentDeviceIndex() != DeviceManager::G1_Four
        || !AppGlobalVaribles::Instance()->isDeviceConnected()) {
        Shots::chooseModel(DeviceManager::G1_Four);
        waitImported();
    }
}

// Toggles the choice of `count` small effects of the current model.
void toggleSmallEffects(int count)
{
    for (int row = 0; row < model()->rowCount() && count > 0; ++row) {
        const QModelIndex index = model()->index(row, 0);
        const EffectFile *file = model()->currentEffectFile(row);
        if (!model()->data(index, EffectModel::AvailableRole).toBool() || file == nullptr || file->byteSize() > 6000)
            continue;
        model()->setData(index, !model()->data(index, EffectModel::CheckedRole).toBool(), EffectModel::CheckedRole);
        --count;
    }
}

// Chooses small effects until at least `count` are chosen.
void chooseAtLeast(int count)
{
    for (int row = 0; row < model()->rowCount() && model()->checkedEffectsCount() < count; ++row) {
        const QModelIndex index = model()->index(row, 0);
        const EffectFile *file = model()->currentEffectFile(row);
        if (model()->data(index, EffectModel::AvailableRole).toBool() && file != nullptr && file->byteSize() <= 6000)
            model()->setData(index, true, EffectModel::CheckedRole);
    }
}

// The window as it stands, without waiting: in the middle of a job a wait
// would let the job run on and close its window.
QImage grabNow()
{
    return UiTest::window()->grabWindow();
}

// The picture taken at the first report of a job that passes `wanted`.
template <typename Signal, typename Wanted>
void keepPictureDuring(Signal signal, Wanted wanted, const std::function<void()> &start)
{
    QObject context;
    bool taken = false;
    QObject::connect(ThreadManager::Instance(), signal, &context, [&](auto... report) {
        if (taken || !wanted(report...))
            return;
        taken = true;
        Shots::keepPicture(grabNow());
    });
    start();
}

// Figures the gauge shows, kept for the shot's undoing.
uint savedCapacity = 0;

void overLimits(bool noRoom)
{
    withTheG1Four();
    chooseAtLeast(3);
    DeviceManager *devices = DeviceManager::Instance();
    savedCapacity = devices->currentFsPageSizeOnline();
    // Two thirds of the pages the choice takes: a gauge of 150 %.
    devices->setCurrentFsPageSizeOnline(noRoom ? 0 : uint(qMax(1, model()->checkedEffectsPageSizeOnline() * 2 / 3)));
    if (!noRoom)
        devices->currentDevice()->setMaxFilesInFs(1);
    QTest::qWait(100);
}

void restoreLimits()
{
    DeviceManager *devices = DeviceManager::Instance();
    devices->currentDevice()->setMaxFilesInFs(255);
    devices->setCurrentFsPageSizeOnline(savedCapacity);
}

int firstGenerationHandle = -1;

void waitForModel(int model, bool connected)
{
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    Shots::waitUntil([globals, model, connected] {
        return globals->isDeviceConnected() == connected
               && (!connected || globals->currentDeviceIndex() == DeviceManager::DeviceNumber(model));
    });
}

// The G1on alone, in firmware-update mode: a second-generation pedal left
// plugged in would keep the normal mode raised.
void writeInUpdateMode()
{
    withTheG1Four();
    UiTest::unplugPedal(Shots::connectedPedalHandle());
    waitForModel(DeviceManager::G1_Four, false);
    if (firstGenerationHandle < 0)
        UiTest::plugPedal(DeviceManager::G1on, false, &firstGenerationHandle);
    else
        UiTest::bus()->replug(firstGenerationHandle);
    waitForModel(DeviceManager::G1on, true);
    chooseAtLeast(2);
    UiTest::click("effectsWriteButton");
}

// Back to the G1 Four, imported again.
void backFromUpdateMode()
{
    UiTest::click("writeProgressWindowOk");
    UiTest::unplugPedal(firstGenerationHandle);
    waitForModel(DeviceManager::G1on, false);
    UiTest::bus()->replug(Shots::connectedPedalHandle());
    waitForModel(DeviceManager::G1_Four, true);
    waitImported();
}

void askBeforeImport()
{
    withTheG1Four();
    toggleSmallEffects(1);
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    globals->setCurrentEffectListEdited(true);
    globals->setEffectListEditedGen2(true);
    UiTest::click("effectsImportButton");
    UiTest::waitOpened("AppDialog");
}

} // namespace

QVector<Shot> Shots::effectsActions()
{
    return {
        {"effects-write-progress",
         [] {
             withTheG1Four();
             toggleSmallEffects(2);
             keepPictureDuring(&ThreadManager::writeDoubleProgressSignal,
                               [](QString, float top, QString, float bottom) { return top > 0 && bottom >= 0.3f; },
                               [] { UiTest::click("effectsWriteButton"); });
         },
         "", ""},
        {"effects-import-progress",
         [] {
             withTheG1Four();
             // A report with a measure where there is one (the pedal holds files), else the first.
             QObject context;
             bool measured = false;
             QObject::connect(ThreadManager::Instance(), &ThreadManager::readProgressSignal, &context,
                              [&measured](QString, float value) {
                                  if (measured || value >= 100)
                                      return;
                                  measured = value > 0;
                                  keepPicture(grabNow());
                              });
             UiTest::keyClick(Qt::Key_R, Qt::ControlModifier);
         },
         "", ""},
        {"effects-write-unchanged",
         [] {
             withTheG1Four();
             UiTest::click("effectsWriteButton");
             UiTest::waitOpened("AppDialog");
         },
         "appDialogIcon", "error"},
        {"effects-import-question", askBeforeImport, "appDialogIcon", "primary", false,
         [] { UiTest::click("appDialogButtonCancel"); }},
        {"effects-toolbar-over-limits", [] { overLimits(false); }, "memoryGauge", "error", false, restoreLimits},
        {"effects-toolbar-no-room", [] { overLimits(true); }, "memoryGauge", "error", false, restoreLimits},
        {"effects-write-update-mode-done", writeInUpdateMode, "", "", false, backFromUpdateMode},
    };
}
