/*
 * Writes the chosen effects into the connected pedal from a worker thread, in one of two modes.
 * writeEffects first takes a Plan on the model's own thread, which snapshots the model, the
 * device, the settings and the prepared list or image contents. After that the write reads only
 * m_plan, and it reaches the model again only through GuiThread::call. In normal mode it reads and
 * patches every upload, then enters PC mode and checks the pedal's mode and recorded files. It
 * then rewrites the list file, deletes files, uploads files and marks each finished row, while
 * m_files follows what the pedal holds. In firmware-update mode it builds and checks a whole flash
 * image, then connects, erases and writes it, and records the image as the pedal's new contents.
 * The many make* methods are thin wrappers that send currentGeometry and the model's rows to
 * FlashImageBuilder.
 */
#include "effectswriter.h"

#include "appglobalvaribles.h"
#include "basefile.h"
#include "devicemanager.h"
#include "drummanager.h"
#include "drumset.h"
#include "effectdependenciefile.h"
#include "effectfile.h"
#include "effectmanager.h"
#include "effectmodel.h"
#include "guithread.h"
#include "jobsteps.h"
#include "logger.h"

#include <QThread>

namespace {

using Builder = FlashImageBuilder;

// Files from resources are read through the ":/" resource prefix, and other files by their file
// name as it stands. The sizes are copied from the file object.
Builder::File imageFile(const BaseFile *file, bool fromResource)
{
    Builder::File result;
    result.inDeviceFileName = file->inDeviceFileName();
    result.fileName = file->fileName();
    result.sourcePath = fromResource ? QStringLiteral(":/") + file->fileName() : file->fileName();
    result.byteSize = file->byteSize();
    result.pageSize = file->pageSize();
    return result;
}

quint8 typeNumberOf(const QModelIndex &index)
{
    // Only the low byte of the role's value is kept; for example, 0x105 becomes 5.
    return quint8(index.data(EffectModel::TypeNumberRole).toUInt() & 0xFF);
}

bool setting(const char *key)
{
    // A setting that is absent reads as false.
    return AppGlobalVaribles::Instance()->settingBool(QString::fromLatin1(key), false);
}

quint8 typeNumberByName(const QString &typeName)
{
    // A type name the catalog does not know maps to 0.
    return EffectManager::Instance()->typeNumberByName().value(typeName, 0);
}

DeviceManager::DeviceNumber currentNumber()
{
    const Device *device = DeviceManager::Instance()->currentDevice();
    // Without a current device, every isXDevice query below receives UnknownDevice.
    return device ? DeviceManager::DeviceNumber(device->number()) : DeviceManager::UnknownDevice;
}

void log(const QString &message)
{
    Logger::Instance()->writeDebugLog(message);
}

// A write with nothing to count still reports a number, never a division by zero.
float fraction(int part, int whole)
{
    // For example, fraction(3, 4) is 0.75 and fraction(0, 0) is 0.
    return whole > 0 ? float(part) / float(whole) : 0.0f;
}

const QString listFileName = QStringLiteral("FLST_SEQ.ZT2");
const unsigned int msTestAddress = 0x3B0000;
const unsigned int msTestSize = 0x7000;
// The pause after each deletion in deletePass, including the deletion of an updated effect's old
// file.
const unsigned long deletePauseMs = 50;
// The pause after each firmware-mode step that succeeds, and between the erase and the write of
// the MS test area.
const unsigned long fsStepPauseMs = 100;

} // namespace

EffectsWriter::EffectsWriter(QObject *parent)
    : QObject(parent)
    , m_resultOk(QStringLiteral("ok"))
    , m_fsPageByteSize(4096)
{
    // Midi's single progress bar is passed on as this writer's own writeProgress.
    connect(&m_midi, &Midi::writeProgress, this, &EffectsWriter::writeProgress);
}

EffectsWriter::~EffectsWriter() = default;

EffectModel *EffectsWriter::effectModel() const
{
    // A model set on m_effectModel takes the place of the catalog's model.
    return m_effectModel ? m_effectModel : EffectManager::Instance()->effectModel();
}

FlashImageBuilder::Geometry EffectsWriter::currentGeometry() const
{
    DeviceManager *devices = DeviceManager::Instance();
    const DeviceManager::DeviceNumber number = currentNumber();
    Builder::Geometry geometry;
    // Any generation other than 1 is treated as 2.
    geometry.generation = AppGlobalVaribles::Instance()->currentEffectGeneration() == 1 ? 1 : 2;
    // Without a current device, the page size, metadata page count and file start address keep
    // Geometry's defaults.
    if (const Device *device = devices->currentDevice()) {
        geometry.fsPageSize = uint(device->fwFsPageSize());
        geometry.metadataPagesNumber = device->metadataPagesNumber();
        geometry.startingAddressFilesInFs = device->startingAddressFilesInFs();
    }
    geometry.isMs = devices->isMsDevice(number);
    geometry.isFour = devices->isFourDevice(number);
    geometry.isBassFour = devices->isBBX_FourDevice(number);
    // A Four model takes FourIndexRule even if it also matched GB3n or G5n. Every other model
    // keeps Geometry's default rule.
    if (geometry.isFour)
        geometry.indexRule = Builder::FourIndexRule;
    else if (devices->isGB3nDevice(number) || devices->isG5nDevice(number))
        geometry.indexRule = Builder::GB3nG5nIndexRule;
    return geometry;
}

quint8 EffectsWriter::correctTypeNumberInFlstSeqZt2(QModelIndex &index)
{
    // The type number comes from the catalog's name lookup when the file is from resources or the
    // setting is on, and from the model's own value otherwise.
    if (index.data(EffectModel::IsFromResourceRole).toBool() || setting("main/replaceTypeNumberZd2"))
        return typeNumberByName(index.data(EffectModel::TypeRole).toString());
    return typeNumberOf(index);
}

