/*
 * Builds the catalog of supported pedal models from a JSON resource and answers questions about
 * it. readDevice turns each array element into a Device record whose number is its array position.
 * The catalog's order must therefore match DeviceNumber, because getDeviceByNumber and the connect
 * handlers use a number directly as a row. The current model comes from the index held by
 * AppGlobalVaribles, and a change to it fans out as property signals and a new free-page figure.
 * That figure is the file-system page count of the model's firmware, less its metadata pages and,
 * when drums are written, less the drumset's pages.
 */
#include "devicemanager.h"

#include "appglobalvaribles.h"
#include "drummanager.h"
#include "drumset.h"
#include "threadaccesslog.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using DN = DeviceManager::DeviceNumber;

// First name table: its nine entries map to the first nine DeviceNumber values, in enum order.
const QHash<QString, DN> zdlNames = {
    {QStringLiteral("MS-50G"), DeviceManager::MS_50G},
    {QStringLiteral("MS-60B"), DeviceManager::MS_60B},
    {QStringLiteral("MS-70CDR"), DeviceManager::MS_70CDR},
    {QStringLiteral("G1on"), DeviceManager::G1on},
    {QStringLiteral("G1Xon"), DeviceManager::G1Xon},
    {QStringLiteral("B1on"), DeviceManager::B1on},
    {QStringLiteral("B1Xon"), DeviceManager::B1Xon},
    {QStringLiteral("G1on-AK"), DeviceManager::G1on_AK},
    {QStringLiteral("G1Xon-K"), DeviceManager::G1Xon_K},
};

// Second name table: its fourteen entries map to the enumerators after the first table's, up to
// the one before DeviceCount.
const QHash<QString, DN> zd2Names = {
    {QStringLiteral("G1 Four"), DeviceManager::G1_Four},
    {QStringLiteral("G1X Four"), DeviceManager::G1X_Four},
    {QStringLiteral("B1 Four"), DeviceManager::B1_Four},
    {QStringLiteral("B1X Four"), DeviceManager::B1X_Four},
    {QStringLiteral("A1 Four"), DeviceManager::A1_Four},
    {QStringLiteral("A1X Four"), DeviceManager::A1X_Four},
    {QStringLiteral("G3n"), DeviceManager::G3n},
    {QStringLiteral("G3Xn"), DeviceManager::G3Xn},
    {QStringLiteral("B3n"), DeviceManager::B3n},
    {QStringLiteral("G5n"), DeviceManager::G5n},
    {QStringLiteral("MS-50G+"), DeviceManager::MS_50G_Plus},
    {QStringLiteral("MS-60B+"), DeviceManager::MS_60B_Plus},
    {QStringLiteral("MS-70CDR+"), DeviceManager::MS_70CDR_Plus},
    {QStringLiteral("MS-200D+"), DeviceManager::MS_200D_Plus},
};

// Union of both tables. No name appears in both, so insert overwrites nothing and the result has
// twenty-three keys.
QHash<QString, DN> allNames()
{
    QHash<QString, DN> names = zdlNames;
    names.insert(zd2Names);
    return names;
}

