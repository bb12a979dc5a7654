#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QVector>

class Device;

// The model catalog as the QML model chooser shows it. Owns its records.
class DeviceModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum DeviceRoles {
        NameRole = Qt::UserRole + 1,
        NumberRole,
        EffectGenerationRole,
        IdRole,
        SubIdRole,
        IconRole,
        IconFirmwareChangeRole,
        IconFactoryResetRole,
        ReadInstalledEffectsSupportRole,
        NormalModeWriteEffectsSupportRole,
        FirmwareUpdateModeWriteEffectsSupportRole,
        FirmwareChangeSupportRole,
        FsAddressRole,
        FsByteSizeRole,
        FsPageSizeRole,
        IsDrumsSupportRole,
        DrumsetRole,
        NumberPatchesRole,
        NumberEffectsInPatchRole,
        MetadataPagesNumberRole,
        MetadataFilesCountRole,
        MaxFilesInFsRole,
        StartingAddressFilesInFsRole,
        IsConnectedRole,
        IsNormalModeRole,
        FwBootFileRole,
        FwBootPageSizeRole,
        FwBootOffsetRole,
        FwMainFileRole,
        FwMainPageSizeRole,
        FwMainOffsetRole,
        FwMainInfoFileRole,
        FwMainInfoPageSizeRole,
        FwMainInfoOffsetRole,
        FwPresetFileRole,
        FwPresetPageSizeRole,
        FwPresetOffsetRole,
        FwFsFileRole,
        FwFsPageSizeRole,
        FwFsOffsetRole
    };

    explicit DeviceModel(QObject *parent = nullptr);
    ~DeviceModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Null for a row outside the catalog.
    Device *at(int row) const;
    // Only while the catalog is read, before any view exists: announces no rows.
    // The model becomes the record's parent.
    void append(Device *device);

private:
    QVector<Device *> m_devices;
};
