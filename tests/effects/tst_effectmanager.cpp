/*
 * Exercises EffectManager against catalogs written once per run into a temporary directory, and
 * against the catalogs the manager loads when it is built without paths. Every test builds its own
 * manager from the shared paths, so the global settings object is the only state carried between
 * tests; init resets it and sets the effect generation to 0 before each test. Small helpers read
 * names out of filter and effect models and flip filter switches by name. The tests drive the
 * manager through those models, through its selection commands, and through global setting changes
 * whose signals make it switch models or recount.
 */
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "catalogfixture.h"
#include "effectfixture.h"
#include "effectmanager.h"

namespace {

// Collects the NameRole text of every row in order, so a whole filter list can be compared in one
// QCOMPARE.
QStringList filterNames(const FilterModel &filters)
{
    QStringList names;
    for (int row = 0; row < filters.rowCount(); ++row)
        names << filters.data(filters.index(row), FilterModel::NameRole).toString();
    return names;
}

// Reads column 0 of each row through the proxy, so the result shows exactly what the filtering and
// sorting in front of the effect model let through, in proxy order.
QStringList proxyNames(const QAbstractItemModel *proxy)
{
    QStringList names;
    for (int row = 0; row < proxy->rowCount(); ++row)
        names << proxy->data(proxy->index(row, 0), EffectModel::NameRole).toString();
    return names;
}

// Linear search by exact effect name; returns -1 when no row matches, so tests can look rows up by
// name instead of relying on catalog order.
int rowOf(const EffectModel &model, const QString &name)
{
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.effect(row)->name() == name)
            return row;
    return -1;
}

// Sets CheckedRole on every row whose name matches exactly, duplicates included. A name with no
// matching row changes nothing, which is why the filtering test uses addFilter, not this helper,
// to bring in a name that is not in the list.
void setFilter(FilterModel &filters, const QString &name, bool checked)
{
    for (int row = 0; row < filters.rowCount(); ++row)
        if (filters.data(filters.index(row), FilterModel::NameRole).toString() == name)
            filters.setData(filters.index(row), checked, FilterModel::CheckedRole);
}

} // namespace

// Qt Test fixture: each private slot runs as one test, with initTestCase once before all of them
// and init before each one.
class TstEffectManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void tables();
    void filtersAndGroups();
    void catalogFields();
    void devicesContainRule_data();
    void devicesContainRule();
    void hashesFirstFileDecides();
    void brokenDocuments_data();
    void brokenDocuments();
    void generationSwitch();
    void deviceAndTypeFiltering();
    void selectionCommands();
    void clearEffectList();
    void checkedOrLockedRoles();
    void compiledInCatalogs();
    void catalogEndsWithTheManager();

private:
    // Owns the catalog files for the whole run; the directory and its files are removed when the
    // fixture is destroyed.
    QTemporaryDir m_dir;
    // Paths returned by the catalog fixture writer; every test that builds a manager from them
    // reads the same files.
    EffectManager::CatalogPaths m_paths;
};

void TstEffectManager::initTestCase()
{
    // Without a usable temporary directory no catalog can be written, so the whole run stops here.
    QVERIFY(m_dir.isValid());
    m_paths = catalogfixture::writeCatalogs(m_dir.path());
}

void TstEffectManager::init()
{
    // Tests change the current device, writing options and normal mode on the shared instance, so
    // both resets keep one test's settings from leaking into the next.
    fixture::resetGlobals();
    AppGlobalVaribles::Instance()->setCurrentEffectGeneration(0);
}