bool isOneOf(DN number, std::initializer_list<DN> numbers)
{
    return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

// Inclusive at both ends and based on the enum's declared order, so the check covers every
// enumerator declared between first and last.
bool isInRange(DN number, DN first, DN last)
{
    return number >= first && number <= last;
}

// Page size of a firmware part: whole flash pages, a started page counts.
int pagesOf(int byteSize, int pageSize)
{
    // Empty or negative sizes, such as a missing byteSize key read as 0, count as no pages.
    if (byteSize <= 0)
        return 0;
    // Rounds up: with 4096-byte pages, 8192 bytes give 2 pages and 8193 bytes give 3.
    return byteSize / pageSize + (byteSize % pageSize ? 1 : 0);
}

// One firmware image as the catalog lists it. pageSize holds a count of flash pages computed by
// pagesOf, not a size in bytes.
struct FirmwarePart
{
    QString file;
    int offset;
    int pageSize;
};

FirmwarePart readFirmwarePart(const QJsonObject &firmware, const char *key, int flashPageSize)
{
    // A missing part yields an empty object, so the part reads as an empty file name, offset 0 and
    // 0 pages.
    const QJsonObject part = firmware.value(QLatin1String(key)).toObject();
    return {part.value(QStringLiteral("file")).toString(), part.value(QStringLiteral("offset")).toInt(),
            pagesOf(part.value(QStringLiteral("byteSize")).toInt(), flashPageSize)};
}

Device *readDevice(const QJsonObject &o, int number, int flashPageSize)
{
    // Allocated without a parent; DeviceModel::append later takes it over.
    auto *d = new Device;
    // Missing or mistyped keys convert to an empty string, 0 or false, so an incomplete entry
    // still produces a record.
    auto str = [&o](const char *key) { return o.value(QLatin1String(key)).toString(); };
    auto num = [&o](const char *key) { return o.value(QLatin1String(key)).toInt(); };
    auto flag = [&o](const char *key) { return o.value(QLatin1String(key)).toBool(); };

    d->setName(str("name"));
    // The array position, not a key in the entry, becomes the device number.
    d->setNumber(uchar(number));
    d->setEffectGeneration(uchar(num("effectGeneration")));
    d->setId(uchar(num("id")));
    // Depends on effectGeneration being set just above. Only generation-2 entries keep a sub id,
    // and all others get 0.
    d->setSubId(d->effectGeneration() == 2 ? uchar(num("subId")) : 0);
    d->setIcon(str("icon"));
    d->setIconFirmwareChange(str("iconFirmwareChange"));
    d->setIconFactoryReset(str("iconFactoryReset"));
    d->setReadInstalledEffectsSupport(flag("readInstalledEffectsSupport"));
    d->setNormalModeWriteEffectsSupport(flag("normalModeWriteEffectsSupport"));
    d->setFirmwareUpdateModeWriteEffectsSupport(flag("firmwareUpdateModeWriteEffectsSupport"));
    d->setFirmwareChangeSupport(flag("firmwareChangeSupport"));
    d->setZicSupport(flag("zicSupport"));
    d->setMetadataFilesCount(uint(num("metadataFilesCount")));
    d->setMaxFilesInFs(uint(num("maxFilesInFs")));
    d->setMetadataPagesNumber(uint(num("metadataPagesNumber")));
    d->setStartingAddressFilesInFs(uint(num("startingAddressFilesInFs")));
    d->setIsDrumsSupport(flag("drumsSupport"));
    // Models without drum support keep the record's default drumset name.
    if (d->isDrumsSupport())
        d->setDrumset(str("drumset"));
    d->setNumberPatches(uint(num("numberPatches")));
    d->setNumberEffectsInPatch(uint(num("numberEffectsInPatch")));
    // Every record starts disconnected; deviceConnected changes this later.
    d->setIsConnected(false);

    const QJsonObject firmware = o.value(QStringLiteral("firmware")).toObject();
    // All four parts are read the same way, and each pageSize is a page count at flashPageSize
    // bytes per page.
    const FirmwarePart main = readFirmwarePart(firmware, "main", flashPageSize);
    const FirmwarePart mainInfo = readFirmwarePart(firmware, "main_info", flashPageSize);
    const FirmwarePart preset = readFirmwarePart(firmware, "preset", flashPageSize);
    const FirmwarePart fs = readFirmwarePart(firmware, "fs", flashPageSize);
    d->setFwMainFile(main.file);
    d->setFwMainOffset(main.offset);
    d->setFwMainInfoFile(mainInfo.file);
    d->setFwMainInfoOffset(mainInfo.offset);
    d->setFwPresetFile(preset.file);
    d->setFwPresetOffset(preset.offset);
    d->setFwFsFile(fs.file);
    d->setFwFsOffset(fs.offset);
    d->setFwMainPageSize(main.pageSize);
    d->setFwMainInfoPageSize(mainInfo.pageSize);
    d->setFwPresetPageSize(preset.pageSize);
    d->setFwFsPageSize(fs.pageSize);
    return d;
}

} // namespace