QVector<PedalListFile::Entry> EffectsWriter::flstEntries(bool forZdt)
{
    EffectModel *model = effectModel();
    QVector<PedalListFile::Entry> entries;
    for (int row = 0; row < model->rowCount(); ++row) {
        QModelIndex index = model->index(row, 0);
        const bool available = index.data(EffectModel::AvailableRole).toBool();
        const EffectFile *file = model->currentEffectFile(row);
        // A row is left out if it is unchecked or has no current file. For the ZDT list it is also
        // left out if it is not available.
        if (!index.data(EffectModel::CheckedRole).toBool() || !file || (forZdt && !available))
            continue;
        PedalListFile::Entry entry;
        entry.inDeviceFileName = file->inDeviceFileName();
        entry.version = file->version();
        entry.available = available;
        entry.effectIndex = file->effectIndex();
        // Each list has its own correction: Midi::correctTypeNumber for the first-generation page,
        // and the resource or setting rule for ZT2.
        entry.typeNumber = forZdt ? Midi::correctTypeNumber(typeNumberOf(index))
                                  : correctTypeNumberInFlstSeqZt2(index);
        entries.append(entry);
    }
    return entries;
}

QString EffectsWriter::makeFlstSeqZt2(QByteArray &file)
{
    // MS Plus models get no group 0, and its bytes stay zero.
    const bool withGroup0 = !DeviceManager::Instance()->isMsPlusDevice(currentNumber());
    return PedalListFile::buildFlstSeqZt2(flstEntries(false), file, withGroup0);
}

QString EffectsWriter::makeZDT(QByteArray &image)
{
    QByteArray page;
    const QString result = PedalListFile::buildZdtFirstPage(flstEntries(true), page);
    // The image changes only when the page was built, and the page lands at filesOffset.
    if (result == m_resultOk)
        image.replace(int(Builder::filesOffset), page.size(), page);
    return result;
}

void EffectsWriter::makePointerBlockEffectListFile(QByteArray &image)
{
    const QByteArray page = PedalListFile::zdtSecondPage();
    image.replace(int(Builder::zdtSecondPageOffset), page.size(), page);
}

void EffectsWriter::makeFsStartGen1(QByteArray &image)
{
    const QByteArray header = Builder::fsHeader(1, currentGeometry().fsPageSize);
    image.replace(0, header.size(), header);
}

void EffectsWriter::makeFsStartGen2(QByteArray &headerArea)
{
    // The gen-2 header area starts as all 0xFF, and only the header bytes at its start are
    // overwritten.
    headerArea = QByteArray(int(Builder::headerAreaSize), char(0xFF));
    const QByteArray header = Builder::fsHeader(2, currentGeometry().fsPageSize);
    headerArea.replace(0, header.size(), header);
}

void EffectsWriter::makeAddressBlokStartGen1(QByteArray &block, unsigned int &writePosition)
{
    // Each address block header is 8 bytes; moving writePosition on puts the next entry right
    // after it.
    block.replace(int(writePosition), 8, Builder::addressBlockHeader(1));
    writePosition += 8;
}

void EffectsWriter::makeAddressBlokStartGen2(QByteArray &block, unsigned int &writePosition)
{
    block.replace(int(writePosition), 8, Builder::addressBlockHeader(2));
    writePosition += 8;
}

void EffectsWriter::makeAddressBlockZdt(QByteArray &block, unsigned int &writePosition)
{
    // Each fixed entry takes one entrySize slot, and writePosition moves by the same amount.
    block.replace(int(writePosition), int(Builder::entrySize), Builder::fixedEntry(QStringLiteral("FLST_SEQ.ZDT")));
    writePosition += Builder::entrySize;
}

void EffectsWriter::makeAddressBlock_FLST_SEQ_ZD2(QByteArray &block, unsigned int &writePosition)
{
    block.replace(int(writePosition), int(Builder::entrySize), Builder::fixedEntry(QStringLiteral("FLST_SEQ.ZT2")));
    writePosition += Builder::entrySize;
}

void EffectsWriter::makeAddressBlock_GUARDZDL_ZT2(QByteArray &block, unsigned int &writePosition)
{
    block.replace(int(writePosition), int(Builder::entrySize), Builder::fixedEntry(QStringLiteral("GUARDZDL.ZT2")));
    writePosition += Builder::entrySize;
}

void EffectsWriter::makeAddressBlock_OUT_EQ_BDL(QByteArray &block, unsigned int &writePosition)
{
    const QString name = currentGeometry().isBassFour ? QStringLiteral("B_OUT_EQ.BDL") : QStringLiteral("G_OUT_EQ.BDL");
    block.replace(int(writePosition), int(Builder::entrySize), Builder::fixedEntry(name));
    writePosition += Builder::entrySize;
}

QVector<FlashImageBuilder::File> EffectsWriter::drumFiles() const
{
    QVector<Builder::File> files;
    const Device *device = DeviceManager::Instance()->currentDevice();
    // Drum samples are included only with a current device, drum writing switched on, and drum
    // support in that device.
    if (!device || !AppGlobalVaribles::Instance()->writeDrums() || !device->isDrumsSupport())
        return files;
    if (const Drumset *drumset = DrumManager::Instance()->drumset(device->drumset()))
        for (const BaseFile *file : drumset->sampleFiles())
            files.append(imageFile(file, true));
    return files;
}

QVector<FlashImageBuilder::File> EffectsWriter::dependencyFiles() const
{
    QVector<Builder::File> files;
    const QMap<QString, EffectDependencieFile *> dependencies = effectModel()->effectDependencies();
    // A dependency whose use counter is zero is not written.
    for (const EffectDependencieFile *file : dependencies)
        if (file->usesCounter() != 0)
            files.append(imageFile(file, true));
    return files;
}