void TstEffectManager::tables()
{
    EffectManager manager(m_paths);
    // Expected map from type name to type number; 10 and 12 do not appear, and "Acoustic guitar"
    // jumps to 20.
    const QHash<QString, uchar> expected = {{"Dynamics", 1}, {"Filter", 2}, {"Drive", 3}, {"AMP Simulator", 4},
                                            {"Cabinet", 5}, {"Modulation", 6}, {"SFX", 7}, {"Delay", 8},
                                            {"Reverb", 9}, {"Pedal", 11}, {"Acoustic guitar", 20}};
    QCOMPARE(manager.typeNumberByName(), expected);
    // Thirteen second-generation type names fold into the eleven type names above; the next three
    // checks show several of them mapping onto the same shared name.
    QCOMPARE(manager.zd2TypeNames().size(), 13);
    QCOMPARE(manager.zd2TypeNames().value("BASS AMP"), QString("AMP Simulator"));
    QCOMPARE(manager.zd2TypeNames().value("PREAMP"), QString("Drive"));
    QCOMPARE(manager.zd2TypeNames().value("AG MODEL"), QString("Acoustic guitar"));
    QCOMPARE(manager.defaultZicByteSize(), 2600u);
    const QList<QString> &legacy = manager.legacyLstNames();
    QCOMPARE(legacy.size(), 234);
    QCOMPARE(legacy.at(0), QString("160 Comp"));
    QCOMPARE(legacy.at(1), QString("Comp"));
    QCOMPARE(legacy.at(95), QString("TS+DRY"));
    QCOMPARE(legacy.at(233), QString("BaPDLMnP"));
    // Turning the list into a set and finding it still holds 234 entries shows that no legacy name
    // appears twice.
    QCOMPARE(QSet<QString>(legacy.begin(), legacy.end()).size(), 234);
}

void TstEffectManager::filtersAndGroups()
{
    EffectManager manager(m_paths);
    EffectManager::ModelSet &zdl = manager.modelSet(1);
    EffectManager::ModelSet &zd2 = manager.modelSet(2);
    // The device filter lists differ by generation, and each ends with "Other".
    QCOMPARE(filterNames(zdl.deviceFilters),
             QStringList({"MS-50G", "MS-60B", "MS-70CDR", "G1on", "G1Xon", "B1on", "B1Xon", "Other"}));
    QCOMPARE(filterNames(zd2.deviceFilters), QStringList({"G1 Four", "G1X Four", "B1 Four", "B1X Four", "A1 Four",
                                                          "A1X Four", "G3n", "G3Xn", "B3n", "G5n", "Other"}));
    QCOMPARE(filterNames(zdl.typeFilters).at(4), QString("Bass Drive"));
    QCOMPARE(filterNames(zd2.typeFilters).at(10), QString("Acoustic guitar"));
    // Both generations get the same eleven type switches, with NumberRole equal to the row (0 to
    // 10), one group proxy per type, and a seven-column table proxy.
    for (EffectManager::ModelSet *set : {&zdl, &zd2}) {
        QCOMPARE(set->typeFilters.rowCount(), 11);
        QCOMPARE(set->typeGroupProxies.size(), 11);
        for (int row = 0; row < 11; ++row)
            QCOMPARE(set->typeFilters.data(set->typeFilters.index(row), FilterModel::NumberRole).toInt(), row);
        QCOMPARE(set->tableProxy.columnCount(), 7);
        QCOMPARE(set->checkedTypeProxy.rowCount(), 11);
    }
    // The grouped view's group list keeps only the checked types.
    zd2.typeFilters.setData(zd2.typeFilters.index(3), false, FilterModel::CheckedRole);
    QCOMPARE(zd2.checkedTypeProxy.rowCount(), 10);
    zd2.typeFilters.setAllFilters(false);
    // The test calls updateAllFilters after the bulk uncheck before it expects the group list to
    // be empty.
    zd2.checkedTypeProxy.updateAllFilters();
    QCOMPARE(zd2.checkedTypeProxy.rowCount(), 0);
}

