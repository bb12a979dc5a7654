/*
 * EffectFile holds the data of one module version: its index, version text and sizes; the ZIC and
 * ZIR companion files with their own byte and page sizes; the names of dependency files; and a
 * rank for each supported device model. EffectFileDecoder::fillRecords sets every field for a
 * module read from disk.
 */
#pragma once

#include <QHash>
#include <QString>
#include <QVector>

#include "basefile.h"
#include "devicemanager.h"

// One version of one effect module (a ZDL or ZD2 file). Its own setters emit
// nothing: a file does not change after it has been filled at start-up.
class EffectFile : public BaseFile
{
    Q_OBJECT

public:
    // Constructed with no QObject parent.
    EffectFile();
    ~EffectFile() override;

    // "0x" and exactly 8 lower-case hexadecimal digits.
    static QString indexText(uint effectIndex);

    uint effectIndex() const { return m_effectIndex; }
    void setEffectIndex(uint effectIndex);

    // Text form of effectIndex, such as "0x0000002a" for 42, as written by the decoder.
    QString effectIndexHex() const { return m_effectIndexHex; }
    void setEffectIndexHex(const QString &effectIndexHex);

    QString iconFile() const { return m_iconFile; }
    void setIconFile(const QString &iconFile);

    QString version() const { return m_version; }
    void setVersion(const QString &version);

    // The decoder always sets this to false.
    bool shrinked() const { return m_shrinked; }
    void setShrinked(bool shrinked);

    QString zicFile() const { return m_zicFile; }
    void setZicFile(const QString &zicFile);

    uint zicByteSize() const { return m_zicByteSize; }
    void setZicByteSize(uint zicByteSize);

    // Page sizes are ceil(bytes / 4090) as computed by EffectFileDecoder::pageSizeOf; for example
    // 8181 bytes give 3 pages.
    uint zicPageSize() const { return m_zicPageSize; }
    void setZicPageSize(uint zicPageSize);

    // The decoder sets this to true only when it finds a ZIR companion file; for ZDL modules it
    // stays false.
    bool needZir() const { return m_needZir; }
    void setNeedZir(bool needZir);

    QString zirFile() const { return m_zirFile; }
    void setZirFile(const QString &zirFile);

    uint zirByteSize() const { return m_zirByteSize; }
    void setZirByteSize(uint zirByteSize);

    uint zirPageSize() const { return m_zirPageSize; }
    void setZirPageSize(uint zirPageSize);

    // Returns a copy; the names refer to common files, not to other effect modules' records.
    QVector<QString> dependencies() const { return m_dependencies; }
    void appendDependencies(const QString &name);

    // Returns a copy of the hash, so changes to it do not reach the file.
    QHash<DeviceManager::DeviceNumber, uchar> supportedDevices() const { return m_supportedDevices; }
    // Replaces the rank of a model already present.
    void appendSupportedDevices(DeviceManager::DeviceNumber model, uchar rank);

    uint specialTypeIndex() const { return m_specialTypeIndex; }
    void setSpecialTypeIndex(uint specialTypeIndex);

    uchar specialTypeNumber() const { return m_specialTypeNumber; }
    void setSpecialTypeNumber(uchar specialTypeNumber);

    QString specialDescriptionEng() const { return m_specialDescriptionEng; }
    void setSpecialDescriptionEng(const QString &specialDescriptionEng);

    QString specialDescriptionRus() const { return m_specialDescriptionRus; }
    void setSpecialDescriptionRus(const QString &specialDescriptionRus);

    QString specialDescriptionChs() const { return m_specialDescriptionChs; }
    void setSpecialDescriptionChs(const QString &specialDescriptionChs);

private:
    uint m_effectIndex = 0;
    QString m_effectIndexHex;
    QString m_iconFile;
    QString m_version;
    bool m_shrinked = false;
    QString m_zicFile;
    uint m_zicByteSize = 0;
    uint m_zicPageSize = 0;
    bool m_needZir = false;
    QString m_zirFile;
    uint m_zirByteSize = 0;
    uint m_zirPageSize = 0;
    QVector<QString> m_dependencies;
    QHash<DeviceManager::DeviceNumber, uchar> m_supportedDevices;
    // Both special fields start at the largest value of their types, the same values that
    // fillRecords writes back for decoded files.
    uint m_specialTypeIndex = 4294967295u;
    uchar m_specialTypeNumber = 255;
    QString m_specialDescriptionEng;
    QString m_specialDescriptionRus;
    QString m_specialDescriptionChs;
};
