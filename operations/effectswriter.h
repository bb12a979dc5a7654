#pragma once

#include <QByteArray>
#include <QHash>
#include <QModelIndex>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

#include "flashimagebuilder.h"
#include "midi.h"
#include "pedallistfile.h"

class BaseFile;
class EffectFile;
class EffectModel;

// Puts the chosen effects into the pedal: file by file in the pedal's normal
// mode, as one flash file-system image in its firmware-update mode. The
// builders of the pedal's effect-list files and of the image read the current
// effect model, model and settings and hand plain inputs to PedalListFile
// and FlashImageBuilder. Runs on a job thread: what the write needs, the
// pedal model its link talks to included, is taken on the GUI thread as it
// starts, and every change to the effect model is handed over to the GUI
// thread.
class EffectsWriter : public QObject
{
    Q_OBJECT

public:
    explicit EffectsWriter(QObject *parent = nullptr);
    ~EffectsWriter() override;

    // The result of a normal-mode write that found the pedal's files other
    // than its import recorded them (another pedal, or one changed since).
    static QString otherContentsText();

    // The worker's pedal link: when the pedal last answered it, for the job's
    // watchdog, read from any thread.
    const Midi &midi() const { return m_midi; }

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

signals:
    void writeEnded(QString result);
    void writeProgress(QString message, float completionPercent);
    void writeDoubleProgress(QString messageTop, float completionPercentTop, QString messageBottom,
                             float completionPercentBottom);

public slots:
    void writeEffects();

private:
    // Where the normal-mode write stands: the bottom bar's figures.
    struct Tally {
        int deletions = 0;
        int total = 0;
        int done = 0;
        int deleted = 0;
    };

    // One row of the effect model as the write needs it.
    struct PlannedRow {
        int action = 0;
        QString name;
        QString fileNameInDevice;
        bool hasFile = false;
        FlashImageBuilder::Effect effect;
        QString inDeviceFileName;
        QString version;
    };

    // What a write takes of the effect model, the current model and the
    // settings, on the GUI thread as it starts: the job thread reads nothing
    // of theirs while it writes.
    struct Plan {
        bool taken = false;
        bool normalMode = false;
        EffectModel *model = nullptr;
        // The model the link talks to, taken with the rest.
        Midi::Target target;
        // Normal mode
        bool modeQuery = true;
        // What the pedal is to hold before anything is changed, and whether
        // it is looked at (a model that can be read).
        PedalFileRecord pedalFiles;
        bool checkContents = true;
        QString listResult;
        QByteArray listFile;
        QVector<PlannedRow> rows;
        int deletions = 0;
        int uploads = 0;
        FlashImageBuilder::IndexRule indexRule = FlashImageBuilder::NoIndexRule;
        // Firmware-update mode
        FlashImageBuilder::Geometry geometry;
        FlashImageBuilder::Contents contents;
        QString contentsResult;
        unsigned int fsOffset = 0;
    };

    // The bytes to upload per model row, read and checked before the write starts.
    using Uploads = QHash<int, QByteArray>;

    Plan makePlan();
    void planImageRows(Plan &plan);
    // After a whole image is written: the effect model as the pedal now is.
    void recordImage();
    PedalFileRecord imageFiles() const;
    // The two ways of a write, run by writeEffects() once it has taken the plan.
    void writeEffectsInNormalMode();
    void writeFsInFwUpdateMode();
    // Writes a finished image over the file-system partition of the model the
    // write was planned for.
    QString writeFs(QByteArray &image);
    QString prepareUploads(Uploads &uploads);
    QString writeWithPcMode(const Uploads &uploads);
    QString checkNormalMode();
    // The pedal's files against what its import or the last write recorded.
    QString checkContents();
    QString otherContents();
    // The list file, the deletions and the uploads.
    QString changeFiles(const Uploads &uploads);
    QString rewriteListFile();
    // Whether the pedal holds the file; "ok" unless the pedal did not tell.
    QString fileOnPedal(const QString &name, bool &exists);
    // Deletes a file; one the pedal no longer holds counts as deleted.
    QString deleteFromPedal(const QString &name);
    // Deletes a file the upload is about to create, if the pedal holds it.
    QString replaceOnPedal(const QString &name);
    QString deletePass(Tally &tally);
    QString uploadPass(Tally &tally, const Uploads &uploads);
    QString uploadRow(int row, Tally &tally, const QByteArray &data);
    void markUploaded(int row);
    void markDeleted(int row);
    void markDone(int row, uint pages, uint bytes, const QString &version, const QString &name);
    void reportTotal(const QString &top, float topValue, const Tally &tally, float totalValue);
    QString totalText(const Tally &tally) const;
    QString fsWriteStep(const QString &what, const std::function<QString()> &step);

    EffectModel *effectModel() const;
    FlashImageBuilder::Geometry currentGeometry() const;
    QVector<PedalListFile::Entry> flstEntries(bool forZdt);
    FlashImageBuilder::Effect effectOfRow(QModelIndex &index, const FlashImageBuilder::Geometry &geometry) const;
    QString buildContents(FlashImageBuilder::Contents &contents, const FlashImageBuilder::Geometry &geometry);
    QVector<FlashImageBuilder::File> drumFiles() const;
    QVector<FlashImageBuilder::File> dependencyFiles() const;
    QVector<FlashImageBuilder::Effect> chosenEffects(const FlashImageBuilder::Geometry &geometry);
    QVector<FlashImageBuilder::File> fourCommonFiles(const FlashImageBuilder::Geometry &geometry) const;

    QString m_resultOk;
    unsigned int m_fsPageByteSize;
    Midi m_midi;
    EffectModel *m_effectModel = nullptr;
    FlashImageBuilder::FileReader m_fileReader = FlashImageBuilder::readWholeFile;
    Plan m_plan;
    // The pedal's files as this write leaves them, step by step.
    PedalFileRecord m_files;
};
