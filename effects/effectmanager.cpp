/*
 * Loads the pedal effect catalogs for two generations (ZDL and ZD2) from JSON into EffectModel
 * records, then builds a filter chain over each set: a device filter proxy, a type filter proxy, a
 * table proxy and one proxy per type group. Each generation's models, filters and lookup hashes
 * live in a ModelSet, and changeEffectModel points the manager's members at the set chosen by the
 * global generation setting. Bulk check and lock actions walk the rows a proxy shows, map them
 * down to the effect model and set roles there. Changes to the generation or to size-related
 * settings end in recountCheckedEffectsPageSize, which updates the current model and signals the
 * new checked size.
 */
#include "effectmanager.h"

#include <QAbstractProxyModel>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QRegExp>

#include "appglobalvaribles.h"
#include "devicemanager.h"

// Singleton pointer, set by Instance() on its first call.
EffectManager *EffectManager::m_instance = nullptr;

namespace {

// Returns an empty array if the file cannot be opened. A document that fails to parse, or whose
// top level is not an array, also gives an empty array, because QJsonDocument::array() returns one
// in those cases. Callers then add nothing.
QJsonArray readJsonArray(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QJsonArray();
    return QJsonDocument::fromJson(file.readAll()).array();
}

// Reads the number through toInt, so a missing or non-numeric value becomes 0. A negative number
// wraps modulo 2^32; for example, -1 becomes 4294967295.
uint jsonUint(const QJsonValue &value)
{
    return static_cast<uint>(value.toInt());
}

// Treats a missing key and an explicit JSON null alike, so callers fall back to the same default
// in both cases.
bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// Applies each key of the optional "special" object only when it is present, so absent keys leave
// the EffectFile's existing special values untouched.
void applySpecial(const QJsonValue &value, EffectFile *file)
{
    if (isAbsent(value))
        return;
    // A value that is not an object yields an empty object, so none of the setters below run.
    const QJsonObject special = value.toObject();
    const QJsonValue typeIndex = special.value(QStringLiteral("typeIndex"));
    if (!isAbsent(typeIndex))
        file->setSpecialTypeIndex(jsonUint(typeIndex));
    const QJsonValue typeNumber = special.value(QStringLiteral("typeNumber"));
    // Only the low 8 bits are kept; for example, 258 is stored as 2.
    if (!isAbsent(typeNumber))
        file->setSpecialTypeNumber(static_cast<uchar>(typeNumber.toInt() & 0xff));
    const QJsonValue eng = special.value(QStringLiteral("descriptionEng"));
    if (!isAbsent(eng))
        file->setSpecialDescriptionEng(eng.toString());
    const QJsonValue rus = special.value(QStringLiteral("descriptionRus"));
    if (!isAbsent(rus))
        file->setSpecialDescriptionRus(rus.toString());
    const QJsonValue chs = special.value(QStringLiteral("descriptionChs"));
    if (!isAbsent(chs))
        file->setSpecialDescriptionChs(chs.toString());
}

// Builds one heap-allocated EffectFile from a catalog entry and returns it to the caller, which
// appends it to an Effect. Missing strings become empty, missing booleans false and missing
// numbers 0.
EffectFile *readEffectFile(const QJsonObject &object)
{
    auto *file = new EffectFile;
    file->setInDeviceFileName(object.value(QStringLiteral("inDeviceFileName")).toString());
    file->setEffectIndex(jsonUint(object.value(QStringLiteral("effectIndex"))));
    // A missing text falls back to the computed form too: the image builder
    // tells effect indexes apart by this text.
    const QJsonValue indexHex = object.value(QStringLiteral("effectIndexHex"));
    file->setEffectIndexHex(isAbsent(indexHex) ? EffectFile::indexText(file->effectIndex()) : indexHex.toString());
    file->setFileName(object.value(QStringLiteral("fileName")).toString());
    file->setIconFile(object.value(QStringLiteral("iconFile")).toString());
    file->setVersion(object.value(QStringLiteral("version")).toString());
    file->setShrinked(object.value(QStringLiteral("shrinked")).toBool());
    file->setByteSize(jsonUint(object.value(QStringLiteral("byteSize"))));
    file->setPageSize(jsonUint(object.value(QStringLiteral("pageSize"))));
    file->setZicFile(object.value(QStringLiteral("zicFile")).toString());
    file->setZicByteSize(jsonUint(object.value(QStringLiteral("zicByteSize"))));
    file->setZicPageSize(jsonUint(object.value(QStringLiteral("zicPageSize"))));
    file->setNeedZir(object.value(QStringLiteral("needZir")).toBool());
    file->setZirFile(object.value(QStringLiteral("zirFile")).toString());
    file->setZirByteSize(jsonUint(object.value(QStringLiteral("zirByteSize"))));
    file->setZirPageSize(jsonUint(object.value(QStringLiteral("zirPageSize"))));
    // Dependencies are kept as names in array order. A non-string entry is appended as an empty
    // string.
    const QJsonArray dependencies = object.value(QStringLiteral("dependencies")).toArray();
    for (const QJsonValue &name : dependencies)
        file->appendDependencies(name.toString());
    const QJsonObject supported = object.value(QStringLiteral("supportedDevices")).toObject();
    for (auto it = supported.constBegin(); it != supported.constEnd(); ++it) {
        // A name that is no model would otherwise give its rank to model 0.
        const auto model = DeviceManager::DeviceNumberByName.constFind(it.key());
        // The rank keeps only its low 8 bits; for example, a rank of 300 is stored as 44.
        if (model != DeviceManager::DeviceNumberByName.constEnd())
            file->appendSupportedDevices(model.value(), static_cast<uchar>(it.value().toInt() & 0xff));
    }
    applySpecial(object.value(QStringLiteral("special")), file);
    return file;
}

// Copies the names in order and adds "Other" when none of them is a known ZDL or ZD2 model. This
// includes an empty array, so an effect listing no known model still passes the "Other" device
// filter.
QList<QString> devicesWithOther(const QJsonArray &array)
{
    QList<QString> devices;
    bool known = false;
    for (const QJsonValue &value : array) {
        const QString name = value.toString();
        devices.append(name);
        // Once one name is known, the short-circuit skips the lookups for the remaining names.
        known = known || DeviceManager::DeviceNumberByNameZdl.contains(name)
                || DeviceManager::DeviceNumberByNameZd2.contains(name);
    }
    if (!known)
        devices.append(QStringLiteral("Other"));
    return devices;
}

// Builds an Effect from a catalog entry with all pedal-side state reset: no version or size in the
// device, no update flags, unchecked, unlocked, unavailable, and file 0 selected. Each default*
// field copies the catalog value it was read from, so the original type number and descriptions
// are kept beside the editable ones.
Effect *readEffect(const QJsonObject &object)
{
    auto *effect = new Effect;
    effect->setName(object.value(QStringLiteral("name")).toString());
    effect->setType(object.value(QStringLiteral("type")).toString());
    // Stores only the low 8 bits of the type number, as the special section does.
    effect->setTypeNumber(static_cast<uchar>(object.value(QStringLiteral("typeNumber")).toInt() & 0xff));
    effect->setIconFile(object.value(QStringLiteral("iconFile")).toString());
    effect->setDescriptionEng(object.value(QStringLiteral("descriptionEng")).toString());
    effect->setDescriptionRus(object.value(QStringLiteral("descriptionRus")).toString());
    effect->setDescriptionChs(object.value(QStringLiteral("descriptionChs")).toString());
    effect->setVersionInDevice(QString());
    effect->setByteSizeInDevice(0);
    effect->setPageSizeInDevice(0);
    effect->setVersionUpdateAvailable(false);
    effect->setSmallSizeUpdateAvailable(false);
    effect->setSkipVersionUpdate(false);
    effect->setSkipSmallSizeUpdate(false);
    effect->setDefaultTypeNumber(effect->typeNumber());
    effect->setDefaultDescriptionEng(effect->descriptionEng());
    effect->setDefaultDescriptionRus(effect->descriptionRus());
    effect->setDefaultDescriptionChs(effect->descriptionChs());
    // The device list may gain a trailing "Other" (see devicesWithOther), which the device filter
    // proxy matches against.
    effect->setDevicesContain(devicesWithOther(object.value(QStringLiteral("devicesContain")).toArray()));
    // Records that the effect came from the compiled-in catalog, as opposed to one read from a
    // folder.
    effect->setIsFromResource(true);
    effect->setChecked(false);
    effect->setLocked(false);
    effect->setAvailable(false);
    effect->setCurrentEffectFileNumber(0);
    return effect;
}

// Reads a flat list of files. Each entry gets its file names and sizes and is added to the model
// through the given member function, keyed by its in-device name. File must be
// default-constructible and provide these four setters. An unreadable file adds nothing.
template <typename File>
void readCommonFileList(const QString &path, EffectModel &model, void (EffectModel::*add)(QString, File *))
{
    // A missing or malformed catalog gives an empty array, so the model simply gets no common or
    // dependency files.
    const QJsonArray array = readJsonArray(path);
    for (const QJsonValue &value : array) {
        const QJsonObject object = value.toObject();
        auto *file = new File;
        file->setFileName(object.value(QStringLiteral("fileName")).toString());
        file->setInDeviceFileName(object.value(QStringLiteral("inDeviceFileName")).toString());
        file->setByteSize(jsonUint(object.value(QStringLiteral("byteSize"))));
        file->setPageSize(jsonUint(object.value(QStringLiteral("pageSize"))));
        (model.*add)(file->inDeviceFileName(), file);
    }
}

// Locked rows keep their mark; rows the pedal cannot take are never checked.
// The rows are set in the effect model under the proxies all at once.
void setCheckedUnlockedAvailableRows(QAbstractItemModel *proxy, bool checked)
{
    // Base-model rows collected here are applied in a single setCheckedRows call at the end.
    QVector<int> rows;
    EffectModel *effects = nullptr;
    // Walks only the rows the given proxy currently shows, so hidden effects keep their checked
    // state.
    for (int row = 0; row < proxy->rowCount(); ++row) {
        const QModelIndex index = proxy->index(row, 0);
        if (proxy->data(index, EffectModel::LockedRole).toBool()
            || !proxy->data(index, EffectModel::AvailableRole).toBool())
            continue;
        // Unwraps every proxy layer, however many there are, until the index belongs to a model
        // that is not a proxy.
        QModelIndex source = index;
        while (auto *layer = qobject_cast<const QAbstractProxyModel *>(source.model()))
            source = layer->mapToSource(source);
        // The index only gives a const model pointer, so the const is cast away to reach
        // setCheckedRows.
        effects = qobject_cast<EffectModel *>(const_cast<QAbstractItemModel *>(source.model()));
        // When the base model is not an EffectModel, the role is set through the proxy, one row at
        // a time.
        if (effects == nullptr) {
            proxy->setData(index, checked, EffectModel::CheckedRole);
            continue;
        }
        rows.append(source.row());
    }
    // effects holds the model of the last row that was mapped, and all collected rows go to it. If
    // no row qualified, effects stays null and nothing is called.
    if (effects)
        effects->setCheckedRows(rows, checked);
}

} // namespace

