/*
 * Declares the manager singleton that QML reads through properties: the catalog model, the
 * current-model getters, position checks on device numbers, and two free-page figures.
 * currentFsPageSize is derived from the catalog and settings. currentFsPageSizeOnline is set from
 * outside and is reset to the derived value whenever the chosen model changes.
 */
#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include "device.h"
#include "devicemodel.h"

// The catalog of supported pedal models, the model chosen in the UI and the
// free-page figures of its file system. Lives on the GUI thread.
class DeviceManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(DeviceModel *deviceModel READ deviceModel NOTIFY deviceModelChanged)
    Q_PROPERTY(QString currentDeviceName READ currentDeviceName NOTIFY currentDeviceNameChanged)
    Q_PROPERTY(uchar currentDeviceId READ currentDeviceId NOTIFY currentDeviceIdChanged)
    Q_PROPERTY(uchar currentDeviceSubId READ currentDeviceSubId NOTIFY currentDeviceSubIdChanged)
    Q_PROPERTY(QString currentDeviceIcon READ currentDeviceIcon NOTIFY currentDeviceIconChanged)
    Q_PROPERTY(QString currentDeviceIconFirmwareChange READ currentDeviceIconFirmwareChange NOTIFY currentDeviceIconFirmwareChangeChanged)
    Q_PROPERTY(QString currentDeviceIconFactoryReset READ currentDeviceIconFactoryReset NOTIFY currentDeviceIconFactoryResetChanged)
    Q_PROPERTY(bool currentDeviceReadInstalledEffectsSupport READ currentDeviceReadInstalledEffectsSupport NOTIFY currentDeviceReadInstalledEffectsSupportChanged)
    Q_PROPERTY(bool currentDeviceNormalModeWriteEffectsSupport READ currentDeviceNormalModeWriteEffectsSupport NOTIFY currentDeviceNormalModeWriteEffectsSupportChanged)
    Q_PROPERTY(bool currentDeviceFirmwareUpdateModeWriteEffectsSupport READ currentDeviceFirmwareUpdateModeWriteEffectsSupport NOTIFY currentDeviceFirmwareUpdateModeWriteEffectsSupportChanged)
    Q_PROPERTY(bool currentDeviceFirmwareChangeSupport READ currentDeviceFirmwareChangeSupport NOTIFY currentDeviceFirmwareChangeSupportChanged)
    Q_PROPERTY(uchar currentDeviceEffectGeneration READ currentDeviceEffectGeneration NOTIFY currentDeviceEffectGenerationChanged)
    Q_PROPERTY(bool currentDeviceIsConnected READ currentDeviceIsConnected)
    Q_PROPERTY(bool currentDeviceIsInNormalMode READ currentDeviceIsInNormalMode)
    Q_PROPERTY(uint currentDeviceMetadataFilesCount READ currentDeviceMetadataFilesCount NOTIFY currentDeviceMetadataFilesCountChanged)
    Q_PROPERTY(uint currentDeviceMaxFilesInFs READ currentDeviceMaxFilesInFs NOTIFY currentDeviceMaxFilesInFsChanged)
    Q_PROPERTY(QString currentDeviceDrumsetName READ currentDeviceDrumsetName NOTIFY currentDeviceDrumsetNameChanged)
    Q_PROPERTY(uint currentFsPageSize READ currentFsPageSize WRITE setCurrentFsPageSize NOTIFY currentFsPageSizeChanged)
    Q_PROPERTY(uint currentFsPageSizeOnline READ currentFsPageSizeOnline WRITE setCurrentFsPageSizeOnline NOTIFY currentFsPageSizeOnlineChanged)

