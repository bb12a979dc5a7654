/*
 * Qt Test cases for EffectModel. Each case builds a model from fixture effects and drives it
 * through setData, setCheckedRows and updateEffectsParameters, then compares the effects' actions,
 * the model's counted figures and the signals it emits. Most cases pair a *_data table with a slot
 * that reads each row through QFETCH, so the slot runs once per row. Shared state lives in the
 * AppGlobalVaribles and DeviceManager singletons: normal mode, current device, update settings and
 * page capacities. init resets them before each run, and a case sets what it needs before building
 * its model. A recurring check compares the figures that setData keeps up step by step with those
 * of a full updateEffectsParameters recount, through the fixture's figures and describe helpers.
 */
#include <QSignalSpy>
#include <QtTest>

#include "drummanager.h"
#include "effectfixture.h"
#include "effectmodel.h"

using namespace fixture;

// Lets the data tables store FileSpec values, and vectors of them, in QVariant so QFETCH can read
// them back.
Q_DECLARE_METATYPE(fixture::FileSpec)

namespace {

// Short alias for the role used by most setData calls below.
constexpr int Checked = EffectModel::CheckedRole;

// Pedal states of one effect with a 4-page file of version 1.10.
struct PedalState {
    // Whether the user has ticked the effect.
    bool checked;
    // The action planned before the model recounts; applyState sets it directly, bypassing the
    // model's bookkeeping.
    Effect::Action action;
    // Version text the pedal reports; the rows below leave it empty for an effect the pedal does
    // not hold.
    QString versionInDevice;
    // Pages the pedal's copy takes, compared by the model against the file's 4 pages.
    uint pagesInDevice;
    // The user's choice to ignore a version update; in normal mode a set flag stops the recount
    // from planning that kind of update.
    bool skipVersion;
    bool skipSmall;
};

// Copies every field onto the effect through its setters without touching the model, so no figures
// change here. Callers run updateEffectsParameters afterwards when the model must react to the
// state.
void applyState(Effect *effect, const PedalState &state)
{
    effect->setChecked(state.checked);
    effect->setAction(state.action);
    effect->setVersionInDevice(state.versionInDevice);
    effect->setPageSizeInDevice(state.pagesInDevice);
    effect->setSkipVersionUpdate(state.skipVersion);
    effect->setSkipSmallSizeUpdate(state.skipSmall);
}

} // namespace

// Declared so PedalState can be a QTest column and travel through QFETCH.
Q_DECLARE_METATYPE(PedalState)

class TstEffectModel : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before every test function and every data row, so each run starts from the
    // fixture's reset state. The cases below count on that state: their comments take the G3n as
    // the chosen model, and outsideNormalModeActionsStay runs with normal mode off without setting
    // it.
    void init() { resetGlobals(); }

    void dependenciesCountedOnce();
    void uncheckableAndUnchangedValues();
    void invalidIndexesAndRoles();
    // Each *_data slot fills the table that its namesake reads with QFETCH; QtTest runs the
    // namesake once per row, with the row name shown on failure.
    void fileChoice_data();
    void fileChoice();
    void specialTypeAndDescriptions();
    void descriptionInUiLanguage_data();
    void descriptionInUiLanguage();
    void normalModeRoundTrip_data();
    void normalModeRoundTrip();
    void outsideNormalModeActionsStay();
    void choiceChangedOutsideNormalMode_data();
    void choiceChangedOutsideNormalMode();
    void recountKeepsWhatTheImportFound_data();
    void recountKeepsWhatTheImportFound();
    void incrementalMatchesRecount();
    void rowsCheckedAtOnce_data();
    void rowsCheckedAtOnce();
    void actionTransitions_data();
    void actionTransitions();
    void skipFlags_data();
    void skipFlags();
    void tableCells_data();
    void tableCells();
    void recountKeepsCatalogFigures();
    void recountUpdateFlags_data();
    void recountUpdateFlags();
    void memoryFigures_data();
    void memoryFigures();
    void fileLimit_data();
    void fileLimit();
};

// A dependency shared by checked effects is counted once, in both the file count and the page
// total. The per-row figure with dependencies adds a dependency's pages only while exactly one
// effect uses it.
void TstEffectModel::dependenciesCountedOnce()
{
    EffectModel model;
    // Only CMN_DRV.ZDL is registered, with 6 pages.
    model.addEffectDependencie("CMN_DRV.ZDL", makeDependency("CMN_DRV.ZDL", 6));
    // MISSING.ZDL is never registered, so it adds no file and no pages to any figure below.
    model.addEffect(simpleEffect("A", 3, {"CMN_DRV.ZDL", "MISSING.ZDL"}));
    model.addEffect(simpleEffect("B", 4, {"CMN_DRV.ZDL"}));
    model.updateEffectsParameters();

    // One edit (the row and the value written) followed by the figures expected after it, ending
    // with effect A's pages with dependencies.
    struct Step {
        int row;
        bool checked;
        int count;
        uint dependencies;
        int pages;
        int withDependenciesA;
    };
    // Trace of the steps. Ticking A gives 3 + 6. Ticking B shares CMN_DRV, so the total is 3 + 4 +
    // 6 = 13 while A's own figure falls to 3. Unticking A leaves B as the only user, so A's figure
    // is 3 + 6 again. Unticking B zeroes the totals.
    const Step steps[] = {
        {0, true, 1, 1, 3 + 6, 3 + 6},
        {1, true, 2, 1, 3 + 4 + 6, 3},
        // The rule counts a dependency with exactly one user, checked or not.
        {0, false, 1, 1, 4 + 6, 3 + 6},
        {1, false, 0, 0, 0, 3},
    };
    // Each step flips the row's value, so setData must report a change every time.
    for (const Step &step : steps) {
        QVERIFY(model.setData(model.index(step.row), step.checked, Checked));
        QCOMPARE(model.checkedEffectsCount(), step.count);
        QCOMPARE(model.dependenciesFilesCount(), step.dependencies);
        QCOMPARE(model.checkedEffectsPageSize(), step.pages);
        QCOMPARE(model.data(model.index(0), EffectModel::EffectPageSizeWithDependenciesRole).toInt(),
                 step.withDependenciesA);
    }
    // After both rows are unticked, the dependency's use counter is back to zero, so it follows
    // the checks and not the number of effects that list it.
    QCOMPARE(model.effectDependencies().value("CMN_DRV.ZDL")->usesCounter(), 0u);
}