// Resource paths built into the program: the ZDL catalog and its dependency list, then the ZD2
// catalog and its common-file list.
EffectManager::CatalogPaths EffectManager::CatalogPaths::compiledIn()
{
    return {QStringLiteral(":/effects_zdl/effects_zdl.json"), QStringLiteral(":/effects_zdl/dependencies_zdl.json"),
            QStringLiteral(":/effects_zd2/effects_zd2.json"), QStringLiteral(":/effects_zd2/common_zd2.json")};
}

// Creates the manager on the first call; every later call returns the same object.
EffectManager *EffectManager::Instance()
{
    if (!m_instance)
        m_instance = new EffectManager();
    return m_instance;
}

// m_typeNumberByName gives each display category its type number; the numbers skip 10 and jump to
// 20. m_zd2TypeNames folds ZD2 upper-case category names into those display names, with several
// going to one (PREAMP and DRIVE both become "Drive", AMP and BASS AMP both become "AMP
// Simulator").
EffectManager::EffectManager(const CatalogPaths &paths)
    : QObject(nullptr)
    , m_typeNumberByName({{QStringLiteral("Dynamics"), 1}, {QStringLiteral("Filter"), 2}, {QStringLiteral("Drive"), 3},
                          {QStringLiteral("AMP Simulator"), 4}, {QStringLiteral("Cabinet"), 5},
                          {QStringLiteral("Modulation"), 6}, {QStringLiteral("SFX"), 7}, {QStringLiteral("Delay"), 8},
                          {QStringLiteral("Reverb"), 9}, {QStringLiteral("Pedal"), 11},
                          {QStringLiteral("Acoustic guitar"), 20}})
    , m_zd2TypeNames({{QStringLiteral("DYNAMICS"), QStringLiteral("Dynamics")},
                      {QStringLiteral("FILTER"), QStringLiteral("Filter")},
                      {QStringLiteral("DRIVE"), QStringLiteral("Drive")},
                      {QStringLiteral("PREAMP"), QStringLiteral("Drive")},
                      {QStringLiteral("AMP"), QStringLiteral("AMP Simulator")},
                      {QStringLiteral("BASS AMP"), QStringLiteral("AMP Simulator")},
                      {QStringLiteral("CABINET"), QStringLiteral("Cabinet")},
                      {QStringLiteral("MODULATION"), QStringLiteral("Modulation")},
                      {QStringLiteral("SFX"), QStringLiteral("SFX")},
                      {QStringLiteral("DELAY"), QStringLiteral("Delay")},
                      {QStringLiteral("REVERB"), QStringLiteral("Reverb")},
                      {QStringLiteral("PEDAL"), QStringLiteral("Pedal")},
                      {QStringLiteral("AG MODEL"), QStringLiteral("Acoustic guitar")}})
    , m_defaultZicByteSize(2600)
{
    // The legacy .lst key list is filled before either catalog is read.
    fillLegacyLstNames(m_legacyLstNames);
    // ZDL must be built first, because initEffectsZd2 may also add a "From folder" filter to
    // m_zdlSet after reading the ZDL folder.
    initEffectsZdl(paths);
    initEffectsZd2(paths);
    // Points the members at the set for the current generation before any signal connections
    // exist.
    changeEffectModel();

    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    // A generation switch swaps every member pointer to the other ModelSet.
    connect(globals, &AppGlobalVaribles::currentEffectGenerationChanged, this, &EffectManager::changeEffectModel);
    // Each setting that changes which files count, or how big they are, re-runs the size recount.
    connect(globals, &AppGlobalVaribles::writeShrinkedEffectsChanged, this,
            &EffectManager::recountCheckedEffectsPageSize);
    connect(globals, &AppGlobalVaribles::checkForNewerVersionOfEffectsChanged, this,
            &EffectManager::recountCheckedEffectsPageSize);
    connect(globals, &AppGlobalVaribles::checkForSmallerSizeEffectsChanged, this,
            &EffectManager::recountCheckedEffectsPageSize);
    // The figures of the pedal's own memory are kept only in normal mode:
    // entering it counts them from what the rows say the pedal holds.
    connect(globals, &AppGlobalVaribles::isNormalModeChanged, this, &EffectManager::recountCheckedEffectsPageSize);
    // Connected after the first switch, so construction runs no recount.
    connect(this, &EffectManager::effectModelChanged, this, &EffectManager::recountCheckedEffectsPageSize);
}

