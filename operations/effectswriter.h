#pragma once

#include <QByteArray>
#include <QModelIndex>
#include <QObject>
#include <QString>
#include <QVector>

#include "effectlistfilebuilder.h"
#include "flashimagebuilder.h"

class BaseFile;
class EffectModel;

// Puts the chosen effects into the pedal. This part holds the builders of the
// pedal's effect-list files and of the flash file-system image; they read the
// current effect model, model and settings and hand plain inputs to
// EffectListFileBuilder and FlashImageBuilder.
class EffectsWriter : public QObject
{
    Q_OBJECT

public:
    explicit EffectsWriter(QObject *parent = nullptr);
    ~EffectsWriter() override;

    // Effect-list files.
    QString makeFlstSeqZt2(QByteArray &file);
    QString makeZDT(QByteArray &image);
    void makePointerBlockEffectListFile(QByteArray &image);
    quint8 correctTypeNumberInFlstSeqZt2(QModelIndex &index);

    // Flash file-system image.
    QString makeFsFileGen1(QByteArray &image);
    QString makeFsFileGen2(QByteArray &image);
    void makeFsStartGen1(QByteArray &image);
    void makeFsStartGen2(QByteArray &headerArea);
    void makeAddressBlokGen1(QByteArray &image);
    void makeAddressBlokGen2(QByteArray &block);
    void makeAddressBlokStartGen1(QByteArray &block, unsigned int &writePosition);
    void makeAddressBlokStartGen2(QByteArray &block, unsigned int &writePosition);
    void makeAddressBlockZdt(QByteArray &block, unsigned int &writePosition);
    void makeAddressBlock_FLST_SEQ_ZD2(QByteArray &block, unsigned int &writePosition);
    void makeAddressBlock_GUARDZDL_ZT2(QByteArray &block, unsigned int &writePosition);
    void makeAddressBlock_OUT_EQ_BDL(QByteArray &block, unsigned int &writePosition);
    void makeAddressBlokDrums(QByteArray &block, unsigned int &writePosition, unsigned int &fileAddress);
    void makeAddressBlokEffectDependencie(QByteArray &block, unsigned int &writePosition,
                                          unsigned int &fileAddress);
    void makeAddressBlockEffects(QByteArray &block, unsigned int &writePosition, unsigned int &fileAddress);
    QByteArray fileFsHeader(unsigned int address, unsigned int byteSize, QString inDeviceFileName);
    QString makeFilesGen1(QByteArray &image);
    QString makeFilesGen2(QByteArray &image);
    QString addFile(QByteArray &image, QByteArray &data, unsigned int &address);
    QString addFile(QByteArray &image, BaseFile *file, unsigned int &address);
    QString addEffectFile(QByteArray &image, BaseFile *file, unsigned int &address, QModelIndex &index);
    void correct0xCIndex(QByteArray &data, unsigned int typeNumber);

    // The ZD2 patches of one model row over a whole file, for the normal-mode upload.
    void patchEffectFileForUpload(QByteArray &data, QModelIndex &index);
    // The two checks of a finished image against the current model's partition.
    QString checkFsImage(const QByteArray &image);

    // Test seams: the model to read instead of the current generation's one
    // (null restores it) and where file bytes come from.
    void setEffectModel(EffectModel *model) { m_effectModel = model; }
    void setFileReader(const FlashImageBuilder::FileReader &reader) { m_fileReader = reader; }

private:
    EffectModel *effectModel() const;
    FlashImageBuilder::Geometry currentGeometry() const;
    QVector<EffectListFileBuilder::Entry> flstEntries(bool forZdt);
    FlashImageBuilder::Effect effectOfRow(QModelIndex &index, const FlashImageBuilder::Geometry &geometry) const;
    QString buildContents(FlashImageBuilder::Contents &contents, const FlashImageBuilder::Geometry &geometry);
    QVector<FlashImageBuilder::File> drumFiles() const;
    QVector<FlashImageBuilder::File> dependencyFiles() const;
    QVector<FlashImageBuilder::Effect> chosenEffects(const FlashImageBuilder::Geometry &geometry);
    QVector<FlashImageBuilder::File> fourCommonFiles(const FlashImageBuilder::Geometry &geometry) const;
    EffectListFileBuilder::Zt2Layout zt2Layout() const;

    QString m_resultOk;
    unsigned int m_fsPageByteSize;
    quint8 m_recordNameOffset;
    quint8 m_recordVersionOffset;
    quint8 m_recordVersionSize;
    quint8 m_recordEnabledOffset;
    quint8 m_recordIndexOffset;
    quint8 m_recordIndexSize;
    quint8 m_markerTypeOffset;
    EffectModel *m_effectModel = nullptr;
    FlashImageBuilder::FileReader m_fileReader = FlashImageBuilder::readWholeFile;
};