void TstEffectManager::catalogFields()
{
    EffectManager manager(m_paths);
    EffectModel &model = manager.modelSet(1).effectModel;
    // The fixture's first-generation catalog has 8 effects, all visible before any device
    // filtering.
    QCOMPARE(model.rowCount(), 8);
    QCOMPARE(model.allEffectsCount(), 8);
    const Effect *comp = model.effect(0);
    QCOMPARE(comp->name(), QString("160 Comp"));
    QCOMPARE(comp->typeNumber(), uchar(1));
    QCOMPARE(comp->defaultTypeNumber(), uchar(1));
    QCOMPARE(comp->defaultDescriptionRus(), QString("160 Comp rus"));
    QVERIFY(comp->isFromResource());
    QVERIFY(!comp->available()); // nothing recounted during construction
    QCOMPARE(comp->effectFiles().size(), 4);
    const EffectFile *first = comp->effectFiles().at(0);
    QCOMPARE(first->inDeviceFileName(), QString("160_COMP.ZDL"));
    // 16777269 is 0x01000035 written in decimal: 0x01000000 is 16777216, plus 0x35 = 53.
    QCOMPARE(first->effectIndex(), 16777269u);
    QCOMPARE(first->effectIndexHex(), QString("0x01000035"));
    QCOMPARE(first->version(), QString("1.01"));
    QCOMPARE(first->pageSize(), 4u);
    // Four pages against a byte size of 4 * 4090 in the fixture data.
    QCOMPARE(first->byteSize(), 4u * 4090);
    QCOMPARE(first->supportedDevices().size(), 9);
    // supportedDevices maps a device enum to a per-device number; the third file of the same
    // effect gives the G1Xon_K a different number (20).
    QCOMPARE(first->supportedDevices().value(DeviceManager::MS_50G), uchar(30));
    QCOMPARE(first->specialTypeNumber(), uchar(255));
    QCOMPARE(comp->effectFiles().at(2)->supportedDevices().value(DeviceManager::G1Xon_K), uchar(20));

    // effectIndexHex null or missing: the computed text.
    QCOMPARE(model.effect(4)->effectFiles().at(0)->effectIndexHex(), QString("0x01000099"));
    QCOMPARE(model.effect(5)->effectFiles().at(0)->effectIndexHex(), QString("0x010000aa"));
    // A rank under a name that is no model is not given to model 0.
    QVERIFY(model.effect(6)->effectFiles().at(0)->supportedDevices().isEmpty());
    QCOMPARE(model.effect(1)->effectFiles().at(0)->dependencies(), QVector<QString>{"CMN_DRV.ZDL"});

    const auto dependencies = model.effectDependencies();
    // The dependency map is keyed by in-device file name, and keys() returns them sorted; only the
    // first generation has dependencies, while the second has common files instead.
    QCOMPARE(dependencies.keys(), QStringList({"CMN_BASS.ZDL", "CMN_DRV.ZDL"}));
    QCOMPARE(dependencies.value("CMN_DRV.ZDL")->pageSize(), 6u);
    QCOMPARE(dependencies.value("CMN_DRV.ZDL")->fileName(), QString("common/CMN_DRV.ZDL"));
    QCOMPARE(manager.modelSet(2).effectModel.commonFiles().size(), 3);
    QVERIFY(manager.modelSet(2).effectModel.effectDependencies().isEmpty());

    // The special object of a second-generation file; a null key keeps "none".
    const EffectFile *special = manager.modelSet(2).effectModel.effect(0)->effectFiles().at(2);
    // A second-generation file can carry a special object that sets its own type index, type
    // number and per-language descriptions; a language left out stays empty.
    QCOMPARE(special->specialTypeIndex(), 4u);
    QCOMPARE(special->specialTypeNumber(), uchar(8));
    QCOMPARE(special->specialDescriptionEng(), QString("special"));
    QVERIFY(special->specialDescriptionChs().isEmpty());
    // 4294967295 is the all-ones 32-bit value, which the file keeps when its special object has a
    // null key.
    QCOMPARE(manager.modelSet(2).effectModel.effect(0)->effectFiles().at(0)->specialTypeIndex(), 4294967295u);

    // "160 Comp" omits the MS-50G in its list but its files serve it.
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::MS_50G);
    AppGlobalVaribles::Instance()->setWriteShrinkedEffects(false);
    // changeEffectModel recounts availability for the current device, so "160 Comp" becomes
    // available even though its device list leaves out the MS-50G; file 0 is chosen for that
    // device.
    manager.changeEffectModel();
    QVERIFY(comp->available());
    QCOMPARE(comp->currentEffectFileNumber(), 0u);
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G1Xon);
    // A device change alone is followed by an explicit recount here, after which the third file
    // (index 2) serves the G1Xon.
    manager.recountCheckedEffectsPageSize();
    QCOMPARE(comp->currentEffectFileNumber(), 2u);
}

void TstEffectManager::devicesContainRule_data()
{
    // Each row names an effect from the first-generation fixture and the exact devicesContain list
    // the manager must derive for it, order and duplicates included.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("devices");
    QTest::newRow("known models") << "TS Drive" << QStringList{"MS-50G", "G1on"};
    QTest::newRow("unknown models") << "Comp" << QStringList{"G11", "H8", "Other"};
    // A doubled "Other" is kept as two entries, so the list is not deduplicated.
    QTest::newRow("just other") << "Just other" << QStringList{"Other", "Other"};
    QTest::newRow("reserved model") << "Plus model" << QStringList{"MS-50G+"};
}