// The records and the type-group proxies live for the whole run.
// The type group proxies go first, while the proxies they read still exist.
EffectManager::~EffectManager()
{
    // chainProxies creates the group proxies with new and no parent, so they are freed here. The
    // rest of each set is destroyed with the set itself afterwards.
    qDeleteAll(m_zdlSet.typeGroupProxies);
    qDeleteAll(m_zd2Set.typeGroupProxies);
}

// Generation 1 selects the ZDL set; any other value, including 0, selects ZD2.
EffectManager::ModelSet &EffectManager::modelSet(uchar generation)
{
    return generation == 1 ? m_zdlSet : m_zd2Set;
}

// Builds one Effect per catalog entry, appends all of its files, and adds it to the model. The two
// hashes map an effect index, or an in-device file name, to i, the entry's position in the catalog
// array.
void EffectManager::readJsonFileEffects(const QString &path, EffectModel &model, QHash<uint, int> &indexHash,
                                        QHash<QString, int> &nameHash)
{
    const QJsonArray array = readJsonArray(path);
    for (int i = 0; i < array.size(); ++i) {
        const QJsonObject object = array.at(i).toObject();
        Effect *effect = readEffect(object);
        const QJsonArray files = object.value(QStringLiteral("effectFiles")).toArray();
        for (const QJsonValue &value : files) {
            EffectFile *file = readEffectFile(value.toObject());
            effect->appendEffectFile(file);
            // The first file in catalog order decides the row of an index or name.
            if (!indexHash.contains(file->effectIndex()))
                indexHash.insert(file->effectIndex(), i);
            if (!nameHash.contains(file->inDeviceFileName()))
                nameHash.insert(file->inDeviceFileName(), i);
        }
        model.addEffect(effect);
    }
    // The total is the number of catalog entries, with files not counted.
    model.setAllEffectsCount(array.size());
}