// A row the current model cannot take swallows a tick silently. setData still returns true, but
// the row stays unchecked, the figures keep their values and dataChanged is not emitted.
void TstEffectModel::uncheckableAndUnchangedValues()
{
    EffectModel model;
    // Only a G5n file: unavailable for the G3n.
    model.addEffect(makeEffect("G5 only", "Filter", {{"1.00", 2, false, {{DeviceManager::G5n, 10}}}}));
    model.addEffect(simpleEffect("Plain", 2));
    model.updateEffectsParameters();
    QVERIFY(!model.data(model.index(0), EffectModel::AvailableRole).toBool());

    // Snapshot of the model-wide figures, compared with == after the refused tick.
    const Figures before = figures(model);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.setData(model.index(0), true, Checked));
    QVERIFY(!model.data(model.index(0), Checked).toBool());
    QCOMPARE(figures(model), before);
    QCOMPARE(changed.count(), 0);

    // Unticking a row that is already unticked is reported as no change, and no signal is emitted.
    QVERIFY(!model.setData(model.index(1), false, Checked));
    QCOMPARE(changed.count(), 0);
    QVERIFY(model.setData(model.index(1), true, Checked));
    QCOMPARE(changed.count(), 1);
    // dataChanged carries topLeft, bottomRight and the role list; the third argument is the role
    // list.
    const auto roles = changed.at(0).at(2).value<QVector<int>>();
    // The roles of one tick are compared as raw numbers and in order, so adding, removing or
    // reordering a role in the model's tick path breaks this line.
    QCOMPARE(roles, (QVector<int>{267, 295, 272, 270, 273, 274, 275, 276, 277, 278, 279}));
}

// Bounds of the model's table and roles: out-of-range rows, an invalid index and unknown roles
// give no value, and read-only roles are refused by setData.
void TstEffectModel::invalidIndexesAndRoles()
{
    EffectModel model;
    model.addEffect(simpleEffect("A", 2));
    QCOMPARE(model.columnCount(), 40);
    QCOMPARE(model.roleNames().size(), 40);
    QCOMPARE(model.roleNames().value(296), QByteArray("display"));
    QCOMPARE(model.roleNames().value(280), QByteArray("effectPageSizeWithDependencies"));
    QVERIFY(!model.data(model.index(1), EffectModel::NameRole).isValid());
    QVERIFY(!model.data(QModelIndex(), EffectModel::NameRole).isValid());
    // Roles 256 and 297 sit just outside 257 to 296, the numbers this file uses elsewhere; data
    // answers neither.
    QVERIFY(!model.data(model.index(0), 256).isValid());
    QVERIFY(!model.data(model.index(0), 297).isValid());
    QCOMPARE(model.data(model.index(0), EffectModel::NameRole).toString(), QString("A"));
    // Roles that setData must refuse even with a valid row; QVERIFY2 prints the failing role
    // number.
    for (int role : {257, 258, 261, 262, 266, 269, 270, 272, 280, 281, 292, 293, 294, 296})
        QVERIFY2(!model.setData(model.index(0), QVariant(1), role), qPrintable(QString::number(role)));
    // Row 3 is past the single effect and is refused.
    QVERIFY(!model.setData(model.index(3), true, Checked));
    QVERIFY(!model.setData(model.index(0), 7, EffectModel::ActionRole));
    QCOMPARE(model.headerData(5, Qt::Horizontal).toString(), QString("Size"));
    // columnCount reports 40, yet column 7 has no header, and there are no vertical headers at
    // all.
    QVERIFY(!model.headerData(7, Qt::Horizontal).isValid());
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());

    // Model-wide figures are stored for the whole model through any row.
    QVERIFY(model.setData(model.index(0), 5u, EffectModel::OtherFilesInFsCountOnlineRole));
    QCOMPARE(model.otherFilesInFsCountOnline(), 5u);
    QVERIFY(!model.setData(model.index(0), 5u, EffectModel::OtherFilesInFsCountOnlineRole));
    // The update delta is signed, so a negative value is stored as given.
    QVERIFY(model.setData(model.index(0), -3, EffectModel::ForUpdateEffectsPageSizeDeltaOnlineRole));
    QCOMPARE(model.forUpdateEffectsPageSizeDeltaOnline(), -3);
}

// The files column lists an effect's files as version, pages, a shrinked flag and ranks per pedal
// model. The chosen column is the index of the file the recount should pick, with -1 for none.
void TstEffectModel::fileChoice_data()
{
    QTest::addColumn<QVector<FileSpec>>("files");
    QTest::addColumn<bool>("preferShrinked");
    QTest::addColumn<int>("chosen"); // -1: unavailable

    const auto g3 = DeviceManager::G3n;
    const auto g5 = DeviceManager::G5n;
    const QVector<FileSpec> pair = {{"1.30", 4, false, {{g3, 10}}}, {"1.30", 3, true, {{g3, 10}}}};
    // With the setting on, the shrinked 3-page file beats the normal one of equal rank. With the
    // setting off, the same pair yields the normal file.
    QTest::newRow("shrinked preferred") << pair << true << 1;
    QTest::newRow("shrinked off") << pair << false << 0;
    // A shrinked file alone is not taken while the setting is off, leaving the effect unavailable.
    QTest::newRow("only shrinked, setting off")
        << QVector<FileSpec>{{"1.30", 3, true, {{g3, 10}}}} << false << -1;
    QTest::newRow("only shrinked, setting on")
        << QVector<FileSpec>{{"1.30", 3, true, {{g3, 10}}}} << true << 0;
    // Ranks 200, 30 and 100 for the G3n: the file ranked 30 at index 1 is picked.
    QTest::newRow("lowest rank wins")
        << QVector<FileSpec>{{"1.00", 4, false, {{g3, 200}}}, {"1.10", 4, false, {{g3, 30}}},
                             {"1.20", 4, false, {{g3, 100}}}}
        << true << 1;
    QTest::newRow("equal ranks: earlier stays")
        << QVector<FileSpec>{{"1.00", 4, false, {{g3, 30}}}, {"1.10", 4, false, {{g3, 30}}}} << true << 0;
    // Ranks only for the G5n mean no file fits the G3n chosen after reset.
    QTest::newRow("other model only")
        << QVector<FileSpec>{{"1.00", 4, false, {{g5, 10}}}, {"1.00", 3, true, {{g5, 10}}}} << true << -1;
    // With the setting on, a shrinked file ranked 200 still wins over a normal file ranked 10.
    QTest::newRow("best shrinked beats better normal")
        << QVector<FileSpec>{{"1.30", 4, false, {{g3, 10}}}, {"1.00", 3, true, {{g3, 200}}}} << true << 1;
    // Only the current model's rank counts: for the G3n the ranks are 30 and 10, so index 1 is
    // picked even though the G5n ranks favour index 0.
    QTest::newRow("rank per model")
        << QVector<FileSpec>{{"1.30", 4, false, {{g3, 30}, {g5, 10}}}, {"1.10", 4, false, {{g3, 10}, {g5, 30}}}}
        << true << 1;
}

