/*
 * Holds one pedal model's description as plain values behind Qt properties. Each setter stores a
 * new value and emits that field's change signal only when the value differs from the stored one.
 * The setters are slots, so a loader or another object's signals can fill an entry and property
 * bindings can follow it. None of them checks ranges or how fields relate, so counts, page sizes
 * and offsets are kept exactly as given.
 */
#include "device.h"

// The parent takes ownership in the usual QObject way: deleting the parent also deletes this
// entry.
Device::Device(QObject *parent)
    : QObject(parent)
{
}

// Defaulted, because every member is a plain value and nothing beyond the QObject teardown is
// needed.
Device::~Device() = default;

void Device::setName(const QString &name)
{
    // This equality guard keeps each setter quiet on a repeat. Calling setName with the current
    // name returns here without emitting nameChanged. That also ends a loop when two objects
    // forward each other's change signals to their setters.
    if (m_name == name)
        return;
    // The field is written before the signal, so a slot that calls name() in response already sees
    // the new value.
    m_name = name;
    emit nameChanged();
}

// The parameter is uchar, so an int argument is reduced modulo 256 before the comparison. 300
// arrives as 44, and 256 arrives as 0, which equals the default and emits nothing on a fresh
// entry.
void Device::setNumber(uchar number)
{
    if (m_number == number)
        return;
    m_number = number;
    emit numberChanged();
}

void Device::setEffectGeneration(uchar effectGeneration)
{
    if (m_effectGeneration == effectGeneration)
        return;
    m_effectGeneration = effectGeneration;
    emit effectGenerationChanged();
}

void Device::setId(uchar id)
{
    if (m_id == id)
        return;
    m_id = id;
    emit idChanged();
}

void Device::setSubId(uchar subId)
{
    if (m_subId == subId)
        return;
    m_subId = subId;
    emit subIdChanged();
}

void Device::setIcon(const QString &icon)
{
    if (m_icon == icon)
        return;
    m_icon = icon;
    emit iconChanged();
}

void Device::setIconFirmwareChange(const QString &iconFirmwareChange)
{
    if (m_iconFirmwareChange == iconFirmwareChange)
        return;
    m_iconFirmwareChange = iconFirmwareChange;
    emit iconFirmwareChangeChanged();
}

void Device::setIconFactoryReset(const QString &iconFactoryReset)
{
    if (m_iconFactoryReset == iconFactoryReset)
        return;
    m_iconFactoryReset = iconFactoryReset;
    emit iconFactoryResetChanged();
}

// Flags start false, so a first call with false changes nothing and emits nothing; only true
// announces the flag.
void Device::setReadInstalledEffectsSupport(bool readInstalledEffectsSupport)
{
    if (m_readInstalledEffectsSupport == readInstalledEffectsSupport)
        return;
    m_readInstalledEffectsSupport = readInstalledEffectsSupport;
    emit readInstalledEffectsSupportChanged();
}

void Device::setNormalModeWriteEffectsSupport(bool normalModeWriteEffectsSupport)
{
    if (m_normalModeWriteEffectsSupport == normalModeWriteEffectsSupport)
        return;
    m_normalModeWriteEffectsSupport = normalModeWriteEffectsSupport;
    emit normalModeWriteEffectsSupportChanged();
}

void Device::setFirmwareUpdateModeWriteEffectsSupport(bool firmwareUpdateModeWriteEffectsSupport)
{
    if (m_firmwareUpdateModeWriteEffectsSupport == firmwareUpdateModeWriteEffectsSupport)
        return;
    m_firmwareUpdateModeWriteEffectsSupport = firmwareUpdateModeWriteEffectsSupport;
    emit firmwareUpdateModeWriteEffectsSupportChanged();
}

void Device::setFirmwareChangeSupport(bool firmwareChangeSupport)
{
    if (m_firmwareChangeSupport == firmwareChangeSupport)
        return;
    m_firmwareChangeSupport = firmwareChangeSupport;
    emit firmwareChangeSupportChanged();
}

void Device::setZicSupport(bool zicSupport)
{
    if (m_zicSupport == zicSupport)
        return;
    m_zicSupport = zicSupport;
    emit zicSupportChanged();
}

void Device::setIsDrumsSupport(bool isDrumsSupport)
{
    if (m_isDrumsSupport == isDrumsSupport)
        return;
    m_isDrumsSupport = isDrumsSupport;
    emit isDrumsSupportChanged();
}

void Device::setDrumset(const QString &drumset)
{
    if (m_drumset == drumset)
        return;
    m_drumset = drumset;
    emit drumsetChanged();
}

// A negative int passed here wraps to a large unsigned count, for example -1 becomes 4294967295
// with a 32-bit uint, and is stored as it comes.
void Device::setNumberPatches(uint numberPatches)
{
    if (m_numberPatches == numberPatches)
        return;
    m_numberPatches = numberPatches;
    emit numberPatchesChanged();
}

void Device::setMetadataPagesNumber(uint metadataPagesNumber)
{
    if (m_metadataPagesNumber == metadataPagesNumber)
        return;
    m_metadataPagesNumber = metadataPagesNumber;
    emit metadataPagesNumberChanged();
}

void Device::setMetadataFilesCount(uint metadataFilesCount)
{
    if (m_metadataFilesCount == metadataFilesCount)
        return;
    m_metadataFilesCount = metadataFilesCount;
    emit metadataFilesCountChanged();
}