void EffectManager::readJsonFileEffectsDependencies(const QString &path, EffectModel &model)
{
    // Dependency files are added to the model keyed by their in-device names.
    readCommonFileList<EffectDependencieFile>(path, model, &EffectModel::addEffectDependencie);
}

void EffectManager::readJsonCommonFiles(const QString &path, EffectModel &model)
{
    // ZD2 common files are added to the model keyed by their in-device names, in the same way as
    // ZDL dependencies.
    readCommonFileList<BaseFile>(path, model, &EffectModel::addCommonFile);
}

// The filtering roles (models and type) never change once an effect is in the
// model, so the filter proxies need not re-filter on every data change; a
// filter switch re-filters them and appended rows are filtered on insertion.
// This keeps a recount's per-row change signals cheap.
void EffectManager::chainProxies(ModelSet &set)
{
    set.deviceProxy.setDynamicSortFilter(false);
    set.typeProxy.setDynamicSortFilter(false);
    // The chain runs effect model, then device proxy, then type proxy, then table proxy. Each
    // filter proxy reads its switches from a FilterModel and compares them against the named role.
    set.deviceProxy.setSourceModel(&set.effectModel);
    set.deviceProxy.setFilterModel(&set.deviceFilters, EffectModel::DevicesContainRole);
    set.typeProxy.setSourceModel(&set.deviceProxy);
    set.typeProxy.setFilterModel(&set.typeFilters, EffectModel::TypeRole);
    set.tableProxy.setSourceModel(&set.typeProxy);
    // This proxy sits over the type filter switches themselves, not over the effects.
    set.checkedTypeProxy.setSourceModel(&set.typeFilters);

    // One proxy per type group, over the device proxy whatever the type switches say.
    for (int row = 0; row < set.typeFilters.rowCount(); ++row) {
        const QString name = set.typeFilters.data(set.typeFilters.index(row), FilterModel::NameRole).toString();
        auto *group = new QSortFilterProxyModel;
        group->setDynamicSortFilter(false);
        group->setSourceModel(&set.deviceProxy);
        // The anchors require an exact match. Without them, the pattern for "Drive" would also
        // match "Bass Drive" in the ZDL set.
        group->setFilterRegExp(QRegExp(QStringLiteral("^") + name + QStringLiteral("$"), Qt::CaseSensitive));
        group->setFilterRole(EffectModel::TypeRole);
        set.typeGroupProxies.append(group);
    }
}