void TstEffectModel::fileChoice()
{
    QFETCH(QVector<FileSpec>, files);
    QFETCH(bool, preferShrinked);
    QFETCH(int, chosen);
    AppGlobalVaribles::Instance()->setWriteShrinkedEffects(preferShrinked);
    EffectModel model;
    Effect *effect = makeEffect("E", "Filter", files);
    // Starting from the opposite availability proves the recount sets the flag instead of leaving
    // it.
    effect->setAvailable(chosen < 0); // start from the opposite state
    model.addEffect(effect);
    model.updateEffectsParameters();
    QCOMPARE(model.data(model.index(0), EffectModel::AvailableRole).toBool(), chosen >= 0);
    // An unavailable effect reports file number 0, hence qMax.
    QCOMPARE(model.data(model.index(0), EffectModel::CurrentEffectFileNumberRole).toInt(), qMax(chosen, 0));
    if (chosen >= 0) {
        // In the pair rows both files are version 1.30, so only this pointer compare tells them
        // apart; the version and name checks below cannot.
        QCOMPARE(model.currentEffectFile(0), effect->effectFiles().at(chosen));
        QCOMPARE(model.data(model.index(0), EffectModel::CurrentEffectFileVersionRole).toString(),
                 files.at(chosen).version);
        QCOMPARE(model.data(model.index(0), EffectModel::CurrentEffectFileNameRole).toString(),
                 QString("FX-v%1.ZD2").arg(files.at(chosen).version));
    }
}

// A file with a special type number overrides the effect's type and English description while it
// is the chosen file. The defaults return once another file is chosen or none fits.
void TstEffectModel::specialTypeAndDescriptions()
{
    const auto g3 = DeviceManager::G3n;
    const auto g5 = DeviceManager::G5n;
    EffectModel model;
    Effect *effect = makeEffect("E", "Filter", {{"1.30", 4, false, {{g3, 10}}}, {"1.00", 4, false, {{g5, 10}}}});
    // Description and default are both "ru", so the check under the G5n shows that an empty
    // special Russian text keeps the default.
    effect->setDescriptionRus("ru");
    effect->setDefaultDescriptionRus("ru");
    EffectFile *special = effect->effectFiles().at(1);
    // Only the G5n file (index 1) carries the special type.
    special->setSpecialTypeNumber(7);
    special->setSpecialDescriptionEng("special eng");
    model.addEffect(effect);

    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(g5);
    model.updateEffectsParameters();
    QCOMPARE(effect->typeNumber(), uchar(7));
    QCOMPARE(effect->descriptionEng(), QString("special eng"));
    QCOMPARE(effect->descriptionRus(), QString("ru")); // empty special keeps the default

    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(g3);
    model.updateEffectsParameters();
    // Back on the G3n file, the effect's own type and the fixture's English text return.
    QCOMPARE(effect->typeNumber(), uchar(2));
    QCOMPARE(effect->descriptionEng(), QString("E eng"));

    // Unavailable: defaults come back too.
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(g5);
    model.updateEffectsParameters();
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::B3n);
    model.updateEffectsParameters();
    QVERIFY(!effect->available());
    QCOMPARE(effect->typeNumber(), uchar(2));
    QCOMPARE(effect->descriptionEng(), QString("E eng"));
}

// The translator name picks which description is shown; an empty translation or an unset name
// falls back to English.
void TstEffectModel::descriptionInUiLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("rus");
    QTest::addColumn<QString>("chs");
    QTest::addColumn<QString>("shown");
    QTest::newRow("english") << "en_EN" << "ru" << "zh" << "eng";
    QTest::newRow("russian") << "ru_RU" << "ru" << "zh" << "ru";
    QTest::newRow("russian empty") << "ru_RU" << "" << "zh" << "eng";
    QTest::newRow("chinese") << "zh_CN" << "ru" << "zh" << "zh";
    QTest::newRow("chinese empty") << "zh_CN" << "ru" << "" << "eng";
    QTest::newRow("unset") << "" << "ru" << "zh" << "eng";
}

void TstEffectModel::descriptionInUiLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, rus);
    QFETCH(QString, chs);
    QFETCH(QString, shown);
    AppGlobalVaribles::Instance()->setTranslatorName(language);
    EffectModel model;
    Effect *effect = simpleEffect("E", 2);
    effect->setDescriptionEng("eng");
    effect->setDescriptionRus(rus);
    effect->setDescriptionChs(chs);
    model.addEffect(effect);
    QCOMPARE(model.data(model.index(0), EffectModel::DescriptionRole).toString(), shown);
    // Column 6 of the table shows the same text as DescriptionRole, with no recount needed.
    QCOMPARE(model.data(model.index(0, 6), EffectModel::DisplayCellRole).toString(), shown);
}

// before is the action the recount plans for the state; toggled is the action after flipping the
// tick.
void TstEffectModel::normalModeRoundTrip_data()
{
    QTest::addColumn<PedalState>("state");
    QTest::addColumn<Effect::Action>("before");
    QTest::addColumn<Effect::Action>("toggled");

    // The effect's file: 4 pages, version 1.10.
    QTest::newRow("not in pedal: upload") << PedalState{false, Effect::NoneAction, "", 0, false, false}
                                          << Effect::NoneAction << Effect::UploadAction;
    QTest::newRow("in pedal: delete") << PedalState{true, Effect::NoneAction, "1.10", 4, false, false}
                                      << Effect::NoneAction << Effect::DeleteAction;
    // The pedal's 1.00 is older than the file's 1.10, so the recount plans an update. Unticking
    // turns it into a deletion, and ticking again brings the update back.
    QTest::newRow("older in pedal: update to delete")
        << PedalState{true, Effect::NoneAction, "1.00", 4, false, false} << Effect::UpdateAction
        << Effect::DeleteAction;
    // Same version but 6 pages against the file's 4: a size update, which behaves like the version
    // case on toggle.
    QTest::newRow("bigger in pedal: update to delete")
        << PedalState{true, Effect::NoneAction, "1.10", 6, false, false} << Effect::UpdateAction
        << Effect::DeleteAction;
    // The skipped version update leaves nothing to do, so unticking goes straight to a deletion.
    QTest::newRow("older, skipped: delete") << PedalState{true, Effect::NoneAction, "1.00", 4, true, false}
                                            << Effect::NoneAction << Effect::DeleteAction;
    QTest::newRow("deleted: keep") << PedalState{false, Effect::DeleteAction, "1.10", 4, false, false}
                                   << Effect::DeleteAction << Effect::NoneAction;
    // Re-ticking an effect planned for deletion whose pedal copy is older plans an update instead
    // of none.
    QTest::newRow("deleted older: update") << PedalState{false, Effect::DeleteAction, "1.00", 5, false, false}
                                           << Effect::DeleteAction << Effect::UpdateAction;
}