void TstEffectManager::devicesContainRule()
{
    QFETCH(QString, name);
    QFETCH(QStringList, devices);
    EffectManager manager(m_paths);
    EffectModel &model = manager.modelSet(1).effectModel;
    // rowOf gives -1 for an unknown name, so each data row has to name an effect that exists in
    // the fixture.
    QCOMPARE(model.effect(rowOf(model, name))->devicesContain(), devices);
}

void TstEffectManager::hashesFirstFileDecides()
{
    EffectManager manager(m_paths);
    const EffectManager::ModelSet &zdl = manager.modelSet(1);
    // Each hash maps a key to the row of the effect that owns it; rows 3 and 0 here are positions
    // in each generation's effect model.
    QCOMPARE(zdl.effectIndexHash.value(16777269u), 0);
    QCOMPARE(zdl.inDeviceFileNameHash.value("COMP.ZDL"), 1);
    QCOMPARE(zdl.inDeviceFileNameHash.value("SAMEIDX.ZDL"), 3);
    QCOMPARE(zdl.effectIndexHash.value(0x02000020u), 3);
    QCOMPARE(manager.modelSet(2).effectIndexHash.value(0x0d000060u), 0);
    QVERIFY(zdl.unknownEffects.isEmpty());
    // effectIndexHash() follows the current generation and returns the address of that set's hash,
    // so the comparison checks identity, not equal contents.
    AppGlobalVaribles::Instance()->setCurrentEffectGeneration(1);
    QCOMPARE(manager.effectIndexHash(), &manager.modelSet(1).effectIndexHash);
}

void TstEffectManager::brokenDocuments_data()
{
    QTest::addColumn<QByteArray>("content");
    // Each row replaces all four catalog files with the same content: truncated JSON, an object
    // where the catalog holds an array, an empty file, or, for "<missing>", no file at all.
    QTest::newRow("not json") << QByteArray("[{\"name\": ");
    QTest::newRow("object") << QByteArray("{\"name\": \"A\"}");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("missing") << QByteArray("<missing>");
}

void TstEffectManager::brokenDocuments()
{
    QFETCH(QByteArray, content);
    // A private directory per row, so deleting and overwriting files never touches the catalogs
    // the other tests share.
    QTemporaryDir dir;
    EffectManager::CatalogPaths paths = catalogfixture::writeCatalogs(dir.path());
    for (const QString &path : {paths.zdlEffects, paths.zdlDependencies, paths.zd2Effects, paths.zd2Common}) {
        QFile::remove(path);
        // "<missing>" is only a marker to skip writing; the file was already removed above.
        if (content != "<missing>")
            catalogfixture::write(path, content);
    }
    EffectManager manager(paths);
    // With unreadable catalogs, both generations still end up with empty effect data, but also
    // with the full eleven type groups and their usual 8 or 11 device filters.
    for (uchar generation : {1, 2}) {
        EffectManager::ModelSet &set = manager.modelSet(generation);
        QCOMPARE(set.effectModel.rowCount(), 0);
        QCOMPARE(set.effectModel.allEffectsCount(), 0);
        QVERIFY(set.effectModel.effectDependencies().isEmpty());
        QVERIFY(set.effectModel.commonFiles().isEmpty());
        QCOMPARE(set.typeGroupProxies.size(), 11);
        QCOMPARE(set.deviceFilters.rowCount(), generation == 1 ? 8 : 11);
    }
    // A recount over the empty models has to finish without failing.
    manager.recountCheckedEffectsPageSize();
}