// Loads the ZDL set: the catalog, eight device filters ending with "Other", eleven type filters
// and the dependency files. The proxies are chained last, because they need the filters to exist.
void EffectManager::initEffectsZdl(const CatalogPaths &paths)
{
    ModelSet &set = m_zdlSet;
    readJsonFileEffects(paths.zdlEffects, set.effectModel, set.effectIndexHash, set.inDeviceFileNameHash);
    for (const char *name : {"MS-50G", "MS-60B", "MS-70CDR", "G1on", "G1Xon", "B1on", "B1Xon", "Other"})
        set.deviceFilters.addFilter(QString::fromLatin1(name));
    // ZDL has its own bass types in place of ZD2's Cabinet and Acoustic guitar.
    const char *types[] = {"Dynamics", "Filter", "Drive", "AMP Simulator", "Bass Drive", "Bass AMP Simulator",
                           "Modulation", "SFX", "Delay", "Reverb", "Pedal"};
    // Each filter number is its position from 0, so Dynamics is 0, Delay 8 and Pedal 10.
    for (int number = 0; number < int(sizeof(types) / sizeof(types[0])); ++number)
        set.typeFilters.addFilter(QString::fromLatin1(types[number]), number);
    readJsonFileEffectsDependencies(paths.zdlDependencies, set.effectModel);
    chainProxies(set);
}

// Loads the ZD2 set: the catalog, ten model filters plus "Other", eleven type filters and the
// common files. It then optionally reads effect folders for both generations.
void EffectManager::initEffectsZd2(const CatalogPaths &paths)
{
    ModelSet &set = m_zd2Set;
    readJsonFileEffects(paths.zd2Effects, set.effectModel, set.effectIndexHash, set.inDeviceFileNameHash);
    for (const char *name : {"G1 Four", "G1X Four", "B1 Four", "B1X Four", "A1 Four", "A1X Four", "G3n", "G3Xn", "B3n",
                             "G5n"})
        set.deviceFilters.addFilter(QString::fromLatin1(name));
    // Unlike the model names above, this "Other" goes through tr().
    set.deviceFilters.addFilter(tr("Other"));
    const char *types[] = {"Dynamics", "Filter", "Drive", "AMP Simulator", "Cabinet", "Modulation",
                           "SFX", "Delay", "Reverb", "Pedal", "Acoustic guitar"};
    for (int number = 0; number < int(sizeof(types) / sizeof(types[0])); ++number)
        set.typeFilters.addFilter(QString::fromLatin1(types[number]), number);
    readJsonCommonFiles(paths.zd2Common, set.effectModel);
    chainProxies(set);

    // Both settings are read before either folder.
    const AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    const bool readZdl = globals->settingBool(QStringLiteral("main/readEffectsZdlFromFolder"), false);
    const bool readZd2 = globals->settingBool(QStringLiteral("main/readEffectsZd2FromFolder"), false);
    // The short-circuit skips reading the folder when the setting is off. The "From folder" filter
    // is added only when the read reports success.
    if (readZdl && readEffectsZdlFromFolder())
        m_zdlSet.deviceFilters.addFilter(tr("From folder"));
    if (readZd2 && readEffectsZd2FromFolder())
        m_zd2Set.deviceFilters.addFilter(tr("From folder"));
}

// Marks the file as supported by every ZDL model, each with rank 1.
void EffectManager::setAllsupportedDevices_gen1(EffectFile *file)
{
    for (auto it = DeviceManager::DeviceNumberByNameZdl.constBegin(); it != DeviceManager::DeviceNumberByNameZdl.constEnd(); ++it)
        file->appendSupportedDevices(it.value(), 1);
}

// Marks the file as supported by every ZD2 model, each with rank 1.
void EffectManager::setAllsupportedDevices_gen2(EffectFile *file)
{
    for (auto it = DeviceManager::DeviceNumberByNameZd2.constBegin(); it != DeviceManager::DeviceNumberByNameZd2.constEnd(); ++it)
        file->appendSupportedDevices(it.value(), 1);
}

// Points every member at the ModelSet for the current global generation: 1 selects ZDL, anything
// else ZD2.
void EffectManager::changeEffectModel()
{
    ModelSet &set = AppGlobalVaribles::Instance()->currentEffectGeneration() == 1 ? m_zdlSet : m_zd2Set;
    m_effectModel = &set.effectModel;
    m_deviceProxy = &set.deviceProxy;
    m_typeProxy = &set.typeProxy;
    m_tableProxy = &set.tableProxy;
    // Compares the two lists of group proxy pointers element by element, and copies only when they
    // differ.
    if (m_typeGroupProxies != set.typeGroupProxies)
        m_typeGroupProxies = set.typeGroupProxies;
    m_deviceFilters = &set.deviceFilters;
    m_typeFilters = &set.typeFilters;
    m_checkedTypeProxy = &set.checkedTypeProxy;
    m_effectIndexHash = &set.effectIndexHash;
    m_inDeviceFileNameHash = &set.inDeviceFileNameHash;
    m_unknownEffects = &set.unknownEffects;

    // The signals fire only after every pointer has been switched, so any listener reads one
    // consistent set.
    emit filterFiltredByTypeModelChanged();
    emit effectFiltredByTypeModelsChanged();
    emit effectFilteredByDeviceAndTypeTableProxyModelChanged();
    emit effectFiltredByDeviceAndTypeProxyModelChanged();
    emit filterTypeModelChanged();
    emit filterDeviceModelChanged();
    // This fires last. After construction it also triggers recountCheckedEffectsPageSize, which
    // then sees the new m_effectModel.
    emit effectModelChanged();
}