// Toggling checked and back restores the action and every figure exactly.
void TstEffectModel::normalModeRoundTrip()
{
    QFETCH(PedalState, state);
    QFETCH(Effect::Action, before);
    QFETCH(Effect::Action, toggled);
    // The toggle bookkeeping checked here happens in normal mode; outsideNormalModeActionsStay
    // covers the other case.
    AppGlobalVaribles::Instance()->setIsNormalMode(true);

    EffectModel model;
    model.addEffectDependencie("CMN_DRV.ZDL", makeDependency("CMN_DRV.ZDL", 6));
    Effect *effect = simpleEffect("E", 4, {"CMN_DRV.ZDL"});
    // Added first so the effect under test sits at row 1 and its edits must not disturb another
    // row's figures.
    model.addEffect(simpleEffect("Other", 2));
    model.addEffect(effect);
    applyState(effect, state);
    // The deleted-and-older row needs its update flag from an earlier read.
    effect->setVersionUpdateAvailable(state.versionInDevice == "1.00");
    model.updateEffectsParameters();
    QCOMPARE(effect->action(), before);
    const Figures start = figures(model);

    QVERIFY(model.setData(model.index(1), !state.checked, Checked));
    QCOMPARE(effect->action(), toggled);
    QVERIFY(model.setData(model.index(1), state.checked, Checked));
    QCOMPARE(effect->action(), before);
    // On failure, both figure sets are printed through describe.
    QVERIFY2(figures(model) == start, qPrintable(describe(figures(model)) + " vs " + describe(start)));
}

// Outside normal mode, unticking an effect the pedal holds plans no deletion. Its offline pages
// leave the total, and the online figures stay at zero.
void TstEffectModel::outsideNormalModeActionsStay()
{
    EffectModel model;
    Effect *effect = simpleEffect("E", 4);
    model.addEffect(effect);
    applyState(effect, {true, Effect::NoneAction, "1.10", 4, false, false});
    model.updateEffectsParameters();
    QVERIFY(model.setData(model.index(0), false, Checked));
    QCOMPARE(effect->action(), Effect::NoneAction);
    QCOMPARE(model.checkedEffectsPageSize(), 0);
    QCOMPARE(model.forDeleteEffectsCountOnline(), 0);
    QCOMPARE(model.checkedEffectsPageSizeOnline(), 0);
}

void TstEffectModel::choiceChangedOutsideNormalMode_data()
{
    QTest::addColumn<PedalState>("state");
    QTest::addColumn<Effect::Action>("action");

    // The effect's file: 4 pages, version 1.10; the state is what normal mode left.
    QTest::newRow("not in pedal, ticked") << PedalState{false, Effect::NoneAction, "", 0, false, false}
                                          << Effect::UploadAction;
    QTest::newRow("in pedal, unticked") << PedalState{true, Effect::NoneAction, "1.10", 4, false, false}
                                        << Effect::DeleteAction;
    QTest::newRow("to upload, unticked") << PedalState{true, Effect::UploadAction, "", 0, false, false}
                                         << Effect::NoneAction;
    QTest::newRow("to delete, ticked") << PedalState{false, Effect::DeleteAction, "1.10", 4, false, false}
                                       << Effect::NoneAction;
    QTest::newRow("older to delete, ticked") << PedalState{false, Effect::DeleteAction, "1.00", 4, false, false}
                                             << Effect::UpdateAction;
    QTest::newRow("to update, unticked") << PedalState{true, Effect::UpdateAction, "1.00", 4, false, false}
                                         << Effect::DeleteAction;
}

// A choice changed while no pedal was in normal mode (it went away after a
// write) keeps its action; once the pedal is back in normal mode the recount
// plans what the same change made there would have planned, with the same
// figures, and does not take a ticked effect for one the pedal holds.
void TstEffectModel::choiceChangedOutsideNormalMode()
{
    QFETCH(PedalState, state);
    QFETCH(Effect::Action, action);
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    // Builds the same two rows in any model and hands back the effect under test, so both models
    // start identical. The lambda captures the fetched state by reference.
    const auto makeModel = [&state](EffectModel &model) {
        model.addEffect(simpleEffect("Other", 2));
        Effect *effect = simpleEffect("E", 4);
        model.addEffect(effect);
        applyState(effect, state);
        effect->setVersionUpdateAvailable(state.versionInDevice == "1.00");
        return effect;
    };

    EffectModel inNormalMode;
    Effect *expected = makeModel(inNormalMode);
    // Normal mode is switched on only after the effect is set up, so the first recount already
    // sees it.
    globals->setIsNormalMode(true);
    inNormalMode.updateEffectsParameters();
    // The reference result: the same flip made while in normal mode.
    QVERIFY(inNormalMode.setData(inNormalMode.index(1), !state.checked, Checked));
    QCOMPARE(expected->action(), action);

    EffectModel away;
    Effect *effect = makeModel(away);
    globals->setIsNormalMode(false);
    away.updateEffectsParameters();
    QVERIFY(away.setData(away.index(1), !state.checked, Checked));
    // Outside normal mode the flip only changes the tick, and the action stays as it was.
    QCOMPARE(effect->action(), state.action);
    globals->setIsNormalMode(true);
    // Returning to normal mode and recounting must land on the reference action and figures.
    away.updateEffectsParameters();
    QCOMPARE(effect->action(), action);
    QVERIFY2(figures(away) == figures(inNormalMode),
             qPrintable(describe(figures(away)) + " vs " + describe(figures(inNormalMode))));
}

void TstEffectModel::recountKeepsWhatTheImportFound_data()
{
    QTest::addColumn<bool>("available");
    QTest::addColumn<PedalState>("state");

    QTest::newRow("kept in pedal") << true << PedalState{true, Effect::NoneAction, "1.10", 4, false, false};
    // An effect the chosen model has no file for cannot be ticked: the pedal keeps it.
    QTest::newRow("unavailable in pedal") << false << PedalState{false, Effect::NoneAction, "1.10", 4, false, false};
}

// A recount in normal mode (a setting of the updates changed, say) plans no
// deletion of an effect the pedal holds and the user cannot tick.
void TstEffectModel::recountKeepsWhatTheImportFound()
{
    QFETCH(bool, available);
    QFETCH(PedalState, state);
    AppGlobalVaribles::Instance()->setIsNormalMode(true);
    EffectModel model;
    // Without a file for the chosen G3n, only a G5n one: unavailable.
    Effect *effect = available ? simpleEffect("E", 4)
                               : makeEffect("G5 only", "Filter", {{"1.10", 4, false, {{DeviceManager::G5n, 10}}}});
    model.addEffect(effect);
    applyState(effect, state);
    model.updateEffectsParameters();
    QCOMPARE(effect->available(), available);
    QCOMPARE(effect->action(), state.action);
    // A second recount must also keep the action, so the first one left nothing that a later pass
    // would change.
    model.updateEffectsParameters();
    QCOMPARE(effect->action(), state.action);
}