// These copy the namespace tables defined earlier in this file, whose dynamic initialisation runs
// first, so the copies see filled hashes.
const QHash<QString, DeviceManager::DeviceNumber> DeviceManager::DeviceNumberByName = allNames();
const QHash<QString, DeviceManager::DeviceNumber> DeviceManager::DeviceNumberByNameZdl = zdlNames;
const QHash<QString, DeviceManager::DeviceNumber> DeviceManager::DeviceNumberByNameZd2 = zd2Names;

DeviceManager *DeviceManager::Instance()
{
    // Created on first call and kept for the life of the program; C++ initialises a local static
    // once, even if first calls race.
    static DeviceManager *instance = new DeviceManager;
    return instance;
}

DeviceManager::DeviceManager(QObject *parent)
    : QObject(parent)
{
    // Registers both enums under these spelled names so they can travel through queued signal
    // connections and QVariants.
    qRegisterMetaType<DeviceManager::DeviceNumber>("DeviceManager::DeviceNumber");
    qRegisterMetaType<DeviceManager::MessageType>("DeviceManager::MessageType");

    // The catalog must be filled before anything below reads currentDevice.
    readJsonDevices(QStringLiteral(":/devices/devices.json"), &m_deviceModel);

    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    // No default on purpose: the settings frame pushes the UI's value later.
    globals->setWriteDrums(globals->settingBool(QStringLiteral("main/writeDrums"), false));
    // The connections are made only after this point, so the settings value assigned above does
    // not trigger a calculation through the signal; the figure is computed once, explicitly, here.
    calculateCurrentFsPageSize();

    // Routes an index change to the private handler, which re-emits the current-device properties.
    connect(globals, &AppGlobalVaribles::currentDeviceIndexChanged, this, &DeviceManager::currentDeviceIndexChanged);
    connect(globals, &AppGlobalVaribles::writeDrumsChanged, this, &DeviceManager::calculateCurrentFsPageSize);
}

void DeviceManager::readJsonDevices(const QString &path, DeviceModel *model)
{
    QFile file(path);
    // An unopenable resource leaves the model empty, so current-device lookups then return null.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    // A document that is not a JSON array yields an empty array, so nothing is added.
    const QJsonArray devices = QJsonDocument::fromJson(file.readAll()).array();
    for (int i = 0; i < devices.size(); ++i)
        model->append(readDevice(devices.at(i).toObject(), i, 4096));
}

DeviceModel *DeviceManager::deviceModel()
{
    return &m_deviceModel;
}

Device *DeviceManager::getDeviceByNumber(DeviceNumber number) const
{
    // DeviceModel::at returns null out of range, so UnknownDevice and DeviceCount give null.
    return m_deviceModel.at(int(number));
}

Device *DeviceManager::currentDevice() const
{
    // Passes this object and the method name to ThreadAccessLog::note before the lookup.
    ThreadAccessLog::note(this, "DeviceManager::currentDevice");
    return m_deviceModel.at(AppGlobalVaribles::Instance()->currentDeviceIndex());
}

// Scans rows in order and returns the first match. Generation-1 records match on id alone,
// generation-2 records also need an equal sub id, and records of any other generation never match.
// For example, a generation-2 row with sub id 3, asked for with sub id 4, is skipped and the scan
// goes on.
DeviceManager::DeviceNumber DeviceManager::getDeviceNumberByFullId(uchar id, uchar subId) const
{
    for (int row = 0; row < m_deviceModel.rowCount(); ++row) {
        const Device *d = m_deviceModel.at(row);
        if (d->id() != id)
            continue;
        // All second-generation models share one id and differ by the sub id.
        if (d->effectGeneration() == 1 || (d->effectGeneration() == 2 && d->subId() == subId))
            return DeviceNumber(d->number());
    }
    // Also the result for an empty catalog.
    return UnknownDevice;
}

// Current-device properties read as empty while the catalog is empty.
#define PV_CURRENT_FIELD(type, getter, field)     \
    type DeviceManager::getter() const            \
    {                                             \
        const Device *d = currentDevice();        \
        return d ? d->field() : type();           \
    }

