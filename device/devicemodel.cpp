/*
 * Presents the catalog's Device records as a list model that QML reads through the role names.
 * Records arrive through append, which hands ownership to the model. data translates each role
 * into one getter of the record, and at gives C++ callers the record itself, or null outside the
 * list.
 */
#include "devicemodel.h"

#include "device.h"

DeviceModel::DeviceModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

// Frees nothing itself; the records are released through the parent set in append.
DeviceModel::~DeviceModel() = default;

int DeviceModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: parent is ignored, so every index reports the same row count.
    Q_UNUSED(parent)
    return m_devices.size();
}

QVariant DeviceModel::data(const QModelIndex &index, int role) const
{
    // Rejects indexes that belong to another model or point at rows outside the list, returning an
    // invalid QVariant.
    if (!index.isValid() || index.model() != this || index.row() < 0 || index.row() >= m_devices.size())
        return QVariant();
    const Device *d = m_devices.at(index.row());
    // Byte-sized fields are cast to int, so QML sees plain numbers rather than a character type.
    switch (role) {
    case NameRole: return d->name();
    case NumberRole: return int(d->number());
    case EffectGenerationRole: return int(d->effectGeneration());
    case IdRole: return int(d->id());
    case SubIdRole: return int(d->subId());
    case IconRole: return d->icon();
    case IconFirmwareChangeRole: return d->iconFirmwareChange();
    case IconFactoryResetRole: return d->iconFactoryReset();
    case ReadInstalledEffectsSupportRole: return d->readInstalledEffectsSupport();
    case NormalModeWriteEffectsSupportRole: return d->normalModeWriteEffectsSupport();
    case FirmwareUpdateModeWriteEffectsSupportRole: return d->firmwareUpdateModeWriteEffectsSupport();
    case FirmwareChangeSupportRole: return d->firmwareChangeSupport();
    case IsDrumsSupportRole: return d->isDrumsSupport();
    case DrumsetRole: return d->drumset();
    case NumberPatchesRole: return d->numberPatches();
    case NumberEffectsInPatchRole: return d->numberEffectsInPatch();
    case MetadataPagesNumberRole: return d->metadataPagesNumber();
    case MetadataFilesCountRole: return d->metadataFilesCount();
    case MaxFilesInFsRole: return d->maxFilesInFs();
    case StartingAddressFilesInFsRole: return d->startingAddressFilesInFs();
    case IsConnectedRole: return d->isConnected();
    case IsNormalModeRole: return d->isNormalMode();
    case FwBootFileRole: return d->fwBootFile();
    case FwBootPageSizeRole: return d->fwBootPageSize();
    case FwBootOffsetRole: return d->fwBootOffset();
    case FwMainFileRole: return d->fwMainFile();
    case FwMainPageSizeRole: return d->fwMainPageSize();
    case FwMainOffsetRole: return d->fwMainOffset();
    case FwMainInfoFileRole: return d->fwMainInfoFile();
    case FwMainInfoPageSizeRole: return d->fwMainInfoPageSize();
    case FwMainInfoOffsetRole: return d->fwMainInfoOffset();
    case FwPresetFileRole: return d->fwPresetFile();
    case FwPresetPageSizeRole: return d->fwPresetPageSize();
    case FwPresetOffsetRole: return d->fwPresetOffset();
    case FwFsFileRole: return d->fwFsFile();
    case FwFsPageSizeRole: return d->fwFsPageSize();
    case FwFsOffsetRole: return d->fwFsOffset();
    default: return QVariant(); // also the three fs* roles, which the records do not keep
    }
}

QHash<int, QByteArray> DeviceModel::roleNames() const
{
    // Built once on first call and shared by every later call; these names are what QML delegates
    // use to read each role.
    static const QHash<int, QByteArray> roles = {
        {NameRole, "name"},
        {NumberRole, "number"},
        {EffectGenerationRole, "effectGeneration"},
        {IdRole, "id"},
        {SubIdRole, "subId"},
        {IconRole, "icon"},
        {IconFirmwareChangeRole, "iconFirmwareChange"},
        {IconFactoryResetRole, "iconFactoryReset"},
        {ReadInstalledEffectsSupportRole, "readInstalledEffectsSupport"},
        {NormalModeWriteEffectsSupportRole, "normalModeWriteEffectsSupport"},
        {FirmwareUpdateModeWriteEffectsSupportRole, "firmwareUpdateModeWriteEffectsSupport"},
        {FirmwareChangeSupportRole, "firmwareChangeSupport"},
        {FsAddressRole, "fsAddress"},
        {FsByteSizeRole, "fsByteSize"},
        {FsPageSizeRole, "fsPageSize"},
        {IsDrumsSupportRole, "isDrumsSupport"},
        {DrumsetRole, "drumset"},
        {NumberPatchesRole, "numberPatches"},
        {NumberEffectsInPatchRole, "numberEffectsInPatch"},
        {MetadataPagesNumberRole, "metadataPagesNumber"},
        {MetadataFilesCountRole, "metadataFilesCount"},
        {MaxFilesInFsRole, "maxFilesInFs"},
        {StartingAddressFilesInFsRole, "startingAddressFilesInFs"},
        {IsConnectedRole, "isConnected"},
        {IsNormalModeRole, "isNormalMode"},
        {FwBootFileRole, "fwBootFile"},
        {FwBootPageSizeRole, "fwBootPageSize"},
        {FwBootOffsetRole, "fwBootOffset"},
        {FwMainFileRole, "fwMainFile"},
        {FwMainPageSizeRole, "fwMainPageSize"},
        {FwMainOffsetRole, "fwMainOffset"},
        {FwMainInfoFileRole, "fwMainInfoFile"},
        {FwMainInfoPageSizeRole, "fwMainInfoPageSize"},
        {FwMainInfoOffsetRole, "fwMainInfoOffset"},
        {FwPresetFileRole, "fwPresetFile"},
        {FwPresetPageSizeRole, "fwPresetPageSize"},
        {FwPresetOffsetRole, "fwPresetOffset"},
        {FwFsFileRole, "fwFsFile"},
        {FwFsPageSizeRole, "fwFsPageSize"},
        {FwFsOffsetRole, "fwFsOffset"},
    };
    return roles;
}

Device *DeviceModel::at(int row) const
{
    // value with a default returns null for a negative or too-large row, where QVector::at would
    // not accept such a row.
    return m_devices.value(row, nullptr);
}

void DeviceModel::append(Device *device)
{
    // Parenting comes first, so the model owns the record even though no row-insert signal is
    // sent.
    device->setParent(this);
    m_devices.append(device);
}