// After any sequence of user edits in normal mode the incremental figures equal
// those of a full recount.
void TstEffectModel::incrementalMatchesRecount()
{
    AppGlobalVaribles::Instance()->setIsNormalMode(true);
    EffectModel model;
    model.addEffectDependencie("CMN_DRV.ZDL", makeDependency("CMN_DRV.ZDL", 6));
    model.addEffectDependencie("CMN_BASS.ZDL", makeDependency("CMN_BASS.ZDL", 4));
    // States cover: not in the pedal, equal copy, older copy, older and bigger copy (both update
    // kinds), bigger copy (size kind), and planned deletion.
    const PedalState states[] = {
        {false, Effect::NoneAction, "", 0, false, false},
        {true, Effect::NoneAction, "1.10", 4, false, false},
        {true, Effect::NoneAction, "1.00", 4, false, false},
        {true, Effect::NoneAction, "1.00", 7, false, false},
        {true, Effect::NoneAction, "1.10", 9, false, false},
        {false, Effect::DeleteAction, "1.10", 4, false, false},
    };
    QVector<Effect *> effects;
    int n = 0;
    for (const PedalState &state : states) {
        // Even-numbered effects use both dependencies and odd ones only CMN_DRV.ZDL, so the edits
        // move the use counters of shared dependencies up and down.
        const QStringList dependencies = (n % 2) ? QStringList{"CMN_DRV.ZDL"} : QStringList{"CMN_BASS.ZDL", "CMN_DRV.ZDL"};
        Effect *effect = simpleEffect(QString("E%1").arg(n++), 4, dependencies);
        applyState(effect, state);
        model.addEffect(effect);
        effects << effect;
    }
    model.updateEffectsParameters();

    // (row, role): checks, unchecks and skip toggles of checked effects with that update.
    const QPair<int, int> edits[] = {{0, Checked}, {1, Checked}, {2, EffectModel::SkipVersionUpdateRole},
                                     {3, EffectModel::SkipVersionUpdateRole}, {3, Checked}, {5, Checked},
                                     {4, EffectModel::SkipSmallSizeUpdateRole}, {2, Checked}, {3, Checked},
                                     {3, EffectModel::SkipSmallSizeUpdateRole}, {0, Checked}, {1, Checked},
                                     {2, Checked}, {2, EffectModel::SkipVersionUpdateRole}, {5, Checked}};
    int step = 0;
    for (const auto &edit : edits) {
        const QModelIndex index = model.index(edit.first);
        // Each edit writes the opposite of the current value, so every setData is a real change
        // and must return true.
        const bool value = !model.data(index, edit.second).toBool();
        QVERIFY(model.setData(index, value, edit.second));
        const Figures incremental = figures(model);
        // Actions are captured before the recount so the loop below can show that the recount
        // changes none of them either.
        QVector<Effect::Action> actions;
        for (Effect *effect : effects)
            actions << effect->action();
        model.updateEffectsParameters();
        QVERIFY2(figures(model) == incremental,
                 qPrintable(QString("step %1: %2 vs recount %3").arg(step).arg(describe(incremental), describe(figures(model)))));
        for (int i = 0; i < effects.size(); ++i)
            QCOMPARE(effects.at(i)->action(), actions.at(i));
        ++step;
    }
}

// Runs the batch tick both offline and in normal mode, ticking and unticking, since action
// bookkeeping differs by mode.
void TstEffectModel::rowsCheckedAtOnce_data()
{
    QTest::addColumn<bool>("normal");
    QTest::addColumn<bool>("checked");
    QTest::newRow("check, offline") << false << true;
    QTest::newRow("uncheck, offline") << false << false;
    QTest::newRow("check, normal mode") << true << true;
    QTest::newRow("uncheck, normal mode") << true << false;
}

// Many rows checked at once count as the same rows checked one by one, and
// are reported as one change of the rows they span and one count change.
void TstEffectModel::rowsCheckedAtOnce()
{
    QFETCH(bool, normal);
    QFETCH(bool, checked);
    AppGlobalVaribles::Instance()->setIsNormalMode(normal);
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G3n);
    const PedalState states[] = {
        {false, Effect::NoneAction, "", 0, false, false},
        {true, Effect::NoneAction, "1.10", 4, false, false},
        {true, Effect::NoneAction, "1.00", 7, false, false},
        {false, Effect::DeleteAction, "1.10", 4, false, false},
        {false, Effect::NoneAction, "", 0, false, false},
        {true, Effect::NoneAction, "1.10", 9, false, false},
    };
    // Two identical models: one edited row by row as the reference, the other through
    // setCheckedRows.
    EffectModel oneByOne;
    EffectModel atOnce;
    for (EffectModel *model : {&oneByOne, &atOnce}) {
        model->addEffectDependencie("CMN_DRV.ZDL", makeDependency("CMN_DRV.ZDL", 6));
        int n = 0;
        for (const PedalState &state : states) {
            Effect *effect = simpleEffect(QString("E%1").arg(n++), 4, {"CMN_DRV.ZDL"});
            applyState(effect, state);
            model->addEffect(effect);
        }
        // Only a G5n file: the G3n cannot take it, it is never checked.
        model->addEffect(makeEffect("G5 only", "Filter", {{"1.00", 2, false, {{DeviceManager::G5n, 10}}}}));
        model->updateEffectsParameters();
    }
    // Row 6 is the G5-only effect, included to show that a batch skips rows it cannot tick.
    const QVector<int> rows{1, 2, 3, 4, 6};
    // Return values are ignored because some of these edits change nothing, such as rows already
    // in the wanted state or row 6.
    for (int row : rows)
        oneByOne.setData(oneByOne.index(row), checked, Checked);

    QSignalSpy changed(&atOnce, &QAbstractItemModel::dataChanged);
    QSignalSpy counted(&atOnce, &EffectModel::checkedEffectsCountChanged);
    atOnce.setCheckedRows(rows, checked);
    QVERIFY2(figures(atOnce) == figures(oneByOne),
             qPrintable(describe(figures(atOnce)) + " vs " + describe(figures(oneByOne))));
    for (int row = 0; row < atOnce.rowCount(); ++row) {
        QCOMPARE(atOnce.effect(row)->checked(), oneByOne.effect(row)->checked());
        QCOMPARE(atOnce.effect(row)->action(), oneByOne.effect(row)->action());
    }
    // Although row 6 was in the list, it stays unticked and, as the checks below show, outside the
    // reported span.
    QVERIFY(!atOnce.effect(6)->checked());
    // One count signal for the whole batch, however many rows changed.
    QCOMPARE(counted.count(), 1);
    QCOMPARE(changed.count(), 1);
    // Checking changes rows 3 and 4 (1 and 2 are checked already), unchecking 1 and 2.
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), checked ? 3 : 1);
    QCOMPARE(changed.at(0).at(1).toModelIndex().row(), checked ? 4 : 2);
    const auto roles = changed.at(0).at(2).value<QVector<int>>();
    QVERIFY(roles.contains(Checked));
    QVERIFY(roles.contains(EffectModel::ActionRole));

    // Nothing left to change: nothing is reported.
    changed.clear();
    counted.clear();
    // A second identical batch changes nothing, so neither signal fires.
    atOnce.setCheckedRows(rows, checked);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(counted.count(), 0);
}