FlashImageBuilder::Effect EffectsWriter::effectOfRow(QModelIndex &index, const Builder::Geometry &geometry) const
{
    const EffectFile *file = effectModel()->currentEffectFile(index.row());
    const bool fromResource = index.data(EffectModel::IsFromResourceRole).toBool();
    Builder::Effect effect;
    effect.file = imageFile(file, fromResource);
    // An index without its text form still has to be told apart from the others.
    effect.effectIndexHex = file->effectIndexHex().isEmpty() ? EffectFile::indexText(file->effectIndex())
                                                             : file->effectIndexHex();
    effect.typeNumber = typeNumberOf(index);
    if (geometry.generation != 1) {
        // These three fields are set only for generation 2. The replacement and the index
        // correction apply when the file comes from resources or the matching setting is on.
        effect.replaceTypeNumber = fromResource || setting("main/replaceTypeNumberZd2");
        effect.typeNumberByName = typeNumberByName(index.data(EffectModel::TypeRole).toString());
        effect.correctIndex = fromResource || setting("main/replace0xCIndexZd2");
    }
    return effect;
}

QVector<FlashImageBuilder::Effect> EffectsWriter::chosenEffects(const Builder::Geometry &geometry)
{
    EffectModel *model = effectModel();
    QVector<Builder::Effect> effects;
    for (int row = 0; row < model->rowCount(); ++row) {
        QModelIndex index = model->index(row, 0);
        // This is the same checked, available and file-present filter as flstEntries(true) and
        // planImageRows, so the image, its list and the record all name the same rows.
        if (index.data(EffectModel::CheckedRole).toBool() && index.data(EffectModel::AvailableRole).toBool()
            && model->currentEffectFile(row))
            effects.append(effectOfRow(index, geometry));
    }
    return effects;
}

QVector<FlashImageBuilder::File> EffectsWriter::fourCommonFiles(const Builder::Geometry &geometry) const
{
    QVector<Builder::File> files;
    // Common files are only for second-generation Four models.
    if (geometry.generation == 1 || !geometry.isFour)
        return files;
    const QMap<QString, BaseFile *> common = effectModel()->commonFiles();
    for (const QString &name : {QStringLiteral("GUARDZDL.ZT2"),
                                geometry.isBassFour ? QStringLiteral("B_OUT_EQ.BDL") : QStringLiteral("G_OUT_EQ.BDL")}) {
        const BaseFile *file = common.value(name);
        if (!file)
            break; // the builder names the missing file
        files.append(imageFile(file, true));
    }
    return files;
}

void EffectsWriter::makeAddressBlokDrums(QByteArray &block, unsigned int &writePosition, unsigned int &fileAddress)
{
    Builder::writeEntries(block, writePosition, drumFiles(), fileAddress);
}

void EffectsWriter::makeAddressBlokEffectDependencie(QByteArray &block, unsigned int &writePosition,
                                                     unsigned int &fileAddress)
{
    Builder::writeEntries(block, writePosition, dependencyFiles(), fileAddress);
}

void EffectsWriter::makeAddressBlockEffects(QByteArray &block, unsigned int &writePosition, unsigned int &fileAddress)
{
    QVector<Builder::File> files;
    // The effects' address entries use only the file part of each chosen effect.
    for (const Builder::Effect &effect : chosenEffects(currentGeometry()))
        files.append(effect.file);
    Builder::writeEntries(block, writePosition, files, fileAddress);
}

void EffectsWriter::makeAddressBlokGen1(QByteArray &image)
{
    unsigned int position = Builder::addressBlockOffset;
    makeAddressBlokStartGen1(image, position);
    makeAddressBlockZdt(image, position);
    // Drums, dependencies and effects follow one another. Each writeEntries call moves both the
    // entry position and the file address on, so one file's address follows from the files before
    // it.
    unsigned int address = currentGeometry().startingAddressFilesInFs;
    makeAddressBlokDrums(image, position, address);
    makeAddressBlokEffectDependencie(image, position, address);
    makeAddressBlockEffects(image, position, address);
}

void EffectsWriter::makeAddressBlokGen2(QByteArray &block)
{
    // The second-generation block starts as all 0xFF, so unused slots stay 0xFF.
    block = QByteArray(int(Builder::addressBlockSize), char(0xFF));
    unsigned int position = 0;
    makeAddressBlokStartGen2(block, position);
    makeAddressBlock_FLST_SEQ_ZD2(block, position);
    const Builder::Geometry geometry = currentGeometry();
    // The two extra entries are written only for Four models, which are also the models that
    // fourCommonFiles serves.
    if (geometry.isFour) {
        makeAddressBlock_GUARDZDL_ZT2(block, position);
        makeAddressBlock_OUT_EQ_BDL(block, position);
    }
    unsigned int address = geometry.startingAddressFilesInFs;
    makeAddressBlokDrums(block, position, address);
    makeAddressBlokEffectDependencie(block, position, address);
    makeAddressBlockEffects(block, position, address);
}

QByteArray EffectsWriter::fileFsHeader(unsigned int address, unsigned int byteSize, QString inDeviceFileName)
{
    return Builder::fileEntry(address, byteSize, inDeviceFileName);
}

QString EffectsWriter::buildContents(Builder::Contents &contents, const Builder::Geometry &geometry)
{
    contents.drums = drumFiles();
    contents.dependencies = dependencyFiles();
    contents.effects = chosenEffects(geometry);
    // Drums, dependencies and effects are always filled. Only the generation's list build can
    // refuse, and its text is the result.
    if (geometry.generation == 1) {
        return PedalListFile::buildZdtFirstPage(flstEntries(true), contents.zdtFirstPage);
    }
    contents.commonFiles = fourCommonFiles(geometry);
    return makeFlstSeqZt2(contents.zt2);
}

// The paged files are the image past its fixed part; building them through the
// whole image keeps every check of the image builder in force.
QString EffectsWriter::makeFilesGen1(QByteArray &image)
{
    QByteArray whole;
    const QString result = makeFsFileGen1(whole);
    if (result == m_resultOk)
        image.append(whole.mid(int(currentGeometry().metadataPagesNumber * m_fsPageByteSize)));
    return result;
}