void TstEffectManager::generationSwitch()
{
    EffectManager manager(m_paths);
    // Generation 0: the second set is current.
    QCOMPARE(manager.effectModel(), &manager.modelSet(2).effectModel);

    QStringList order;
    // Each manager signal is paired with a label, and every emission appends its label to order,
    // so a test can compare both which signals fired and in what order.
    const QList<QPair<QString, void (EffectManager::*)()>> signalList = {
        {"effectModel", &EffectManager::effectModelChanged},
        {"typeProxy", &EffectManager::effectFiltredByDeviceAndTypeProxyModelChanged},
        {"tableProxy", &EffectManager::effectFilteredByDeviceAndTypeTableProxyModelChanged},
        {"groups", &EffectManager::effectFiltredByTypeModelsChanged},
        {"deviceFilters", &EffectManager::filterDeviceModelChanged},
        {"typeFilters", &EffectManager::filterTypeModelChanged},
        {"checkedTypes", &EffectManager::filterFiltredByTypeModelChanged},
        {"recount", &EffectManager::checkedEffectsPageSizeChanged},
    };
    for (const auto &entry : signalList)
        connect(&manager, entry.second, this, [&order, name = entry.first] { order << name; });
    // The recount hangs on effectModelChanged before this test's own slot.
    const QStringList expected = {"checkedTypes", "groups", "tableProxy", "typeProxy",
                                  "typeFilters", "deviceFilters", "recount", "effectModel"};

    // Choosing a first-generation device is enough to switch the generation to 1 and swap every
    // model the manager exposes, with no direct call to the manager.
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::MS_50G);
    QCOMPARE(AppGlobalVaribles::Instance()->currentEffectGeneration(), quint8(1));
    QCOMPARE(order, expected);
    QCOMPARE(manager.effectModel(), &manager.modelSet(1).effectModel);
    QCOMPARE(manager.filterDeviceModel(), &manager.modelSet(1).deviceFilters);
    QCOMPARE(manager.filterTypeModel(), &manager.modelSet(1).typeFilters);
    QCOMPARE(manager.effectFilteredByDeviceAndTypeTableProxyModel(), &manager.modelSet(1).tableProxy);
    // typeGroupProxies is a list, so here the lists themselves are compared, not addresses.
    QCOMPARE(manager.effectFiltredByTypeModels(), manager.modelSet(1).typeGroupProxies);
    QCOMPARE(manager.effectInDeviceFileNameHash(), &manager.modelSet(1).inDeviceFileNameHash);
    // The switch ran the recount: the MS-50G can take "TS Drive".
    QVERIFY(manager.modelSet(1).effectModel.effect(2)->available());

    // The same generation again still re-emits everything and recounts.
    order.clear();
    // Calling changeEffectModel again for the generation already in use still emits the full
    // sequence.
    manager.changeEffectModel();
    QCOMPARE(order, expected);

    order.clear();
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G3n);
    QCOMPARE(order, expected);
    QCOMPARE(manager.effectModel(), &manager.modelSet(2).effectModel);

    // Each writing option recounts.
    order.clear();
    // Each of the three writing options triggers its own recount, and no model signals come with
    // it.
    AppGlobalVaribles::Instance()->setWriteShrinkedEffects(false);
    AppGlobalVaribles::Instance()->setCheckForNewerVersionOfEffects(false);
    AppGlobalVaribles::Instance()->setCheckForSmallerSizeEffects(false);
    QCOMPARE(order, QStringList({"recount", "recount", "recount"}));
}