// Each row writes ActionRole directly and checks how the online figures move by the difference
// between the two actions.
void TstEffectModel::actionTransitions_data()
{
    QTest::addColumn<Effect::Action>("from");
    QTest::addColumn<Effect::Action>("to");
    QTest::addColumn<bool>("checked");
    // Expected changes of: online pages, upload count, upload pages, delete count,
    // delete pages, update count, update delta. File 4 pages, pedal 6 pages.
    QTest::addColumn<QVector<int>>("delta");
    QTest::newRow("undefined->none, checked") << Effect::UndefinedAction << Effect::NoneAction << true
                                              << QVector<int>{6, 0, 0, 0, 0, 0, 0};
    QTest::newRow("undefined->none, unchecked") << Effect::UndefinedAction << Effect::NoneAction << false
                                                << QVector<int>{0, 0, 0, 0, 0, 0, 0};
    // From no action to an update: the file's 4 pages join the online total, one update is
    // counted, and the delta is 6 − 4 = 2.
    QTest::newRow("undefined->update") << Effect::UndefinedAction << Effect::UpdateAction << true
                                       << QVector<int>{4, 0, 0, 0, 0, 1, 2};
    // The row already counted the pedal's 6 pages, and the update replaces them with the file's 4:
    // −2.
    QTest::newRow("none->update") << Effect::NoneAction << Effect::UpdateAction << true
                                  << QVector<int>{-2, 0, 0, 0, 0, 1, 2};
    QTest::newRow("upload->none") << Effect::UploadAction << Effect::NoneAction << true
                                  << QVector<int>{0, -1, -4, 0, 0, 0, 0};
    // An unticked effect leaving deletion drops one deletion and the pedal's 6 pages.
    QTest::newRow("delete->none") << Effect::DeleteAction << Effect::NoneAction << false
                                  << QVector<int>{0, 0, 0, -1, -6, 0, 0};
    QTest::newRow("update->none") << Effect::UpdateAction << Effect::NoneAction << true
                                  << QVector<int>{0, 0, 0, 0, 0, -1, -2};
    QTest::newRow("none->delete: no bookkeeping") << Effect::NoneAction << Effect::DeleteAction << false
                                                  << QVector<int>{0, 0, 0, 0, 0, 0, 0};
}

// The recount runs before the setters, so the figures it counted ignore the state set afterwards.
// Only the change caused by setData is checked, by subtracting the figures read before it.
void TstEffectModel::actionTransitions()
{
    QFETCH(Effect::Action, from);
    QFETCH(Effect::Action, to);
    QFETCH(bool, checked);
    QFETCH(QVector<int>, delta);
    EffectModel model;
    Effect *effect = simpleEffect("E", 4);
    model.addEffect(effect);
    model.updateEffectsParameters();
    effect->setChecked(checked);
    effect->setAction(from);
    effect->setPageSizeInDevice(6);
    effect->setVersionUpdateAvailable(true);
    effect->setSmallSizeUpdateAvailable(true);
    auto online = [&model] {
        return QVector<int>{model.checkedEffectsPageSizeOnline(), model.forUploadEffectsCountOnline(),
                            model.forUploadEffectsPageSizeOnline(), model.forDeleteEffectsCountOnline(),
                            model.forDeleteEffectsPageSizeOnline(), model.forUpdateEffectsCountOnline(),
                            model.forUpdateEffectsPageSizeDeltaOnline()};
    };
    const QVector<int> before = online();
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.setData(model.index(0), int(to), EffectModel::ActionRole));
    // Writing the same action again is reported as no change.
    QVERIFY(!model.setData(model.index(0), int(to), EffectModel::ActionRole));
    QCOMPARE(effect->action(), to);
    QVector<int> after = online();
    for (int i = 0; i < after.size(); ++i)
        after[i] -= before.at(i);
    QCOMPARE(after, delta);
    QCOMPARE(changed.count(), 1);
    // One signal with a fixed list of three roles, compared as raw numbers.
    QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), (QVector<int>{295, 287, 288}));
    // Only the update-to-none transition clears both update flags; every other row keeps them.
    const bool flagsCleared = from == Effect::UpdateAction && to == Effect::NoneAction;
    QCOMPARE(effect->versionUpdateAvailable(), !flagsCleared);
    QCOMPARE(effect->smallSizeUpdateAvailable(), !flagsCleared);
}

// otherKindPending adds the other kind of update, so skipping one kind leaves an update planned.
void TstEffectModel::skipFlags_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("otherKindPending");
    QTest::addColumn<Effect::Action>("afterSkip");
    QTest::newRow("version, alone") << int(EffectModel::SkipVersionUpdateRole) << false << Effect::NoneAction;
    QTest::newRow("version, size pending") << int(EffectModel::SkipVersionUpdateRole) << true << Effect::UpdateAction;
    QTest::newRow("size, alone") << int(EffectModel::SkipSmallSizeUpdateRole) << false << Effect::NoneAction;
    QTest::newRow("size, version pending") << int(EffectModel::SkipSmallSizeUpdateRole) << true << Effect::UpdateAction;
}

void TstEffectModel::skipFlags()
{
    QFETCH(int, role);
    QFETCH(bool, otherKindPending);
    QFETCH(Effect::Action, afterSkip);
    AppGlobalVaribles::Instance()->setIsNormalMode(true);
    EffectModel model;
    Effect *effect = simpleEffect("E", 4);
    model.addEffect(effect);
    const bool version = role == EffectModel::SkipVersionUpdateRole;
    // Pedal holds 1.00 (older) when the version kind is wanted, 6 pages when the size kind is.
    const bool versionKind = version || otherKindPending;
    const bool sizeKind = !version || otherKindPending;
    applyState(effect, {true, Effect::NoneAction, versionKind ? "1.00" : "1.10", sizeKind ? 6u : 4u, false, false});
    model.updateEffectsParameters();
    QCOMPARE(effect->action(), Effect::UpdateAction);
    const Figures start = figures(model);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.setData(model.index(0), true, role));
    QCOMPARE(effect->action(), afterSkip);
    // The spy's roles are the skip role itself followed by 295, compared as raw numbers.
    QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), (QVector<int>{role, 295}));
    // Setting the same skip again changes nothing.
    QVERIFY(!model.setData(model.index(0), true, role));
    // Clearing the skip brings back the update and restores every figure, so the skip's
    // bookkeeping is undone exactly.
    QVERIFY(model.setData(model.index(0), false, role));
    QCOMPARE(effect->action(), Effect::UpdateAction);
    QCOMPARE(figures(model), start);
}

