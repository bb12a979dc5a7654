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

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// The effects tool bar's jobs and states against emulated pedals: the two
// progress windows of a write and the import's in the middle of their jobs,
// the single window a firmware-update-mode write leaves open, the write
// checks' and the import's dialogs, and the memory gauge over its limits.

namespace {

EffectModel *model()
{
    return EffectManager::Instance()->effectModel();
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

// A text of the program in the language shown.
QString text(const char *context, const char *source)
{
    return QCoreApplication::translate(context, source);
}

// The picture taken at the first report of a job that passes `wanted` while
// its progress window is open; then the job runs to its end.
template <typename Signal, typename Wanted>
void keepPictureDuring(Signal signal, const char *window, Wanted wanted, const std::function<void()> &start)
{
    QObject context;
    bool taken = false;
    QObject::connect(ThreadManager::Instance(), signal, &context, [&](auto... report) {
        if (taken || !Shots::popupVisible(window) || !wanted(report...))
            return;
        taken = true;
        Shots::keepPicture(grabNow());
    });
    if (!Shots::require(AppGlobalVaribles::Instance()->isDeviceConnected(), "no pedal connected for the job"))
        return;
    start();
    Shots::waitUntil([&taken] { return taken; }, QStringLiteral("a report of the job with %1 open").arg(window));
    Shots::waitUntil([] { return !ThreadManager::Instance()->isPedalBusy(); }, "the job ended");
}

// Figures the gauge shows, kept for the shot's undoing.
uint savedCapacity = 0;

void overLimits(bool noRoom)
{
    chooseAtLeast(3);
    DeviceManager *devices = DeviceManager::Instance();
    savedCapacity = devices->currentFsPageSizeOnline();
    // Two thirds of the pages the choice takes: a gauge of 150 %.
    devices->setCurrentFsPageSizeOnline(noRoom ? 0 : uint(qMax(1, model()->checkedEffectsPageSizeOnline() * 2 / 3)));
    if (!noRoom)
        devices->currentDevice()->setMaxFilesInFs(1);
    QTest::qWait(100);
}

// The pointer on a sign of the tool bars until its tool tip (the window's
// one shared tip, which the engine owns) shows that sign's text.
void hoverForTip(const QString &objectName)
{
    QQuickItem *item = UiTest::item(objectName);
    if (!Shots::require(item != nullptr && item->isVisible(), QStringLiteral("no visible \"%1\"").arg(objectName)))
        return;
    QTest::mouseMove(UiTest::window(), UiTest::sceneCentre(item));
    Shots::waitUntil(
        [] {
            for (QObject *child : UiTest::engine()->children())
                if (child->inherits("QQuickToolTip") && child->property("opened").toBool()
                    && child->property("opacity").toReal() > 0.99)
                    return true;
            return false;
        },
        QStringLiteral("the tool tip of \"%1\"").arg(objectName));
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
    Shots::waitUntil(
        [globals, model, connected] {
            return globals->isDeviceConnected() == connected
                   && (!connected || globals->currentDeviceIndex() == DeviceManager::DeviceNumber(model));
        },
        QStringLiteral("model %1 %2").arg(model).arg(connected ? "connected" : "gone"));
}

// The G1on alone, in firmware-update mode: a second-generation pedal left
// plugged in would keep the normal mode raised.
void writeInUpdateMode()
{
    Shots::withTheG1Four();
    UiTest::unplugPedal(Shots::connectedPedalHandle());
    waitForModel(DeviceManager::G1_Four, false);
    if (firstGenerationHandle < 0)
        UiTest::plugPedal(DeviceManager::G1on, false, &firstGenerationHandle);
    else
        UiTest::bus()->replug(firstGenerationHandle);
    waitForModel(DeviceManager::G1on, true);
    chooseAtLeast(2);
    Shots::click({"effectsWriteButton"});
    // The single window a firmware-update-mode write leaves open.
    Shots::waitForMessage("WriteProgressWindow", text("Midi", "Completed, restart your device"));
}

// Back to the G1 Four, imported again.
void backFromUpdateMode()
{
    Shots::click({"writeProgressWindowOk"});
    UiTest::unplugPedal(firstGenerationHandle);
    waitForModel(DeviceManager::G1on, false);
    UiTest::bus()->replug(Shots::connectedPedalHandle());
    Shots::withTheG1Four();
}

void askBeforeImport()
{
    toggleSmallEffects(1);
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    globals->setCurrentEffectListEdited(true);
    globals->setEffectListEditedGen2(true);
    Shots::click({"effectsImportButton"});
    Shots::waitForMessage("AppDialog", text("EffectsTopToolBar", "Save effect list before import installed effects?"));
}

} // namespace

QVector<Shot> Shots::effectsActions()
{
    return {
        {"effects-write-progress",
         [] {
             toggleSmallEffects(2);
             keepPictureDuring(&ThreadManager::writeDoubleProgressSignal, "WriteDoubleProgressWindow",
                               [](QString, float top, QString, float bottom) { return top > 0 && bottom >= 0.3f; },
                               [] { Shots::click({"effectsWriteButton"}); });
         },
         "", ""},
        // A report with a measure: the pedal holds files.
        {"effects-import-progress",
         [] {
             keepPictureDuring(&ThreadManager::readProgressSignal, "ReadProgressWindow",
                               [](QString, float value) { return value > 0 && value < 100; },
                               [] { UiTest::keyClick(Qt::Key_R, Qt::ControlModifier); });
         },
         "", ""},
        // The list as the pedal holds it, written again.
        {"effects-write-unchanged",
         [] {
             Shots::click({"effectsWriteButton"});
             // The tool bar's text as it stands, its first letter a Cyrillic one.
             Shots::waitForMessage("AppDialog", text("EffectsTopToolBar", "\u0415he list of effects has not been changed"));
         },
         "appDialogIcon", "error"},
        {"effects-import-question", askBeforeImport, "appDialogIcon", "primary", false,
         [] { Shots::click({"appDialogButtonCancel"}); }},
        {"effects-toolbar-over-limits", [] { overLimits(false); }, "memoryGauge", "error", false, restoreLimits},
        {"effects-toolbar-no-room", [] { overLimits(true); }, "memoryGauge", "error", false, restoreLimits},
        // The signs' tool tips: the gauge and the count over their limits, the bottom bar's figures.
        {"effects-tip-memory",
         [] {
             overLimits(false);
             hoverForTip("memoryGaugeCell");
         },
         "memoryGauge", "error", false, restoreLimits},
        {"effects-tip-selected",
         [] {
             overLimits(false);
             hoverForTip("selectedEffectsLabel");
         },
         "memoryGauge", "error", false, restoreLimits},
        {"effects-tip-planned",
         [] {
             toggleSmallEffects(2);
             hoverForTip("bottomPlannedChanges");
         },
         "", "", false, [] { toggleSmallEffects(2); }},
        {"effects-tip-pages", [] { hoverForTip("bottomPages"); }, "", ""},
        {"effects-write-update-mode-done", writeInUpdateMode, "", "", false, backFromUpdateMode},
    };
}