QString EffectsWriter::makeFilesGen2(QByteArray &image)
{
    QByteArray whole;
    const QString result = makeFsFileGen2(whole);
    if (result == m_resultOk)
        image.append(whole.mid(int(Builder::filesOffset)));
    return result;
}

QString EffectsWriter::makeFsFileGen1(QByteArray &image)
{
    Builder::Geometry geometry = currentGeometry();
    // The generation is forced to 1 here, whatever the current geometry says.
    geometry.generation = 1;
    Builder::Contents contents;
    const QString result = buildContents(contents, geometry);
    if (result != m_resultOk)
        return result;
    return Builder::buildGen1(geometry, contents, image, m_fileReader);
}

QString EffectsWriter::makeFsFileGen2(QByteArray &image)
{
    Builder::Geometry geometry = currentGeometry();
    geometry.generation = 2;
    Builder::Contents contents;
    const QString result = buildContents(contents, geometry);
    if (result != m_resultOk)
        return result;
    return Builder::buildGen2(geometry, contents, image, m_fileReader);
}

QString EffectsWriter::addFile(QByteArray &image, QByteArray &data, unsigned int &address)
{
    // Appending raw data never refuses.
    Builder::appendPages(image, data, address);
    return m_resultOk;
}

QString EffectsWriter::addFile(QByteArray &image, BaseFile *file, unsigned int &address)
{
    return Builder::addFile(image, imageFile(file, true), address, m_fileReader);
}

QString EffectsWriter::addEffectFile(QByteArray &image, BaseFile *file, unsigned int &address, QModelIndex &index)
{
    const Builder::Geometry geometry = currentGeometry();
    Builder::Effect effect = effectOfRow(index, geometry);
    // The row supplies the type and index settings, while the file given here replaces the row's
    // file.
    effect.file = imageFile(file, index.data(EffectModel::IsFromResourceRole).toBool());
    return Builder::addEffectFile(image, geometry, effect, address, m_fileReader);
}

void EffectsWriter::correct0xCIndex(QByteArray &data, unsigned int typeNumber)
{
    // The whole file while uploading in normal mode, the first page of an image otherwise.
    const int offset = AppGlobalVaribles::Instance()->isNormalMode()
        ? Builder::zd2IndexOffset
        : int(Builder::pageHeaderSize) + Builder::zd2IndexOffset;
    // The type number is narrowed to its low byte.
    Builder::correct0xCIndex(data, offset, quint8(typeNumber), currentGeometry().indexRule);
}

void EffectsWriter::patchEffectFileForUpload(QByteArray &data, QModelIndex &index)
{
    Builder::Geometry geometry = currentGeometry();
    // An upload in normal mode is always patched by second-generation rules.
    geometry.generation = 2;
    Builder::patchZd2File(data, effectOfRow(index, geometry), geometry.indexRule);
}

QString EffectsWriter::checkFsImage(const QByteArray &image)
{
    return Builder::checkImage(image, currentGeometry().fsPageSize);
}

// ---------------------------------------------------------------------------
// The write

void EffectsWriter::writeEffects()
{
    // The test seam's model lives where the test made it; the catalog's on the GUI thread.
    QObject *owner = m_effectModel != nullptr ? static_cast<QObject *>(m_effectModel) : EffectManager::Instance();
    // makePlan sets taken, so a plan that comes back untaken was never made, and the write ends
    // before the pedal is touched.
    m_plan = GuiThread::call(owner, [this]() { return makePlan(); });
    if (!m_plan.taken) {
        emit writeEnded(tr("The program is closing: nothing was written to the pedal."));
        return;
    }
    // The target comes from the plan, so a model change on the GUI thread during the job does not
    // move the write.
    m_midi.setTarget(m_plan.target);
    if (m_plan.normalMode)
        writeEffectsInNormalMode();
    else
        writeFsInFwUpdateMode();
}

// This runs on the owner's thread. It copies everything the write will read, so the worker never
// reads the model, device or settings directly afterwards.
EffectsWriter::Plan EffectsWriter::makePlan()
{
    Plan plan;
    plan.taken = true;
    plan.target = Midi::currentTarget();
    plan.normalMode = AppGlobalVaribles::Instance()->isNormalMode();
    EffectModel *model = effectModel();
    plan.model = model;
    if (!plan.normalMode) {
        const bool gen1 = AppGlobalVaribles::Instance()->currentEffectGeneration() == 1;
        plan.geometry = currentGeometry();
        plan.geometry.generation = gen1 ? 1 : 2;
        // The image contents are built now. A refusal is kept in contentsResult and reported by
        // writeFsInFwUpdateMode before the pedal is contacted.
        plan.contentsResult = buildContents(plan.contents, plan.geometry);
        const Device *device = DeviceManager::Instance()->currentDevice();
        // Without a device the offset is 0.
        plan.fsOffset = device ? unsigned(device->fwFsOffset()) : 0;
        planImageRows(plan);
        return plan;
    }
    // MS Plus models skip the mode query, as in the reader.
    plan.modeQuery = !DeviceManager::Instance()->isMsPlusDevice(AppGlobalVaribles::Instance()->currentDeviceIndex());
    plan.pedalFiles = model->pedalFiles();
    plan.checkContents = DeviceManager::Instance()->currentDeviceReadInstalledEffectsSupport();
    // The list is built now, and rewriteListFile reports a refusal before anything on the pedal
    // changes.
    plan.listResult = makeFlstSeqZt2(plan.listFile);
    Builder::Geometry geometry = currentGeometry();
    geometry.generation = 2;
    plan.indexRule = geometry.indexRule;
    // There is one PlannedRow per model row, so plan indices match model rows. Rows with other
    // actions keep only their action.
    plan.rows.resize(model->rowCount());
    for (int row = 0; row < model->rowCount(); ++row) {
        QModelIndex index = model->index(row, 0);
        PlannedRow &planned = plan.rows[row];
        planned.action = index.data(EffectModel::ActionRole).toInt();
        if (planned.action != EffectManager::UploadAction && planned.action != EffectManager::UpdateAction
            && planned.action != EffectManager::DeleteAction)
            continue;
        planned.name = index.data(EffectModel::NameRole).toString();
        planned.fileNameInDevice = index.data(EffectModel::FileNameInDeviceRole).toString();
        const EffectFile *file = model->currentEffectFile(row);
        planned.hasFile = file != nullptr;
        // A row without a file keeps hasFile false, and prepareUploads or uploadRow refuses it by
        // name.
        if (file == nullptr)
            continue;
        planned.effect = effectOfRow(index, geometry);
        planned.inDeviceFileName = file->inDeviceFileName();
        planned.version = file->version();
    }
    // Updates count as deletions because deletePass removes an updated effect's old file first.
    plan.deletions = model->forDeleteEffectsCountOnline() + model->forUpdateEffectsCountOnline();
    plan.uploads = model->forUploadEffectsCountOnline();
    return plan;
}