void TstEffectManager::deviceAndTypeFiltering()
{
    EffectManager manager(m_paths);
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G3n);
    EffectManager::ModelSet &zd2 = manager.modelSet(2);
    // The flow proxy is fetched once while the generation is 2 and then reused through every step,
    // so it follows later filter changes on the same set.
    QAbstractItemModel *flow = manager.effectFiltredByDeviceAndTypeProxyModel();
    QCOMPARE(proxyNames(flow), QStringList({"EG FLTR", "Comp Four", "Bass only"}));
    QCOMPARE(proxyNames(manager.effectFilteredByDeviceAndTypeTableProxyModel()), proxyNames(flow));

    // Filter edits are written as a comma-separated string: the first character picks check or
    // uncheck, and the rest is the exact filter name.
    struct Step {
        const char *filters; // "+name" checks, "-name" unchecks a device filter
        QStringList shown;
    };
    // Steps apply on top of each other, so each expected list depends on all the steps before it.
    const Step steps[] = {
        {"-G3n", {"EG FLTR", "Comp Four", "Bass only"}}, // G3Xn still shows EG FLTR, G1 Four Comp Four
        {"-G3Xn,-B3n,-G5n", {"Comp Four", "Bass only"}},
        {"-G1 Four", {"Bass only"}},
        {"-B1 Four", {}},
        {"+Other", {}}, // EG FLTR names known models too, so it carries no "Other"
        {"+g3n", {}},   // names compare case-sensitively
        {"+G5n", {"EG FLTR"}},
    };
    for (const Step &step : steps) {
        for (const QString &entry : QString(step.filters).split(',')) {
            const QString name = entry.mid(1);
            // "g3n" is absent from the list, so setFilter would ignore it; addFilter appends it as
            // a separate filter, and the next check shows it matches nothing.
            if (name == "g3n")
                zd2.deviceFilters.addFilter(name);
            else
                setFilter(zd2.deviceFilters, name, entry.startsWith('+'));
        }
        QCOMPARE(proxyNames(flow), step.shown);
    }

    // Type switches act on the flow view; group proxies ignore them.
    zd2.deviceFilters.setAllFilters(true);
    setFilter(zd2.typeFilters, "Filter", false);
    QCOMPARE(proxyNames(flow), QStringList({"Comp Four", "Bass only"}));
    // Group proxies are indexed by type number: 1 holds EG FLTR, 0 Comp Four and 3 Bass only, and
    // unchecking "Filter" does not empty group 1.
    QCOMPARE(proxyNames(zd2.typeGroupProxies.at(1)), QStringList({"EG FLTR"}));
    QCOMPARE(proxyNames(zd2.typeGroupProxies.at(0)), QStringList({"Comp Four"}));
    QCOMPARE(proxyNames(zd2.typeGroupProxies.at(3)), QStringList({"Bass only"}));
    // Group proxies follow the device filters.
    setFilter(zd2.deviceFilters, "B1 Four", false);
    // With "B1 Four" unchecked, group 3 shows nothing more, so the device switches do act on the
    // group proxies.
    QCOMPARE(proxyNames(zd2.typeGroupProxies.at(3)), QStringList());

    // An effect appended later (as from a user folder) is filtered on arrival.
    zd2.deviceFilters.addFilter("From folder");
    Effect *folder = fixture::simpleEffect("Folder fx", 3);
    folder->setType("Filter");
    folder->setDevicesContain({"From folder"});
    // addEffect appends after the catalog rows; the new effect shows up at once in group 1 and,
    // once "Filter" is checked again, at the end of the flow view.
    zd2.effectModel.addEffect(folder);
    QCOMPARE(proxyNames(zd2.typeGroupProxies.at(1)), QStringList({"EG FLTR", "Folder fx"}));
    setFilter(zd2.typeFilters, "Filter", true);
    QCOMPARE(proxyNames(flow), QStringList({"EG FLTR", "Comp Four", "Folder fx"}));
    // Checking through the flow view changes no filtering.
    QVERIFY(flow->setData(flow->index(2, 0), true, EffectModel::CheckedRole));
    QCOMPARE(proxyNames(flow), QStringList({"EG FLTR", "Comp Four", "Folder fx"}));
    QVERIFY(folder->checked());
}

void TstEffectManager::selectionCommands()
{
    EffectManager manager(m_paths);
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G1on);
    EffectModel &model = manager.modelSet(1).effectModel;
    // "Strange ranks" (row 6) has no model and stays unavailable; "Plus model"
    // (row 5) names no filtered model and is not visible.
    QVERIFY(!model.effect(6)->available());
    // Locking row 2 before the select-all makes the bulk command skip it.
    model.setData(model.index(2), true, EffectModel::LockedRole); // TS Drive locked, unchecked

    manager.selectAllVisibleEffects();
    for (int row = 0; row < model.rowCount(); ++row)
        QVERIFY2(model.effect(row)->checked() == (row != 2 && row != 5 && row != 6), qPrintable(model.effect(row)->name()));
    QCOMPARE(model.checkedEffectsCount(), 5);

    // Drive group (2): only TS Drive and Same index.
    manager.unselectAllVisibleEffectsInGroup(2);
    QVERIFY(!model.effect(3)->checked());
    QVERIFY(model.effect(0)->checked());
    // Locking, unlike checking, also reaches the unavailable row 6 in the group.
    manager.lockAllVisibleEffectsInGroup(1); // Filter group: also the unavailable row
    QVERIFY(model.effect(6)->locked());
    QVERIFY(model.effect(4)->locked());
    manager.unselectAllVisibleEffects();
    // Row 4 is locked, so the bulk uncheck leaves it checked while unlocked row 0 is cleared.
    QVERIFY(model.effect(4)->checked()); // locked keeps its choice
    QVERIFY(!model.effect(0)->checked());
    manager.unlockAllVisibleEffectsInGroup(1);
    QVERIFY(!model.effect(4)->locked());
    manager.selectAllVisibleEffectsInGroup(0);
    QVERIFY(model.effect(0)->checked());
    QVERIFY(model.effect(1)->checked());

    // Out of range groups are ignored.
    manager.selectAllVisibleEffectsInGroup(11);
    manager.lockAllVisibleEffectsInGroup(-1);

    // clearModel clears checked and locked on every row, not just visible ones, and brings the
    // checked count and dependency file count to zero.
    manager.clearModel();
    for (int row = 0; row < model.rowCount(); ++row) {
        QVERIFY(!model.effect(row)->checked());
        QVERIFY(!model.effect(row)->locked());
    }
    QCOMPARE(model.checkedEffectsCount(), 0);
    QCOMPARE(model.dependenciesFilesCount(), 0u);
}

