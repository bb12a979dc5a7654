/*
 * Declares one pedal model entry as a QObject whose every field is a read-write Q_PROPERTY with a
 * change signal, so fields can be read and bound by name through Qt's meta-object system as well
 * as called directly. Each property pairs an inline getter, a setter slot and a change signal with
 * no arguments. A listener only learns that a field changed and must call the getter for the
 * value. Two getters, isConnected and isNormalMode, also report each read to ThreadAccessLog;
 * every other getter just returns its stored value.
 */
#pragma once

#include <QObject>
#include <QString>

#include "threadaccesslog.h"

// One supported pedal model as the model catalog describes it.
class Device : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(uchar number READ number WRITE setNumber NOTIFY numberChanged)
    Q_PROPERTY(uchar effectGeneration READ effectGeneration WRITE setEffectGeneration NOTIFY effectGenerationChanged)
    Q_PROPERTY(uchar id READ id WRITE setId NOTIFY idChanged)
    Q_PROPERTY(uchar subId READ subId WRITE setSubId NOTIFY subIdChanged)
    Q_PROPERTY(QString icon READ icon WRITE setIcon NOTIFY iconChanged)
    Q_PROPERTY(QString iconFirmwareChange READ iconFirmwareChange WRITE setIconFirmwareChange NOTIFY iconFirmwareChangeChanged)
    Q_PROPERTY(QString iconFactoryReset READ iconFactoryReset WRITE setIconFactoryReset NOTIFY iconFactoryResetChanged)
    Q_PROPERTY(bool readInstalledEffectsSupport READ readInstalledEffectsSupport WRITE setReadInstalledEffectsSupport NOTIFY readInstalledEffectsSupportChanged)
    Q_PROPERTY(bool normalModeWriteEffectsSupport READ normalModeWriteEffectsSupport WRITE setNormalModeWriteEffectsSupport NOTIFY normalModeWriteEffectsSupportChanged)
    Q_PROPERTY(bool firmwareUpdateModeWriteEffectsSupport READ firmwareUpdateModeWriteEffectsSupport WRITE setFirmwareUpdateModeWriteEffectsSupport NOTIFY firmwareUpdateModeWriteEffectsSupportChanged)
    Q_PROPERTY(bool firmwareChangeSupport READ firmwareChangeSupport WRITE setFirmwareChangeSupport NOTIFY firmwareChangeSupportChanged)
    Q_PROPERTY(bool zicSupport READ zicSupport WRITE setZicSupport NOTIFY zicSupportChanged)
    Q_PROPERTY(bool isDrumsSupport READ isDrumsSupport WRITE setIsDrumsSupport NOTIFY isDrumsSupportChanged)
    Q_PROPERTY(QString drumset READ drumset WRITE setDrumset NOTIFY drumsetChanged)
    Q_PROPERTY(uint numberPatches READ numberPatches WRITE setNumberPatches NOTIFY numberPatchesChanged)
    Q_PROPERTY(uint metadataPagesNumber READ metadataPagesNumber WRITE setMetadataPagesNumber NOTIFY metadataPagesNumberChanged)
    Q_PROPERTY(uint metadataFilesCount READ metadataFilesCount WRITE setMetadataFilesCount NOTIFY metadataFilesCountChanged)
    Q_PROPERTY(uint maxFilesInFs READ maxFilesInFs WRITE setMaxFilesInFs NOTIFY maxFilesInFsChanged)
    Q_PROPERTY(uint startingAddressFilesInFs READ startingAddressFilesInFs WRITE setStartingAddressFilesInFs NOTIFY startingAddressFilesInFsChanged)
    Q_PROPERTY(bool isConnected READ isConnected WRITE setIsConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(bool isNormalMode READ isNormalMode WRITE setIsNormalMode NOTIFY isNormalModeChanged)
    Q_PROPERTY(uint numberEffectsInPatch READ numberEffectsInPatch WRITE setNumberEffectsInPatch NOTIFY numberEffectsInPatchChanged)
    Q_PROPERTY(QString fwBootFile READ fwBootFile WRITE setFwBootFile NOTIFY fwBootFileChanged)
    Q_PROPERTY(int fwBootPageSize READ fwBootPageSize WRITE setFwBootPageSize NOTIFY fwBootPageSizeChanged)
    Q_PROPERTY(int fwBootOffset READ fwBootOffset WRITE setFwBootOffset NOTIFY fwBootOffsetChanged)
    Q_PROPERTY(QString fwMainFile READ fwMainFile WRITE setFwMainFile NOTIFY fwMainFileChanged)
    Q_PROPERTY(int fwMainPageSize READ fwMainPageSize WRITE setFwMainPageSize NOTIFY fwMainPageSizeChanged)
    Q_PROPERTY(int fwMainOffset READ fwMainOffset WRITE setFwMainOffset NOTIFY fwMainOffsetChanged)
    Q_PROPERTY(QString fwMainInfoFile READ fwMainInfoFile WRITE setFwMainInfoFile NOTIFY fwMainInfoFileChanged)
    Q_PROPERTY(int fwMainInfoPageSize READ fwMainInfoPageSize WRITE setFwMainInfoPageSize NOTIFY fwMainInfoPageSizeChanged)
    Q_PROPERTY(int fwMainInfoOffset READ fwMainInfoOffset WRITE setFwMainInfoOffset NOTIFY fwMainInfoOffsetChanged)
    Q_PROPERTY(QString fwPresetFile READ fwPresetFile WRITE setFwPresetFile NOTIFY fwPresetFileChanged)
    Q_PROPERTY(int fwPresetPageSize READ fwPresetPageSize WRITE setFwPresetPageSize NOTIFY fwPresetPageSizeChanged)
    Q_PROPERTY(int fwPresetOffset READ fwPresetOffset WRITE setFwPresetOffset NOTIFY fwPresetOffsetChanged)
    Q_PROPERTY(QString fwFsFile READ fwFsFile WRITE setFwFsFile NOTIFY fwFsFileChanged)
    Q_PROPERTY(int fwFsPageSize READ fwFsPageSize WRITE setFwFsPageSize NOTIFY fwFsPageSizeChanged)
    Q_PROPERTY(int fwFsOffset READ fwFsOffset WRITE setFwFsOffset NOTIFY fwFsOffsetChanged)

public:
    // Explicit, so a QObject pointer never turns into a Device implicitly. An entry made without a
    // parent must be deleted by its creator.
    explicit Device(QObject *parent = nullptr);
    // Virtual through QObject, so deleting an entry through a QObject pointer still runs it.
    ~Device() override;

    // Getters return copies. A QString copy shares its data until one side changes, so reading a
    // string field is cheap.
    QString name() const { return m_name; }
    // number, effectGeneration, id and subId are uchar, so each holds 0 to 255 and starts at 0.
    uchar number() const { return m_number; }
    uchar effectGeneration() const { return m_effectGeneration; }
    uchar id() const { return m_id; }
    uchar subId() const { return m_subId; }
    QString icon() const { return m_icon; }
    QString iconFirmwareChange() const { return m_iconFirmwareChange; }
    QString iconFactoryReset() const { return m_iconFactoryReset; }
    // All support flags start false, so an entry reports no capability until a setter turns it on.
    bool readInstalledEffectsSupport() const { return m_readInstalledEffectsSupport; }
    bool normalModeWriteEffectsSupport() const { return m_normalModeWriteEffectsSupport; }
    bool firmwareUpdateModeWriteEffectsSupport() const { return m_firmwareUpdateModeWriteEffectsSupport; }
    bool firmwareChangeSupport() const { return m_firmwareChangeSupport; }
    bool zicSupport() const { return m_zicSupport; }
    bool isDrumsSupport() const { return m_isDrumsSupport; }
    QString drumset() const { return m_drumset; }
    // The counts and the file-system address are unsigned and start at 0. Nothing here bounds them
    // against each other.
    uint numberPatches() const { return m_numberPatches; }
    uint metadataPagesNumber() const { return m_metadataPagesNumber; }
    uint metadataFilesCount() const { return m_metadataFilesCount; }
    uint maxFilesInFs() const { return m_maxFilesInFs; }
    uint startingAddressFilesInFs() const { return m_startingAddressFilesInFs; }
    // Records every read with ThreadAccessLog before returning, passing this object and a fixed
    // label that names the getter. The record also happens for reads through the property system,
    // because the property's READ accessor is this function.
    bool isConnected() const
    {
        ThreadAccessLog::note(this, "Device::isConnected");
        return m_isConnected;
    }
    // Logged the same way as isConnected, under its own label.
    bool isNormalMode() const
    {
        ThreadAccessLog::note(this, "Device::isNormalMode");
        return m_isNormalMode;
    }
    uint numberEffectsInPatch() const { return m_numberEffectsInPatch; }
    QString fwBootFile() const { return m_fwBootFile; }
    // Page sizes and offsets are signed int and start at 0, so a negative value set by a caller is
    // kept and returned as is.
    int fwBootPageSize() const { return m_fwBootPageSize; }
    int fwBootOffset() const { return m_fwBootOffset; }
    QString fwMainFile() const { return m_fwMainFile; }
    int fwMainPageSize() const { return m_fwMainPageSize; }
    int fwMainOffset() const { return m_fwMainOffset; }
    QString fwMainInfoFile() const { return m_fwMainInfoFile; }
    int fwMainInfoPageSize() const { return m_fwMainInfoPageSize; }
    int fwMainInfoOffset() const { return m_fwMainInfoOffset; }
    QString fwPresetFile() const { return m_fwPresetFile; }
    int fwPresetPageSize() const { return m_fwPresetPageSize; }
    int fwPresetOffset() const { return m_fwPresetOffset; }
    QString fwFsFile() const { return m_fwFsFile; }
    int fwFsPageSize() const { return m_fwFsPageSize; }
    int fwFsOffset() const { return m_fwFsOffset; }

public slots:
    // Because the setters are slots, they can be connected to signals or invoked by name. Through
    // a queued connection a setter runs on the entry's thread, and its equality check then
    // compares against the value at that moment.
    void setName(const QString &name);
    void setNumber(uchar number);
    void setEffectGeneration(uchar effectGeneration);
    void setId(uchar id);
    void setSubId(uchar subId);
    void setIcon(const QString &icon);
    void setIconFirmwareChange(const QString &iconFirmwareChange);
    void setIconFactoryReset(const QString &iconFactoryReset);
    void setReadInstalledEffectsSupport(bool readInstalledEffectsSupport);
    void setNormalModeWriteEffectsSupport(bool normalModeWriteEffectsSupport);
    void setFirmwareUpdateModeWriteEffectsSupport(bool firmwareUpdateModeWriteEffectsSupport);
    void setFirmwareChangeSupport(bool firmwareChangeSupport);
    void setZicSupport(bool zicSupport);
    void setIsDrumsSupport(bool isDrumsSupport);
    void setDrumset(const QString &drumset);
    void setNumberPatches(uint numberPatches);
    void setMetadataPagesNumber(uint metadataPagesNumber);
    void setMetadataFilesCount(uint metadataFilesCount);
    void setMaxFilesInFs(uint maxFilesInFs);
    void setStartingAddressFilesInFs(uint startingAddressFilesInFs);
    void setIsConnected(bool isConnected);
    void setIsNormalMode(bool isNormalMode);
    void setNumberEffectsInPatch(uint numberEffectsInPatch);
    void setFwBootFile(const QString &fwBootFile);
    void setFwBootPageSize(int fwBootPageSize);
    void setFwBootOffset(int fwBootOffset);
    void setFwMainFile(const QString &fwMainFile);
    void setFwMainPageSize(int fwMainPageSize);
    void setFwMainOffset(int fwMainOffset);
    void setFwMainInfoFile(const QString &fwMainInfoFile);
    void setFwMainInfoPageSize(int fwMainInfoPageSize);
    void setFwMainInfoOffset(int fwMainInfoOffset);
    void setFwPresetFile(const QString &fwPresetFile);
    void setFwPresetPageSize(int fwPresetPageSize);
    void setFwPresetOffset(int fwPresetOffset);
    void setFwFsFile(const QString &fwFsFile);
    void setFwFsPageSize(int fwFsPageSize);
    void setFwFsOffset(int fwFsOffset);

signals:
    // No signal carries the new value. Each fires only after its field has been written, so a
    // connected slot reads the field through its getter.
    void nameChanged();
    void numberChanged();
    void effectGenerationChanged();
    void idChanged();
    void subIdChanged();
    void iconChanged();
    void iconFirmwareChangeChanged();
    void iconFactoryResetChanged();
    void readInstalledEffectsSupportChanged();
    void normalModeWriteEffectsSupportChanged();
    void firmwareUpdateModeWriteEffectsSupportChanged();
    void firmwareChangeSupportChanged();
    void zicSupportChanged();
    void isDrumsSupportChanged();
    void drumsetChanged();
    void numberPatchesChanged();
    void metadataPagesNumberChanged();
    void metadataFilesCountChanged();
    void maxFilesInFsChanged();
    void startingAddressFilesInFsChanged();
    // Emitted only when the flag actually flips, so two setIsConnected(true) calls in a row emit
    // it once.
    void isConnectedChanged();
    void isNormalModeChanged();
    void numberEffectsInPatchChanged();
    void fwBootFileChanged();
    void fwBootPageSizeChanged();
    void fwBootOffsetChanged();
    void fwMainFileChanged();
    void fwMainPageSizeChanged();
    void fwMainOffsetChanged();
    void fwMainInfoFileChanged();
    void fwMainInfoPageSizeChanged();
    void fwMainInfoOffsetChanged();
    void fwPresetFileChanged();
    void fwPresetPageSizeChanged();
    void fwPresetOffsetChanged();
    void fwFsFileChanged();
    void fwFsPageSizeChanged();
    void fwFsOffsetChanged();

private:
    // Every number and flag has an in-class initializer of 0 or false, and every string starts
    // empty. A freshly made entry therefore describes a model with no capability and no firmware
    // files until the setters fill it.
    QString m_name;
    uchar m_number = 0;
    uchar m_effectGeneration = 0;
    uchar m_id = 0;
    uchar m_subId = 0;
    QString m_icon;
    QString m_iconFirmwareChange;
    QString m_iconFactoryReset;
    bool m_readInstalledEffectsSupport = false;
    bool m_normalModeWriteEffectsSupport = false;
    bool m_firmwareUpdateModeWriteEffectsSupport = false;
    bool m_firmwareChangeSupport = false;
    bool m_zicSupport = false;
    bool m_isDrumsSupport = false;
    QString m_drumset;
    uint m_numberPatches = 0;
    uint m_metadataPagesNumber = 0;
    uint m_metadataFilesCount = 0;
    uint m_maxFilesInFs = 0;
    uint m_startingAddressFilesInFs = 0;
    // The class's own setters compare these two fields directly, so only reads made through the
    // getters reach ThreadAccessLog.
    bool m_isConnected = false;
    bool m_isNormalMode = false;
    uint m_numberEffectsInPatch = 0;
    // Five firmware groups follow, each made of a file name, a page size and an offset. Every
    // group starts empty and 0.
    QString m_fwBootFile;
    int m_fwBootPageSize = 0;
    int m_fwBootOffset = 0;
    QString m_fwMainFile;
    int m_fwMainPageSize = 0;
    int m_fwMainOffset = 0;
    QString m_fwMainInfoFile;
    int m_fwMainInfoPageSize = 0;
    int m_fwMainInfoOffset = 0;
    QString m_fwPresetFile;
    int m_fwPresetPageSize = 0;
    int m_fwPresetOffset = 0;
    QString m_fwFsFile;
    int m_fwFsPageSize = 0;
    int m_fwFsOffset = 0;
};