// The rows the image holds, as chosenEffects takes them, to be recorded as
// installed once it is written.
void EffectsWriter::planImageRows(Plan &plan)
{
    // Each kept row is planned as an upload, and recordImage takes exactly these rows as held.
    EffectModel *model = plan.model;
    plan.rows.resize(model->rowCount());
    for (int row = 0; row < model->rowCount(); ++row) {
        QModelIndex index = model->index(row, 0);
        const EffectFile *file = model->currentEffectFile(row);
        if (!index.data(EffectModel::CheckedRole).toBool() || !index.data(EffectModel::AvailableRole).toBool()
            || file == nullptr)
            continue;
        PlannedRow &planned = plan.rows[row];
        planned.action = EffectManager::UploadAction;
        planned.hasFile = true;
        planned.effect = effectOfRow(index, plan.geometry);
        planned.inDeviceFileName = file->inDeviceFileName();
        planned.version = file->version();
    }
}

void EffectsWriter::writeEffectsInNormalMode()
{
    log(QStringLiteral("- Start writing in normal mode!"));
    emit writeDoubleProgress(tr("Preparation"), 0, tr("Total progress:"), 0);
    // Every file to upload is read and checked before the pedal is contacted:
    // a missing or changed file ends the write with the pedal untouched, and
    // what is uploaded is what was checked.
    Uploads uploads;
    // Any refusal here ends the write before the connection is opened.
    const QString prepared = prepareUploads(uploads);
    if (prepared != m_resultOk) {
        emit writeEnded(prepared);
        return;
    }
    log(QStringLiteral("Connect to device..."));
    const QString connected = m_midi.connectToDevice();
    if (connected != m_resultOk) {
        emit writeEnded(connected);
        return;
    }
    log(QStringLiteral("Connect to device - COMPLTETE\n"));
    // offPcMode below runs whether this succeeded or not.
    const QString result = writeWithPcMode(uploads);
    // The pedal leaves PC mode however the write ended; its answer changes nothing.
    m_midi.offPcMode();
    emit writeEnded(JobSteps::explainCut(m_resultOk, result, m_midi.hasChangedPedal(),
                                         tr("The write was cut short: the pedal's effect list may name effects that "
                                            "it does not hold, or leave out effects that it holds. The next write "
                                            "puts it right.")));
}

QString EffectsWriter::prepareUploads(Uploads &uploads)
{
    // Only upload and update rows are read. A row without a file ends the whole preparation with
    // its name.
    for (int row = 0; row < m_plan.rows.size(); ++row) {
        const PlannedRow &planned = m_plan.rows.at(row);
        if (planned.action != EffectManager::UploadAction && planned.action != EffectManager::UpdateAction)
            continue;
        if (!planned.hasFile)
            return tr("Cannot open file: %1").arg(planned.name);
        QByteArray data;
        const QString read = Builder::readRecordedFile(planned.effect.file, data, m_fileReader);
        if (read != m_resultOk) {
            log(QStringLiteral("Error: ") + read);
            return read;
        }
        // The data is patched once here, so uploadRow sends exactly the checked and patched bytes,
        // keyed by row.
        Builder::patchZd2File(data, planned.effect, m_plan.indexRule);
        uploads.insert(row, data);
    }
    return m_resultOk;
}

QString EffectsWriter::writeWithPcMode(const Uploads &uploads)
{
    // The mode check and the content check both run inside PC mode, and nothing is changed if
    // either refuses.
    QString result = m_midi.onPcMode();
    if (result != m_resultOk) {
        log(QStringLiteral("onPcMode error"));
        return result;
    }
    log(QStringLiteral("onPcMode - COMPLTETE\n"));
    result = checkNormalMode();
    if (result == m_resultOk)
        result = checkContents();
    if (result != m_resultOk)
        return result;
    // m_files starts from the plan's record and is updated file by file as the pedal changes.
    m_files = m_plan.pedalFiles;
    result = changeFiles(uploads);
    // What the pedal holds now, as far as the write got: the next write starts from it.
    Midi::setPedalFiles(m_plan.model, m_files);
    return result;
}

QString EffectsWriter::changeFiles(const Uploads &uploads)
{
    // The list is rewritten first; if that fails, no effect file is deleted or uploaded.
    QString result = rewriteListFile();
    if (result != m_resultOk)
        return result;
    Tally tally;
    tally.deletions = m_plan.deletions;
    // The total counts deletions plus uploads, and updated effects sit in the deletions count.
    tally.total = tally.deletions + m_plan.uploads;
    result = deletePass(tally);
    // The upload pass runs only after every deletion succeeded.
    if (result == m_resultOk)
        result = uploadPass(tally, uploads);
    if (result != m_resultOk)
        return result;
    // Only now does the list name exactly what the pedal holds.
    Midi::setListFileNeedsRewrite(m_plan.model, false);
    // The last report fills both bars.
    reportTotal(tr("Writing completed"), 1.0f, tally, 1.0f);
    return m_resultOk;
}