void Device::setMaxFilesInFs(uint maxFilesInFs)
{
    if (m_maxFilesInFs == maxFilesInFs)
        return;
    m_maxFilesInFs = maxFilesInFs;
    emit maxFilesInFsChanged();
}

void Device::setStartingAddressFilesInFs(uint startingAddressFilesInFs)
{
    if (m_startingAddressFilesInFs == startingAddressFilesInFs)
        return;
    m_startingAddressFilesInFs = startingAddressFilesInFs;
    emit startingAddressFilesInFsChanged();
}

// Unlike its getter, this setter does not call ThreadAccessLog::note, so reads of the connection
// state are recorded but writes are not.
void Device::setIsConnected(bool isConnected)
{
    if (m_isConnected == isConnected)
        return;
    m_isConnected = isConnected;
    emit isConnectedChanged();
}

// As with setIsConnected, the write goes unrecorded; only isNormalMode() calls
// ThreadAccessLog::note.
void Device::setIsNormalMode(bool isNormalMode)
{
    if (m_isNormalMode == isNormalMode)
        return;
    m_isNormalMode = isNormalMode;
    emit isNormalModeChanged();
}

void Device::setNumberEffectsInPatch(uint numberEffectsInPatch)
{
    if (m_numberEffectsInPatch == numberEffectsInPatch)
        return;
    m_numberEffectsInPatch = numberEffectsInPatch;
    emit numberEffectsInPatchChanged();
}

// String fields are compared by content, so setting an equal copy of the current file name emits
// nothing.
void Device::setFwBootFile(const QString &fwBootFile)
{
    if (m_fwBootFile == fwBootFile)
        return;
    m_fwBootFile = fwBootFile;
    emit fwBootFileChanged();
}

// Any int is accepted, zero and negative included, so code that reads a page size cannot assume it
// is positive.
void Device::setFwBootPageSize(int fwBootPageSize)
{
    if (m_fwBootPageSize == fwBootPageSize)
        return;
    m_fwBootPageSize = fwBootPageSize;
    emit fwBootPageSizeChanged();
}

void Device::setFwBootOffset(int fwBootOffset)
{
    if (m_fwBootOffset == fwBootOffset)
        return;
    m_fwBootOffset = fwBootOffset;
    emit fwBootOffsetChanged();
}

void Device::setFwMainFile(const QString &fwMainFile)
{
    if (m_fwMainFile == fwMainFile)
        return;
    m_fwMainFile = fwMainFile;
    emit fwMainFileChanged();
}

void Device::setFwMainPageSize(int fwMainPageSize)
{
    if (m_fwMainPageSize == fwMainPageSize)
        return;
    m_fwMainPageSize = fwMainPageSize;
    emit fwMainPageSizeChanged();
}

void Device::setFwMainOffset(int fwMainOffset)
{
    if (m_fwMainOffset == fwMainOffset)
        return;
    m_fwMainOffset = fwMainOffset;
    emit fwMainOffsetChanged();
}

void Device::setFwMainInfoFile(const QString &fwMainInfoFile)
{
    if (m_fwMainInfoFile == fwMainInfoFile)
        return;
    m_fwMainInfoFile = fwMainInfoFile;
    emit fwMainInfoFileChanged();
}

void Device::setFwMainInfoPageSize(int fwMainInfoPageSize)
{
    if (m_fwMainInfoPageSize == fwMainInfoPageSize)
        return;
    m_fwMainInfoPageSize = fwMainInfoPageSize;
    emit fwMainInfoPageSizeChanged();
}

void Device::setFwMainInfoOffset(int fwMainInfoOffset)
{
    if (m_fwMainInfoOffset == fwMainInfoOffset)
        return;
    m_fwMainInfoOffset = fwMainInfoOffset;
    emit fwMainInfoOffsetChanged();
}

void Device::setFwPresetFile(const QString &fwPresetFile)
{
    if (m_fwPresetFile == fwPresetFile)
        return;
    m_fwPresetFile = fwPresetFile;
    emit fwPresetFileChanged();
}

void Device::setFwPresetPageSize(int fwPresetPageSize)
{
    if (m_fwPresetPageSize == fwPresetPageSize)
        return;
    m_fwPresetPageSize = fwPresetPageSize;
    emit fwPresetPageSizeChanged();
}

void Device::setFwPresetOffset(int fwPresetOffset)
{
    if (m_fwPresetOffset == fwPresetOffset)
        return;
    m_fwPresetOffset = fwPresetOffset;
    emit fwPresetOffsetChanged();
}

void Device::setFwFsFile(const QString &fwFsFile)
{
    if (m_fwFsFile == fwFsFile)
        return;
    m_fwFsFile = fwFsFile;
    emit fwFsFileChanged();
}

void Device::setFwFsPageSize(int fwFsPageSize)
{
    if (m_fwFsPageSize == fwFsPageSize)
        return;
    m_fwFsPageSize = fwFsPageSize;
    emit fwFsPageSizeChanged();
}

// This closes the last firmware group. Boot, main, main info, preset and file system each have a
// file, a page size and an offset that are set independently. Changing one group therefore emits
// up to three signals, one for each field that differs.
void Device::setFwFsOffset(int fwFsOffset)
{
    if (m_fwFsOffset == fwFsOffset)
        return;
    m_fwFsOffset = fwFsOffset;
    emit fwFsOffsetChanged();
}
