/*
 * Effect exposes one selectable catalog entry to QML as properties, each with a NOTIFY signal that
 * the setters in effect.cpp emit only on change, except the list setters. An entry holds one or
 * more EffectFile versions and the index of the one in use. The fields ending in InDevice describe
 * the copy found on a device, and the update and skip flags sit beside them. The default fields
 * keep the type number and descriptions as they were first filled, because fillRecords copies them
 * from the live values. Files held in the vector are raw pointers, owned through the QObject
 * parent only when appendEffectFile adopted them.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

#include "effectfile.h"

// One catalog entry as the user sees and chooses it. Only the effect model
// changes an Effect after it has been filled at start-up.
class Effect : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(uchar typeNumber READ typeNumber WRITE setTypeNumber NOTIFY typeNumberChanged)
    Q_PROPERTY(QString iconFile READ iconFile WRITE setIconFile NOTIFY iconFileChanged)
    Q_PROPERTY(QString iconFileUrl READ iconFileUrl WRITE setIconFileUrl NOTIFY iconFileUrlChanged)
    Q_PROPERTY(QString descriptionEng READ descriptionEng WRITE setDescriptionEng NOTIFY descriptionEngChanged)
    Q_PROPERTY(QString descriptionRus READ descriptionRus WRITE setDescriptionRus NOTIFY descriptionRusChanged)
    Q_PROPERTY(QString descriptionChs READ descriptionChs WRITE setDescriptionChs NOTIFY descriptionChsChanged)
    Q_PROPERTY(QList<QString> devicesContain READ devicesContain WRITE setDevicesContain NOTIFY devicesContainChanged)
    Q_PROPERTY(uint currentEffectFileNumber READ currentEffectFileNumber NOTIFY currentEffectFileNumberChanged)
    Q_PROPERTY(QVector<EffectFile *> effectFiles READ effectFiles NOTIFY effectFilesChanged)
    Q_PROPERTY(bool checked READ checked WRITE setChecked NOTIFY checkedChanged)
    Q_PROPERTY(bool locked READ locked WRITE setLocked NOTIFY lockedChanged)
    Q_PROPERTY(bool isFromResource READ isFromResource CONSTANT)
    Q_PROPERTY(bool available READ available WRITE setAvailable NOTIFY availableChanged)
    Q_PROPERTY(QString fileNameInDevice READ fileNameInDevice WRITE setFileNameInDevice NOTIFY fileNameInDeviceChanged)
    Q_PROPERTY(QString versionInDevice READ versionInDevice WRITE setVersionInDevice NOTIFY versionInDeviceChanged)
    Q_PROPERTY(uint m_byteSizeInDevice READ byteSizeInDevice WRITE setByteSizeInDevice NOTIFY byteSizeInDeviceChanged)
    Q_PROPERTY(uint m_pageSizeInDevice READ pageSizeInDevice WRITE setPageSizeInDevice NOTIFY pageSizeInDeviceChanged)
    Q_PROPERTY(bool versionUpdateAvailable READ versionUpdateAvailable WRITE setVersionUpdateAvailable NOTIFY versionUpdateAvailableChanged)
    Q_PROPERTY(bool smallSizeUpdateAvailable READ smallSizeUpdateAvailable WRITE setSmallSizeUpdateAvailable NOTIFY smallSizeUpdateAvailableChanged)
    Q_PROPERTY(bool skipVersionUpdate READ skipVersionUpdate WRITE setSkipVersionUpdate NOTIFY skipVersionUpdateChanged)
    Q_PROPERTY(bool skipSmallSizeUpdate READ skipSmallSizeUpdate WRITE setSkipSmallSizeUpdate NOTIFY skipSmallSizeUpdateChanged)
    Q_PROPERTY(uchar defaultTypeNumber READ defaultTypeNumber WRITE setDefaultTypeNumber NOTIFY defaultTypeNumberChanged)
    Q_PROPERTY(QString defaultDescriptionEng READ defaultDescriptionEng WRITE setDefaultDescriptionEng NOTIFY defaultDescriptionEngChanged)
    Q_PROPERTY(QString defaultDescriptionRus READ defaultDescriptionRus WRITE setDefaultDescriptionRus NOTIFY defaultDescriptionRusChanged)
    Q_PROPERTY(QString defaultDescriptionChs READ defaultDescriptionChs WRITE setDefaultDescriptionChs NOTIFY defaultDescriptionChsChanged)
    Q_PROPERTY(Action action READ action WRITE setAction NOTIFY actionChanged)

public:
    // Same values as EffectManager::Action, which the QML sees.
    enum Action {
        // UndefinedAction is what m_action holds until a setter runs; NoneAction is a separate,
        // explicit value.
        UndefinedAction = 0,
        NoneAction = 1,
        UploadAction = 2,
        UpdateAction = 3,
        DeleteAction = 4
    };
    // Registers the enumerator names with the meta-object, so QML and property reads can use them
    // by name.
    Q_ENUM(Action)

    explicit Effect(QObject *parent = nullptr);
    // Deletes files adopted as children together with the effect.
    ~Effect() override;

    QString name() const { return m_name; }
    void setName(const QString &name);

    QString type() const { return m_type; }
    void setType(const QString &type);

    uchar typeNumber() const { return m_typeNumber; }
    void setTypeNumber(uchar typeNumber);

    QString iconFile() const { return m_iconFile; }
    void setIconFile(const QString &iconFile);

    QString iconFileUrl() const { return m_iconFileUrl; }
    void setIconFileUrl(const QString &iconFileUrl);

    QString descriptionEng() const { return m_descriptionEng; }
    void setDescriptionEng(const QString &descriptionEng);

    QString descriptionRus() const { return m_descriptionRus; }
    void setDescriptionRus(const QString &descriptionRus);

    QString descriptionChs() const { return m_descriptionChs; }
    void setDescriptionChs(const QString &descriptionChs);

    // The decoder sets this to a one-item list holding the text "From folder" for effects loaded
    // from disk.
    QList<QString> devicesContain() const { return m_devicesContain; }
    void setDevicesContain(const QList<QString> &devicesContain);

    // Returns a copy of the pointer vector; the caller does not own the pointed-to files.
    QVector<EffectFile *> effectFiles() const { return m_effectFiles; }
    void appendEffectFile(EffectFile *file);

    // The property has no WRITE accessor, so QML can read this index but only C++ code changes it.
    uint currentEffectFileNumber() const { return m_currentEffectFileNumber; }
    void setCurrentEffectFileNumber(uint currentEffectFileNumber);

    bool checked() const { return m_checked; }
    void setChecked(bool checked);

    bool locked() const { return m_locked; }
    void setLocked(bool locked);

    // Declared CONSTANT to QML even though this setter exists and emits.
    bool isFromResource() const { return m_isFromResource; }
    void setIsFromResource(bool isFromResource);

    bool available() const { return m_available; }
    void setAvailable(bool available);

    QString fileNameInDevice() const { return m_fileNameInDevice; }
    void setFileNameInDevice(const QString &fileNameInDevice);

    QString versionInDevice() const { return m_versionInDevice; }
    void setVersionInDevice(const QString &versionInDevice);

    // fillRecords writes 0 to both device sizes for a freshly decoded effect.
    uint byteSizeInDevice() const { return m_byteSizeInDevice; }
    void setByteSizeInDevice(uint byteSizeInDevice);

    uint pageSizeInDevice() const { return m_pageSizeInDevice; }
    void setPageSizeInDevice(uint pageSizeInDevice);

    bool versionUpdateAvailable() const { return m_versionUpdateAvailable; }
    void setVersionUpdateAvailable(bool versionUpdateAvailable);

    bool skipVersionUpdate() const { return m_skipVersionUpdate; }
    void setSkipVersionUpdate(bool skipVersionUpdate);

    bool smallSizeUpdateAvailable() const { return m_smallSizeUpdateAvailable; }
    void setSmallSizeUpdateAvailable(bool smallSizeUpdateAvailable);

    bool skipSmallSizeUpdate() const { return m_skipSmallSizeUpdate; }
    void setSkipSmallSizeUpdate(bool skipSmallSizeUpdate);

    // The default fields are written once from the live values by fillRecords, so they hold the
    // values as first loaded.
    uchar defaultTypeNumber() const { return m_defaultTypeNumber; }
    void setDefaultTypeNumber(uchar defaultTypeNumber);

    QString defaultDescriptionEng() const { return m_defaultDescriptionEng; }
    void setDefaultDescriptionEng(const QString &defaultDescriptionEng);

    QString defaultDescriptionRus() const { return m_defaultDescriptionRus; }
    void setDefaultDescriptionRus(const QString &defaultDescriptionRus);

    QString defaultDescriptionChs() const { return m_defaultDescriptionChs; }
    void setDefaultDescriptionChs(const QString &defaultDescriptionChs);

    Action action() const { return m_action; }
    void setAction(Action action);

signals:
    void nameChanged();
    void typeChanged();
    void typeNumberChanged();
    void iconFileChanged();
    void iconFileUrlChanged();
    void descriptionEngChanged();
    void descriptionRusChanged();
    void descriptionChsChanged();
    void devicesContainChanged();
    void effectFilesChanged();
    void currentEffectFileNumberChanged();
    void checkedChanged();
    void lockedChanged();
    void isFromResourceChanged();
    void availableChanged();
    void fileNameInDeviceChanged();
    void versionInDeviceChanged();
    void byteSizeInDeviceChanged();
    void pageSizeInDeviceChanged();
    void versionUpdateAvailableChanged();
    void smallSizeUpdateAvailableChanged();
    void skipVersionUpdateChanged();
    void skipSmallSizeUpdateChanged();
    void defaultTypeNumberChanged();
    void defaultDescriptionEngChanged();
    void defaultDescriptionRusChanged();
    void defaultDescriptionChsChanged();
    void actionChanged();

private:
    QString m_name;
    QString m_type;
    // Stored as uchar, so fillRecords keeps only the low eight bits of the decoded type number.
    uchar m_typeNumber = 0;
    QString m_iconFile;
    QString m_iconFileUrl;
    QString m_descriptionEng;
    QString m_descriptionRus;
    QString m_descriptionChs;
    QList<QString> m_devicesContain;
    // Not deleted explicitly; files die either with this effect as QObject children or with their
    // own parent.
    QVector<EffectFile *> m_effectFiles;
    uint m_currentEffectFileNumber = 0;
    bool m_checked = false;
    bool m_locked = false;
    // Starts true; only the decoder path for files from disk sets it to false.
    bool m_isFromResource = true;
    // Also starts true, and the decoder does not change it.
    bool m_available = true;
    QString m_fileNameInDevice;
    QString m_versionInDevice;
    uint m_byteSizeInDevice = 0;
    uint m_pageSizeInDevice = 0;
    bool m_versionUpdateAvailable = false;
    bool m_skipVersionUpdate = false;
    bool m_smallSizeUpdateAvailable = false;
    bool m_skipSmallSizeUpdate = false;
    uchar m_defaultTypeNumber = 0;
    QString m_defaultDescriptionEng;
    QString m_defaultDescriptionRus;
    QString m_defaultDescriptionChs;
    // Starts as UndefinedAction until the effect model assigns an action.
    Action m_action = UndefinedAction;
};