// Recounts only the current generation's model; the other set's figures are not touched.
void EffectManager::recountCheckedEffectsPageSize()
{
    m_effectModel->updateEffectsParameters();
    emit checkedEffectsPageSizeChanged();
}

// Resets every row of the given generation's model, whether or not it is current. Each row loses
// its device-side version and sizes and its update flags, is unchecked and unlocked, and gets
// effectAction. The model's online totals are then zeroed and a recount runs.
void EffectManager::clearEffectList(uchar generation, EffectManager::Action effectAction)
{
    EffectModel &model = modelSet(generation).effectModel;
    // Each setData call is a separate role change on the model.
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        model.setData(index, false, EffectModel::VersionUpdateAvailableRole);
        model.setData(index, false, EffectModel::SmallSizeUpdateAvailableRole);
        model.setData(index, QString(), EffectModel::VersionInDeviceRole);
        model.setData(index, 0u, EffectModel::ByteSizeInDeviceRole);
        model.setData(index, 0u, EffectModel::PageSizeInDeviceRole);
        model.setData(index, false, EffectModel::CheckedRole);
        model.setData(index, false, EffectModel::LockedRole);
        model.setData(index, int(effectAction), EffectModel::ActionRole);
    }
    model.setCheckedEffectsPageSizeOnline(0);
    model.setForUploadEffectsCountOnline(0);
    model.setForUploadEffectsPageSizeOnline(0);
    model.setForDeleteEffectsCountOnline(0);
    model.setForDeleteEffectsPageSizeOnline(0);
    model.setForUpdateEffectsCountOnline(0);
    model.setForUpdateEffectsPageSizeDeltaOnline(0);
    recountCheckedEffectsPageSize();
}

// Unchecks and unlocks every row of the current model. Device-side state and totals are left
// alone, and no recount runs here.
void EffectManager::clearModel()
{
    for (int row = 0; row < m_effectModel->rowCount(); ++row) {
        const QModelIndex index = m_effectModel->index(row);
        m_effectModel->setData(index, false, EffectModel::CheckedRole);
        m_effectModel->setData(index, false, EffectModel::LockedRole);
    }
}

void EffectManager::setCheckedAllVisibleEffects(bool checked)
{
    // Uses the type proxy, so only rows that pass both the device filter and the type filter are
    // affected.
    setCheckedUnlockedAvailableRows(m_typeProxy, checked);
}

void EffectManager::setCheckedAllVisibleEffectsInGroup(int group, bool checked)
{
    // An out-of-range group number is ignored.
    if (group < 0 || group >= m_typeGroupProxies.size())
        return;
    setCheckedUnlockedAvailableRows(m_typeGroupProxies.at(group), checked);
}

// Unlike checking, locking goes to every row the group shows, including unavailable rows. It is
// set through the proxy, one row at a time.
void EffectManager::setLockedAllVisibleEffectsInGroup(int group, bool locked)
{
    if (group < 0 || group >= m_typeGroupProxies.size())
        return;
    QAbstractItemModel *proxy = m_typeGroupProxies.at(group);
    for (int row = 0; row < proxy->rowCount(); ++row)
        proxy->setData(proxy->index(row, 0), locked, EffectModel::LockedRole);
}

void EffectManager::selectAllVisibleEffects()
{
    setCheckedAllVisibleEffects(true);
}

void EffectManager::unselectAllVisibleEffects()
{
    setCheckedAllVisibleEffects(false);
}

void EffectManager::selectAllVisibleEffectsInGroup(int modelNumber)
{
    setCheckedAllVisibleEffectsInGroup(modelNumber, true);
}

void EffectManager::unselectAllVisibleEffectsInGroup(int modelNumber)
{
    setCheckedAllVisibleEffectsInGroup(modelNumber, false);
}

void EffectManager::lockAllVisibleEffectsInGroup(int modelNumber)
{
    setLockedAllVisibleEffectsInGroup(modelNumber, true);
}

void EffectManager::unlockAllVisibleEffectsInGroup(int modelNumber)
{
    setLockedAllVisibleEffectsInGroup(modelNumber, false);
}