// Each line defines one getter. For example, currentDeviceName returns the current record's name,
// or an empty QString when there is none; numeric getters give 0 and bool getters false.
PV_CURRENT_FIELD(QString, currentDeviceName, name)
PV_CURRENT_FIELD(uchar, currentDeviceId, id)
PV_CURRENT_FIELD(uchar, currentDeviceSubId, subId)
PV_CURRENT_FIELD(QString, currentDeviceIcon, icon)
PV_CURRENT_FIELD(QString, currentDeviceIconFirmwareChange, iconFirmwareChange)
PV_CURRENT_FIELD(QString, currentDeviceIconFactoryReset, iconFactoryReset)
PV_CURRENT_FIELD(bool, currentDeviceReadInstalledEffectsSupport, readInstalledEffectsSupport)
PV_CURRENT_FIELD(bool, currentDeviceNormalModeWriteEffectsSupport, normalModeWriteEffectsSupport)
PV_CURRENT_FIELD(bool, currentDeviceFirmwareUpdateModeWriteEffectsSupport, firmwareUpdateModeWriteEffectsSupport)
PV_CURRENT_FIELD(bool, currentDeviceFirmwareChangeSupport, firmwareChangeSupport)
PV_CURRENT_FIELD(uchar, currentDeviceEffectGeneration, effectGeneration)
PV_CURRENT_FIELD(bool, currentDeviceIsConnected, isConnected)
PV_CURRENT_FIELD(bool, currentDeviceIsInNormalMode, isNormalMode)
PV_CURRENT_FIELD(uint, currentDeviceMetadataFilesCount, metadataFilesCount)
PV_CURRENT_FIELD(uint, currentDeviceMaxFilesInFs, maxFilesInFs)
PV_CURRENT_FIELD(QString, currentDeviceDrumsetName, drumset)

#undef PV_CURRENT_FIELD

uint DeviceManager::currentFsPageSize() const
{
    return m_currentFsPageSize;
}

void DeviceManager::setCurrentFsPageSize(uint currentFsPageSize)
{
    // An equal value emits nothing, so bindings are not re-evaluated needlessly.
    if (m_currentFsPageSize == currentFsPageSize)
        return;
    m_currentFsPageSize = currentFsPageSize;
    emit currentFsPageSizeChanged();
}

uint DeviceManager::currentFsPageSizeOnline() const
{
    return m_currentFsPageSizeOnline;
}

void DeviceManager::setCurrentFsPageSizeOnline(uint currentFsPageSizeOnline)
{
    // An equal value emits nothing, as in setCurrentFsPageSize.
    if (m_currentFsPageSizeOnline == currentFsPageSizeOnline)
        return;
    m_currentFsPageSizeOnline = currentFsPageSizeOnline;
    emit currentFsPageSizeOnlineChanged();
}

int DeviceManager::flashPageSize() const
{
    return m_flashPageSize;
}

bool DeviceManager::isMsDevice(DeviceNumber number) const
{
    // The first three enumerators, by position.
    return isInRange(number, MS_50G, MS_70CDR);
}

bool DeviceManager::isBGonDevice(DeviceNumber number) const
{
    return isOneOf(number, {G1on, B1on, G1on_AK});
}

bool DeviceManager::isBGXonDevice(DeviceNumber number) const
{
    return isOneOf(number, {G1Xon, B1Xon, G1Xon_K});
}

bool DeviceManager::isFourDevice(DeviceNumber number) const
{
    return isInRange(number, G1_Four, A1X_Four);
}

bool DeviceManager::isGBA_FourDevice(DeviceNumber number) const
{
    return isOneOf(number, {G1_Four, B1_Four, A1_Four});
}

bool DeviceManager::isGBAX_FourDevice(DeviceNumber number) const
{
    return isOneOf(number, {G1X_Four, B1X_Four, A1X_Four});
}

bool DeviceManager::isBBX_FourDevice(DeviceNumber number) const
{
    return isOneOf(number, {B1_Four, B1X_Four});
}