public:
    // Each value is both a catalog row and a range bound. The JSON resource must list models in
    // this order, and the is*Device checks compare by position, so a model inserted mid-enum
    // shifts rows and may fall inside an existing range.
    enum DeviceNumber {
        MS_50G = 0,
        MS_60B,
        MS_70CDR,
        G1on,
        G1Xon,
        B1on,
        B1Xon,
        G1on_AK,
        G1Xon_K,
        G1_Four,
        G1X_Four,
        B1_Four,
        B1X_Four,
        A1_Four,
        A1X_Four,
        G3n,
        G3Xn,
        B3n,
        G5n,
        MS_50G_Plus,
        MS_60B_Plus,
        MS_70CDR_Plus,
        MS_200D_Plus,
        // DeviceCount equals the number of models, twenty-three. UnknownDevice, one past it, is
        // what getDeviceNumberByFullId returns when nothing matches.
        DeviceCount,
        UnknownDevice
    };
    Q_ENUM(DeviceNumber)

    enum MessageType { Warning = 0, Error = 1 };
    // Carried by midiError; a warning is 0 and an error is 1.
    Q_ENUM(MessageType)

    static const QHash<QString, DeviceNumber> DeviceNumberByName;
    // Together these two split the keys of DeviceNumberByName: this one holds the first nine
    // enumerators and the next one the remaining fourteen.
    static const QHash<QString, DeviceNumber> DeviceNumberByNameZdl;
    static const QHash<QString, DeviceNumber> DeviceNumberByNameZd2;

    // Created lazily with no parent and shared by every caller.
    static DeviceManager *Instance();

    // Fills `model` from a catalog document; an unreadable or malformed one adds nothing.
    static void readJsonDevices(const QString &path, DeviceModel *model);

    // Points at a member of the manager, so it stays valid as long as the manager does.
    DeviceModel *deviceModel();
    // Null for a number without a catalog record.
    Device *getDeviceByNumber(DeviceNumber number) const;
    // The record of AppGlobalVaribles::currentDeviceIndex; null while that names no record.
    Device *currentDevice() const;
    // Maps the id pair a pedal reports to its catalog number, or to UnknownDevice when no record
    // matches.
    DeviceNumber getDeviceNumberByFullId(uchar id, uchar subId) const;

    // Each getter reads the current record and returns an empty, zero or false value when there is
    // none.
    QString currentDeviceName() const;
    uchar currentDeviceId() const;
    uchar currentDeviceSubId() const;
    QString currentDeviceIcon() const;
    QString currentDeviceIconFirmwareChange() const;
    QString currentDeviceIconFactoryReset() const;
    bool currentDeviceReadInstalledEffectsSupport() const;
    bool currentDeviceNormalModeWriteEffectsSupport() const;
    bool currentDeviceFirmwareUpdateModeWriteEffectsSupport() const;
    bool currentDeviceFirmwareChangeSupport() const;
    uchar currentDeviceEffectGeneration() const;
    bool currentDeviceIsConnected() const;
    bool currentDeviceIsInNormalMode() const;
    uint currentDeviceMetadataFilesCount() const;
    uint currentDeviceMaxFilesInFs() const;
    QString currentDeviceDrumsetName() const;

    // Free pages the catalog predicts for the current model, never below zero; recomputed by
    // calculateCurrentFsPageSize.
    uint currentFsPageSize() const;
    void setCurrentFsPageSize(uint currentFsPageSize);
    // Free pages as last set from outside; each change of the chosen model sets this equal to
    // currentFsPageSize.
    uint currentFsPageSizeOnline() const;
    void setCurrentFsPageSizeOnline(uint currentFsPageSizeOnline);
    // Bytes per flash page; fixed, with no setter.
    int flashPageSize() const;

    // Position checks on the enum; a value outside their sets, including UnknownDevice, gives
    // false.
    Q_INVOKABLE bool isMsDevice(DeviceManager::DeviceNumber number) const;
    Q_INVOKABLE bool isBGonDevice(DeviceManager::DeviceNumber number) const;
    Q_INVOKABLE bool isBGXonDevice(DeviceManager::DeviceNumber number) const;
    Q_INVOKABLE bool isFourDevice(DeviceManager::DeviceNumber number) const;
    Q_INVOKABLE bool isGBA_FourDevice(DeviceManager::DeviceNumber number) const;
    Q_INVOKABLE bool isGBAX_FourDevice(DeviceManager::DeviceNumber number) const;
    Q_INVOKABLE bool isBBX_FourDevice(DeviceManager::DeviceNumber number) const;
    Q_INVOKABLE bool isGB3nDevice(DeviceManager::DeviceNumber number) const;
    Q_INVOKABLE bool isG5nDevice(DeviceManager::DeviceNumber number) const;
    Q_INVOKABLE bool isMsPlusDevice(DeviceManager::DeviceNumber number) const;

public slots:
    // Also connected to the writeDrums change signal of AppGlobalVaribles.
    void calculateCurrentFsPageSize();
    // Marks the record connected and notifies views; a number without a record is ignored.
    void deviceConnected(DeviceManager::DeviceNumber deviceNumber);
    void deviceDisconnected(DeviceManager::DeviceNumber deviceNumber);
    // Clears every record's connected flag and sends a single dataChanged covering all rows.
    void resetAllDevices();
    void midiErrorDeviceSearch(DeviceManager::MessageType type, QString text);
    // On the GUI thread: what became of a pedal an interrupted read had left
    // changed, for the user.
    void reportPedalRestore(const QString &message);

signals:
    void pedalRestoreReported(QString message);
    void deviceModelChanged();
    // Emitted only by deviceConnected.
    void deviceListChanged(DeviceManager::DeviceNumber deviceNumber);
    void midiError(DeviceManager::MessageType type, QString text);

    void currentDeviceNameChanged();
    void currentDeviceIdChanged();
    void currentDeviceSubIdChanged();
    void currentDeviceIconChanged();
    void currentDeviceIconFirmwareChangeChanged();
    void currentDeviceIconFactoryResetChanged();
    void currentDeviceReadInstalledEffectsSupportChanged();
    void currentDeviceNormalModeWriteEffectsSupportChanged();
    void currentDeviceFirmwareUpdateModeWriteEffectsSupportChanged();
    void currentDeviceFirmwareChangeSupportChanged();
    void currentDeviceEffectGenerationChanged();
    void currentDeviceMetadataFilesCountChanged();
    void currentDeviceMaxFilesInFsChanged();
    void currentDeviceDrumsetNameChanged();
    void currentFsPageSizeChanged();
    void currentFsPageSizeOnlineChanged();

private:
    // Private, so Instance is the only way to create one.
    explicit DeviceManager(QObject *parent = nullptr);
    // Not declared as a slot; the constructor connects it by member pointer.
    void currentDeviceIndexChanged();

    // Holds the catalog records, which go with it when the manager is destroyed.
    DeviceModel m_deviceModel;
    uint m_currentFsPageSize = 0;
    uint m_currentFsPageSizeOnline = 0;
    // Matches the literal that readJsonDevices passes to readDevice.
    int m_flashPageSize = 4096;
};