QString EffectsWriter::checkNormalMode()
{
    // Without a mode query the mode is taken as right.
    if (!m_plan.modeQuery)
        return m_resultOk;
    log(QStringLiteral("Check device mode ..."));
    Midi::Mode mode = Midi::OtherMode;
    const QString result = m_midi.getMode(mode);
    if (result != m_resultOk) {
        log(QStringLiteral("Error: ") + result);
        return result;
    }
    // Any mode other than NormalMode ends the write.
    if (mode != Midi::NormalMode) {
        log(QStringLiteral("Device is not in normal mode"));
        return tr("Device is not in normal mode, end write");
    }
    log(QStringLiteral("Device in normal mode"));
    return m_resultOk;
}

QString EffectsWriter::otherContentsText()
{
    return tr("The pedal's contents are not what the last import read: import its effects again before you write.");
}

QString EffectsWriter::otherContents()
{
    // Nothing recorded of this pedal holds any more.
    Midi::setPedalFiles(m_plan.model, PedalFileRecord());
    return otherContentsText();
}

QString EffectsWriter::checkContents()
{
    if (!m_plan.checkContents)
        return m_resultOk;
    emit writeDoubleProgress(tr("Checking the pedal's files"), 0, tr("Total progress:"), 0);
    log(QStringLiteral("Checking the pedal's files"));
    const PedalFileRecord &recorded = m_plan.pedalFiles;
    // A record that is unknown, or that belongs to another model, refuses the write without asking
    // the pedal for its files.
    if (!recorded.isKnown() || recorded.model() != int(m_plan.target.number)) {
        log(QStringLiteral("No files recorded of this pedal: nothing written"));
        return otherContents();
    }
    const QVariantMap listing = m_midi.getFileList();
    const QString result = listing.value(QStringLiteral("result")).toString();
    if (result != m_resultOk) {
        log(QStringLiteral("Error: ") + result);
        return result;
    }
    // The pedal's listing is turned into a record of the same model and compared; any difference
    // clears the record and refuses.
    const QStringList differences = recorded.differences(
        PedalFileRecord::fromListing(recorded.model(), listing.value(QStringLiteral("fileList")).toStringList(),
                                     listing.value(QStringLiteral("byteSizeList")).toList()));
    if (!differences.isEmpty()) {
        log(QStringLiteral("The pedal's files are not those recorded, nothing written: ")
            + differences.join(QStringLiteral("; ")));
        return otherContents();
    }
    log(QStringLiteral("Checking the pedal's files - completed"));
    return m_resultOk;
}

QString EffectsWriter::fileOnPedal(const QString &name, bool &exists)
{
    int byteSize = 0;
    int pageSize = 0;
    const QString result = m_midi.getFileSize(name, byteSize, pageSize);
    exists = result == m_resultOk;
    // Both a found file and a not-found answer are reported as ok, with exists telling them apart.
    // Any other failure is passed on.
    return exists || result == Midi::fileNotFoundText(name) ? m_resultOk : result;
}

QString EffectsWriter::deleteFromPedal(const QString &name)
{
    // The record stops claiming the file before the pedal is asked to change it, so a cut-off
    // delete leaves no false entry.
    m_files.unsettle(name);
    QString result = m_midi.deleteFile(name);
    // A file an interrupted write already removed is no failure: otherwise no
    // later write could get past it.
    bool exists = true;
    // If the size query itself fails, the original deletion error is kept.
    if (result != m_resultOk && fileOnPedal(name, exists) == m_resultOk && !exists)
        result = m_resultOk;
    if (result == m_resultOk)
        m_files.removeFile(name);
    return result;
}

QString EffectsWriter::replaceOnPedal(const QString &name)
{
    // An interrupted upload leaves its cut file behind, and the pedal refuses
    // to create a file that exists: the old one goes first.
    bool exists = false;
    // Only a file that exists is deleted, and a failing query ends the upload.
    QString result = fileOnPedal(name, exists);
    if (result == m_resultOk && exists) {
        log(QStringLiteral("Replacing file on the pedal: ") + name);
        result = m_midi.deleteFile(name);
    }
    return result;
}

QString EffectsWriter::rewriteListFile()
{
    emit writeDoubleProgress(tr("Updating FLST_SEQ.ZT2"), 0, tr("Total progress:"), 0);
    log(QStringLiteral("Making FLST_SEQ.ZT2"));
    // Built before anything in the pedal changes: a refused list ends the write
    // with the pedal untouched.
    QString result = m_plan.listResult;
    if (result != m_resultOk) {
        log(QStringLiteral("Error: ") + result);
        return result;
    }
    log(QStringLiteral("Making FLST_SEQ.ZT2 - completed"));
    // From here until the write has ended the list may not name what the
    // pedal holds: a write cut off on the way leaves it marked for rewriting.
    Midi::setListFileNeedsRewrite(m_plan.model, true);
    log(QStringLiteral("Deleting FLST_SEQ.ZT2"));
    // A list file that is already gone counts as deleted.
    result = deleteFromPedal(listFileName);
    if (result != m_resultOk) {
        log(QStringLiteral("Error: ") + result);
        return result;
    }
    log(QStringLiteral("Deleting FLST_SEQ.ZT2 - completed"));
    log(QStringLiteral("Writing FLST_SEQ.ZT2"));
    // The list is marked unsettled again, so a failed upload leaves no recorded entry for it.
    m_files.unsettle(listFileName);
    result = m_midi.uploadFile(listFileName, m_plan.listFile);
    if (result != m_resultOk) {
        log(QStringLiteral("Error: ") + result);
        return result;
    }
    // It is recorded with its new size only once the upload succeeded.
    m_files.setFile(listFileName, m_plan.listFile.size());
    log(QStringLiteral("Writing FLST_SEQ.ZT2 - completed"));
    return m_resultOk;
}