void TstEffectManager::clearEffectList()
{
    EffectManager manager(m_paths);
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    globals->setCurrentDeviceIndex(DeviceManager::G3n);
    // Normal mode stays set for the rest of the test, and init resets it afterwards.
    globals->setIsNormalMode(true);
    EffectModel &model = manager.modelSet(2).effectModel;
    // EG FLTR in the pedal in an older version; Bass only checked but not for the G3n.
    Effect *fltr = model.effect(0);
    fltr->setChecked(true);
    fltr->setAction(Effect::NoneAction);
    fltr->setVersionInDevice("1.00");
    fltr->setPageSizeInDevice(5);
    fltr->setFileNameInDevice("EGFILTER.ZD2");
    fltr->setSkipVersionUpdate(true);
    model.effect(2)->setChecked(true);
    // The recount keeps NoneAction for EG FLTR, and the online page total is above zero before
    // clearing.
    manager.recountCheckedEffectsPageSize();
    QCOMPARE(fltr->action(), Effect::NoneAction);
    QVERIFY(model.checkedEffectsPageSizeOnline() > 0);

    // The spy counts emissions only from here on, so the one asserted recount comes from
    // clearEffectList.
    QSignalSpy recount(&manager, &EffectManager::checkedEffectsPageSizeChanged);
    manager.clearEffectList(2, EffectManager::NoneAction);
    QCOMPARE(recount.count(), 1);
    QVERIFY(!fltr->checked());
    QVERIFY(fltr->versionInDevice().isEmpty());
    QCOMPARE(fltr->pageSizeInDevice(), 0u);
    QCOMPARE(fltr->action(), Effect::NoneAction);
    // Clearing resets checked state, device version, device page size and action, but leaves the
    // device file name and the skip flag as they were.
    QCOMPARE(fltr->fileNameInDevice(), QString("EGFILTER.ZD2")); // untouched
    QVERIFY(fltr->skipVersionUpdate());
    QVERIFY(model.effect(2)->checked()); // unavailable rows refuse the change
    // Figures taken after the first clear, used to show that the second clear changes only the
    // actions.
    const fixture::Figures figures = fixture::figures(model);
    QCOMPARE(model.checkedEffectsCount(), 0);
    QCOMPARE(model.checkedEffectsPageSizeOnline(), 0);
    QCOMPARE(model.forDeleteEffectsCountOnline(), 0);
    QCOMPARE(model.forUpdateEffectsCountOnline(), 0);

    // The read job first marks everything undefined.
    manager.clearEffectList(2, EffectManager::UndefinedAction);
    QCOMPARE(fltr->action(), Effect::UndefinedAction);
    QCOMPARE(fixture::figures(model), figures);
}

void TstEffectManager::checkedOrLockedRoles()
{
    EffectManager manager(m_paths);
    // The query is true when the list holds 267 or 268, false for a list with neither, and false
    // for an empty list.
    QVERIFY(manager.isCkeckedOrLockedRoles({295, 267}));
    QVERIFY(manager.isCkeckedOrLockedRoles({268}));
    QVERIFY(!manager.isCkeckedOrLockedRoles({295, 287, 288}));
    QVERIFY(!manager.isCkeckedOrLockedRoles({}));
}