// Returns true when the role list names CheckedRole or LockedRole. An empty list, which
// dataChanged uses to mean all roles, returns false.
bool EffectManager::isCkeckedOrLockedRoles(QVector<int> roles)
{
    return roles.contains(EffectModel::CheckedRole) || roles.contains(EffectModel::LockedRole);
}

// Position n (from 1) of this list is key n of a .lst file.
void EffectManager::fillLegacyLstNames(QList<QString> &names)
{
    // Replaces any previous contents. For example, key 1 is "160 Comp" and key 15 is "A-Filter".
    // The names run by category, from dynamics through pedal effects.
    names = {
        QStringLiteral("160 Comp"), QStringLiteral("Comp"), QStringLiteral("D Comp"),
        QStringLiteral("DirtyGate"), QStringLiteral("DualComp"), QStringLiteral("GrayComp"),
        QStringLiteral("Limiter"), QStringLiteral("M Comp"), QStringLiteral("NoiseGate"),
        QStringLiteral("OptComp"), QStringLiteral("OrangeLim"), QStringLiteral("RackComp"),
        QStringLiteral("SlowATTCK"), QStringLiteral("ZNR"), QStringLiteral("A-Filter"),
        QStringLiteral("AutoWah"), QStringLiteral("Ba Cry"), QStringLiteral("Ba GEQ"),
        QStringLiteral("Ba PEQ"), QStringLiteral("BaAutoWah"), QStringLiteral("Bottom B"),
        QStringLiteral("CombFLTR"), QStringLiteral("Cry"), QStringLiteral("Exciter"),
        QStringLiteral("fCycle"), QStringLiteral("GraphicEQ"), QStringLiteral("LineSel"),
        QStringLiteral("M-Filter"), QStringLiteral("ParaEQ"), QStringLiteral("Resonance"),
        QStringLiteral("RndmFLTR"), QStringLiteral("SeqFLTR"), QStringLiteral("SlowFLTR"),
        QStringLiteral("Splitter"), QStringLiteral("St Bs GEQ"), QStringLiteral("St Gt GEQ"),
        QStringLiteral("Step"), QStringLiteral("Z Tron"), QStringLiteral("Aco.Sim"),
        QStringLiteral("BG GRID"), QStringLiteral("BG THROTTLE"), QStringLiteral("Booster"),
        QStringLiteral("CentaGold"), QStringLiteral("Dist 1"), QStringLiteral("Dist+"),
        QStringLiteral("DYNAMIC DRIVE"), QStringLiteral("ExtremeDS"), QStringLiteral("FuzzSmile"),
        QStringLiteral("Governor"), QStringLiteral("GreatMuff"), QStringLiteral("HotBox"),
        QStringLiteral("Lead"), QStringLiteral("MetalWRLD"), QStringLiteral("NYC Muff"),
        QStringLiteral("OctFuzz"), QStringLiteral("OverDrive"), QStringLiteral("RC Boost"),
        QStringLiteral("RED CRUNCH"), QStringLiteral("Squeak"), QStringLiteral("Sweet Drive"),
        QStringLiteral("T Scream"), QStringLiteral("TB MK1.5"), QStringLiteral("TS Drive"),
        QStringLiteral("Z Bottom"), QStringLiteral("Z Clean"), QStringLiteral("Z Dream"),
        QStringLiteral("Z MP1"), QStringLiteral("Z Neos"), QStringLiteral("Z Scream"),
        QStringLiteral("Z Wild"), QStringLiteral("ALIEN"), QStringLiteral("B-BREAKER"),
        QStringLiteral("BG CRUNCH"), QStringLiteral("BG DRIVE"), QStringLiteral("BGN DRIVE"),
        QStringLiteral("CAR DRIVE"), QStringLiteral("DELUXE-R"), QStringLiteral("DZ DRIVE"),
        QStringLiteral("FD COMBO"), QStringLiteral("FD VIBRO"), QStringLiteral("HW STACK"),
        QStringLiteral("MATCH 30"), QStringLiteral("MS 1959"), QStringLiteral("MS CRUNCH"),
        QStringLiteral("MS DRIVE"), QStringLiteral("REVO-1"), QStringLiteral("TANGERINE"),
        QStringLiteral("TONE CITY"), QStringLiteral("TW ROCK"), QStringLiteral("US BLUES"),
        QStringLiteral("VX COMBO"), QStringLiteral("VX JMI"), QStringLiteral("Ba Boost"),
        QStringLiteral("Bass OD"), QStringLiteral("Bass Muff"), QStringLiteral("TS+DRY"),
        QStringLiteral("Ba Dist 1"), QStringLiteral("Ba Squeak"), QStringLiteral("BaFzSmile"),
        QStringLiteral("Ba Metal"), QStringLiteral("BassDrive"), QStringLiteral("D.I Plus"),
        QStringLiteral("Bass BB"), QStringLiteral("DI5"), QStringLiteral("Bass Pre"),
        QStringLiteral("AC Bs Pre"), QStringLiteral("acoustic"), QStringLiteral("Ag Amp"),
        QStringLiteral("B-Man"), QStringLiteral("Flip Top"), QStringLiteral("G-Krueger"),
        QStringLiteral("Heaven"), QStringLiteral("HRT3500"), QStringLiteral("Mark B"),
        QStringLiteral("Monotone"), QStringLiteral("SMR"), QStringLiteral("SuperB"), QStringLiteral("SVT"),
        QStringLiteral("ANA234Cho"), QStringLiteral("Ba Chorus"), QStringLiteral("Ba Detune"),
        QStringLiteral("Ba Ensmbl"), QStringLiteral("Ba Octave"), QStringLiteral("Ba Pitch"),
        QStringLiteral("BaFlanger"), QStringLiteral("BendCho"), QStringLiteral("BF FLG 2"),
        QStringLiteral("CE-Cho5"), QStringLiteral("Chorus"), QStringLiteral("CloneCho"),
        QStringLiteral("CoronaCho"), QStringLiteral("CoronaTri"), QStringLiteral("Detune"),
        QStringLiteral("DuoPhase"), QStringLiteral("DuoTrem"), QStringLiteral("DynaFLNGR"),
        QStringLiteral("Ensemble"), QStringLiteral("Flanger"), QStringLiteral("HPS"),
        QStringLiteral("MirageCho"), QStringLiteral("MojoRolle"), QStringLiteral("MonoPitch"),
        QStringLiteral("Octave"), QStringLiteral("Phaser"), QStringLiteral("PitchSHFT"),
        QStringLiteral("RingMod"), QStringLiteral("SilkyCho"), QStringLiteral("Slicer"),
        QStringLiteral("StereoCho"), QStringLiteral("StonePha"), QStringLiteral("SuperCho"),
        QStringLiteral("TheVibe"), QStringLiteral("Tremolo"), QStringLiteral("Vibrato"),
        QStringLiteral("VinFLNGR"), QStringLiteral("VintageCE"), QStringLiteral("WarpPhase"),
        QStringLiteral("4VoiceSyn"), QStringLiteral("AutoPan"), QStringLiteral("Ba Synth"),
        QStringLiteral("BitCrush"), QStringLiteral("Bomber"), QStringLiteral("Defret"),
        QStringLiteral("MonoSynth"), QStringLiteral("Rt Closet"), QStringLiteral("StdSyn"),
        QStringLiteral("SynTlk"), QStringLiteral("V-Syn"), QStringLiteral("Z-Organ"), QStringLiteral("Z-Syn"),
        QStringLiteral("A-Pan DLY"), QStringLiteral("AnalogDly"), QStringLiteral("CarbonDly"),
        QStringLiteral("Delay"), QStringLiteral("DriveEcho"), QStringLiteral("DualDigiD"),
        QStringLiteral("DynaDelay"), QStringLiteral("FilterDly"), QStringLiteral("FLTR PPD"),
        QStringLiteral("ICE Delay"), QStringLiteral("LO-FI Dly"), QStringLiteral("ModDelay"),
        QStringLiteral("ModDelay2"), QStringLiteral("MultiTapD"), QStringLiteral("PhaseDly"),
        QStringLiteral("PitchDly"), QStringLiteral("ReverseDL"), QStringLiteral("SlapBackD"),
        QStringLiteral("SlwAtkDly"), QStringLiteral("SmoothDly"), QStringLiteral("StereoDly"),
        QStringLiteral("StompDly"), QStringLiteral("TapeEcho"), QStringLiteral("TapeEcho3"),
        QStringLiteral("TremDelay"), QStringLiteral("TrgHldDly"), QStringLiteral("Air"),
        QStringLiteral("Ambience"), QStringLiteral("Arena"), QStringLiteral("Cave"),
        QStringLiteral("Chamber"), QStringLiteral("Church"), QStringLiteral("DualRev"),
        QStringLiteral("DynaRev"), QStringLiteral("EarlyRef"), QStringLiteral("Echo"),
        QStringLiteral("GateRev"), QStringLiteral("Hall"), QStringLiteral("HD Hall"),
        QStringLiteral("HD Reverb"), QStringLiteral("HolyFLERB"), QStringLiteral("LOFI Rev"),
        QStringLiteral("MangledSp"), QStringLiteral("ModReverb"), QStringLiteral("ParticleR"),
        QStringLiteral("Plate"), QStringLiteral("ReverseRv"), QStringLiteral("Room"),
        QStringLiteral("ShimmerRv"), QStringLiteral("SlapBack"), QStringLiteral("SpaceHole"),
        QStringLiteral("Spring"), QStringLiteral("Spring63"), QStringLiteral("TiledRoom"),
        QStringLiteral("TremoloRv"), QStringLiteral("PedalVx"), QStringLiteral("PedalCry"),
        QStringLiteral("WAH100"), QStringLiteral("PDL Pitch"), QStringLiteral("PDL MnPit"),
        QStringLiteral("PedalWah"), QStringLiteral("PDL Reso"), QStringLiteral("BaPDLPit"),
        QStringLiteral("BaPDLMnP")
    };
}