QString EffectsWriter::totalText(const Tally &tally) const
{
    return tr("Total progress: %1 of %2").arg(tally.done).arg(tally.total);
}

void EffectsWriter::reportTotal(const QString &top, float topValue, const Tally &tally, float totalValue)
{
    emit writeDoubleProgress(top, topValue, totalText(tally), totalValue);
}

QString EffectsWriter::deletePass(Tally &tally)
{
    for (int row = 0; row < m_plan.rows.size(); ++row) {
        const int action = m_plan.rows.at(row).action;
        if (action == EffectManager::UpdateAction || action == EffectManager::DeleteAction) {
            const QString name = m_plan.rows.at(row).fileNameInDevice;
            // The top bar shows the share of deletions done, and the lower bar the share of all
            // changes.
            reportTotal(tr("Deleting file: %1").arg(name), fraction(tally.deleted, tally.deletions), tally,
                        fraction(tally.done, tally.total));
            log(QStringLiteral("Deleting file: ") + name);
            const QString result = deleteFromPedal(name);
            if (result != m_resultOk) {
                log(QStringLiteral("Error: ") + result);
                return result;
            }
            log(QStringLiteral("Deleting completed"));
            // A replaced effect is counted once, when its new file is up.
            if (action == EffectManager::DeleteAction) {
                ++tally.done;
                ++tally.deleted;
                markDeleted(row);
            }
            QThread::msleep(deletePauseMs);
        }
        // This is reported after every row, even rows with nothing to delete.
        reportTotal(tr("Deleting completed"), 0, tally, fraction(tally.done, tally.total));
    }
    return m_resultOk;
}

QString EffectsWriter::uploadPass(Tally &tally, const Uploads &uploads)
{
    reportTotal(tr("Writing files"), 0, tally, fraction(tally.done, tally.total));
    // The share one file adds to the total bar. With 4 changes the share is 0.25, so a file half
    // sent after 1 done shows 0.25 + 0.5 × 0.25 = 0.375.
    const float step = fraction(1, tally.total);
    // Lives for this pass only, so no later upload reports through it.
    const QMetaObject::Connection relay = connect(
        &m_midi, &Midi::writeFileProgress, this,
        [this, &tally, step](QString fileName, QString, float value) {
            reportTotal(tr("Writing file: %1").arg(fileName), value, tally,
                        fraction(tally.done, tally.total) + value * step);
        },
        Qt::DirectConnection);
    QString result = m_resultOk;
    // The loop stops at the first row that fails, and rows after it are not uploaded.
    for (int row = 0; row < m_plan.rows.size() && result == m_resultOk; ++row) {
        const int action = m_plan.rows.at(row).action;
        if (action == EffectManager::UploadAction || action == EffectManager::UpdateAction)
            result = uploadRow(row, tally, uploads.value(row));
    }
    disconnect(relay);
    return result;
}

QString EffectsWriter::uploadRow(int row, Tally &tally, const QByteArray &data)
{
    const PlannedRow &planned = m_plan.rows.at(row);
    if (!planned.hasFile)
        return tr("Cannot open file: %1").arg(planned.name);
    const QString name = planned.inDeviceFileName;
    log(QStringLiteral("Writing file: ") + name);
    // The record drops the file before it is replaced, so a cut upload is not recorded as held.
    m_files.unsettle(name);
    QString result = replaceOnPedal(name);
    if (result == m_resultOk)
        result = m_midi.uploadFile(name, data);
    if (result != m_resultOk) {
        log(QStringLiteral("Error: ") + result);
        return result;
    }
    // The record takes the size of the bytes actually sent.
    m_files.setFile(name, data.size());
    log(QStringLiteral("Writing completed"));
    // Uploads and updates both count once here.
    ++tally.done;
    markUploaded(row);
    return m_resultOk;
}

void EffectsWriter::markUploaded(int row)
{
    const PlannedRow &planned = m_plan.rows.at(row);
    // The pedal now holds the planned file, version and sizes.
    markDone(row, planned.effect.file.pageSize, planned.effect.file.byteSize, planned.version,
             planned.inDeviceFileName);
}

// Nothing of the row is left in the pedal: no later recount may take it for held.
void EffectsWriter::markDeleted(int row)
{
    // Zero sizes and empty text leave the row with nothing held.
    markDone(row, 0, 0, QString(), QString());
}

// The row's change is done, and the pedal holds what is given of it.
void EffectsWriter::markDone(int row, uint pages, uint bytes, const QString &version, const QString &name)
{
    EffectModel *model = m_plan.model;
    // The values are captured by copy, and the model is changed on its own thread.
    GuiThread::call(model, [=]() {
        const QModelIndex index = model->index(row, 0);
        model->setData(index, int(EffectManager::NoneAction), EffectModel::ActionRole);
        model->setData(index, pages, EffectModel::PageSizeInDeviceRole);
        model->setData(index, bytes, EffectModel::ByteSizeInDeviceRole);
        model->setData(index, version, EffectModel::VersionInDeviceRole);
        model->setData(index, name, EffectModel::FileNameInDeviceRole);
    });
}

// ---------------------------------------------------------------------------
// Firmware-update mode