// The flags are set on the effect directly, with no recount. The rows record which values the
// version and size cells show for the file's 1.10 and 4 pages against the pedal's 1.00 and 6
// pages.
void TstEffectModel::tableCells_data()
{
    QTest::addColumn<bool>("normal");
    QTest::addColumn<bool>("versionUpdate");
    QTest::addColumn<bool>("skipVersion");
    QTest::addColumn<bool>("sizeUpdate");
    QTest::addColumn<bool>("skipSize");
    QTest::addColumn<QString>("version");
    QTest::addColumn<uint>("pages");
    // File 1.10 of 4 pages; the pedal holds 1.00 of 6 pages.
    QTest::newRow("no updates") << true << false << false << false << false << "1.10" << 4u;
    // In normal mode, a skipped version update with nothing else pending shows the pedal's
    // version, while the size stays the file's.
    QTest::newRow("version skipped") << true << true << true << false << false << "1.00" << 4u;
    QTest::newRow("version pending") << true << true << false << false << false << "1.10" << 4u;
    // A pending size update, even with the version skip set, shows the file's version and pages.
    QTest::newRow("version skipped, size pending") << true << true << true << true << false << "1.10" << 4u;
    QTest::newRow("size skipped") << true << false << false << true << true << "1.10" << 6u;
    QTest::newRow("both skipped") << true << true << true << true << true << "1.00" << 6u;
    // Offline, the cells show the file's values despite both skips.
    QTest::newRow("both skipped, offline") << false << true << true << true << true << "1.10" << 4u;
}

void TstEffectModel::tableCells()
{
    QFETCH(bool, normal);
    QFETCH(bool, versionUpdate);
    QFETCH(bool, skipVersion);
    QFETCH(bool, sizeUpdate);
    QFETCH(bool, skipSize);
    QFETCH(QString, version);
    QFETCH(uint, pages);
    AppGlobalVaribles::Instance()->setIsNormalMode(normal);
    EffectModel model;
    Effect *effect = simpleEffect("E", 4);
    model.addEffect(effect);
    effect->setVersionInDevice("1.00");
    effect->setPageSizeInDevice(6);
    effect->setVersionUpdateAvailable(versionUpdate);
    effect->setSkipVersionUpdate(skipVersion);
    effect->setSmallSizeUpdateAvailable(sizeUpdate);
    effect->setSkipSmallSizeUpdate(skipSize);
    const int cell = EffectModel::DisplayCellRole;
    // Columns checked below: 4 is the version, 5 the pages, 2 the name, 3 the type, 0 the tick as
    // a bool, and 7 gives no value.
    QCOMPARE(model.data(model.index(0, 4), cell).toString(), version);
    QCOMPARE(model.data(model.index(0, 5), cell).toUInt(), pages);
    QCOMPARE(model.data(model.index(0, 2), cell).toString(), QString("E"));
    QCOMPARE(model.data(model.index(0, 3), cell).toString(), QString("Filter"));
    QCOMPARE(model.data(model.index(0, 0), cell).toBool(), false);
    QVERIFY(!model.data(model.index(0, 7), cell).isValid());
}

// A normal-mode recount leaves the catalogue count and the import's other-file count as they are,
// but recomputes the planned counts.
void TstEffectModel::recountKeepsCatalogFigures()
{
    AppGlobalVaribles::Instance()->setIsNormalMode(true);
    EffectModel model;
    model.addEffect(simpleEffect("A", 3));
    model.setAllEffectsCount(17);
    model.setData(model.index(0), 4u, EffectModel::OtherFilesInFsCountOnlineRole);
    // A value the recount does not keep; A is neither ticked nor in the pedal, so the recount
    // brings the upload count back to 0.
    model.setData(model.index(0), 99, EffectModel::ForUploadEffectsCountOnlineRole);
    model.updateEffectsParameters();
    QCOMPARE(model.allEffectsCount(), 17);
    QCOMPARE(model.otherFilesInFsCountOnline(), 4u);
    QCOMPARE(model.forUploadEffectsCountOnline(), 0);
}

// The file is 1.10 of 4 pages. Each row gives the pedal's copy, the two update settings, and the
// flags and action the recount should reach from a starting UpdateAction.
void TstEffectModel::recountUpdateFlags_data()
{
    QTest::addColumn<QString>("versionInDevice");
    QTest::addColumn<uint>("pagesInDevice");
    QTest::addColumn<bool>("checkNewer");
    QTest::addColumn<bool>("checkSmaller");
    QTest::addColumn<bool>("versionFlag");
    QTest::addColumn<bool>("sizeFlag");
    QTest::addColumn<Effect::Action>("action");
    // The file: version 1.10, 4 pages.
    QTest::newRow("same") << "1.10" << 4u << true << true << false << false << Effect::NoneAction;
    QTest::newRow("older") << "1.00" << 4u << true << true << true << false << Effect::UpdateAction;
    QTest::newRow("older, setting off") << "1.00" << 4u << false << true << false << false << Effect::NoneAction;
    QTest::newRow("newer in pedal") << "1.20" << 4u << true << true << false << false << Effect::NoneAction;
    // "1.1" counts as older than "1.10", so the shorter text raises the version flag.
    QTest::newRow("short text is smaller") << "1.1" << 4u << true << true << true << false << Effect::UpdateAction;
    // A version with no number raises no flag and leaves nothing to update.
    QTest::newRow("no number") << "v1" << 4u << true << true << false << false << Effect::NoneAction;
    QTest::newRow("bigger in pedal") << "1.10" << 5u << true << true << false << true << Effect::UpdateAction;
    QTest::newRow("bigger, setting off") << "1.10" << 5u << true << false << false << false << Effect::NoneAction;
    // A smaller copy in the pedal raises no size flag: only a bigger pedal copy does.
    QTest::newRow("smaller in pedal") << "1.10" << 3u << true << true << false << false << Effect::NoneAction;
}

void TstEffectModel::recountUpdateFlags()
{
    QFETCH(QString, versionInDevice);
    QFETCH(uint, pagesInDevice);
    QFETCH(bool, checkNewer);
    QFETCH(bool, checkSmaller);
    QFETCH(bool, versionFlag);
    QFETCH(bool, sizeFlag);
    QFETCH(Effect::Action, action);
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    globals->setIsNormalMode(true);
    globals->setCheckForNewerVersionOfEffects(checkNewer);
    globals->setCheckForSmallerSizeEffects(checkSmaller);
    EffectModel model;
    Effect *effect = simpleEffect("E", 4);
    model.addEffect(effect);
    applyState(effect, {true, Effect::UpdateAction, versionInDevice, pagesInDevice, false, false});
    model.updateEffectsParameters();
    QCOMPARE(effect->versionUpdateAvailable(), versionFlag);
    QCOMPARE(effect->smallSizeUpdateAvailable(), sizeFlag);
    QCOMPARE(effect->action(), action);
    // With an update planned, the online pages count the file's 4 and the delta is the pedal's
    // pages minus 4; for example, 5 pages give 1. Otherwise the pedal's own pages are counted and
    // the delta is 0.
    const bool update = action == Effect::UpdateAction;
    QCOMPARE(model.forUpdateEffectsCountOnline(), update ? 1 : 0);
    QCOMPARE(model.checkedEffectsPageSizeOnline(), int(update ? 4 : pagesInDevice));
    QCOMPARE(model.forUpdateEffectsPageSizeDeltaOnline(), update ? int(pagesInDevice) - 4 : 0);
}