bool DeviceManager::isGB3nDevice(DeviceNumber number) const
{
    return isInRange(number, G3n, B3n);
}

bool DeviceManager::isG5nDevice(DeviceNumber number) const
{
    return number == G5n;
}

bool DeviceManager::isMsPlusDevice(DeviceNumber number) const
{
    // The last four enumerators before DeviceCount.
    return isInRange(number, MS_50G_Plus, MS_200D_Plus);
}

void DeviceManager::calculateCurrentFsPageSize()
{
    const Device *d = currentDevice();
    // Stays 0 when there is no current record, so the figure falls to 0.
    qint64 pages = 0;
    if (d) {
        // Signed 64-bit arithmetic lets the difference go below zero before the clamp. For
        // example, 100 fs pages, 4 metadata pages and a 10-page drumset leave 86, while 3 fs pages
        // and 4 metadata pages give -1, which is stored as 0.
        pages = qint64(d->fwFsPageSize()) - qint64(d->metadataPagesNumber());
        // Drum pages are subtracted only when both the global setting and the model allow drums.
        if (AppGlobalVaribles::Instance()->writeDrums() && d->isDrumsSupport())
            pages -= DrumManager::Instance()->drumsetPageSize(d->drumset());
    }
    // A catalog entry whose fixed parts exceed its area leaves no room rather than wrapping round.
    setCurrentFsPageSize(uint(qMax<qint64>(0, pages)));
}

void DeviceManager::currentDeviceIndexChanged()
{
    // Only these six properties and the free-page figure are announced on a model change.
    emit currentDeviceNameChanged();
    emit currentDeviceIconChanged();
    emit currentDeviceIconFirmwareChangeChanged();
    emit currentDeviceIconFactoryResetChanged();
    emit currentDeviceFirmwareChangeSupportChanged();
    emit currentDeviceEffectGenerationChanged();
    // Runs before the copy below, so the copy takes the new model's figure.
    calculateCurrentFsPageSize();
    // Until the pedal is read again its free pages are taken to be the catalog's figure.
    m_currentFsPageSizeOnline = m_currentFsPageSize;
}

void DeviceManager::deviceConnected(DeviceNumber deviceNumber)
{
    // A number without a catalog record is ignored.
    Device *d = getDeviceByNumber(deviceNumber);
    if (!d)
        return;
    // Whether the program works in normal mode follows the chosen model
    // (PedalConnection), not the last pedal to connect.
    d->setIsConnected(true);
    // The device number doubles as the row, which relies on the catalog order matching the enum.
    const QModelIndex row = m_deviceModel.index(int(deviceNumber));
    // Tells views that only the connected role changed for this one row.
    emit m_deviceModel.dataChanged(row, row, {DeviceModel::IsConnectedRole});
    // Only a connection announces a list change; disconnection stops at the model update.
    emit deviceListChanged(deviceNumber);
}

void DeviceManager::deviceDisconnected(DeviceNumber deviceNumber)
{
    Device *d = getDeviceByNumber(deviceNumber);
    if (!d)
        return;
    d->setIsConnected(false);
    const QModelIndex row = m_deviceModel.index(int(deviceNumber));
    emit m_deviceModel.dataChanged(row, row, {DeviceModel::IsConnectedRole});
}

void DeviceManager::resetAllDevices()
{
    const int count = m_deviceModel.rowCount();
    for (int row = 0; row < count; ++row)
        m_deviceModel.at(row)->setIsConnected(false);
    // Checked after the loop because index(count - 1) would be invalid for an empty model.
    if (count == 0)
        return;
    emit m_deviceModel.dataChanged(m_deviceModel.index(0), m_deviceModel.index(count - 1),
                                   {DeviceModel::IsConnectedRole});
}

void DeviceManager::midiErrorDeviceSearch(MessageType type, QString text)
{
    // Forwards the message unchanged as midiError.
    emit midiError(type, text);
}

void DeviceManager::reportPedalRestore(const QString &message)
{
    // Forwards the message unchanged as pedalRestoreReported.
    emit pedalRestoreReported(message);
}