// The image replaced all the pedal held: the effects it holds are installed at
// the versions written, no other is, the list file names just them, and the
// pages left for effects are the model's own figure. When the pedal comes back
// in normal mode, whether it is imported or not, the view and the next write
// start from that.
void EffectsWriter::recordImage()
{
    EffectModel *model = m_plan.model;
    // The planned rows are copied into the call that runs on the model's thread.
    const QVector<PlannedRow> rows = m_plan.rows;
    GuiThread::call(model, [model, rows]() {
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            // Only rows that planImageRows planned as uploads are held. Rows beyond the plan count
            // as not held.
            const bool held = row < rows.size() && rows.at(row).action == EffectManager::UploadAction;
            // A row that is not held gets a default PlannedRow, so its version and name become
            // empty.
            const PlannedRow planned = held ? rows.at(row) : PlannedRow();
            model->setData(index, false, EffectModel::VersionUpdateAvailableRole);
            model->setData(index, false, EffectModel::SmallSizeUpdateAvailableRole);
            model->setData(index, int(EffectManager::NoneAction), EffectModel::ActionRole);
            model->setData(index, held ? planned.effect.file.pageSize : 0u, EffectModel::PageSizeInDeviceRole);
            model->setData(index, held ? planned.effect.file.byteSize : 0u, EffectModel::ByteSizeInDeviceRole);
            model->setData(index, planned.version, EffectModel::VersionInDeviceRole);
            model->setData(index, planned.inDeviceFileName, EffectModel::FileNameInDeviceRole);
        }
        model->setPedalListFileNeedsRewrite(false);
    });
    // Only second-generation writes replace the file record; a first-generation write leaves it as
    // it was.
    if (m_plan.geometry.generation == 2)
        Midi::setPedalFiles(model, imageFiles());
    DeviceManager *devices = DeviceManager::Instance();
    // The page size the pedal now uses is set to the current device's page size.
    GuiThread::call(devices, [devices]() { devices->setCurrentFsPageSizeOnline(devices->currentFsPageSize()); });
}

// The files of the image, as the pedal lists them once it is back in normal mode.
PedalFileRecord EffectsWriter::imageFiles() const
{
    const Builder::Contents &contents = m_plan.contents;
    // A record of the target model starts empty, and every image file is then set with its size.
    PedalFileRecord files = PedalFileRecord::fromListing(int(m_plan.target.number), {}, {});
    // The list file's size is the size of the ZT2 bytes built into the plan.
    files.setFile(listFileName, contents.zt2.size());
    for (const QVector<Builder::File> *group : {&contents.commonFiles, &contents.drums, &contents.dependencies})
        for (const Builder::File &file : *group)
            files.setFile(file.inDeviceFileName, file.byteSize);
    for (const Builder::Effect &effect : contents.effects)
        files.setFile(effect.file.inDeviceFileName, effect.file.byteSize);
    return files;
}

void EffectsWriter::writeFsInFwUpdateMode()
{
    emit writeProgress(tr("Preparation"), 0);
    QByteArray image;
    // The whole image is built and checked before the pedal is contacted.
    QString result = m_plan.contentsResult;
    // Each stage runs only if every earlier stage succeeded.
    if (result == m_resultOk)
        result = m_plan.geometry.generation == 1
            ? Builder::buildGen1(m_plan.geometry, m_plan.contents, image, m_fileReader)
            : Builder::buildGen2(m_plan.geometry, m_plan.contents, image, m_fileReader);
    if (result == m_resultOk)
        result = Builder::checkImage(image, m_plan.geometry.fsPageSize);
    if (result == m_resultOk)
        result = writeFs(image);
    // The pedal's new contents are recorded only after the whole firmware sequence succeeded.
    if (result == m_resultOk)
        recordImage();
    emit writeEnded(JobSteps::explainCut(m_resultOk, result, m_midi.hasChangedPedal(),
                                         tr("The write was cut short: the pedal's memory holds only part of the "
                                            "effects. Write the effects again before you use the pedal.")));
}

QString EffectsWriter::fsWriteStep(const QString &what, const std::function<QString()> &step)
{
    log(what + QStringLiteral("..."));
    const QString result = step();
    if (result != m_resultOk)
        return result;
    log(what + QStringLiteral(" - COMPLTETE\n"));
    // The pause follows only a step that succeeded.
    QThread::msleep(fsStepPauseMs);
    return m_resultOk;
}

QString EffectsWriter::writeFs(QByteArray &image)
{
    // Without a current model the connection finds no pedal and ends the write.
    const unsigned int address = m_plan.fsOffset;
    const bool ms = m_plan.geometry.isMs;
    QVector<QPair<QString, std::function<QString()>>> steps{
        {QStringLiteral("Connect to device"), [this]() { return m_midi.connectToDevice(); }},
        {QStringLiteral("Check firmware update mode"), [this]() { return m_midi.isDeviceInFirmwareUpdateMode(); }}};
    // Only MS models get the test step, which erases a fixed area and writes it all 0xFF before
    // the real erase.
    if (ms)
        steps.append({QStringLiteral("Test FS write"), [this]() {
                          QString test = m_midi.eraseFlash(msTestAddress, msTestSize, tr("Erasing flash memory"), 0);
                          if (test != m_resultOk)
                              return test;
                          QThread::msleep(fsStepPauseMs);
                          QByteArray blank(int(msTestSize), char(0xFF));
                          return m_midi.writeFs(msTestAddress, blank, false);
                      }});
    steps.append({QStringLiteral("Erase FS"), [this, address, &image]() {
                      // Only this erase reports, through the writer's one bar.
                      const QMetaObject::Connection relay =
                          connect(&m_midi, &Midi::progress, &m_midi, &Midi::writeProgress, Qt::DirectConnection);
                      const QString erased =
                          m_midi.eraseFlash(address, unsigned(image.size()), tr("Erasing flash memory"), 0);
                      disconnect(relay);
                      return erased;
                  }});
    steps.append({QStringLiteral("Write FS"), [this, address, &image]() { return m_midi.writeFs(address, image, true); }});
    steps.append({QStringLiteral("End write FS"), [this]() { return m_midi.endWriteFs(); }});
    // The steps run in order and the first failure ends the write. So End write FS runs only after
    // the write succeeded.
    for (const auto &step : steps) {
        const QString result = fsWriteStep(step.first, step.second);
        if (result != m_resultOk)
            return result;
    }
    return m_resultOk;
}