// The pages of the current mode against the pedal's: the fill is shown to
// one decimal, the check compares the pages.
void TstEffectModel::memoryFigures_data()
{
    QTest::addColumn<bool>("normalMode");
    QTest::addColumn<int>("pages");
    QTest::addColumn<uint>("capacity");
    QTest::addColumn<double>("fill");
    QTest::addColumn<bool>("noRoom");
    QTest::addColumn<bool>("exceeded");
    // fill is pages / capacity × 100 shown to one decimal, while exceeded compares the pages
    // themselves.
    QTest::newRow("half full") << false << 1500 << 3000u << 50.0 << false << false;
    QTest::newRow("full to the page") << false << 3000 << 3000u << 100.0 << false << false;
    // 2001 / 2000 gives 100.05, shown as 100.1, and one page over sets exceeded.
    QTest::newRow("a page over 2000") << false << 2001 << 2000u << 100.1 << false << true;
    // 3001 / 3000 gives 100.033…, shown as 100.0, but the page compare still reports exceeded.
    QTest::newRow("a page over 3000, shown as 100.0") << false << 3001 << 3000u << 100.0 << false << true;
    QTest::newRow("normal mode, a page over, shown as 100.0") << true << 4001 << 4000u << 100.0 << false << true;
    QTest::newRow("normal mode, full to the page") << true << 4000 << 4000u << 100.0 << false << false;
    // With no capacity, fill is 0; any pages then set both noRoom and exceeded.
    QTest::newRow("effects for a pedal without pages") << false << 5 << 0u << 0.0 << true << true;
    QTest::newRow("normal mode before the pedal's pages are known") << true << 5 << 0u << 0.0 << true << true;
    // No pages for no capacity sets neither flag.
    QTest::newRow("nothing for a pedal without pages") << false << 0 << 0u << 0.0 << false << false;
}

void TstEffectModel::memoryFigures()
{
    QFETCH(bool, normalMode);
    QFETCH(int, pages);
    QFETCH(uint, capacity);
    QFETCH(double, fill);
    QFETCH(bool, noRoom);
    QFETCH(bool, exceeded);
    AppGlobalVaribles::Instance()->setIsNormalMode(normalMode);
    DeviceManager *devices = DeviceManager::Instance();
    EffectModel model;
    // The other mode's figures say the opposite: only the current mode's count.
    const int otherPages = exceeded ? 0 : 5000;
    model.setCheckedEffectsPageSize(normalMode ? otherPages : pages);
    model.setCheckedEffectsPageSizeOnline(normalMode ? pages : otherPages);
    devices->setCurrentFsPageSize(normalMode ? 1000 : capacity);
    devices->setCurrentFsPageSizeOnline(normalMode ? capacity : 1000);

    const QVariantMap figures = model.writeFigures();
    QCOMPARE(figures.value("fill").toDouble(), fill);
    QCOMPARE(figures.value("noRoom").toBool(), noRoom);
    QCOMPARE(figures.value("memoryExceeded").toBool(), exceeded);
    // Both capacities go back to 0 after the reads, so later cases do not inherit a pedal's pages.
    devices->setCurrentFsPageSize(0);
    devices->setCurrentFsPageSizeOnline(0);
}

// The files planned in the pedal against its limit (a G3n: one file of its
// own, at most 255): in normal mode the files the import found besides the
// effects, otherwise the pedal's own files and, when they are written, the
// drum samples.
void TstEffectModel::fileLimit_data()
{
    QTest::addColumn<bool>("normalMode");
    QTest::addColumn<bool>("writeDrums");
    QTest::addColumn<int>("checked");
    QTest::addColumn<uint>("others"); // files of the pedal's besides the effects, as the import counted them
    QTest::addColumn<qint64>("files");
    QTest::addColumn<bool>("exceeded");
    // The drum sample count of the default drumset, used so the rows hit the limit exactly: (251 −
    // drums) + 3 + 1 + drums = 255.
    const int drums = int(DrumManager::Instance()->drumsetFileCount(QStringLiteral("default")));
    QTest::newRow("normal mode, at the limit") << true << true << 200 << 52u << qint64(255) << false;
    QTest::newRow("normal mode, a file over") << true << true << 200 << 53u << qint64(256) << true;
    QTest::newRow("update mode, drums written") << false << true << 200 << 99u << qint64(204 + drums) << false;
    QTest::newRow("update mode, drums not written") << false << false << 200 << 99u << qint64(204) << false;
    QTest::newRow("update mode, at the limit") << false << true << 251 - drums << 0u << qint64(255) << false;
    QTest::newRow("update mode, a file over") << false << true << 252 - drums << 0u << qint64(256) << true;
    QTest::newRow("update mode, a file over without drums") << false << false << 252 << 0u << qint64(256) << true;
}

void TstEffectModel::fileLimit()
{
    QFETCH(bool, normalMode);
    QFETCH(bool, writeDrums);
    QFETCH(int, checked);
    QFETCH(uint, others);
    QFETCH(qint64, files);
    QFETCH(bool, exceeded);
    // A default drumset with files is needed, or the rows with and without drums would not differ.
    QVERIFY(DrumManager::Instance()->drumsetFileCount(QStringLiteral("default")) > 0);
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    globals->setIsNormalMode(normalMode);
    // The drum setting is saved and restored right after writeFigures, before any compare can end
    // the run early.
    const bool drumsBefore = globals->writeDrums();
    globals->setWriteDrums(writeDrums);
    EffectModel model;
    // The counts are set directly, so no effects are needed for writeFigures.
    model.setCheckedEffectsCount(checked);
    model.setDependenciesFilesCount(3);
    model.setOtherFilesInFsCountOnline(others);

    const QVariantMap figures = model.writeFigures();
    globals->setWriteDrums(drumsBefore);
    QCOMPARE(figures.value("files").toLongLong(), files);
    QCOMPARE(figures.value("fileLimitExceeded").toBool(), exceeded);
}

// Builds main on a QCoreApplication, as no GUI is needed; the moc include below is required
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstEffectModel)
#include "tst_effectmodel.moc"