// The generated catalogs keep the rules the model relies on.
void TstEffectManager::compiledInCatalogs()
{
    // Built without paths, the manager loads its own catalogs instead of the temporary files.
    EffectManager manager;
    for (uchar generation : {1, 2}) {
        const EffectManager::ModelSet &set = manager.modelSet(generation);
        const EffectModel &model = set.effectModel;
        QVERIFY(model.rowCount() > 0);
        // Nothing is hidden straight after loading, so visible rows equal all effects.
        QCOMPARE(model.allEffectsCount(), model.rowCount());
        for (int row = 0; row < model.rowCount(); ++row) {
            const Effect *effect = model.effect(row);
            QVERIFY2(!effect->effectFiles().isEmpty(), qPrintable(effect->name()));
            for (const EffectFile *file : effect->effectFiles()) {
                // Page size and hex text are stored in the catalog but must agree with what the
                // helpers compute from byte size and index.
                QCOMPARE(file->pageSize(), BaseFile::pagesForBytes(file->byteSize()));
                QCOMPARE(file->effectIndexHex(), EffectFile::indexText(file->effectIndex()));
            }
        }
        // Each hash entry must point to a row that actually owns a file with that index.
        for (auto it = set.effectIndexHash.constBegin(); it != set.effectIndexHash.constEnd(); ++it) {
            bool found = false;
            for (const EffectFile *file : model.effect(it.value())->effectFiles())
                found = found || file->effectIndex() == it.key();
            QVERIFY(found);
        }
        QCOMPARE(set.inDeviceFileNameHash.isEmpty(), false);
    }
    const EffectModel &zdl = manager.modelSet(1).effectModel;
    // 22933 bytes round up to 6 pages, so the page count is not a plain truncating division of the
    // byte size.
    QCOMPARE(zdl.effectDependencies().value("CMN_DRV.ZDL")->byteSize(), 22933u);
    QCOMPARE(zdl.effectDependencies().value("CMN_DRV.ZDL")->pageSize(), 6u);
    QCOMPARE(manager.modelSet(2).effectModel.commonFiles().value("GUARDZDL.ZT2")->pageSize(), 1u);
    const int comp = rowOf(zdl, "160 Comp");
    QVERIFY(comp >= 0);
    QCOMPARE(zdl.effect(comp)->effectFiles().at(0)->effectIndexHex(), QString("0x01000035"));
    // As in the fixture, the loaded "160 Comp" leaves the MS-50G out of its device list.
    QVERIFY(!zdl.effect(comp)->devicesContain().contains("MS-50G"));
}

QTEST_GUILESS_MAIN(TstEffectManager)
// Every record the catalog was read into (effects, their files, dependency
// and common files, filter switches, type group proxies) goes with the
// manager, so a manager made and dropped leaves nothing behind.
void TstEffectManager::catalogEndsWithTheManager()
{
    // Held in a unique_ptr so the test can destroy the manager at a point of its choosing and then
    // look at what survived.
    auto manager = std::make_unique<EffectManager>(m_paths);
    // QPointer turns null when its QObject is destroyed, which is how the test tells that each
    // record went with the manager.
    QVector<QPointer<QObject>> records;
    for (uchar generation : {uchar(1), uchar(2)}) {
        EffectManager::ModelSet &set = manager->modelSet(generation);
        QVERIFY(set.effectModel.rowCount() > 0);
        const Effect *effect = set.effectModel.effect(0);
        // Only the first effect and its first file are tracked per generation.
        records << set.effectModel.effect(0) << effect->effectFiles().value(0);
        for (BaseFile *file : set.effectModel.commonFiles())
            records << file;
        for (EffectDependencieFile *file : set.effectModel.effectDependencies())
            records << file;
        for (QSortFilterProxyModel *group : set.typeGroupProxies)
            records << group;
        for (Filter *filter : set.deviceFilters.filters() + set.typeFilters.filters())
            records << filter;
    }
    // A null here would mean some record was never there, and it would pass the later isNull check
    // for the wrong reason.
    QVERIFY(!records.contains(nullptr));
    // The test needs more than six records across both generations, so the check covers more than
    // a couple of objects.
    QVERIFY(records.size() > 6);
    // Destroying the manager must destroy every collected record along with it.
    manager.reset();
    for (const QPointer<QObject> &record : records)
        QVERIFY(record.isNull());
}

#include "tst_effectmanager.moc"
