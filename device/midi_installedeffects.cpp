// Reading which effects a connected pedal holds: first-generation pedals through
// test patches on their last program, second-generation pedals through their
// effect-list file and file list. Every model and DeviceManager change is handed
// to the GUI thread.
#include "midi.h"

#include "appglobalvaribles.h"
#include "devicemanager.h"
#include "effect.h"
#include "effectfile.h"
#include "effectmanager.h"
#include "guithread.h"
#include "pedallistfile.h"
#include "pedalpatchbackup.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QtEndian>

#include <algorithm>

namespace {

using Bytes = Midi::Bytes;

const int slotSize = 18;
const int lastProgram = 49;
const unsigned char patchCommand = 0x28;

void append(Bytes &to, const Bytes &piece)
{
    to.insert(to.end(), piece.begin(), piece.end());
}

// A pedal's patch message: F0 52 00 id 28 ... F7. Anything else must never be
// sent back to the pedal as its saved patch, nor read as a test patch.
bool isPatchMessage(const Bytes &message)
{
    return message.size() >= 7 && message[0] == 0xF0 && message[1] == 0x52 && message[4] == patchCommand
        && message.back() == Midi::EndMidiMessage;
}

QString suffixOf(const QString &name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

void setRole(EffectModel *model, int row, const QVariant &value, int role)
{
    GuiThread::call(model, [model, row, value, role]() { model->setData(model->index(row, 0), value, role); });
}

QString sortedNames(const QSet<QString> &names)
{
    QStringList list = names.values();
    list.sort();
    return list.join(QStringLiteral(", "));
}

} // namespace

void Midi::setListFileNeedsRewrite(EffectModel *model, bool needed)
{
    if (model != nullptr)
        GuiThread::call(model, [model, needed]() { model->setPedalListFileNeedsRewrite(needed); });
}

void Midi::setPedalFiles(EffectModel *model, const PedalFileRecord &files)
{
    if (model != nullptr)
        GuiThread::call(model, [model, files]() { model->setPedalFiles(files); });
}

// ---------------------------------------------------------------------------
// What the reads take of the effect model

Midi::Catalog Midi::takeCatalog()
{
    EffectManager *manager = EffectManager::Instance();
    return GuiThread::call(manager, [manager]() {
        Catalog catalog;
        catalog.taken = true;
        EffectModel *model = manager->effectModel();
        catalog.model = model;
        if (model == nullptr)
            return catalog;
        if (const EffectIndexHash *hash = manager->effectIndexHash())
            catalog.rowByIndex = *hash;
        if (const EffectInDeviceFileNameHash *hash = manager->effectInDeviceFileNameHash())
            catalog.rowByName = *hash;
        catalog.rows.resize(model->rowCount());
        for (int row = 0; row < model->rowCount(); ++row) {
            CatalogRow &entry = catalog.rows[row];
            if (const EffectFile *file = model->currentEffectFile(row)) {
                entry.hasFile = true;
                entry.effectIndex = quint32(file->effectIndex());
                entry.version = file->version();
                entry.pageSize = file->pageSize();
            }
            if (const Effect *effect = model->effect(row)) {
                for (const EffectFile *file : effect->effectFiles())
                    if (file != nullptr)
                        entry.wholeSizes.append(file->byteSize());
            }
        }
        return catalog;
    });
}

// Only a GUI thread that no longer serves hand-overs refuses one: the program is ending.
QString Midi::notReadText()
{
    return tr("The program is closing: the pedal was not read.");
}

// Marks one file the pedal holds on the row and decides whether the next write
// updates it. A cut file is not installed: the next write replaces it.
void Midi::markInstalledFile(const Catalog &catalog, int row, int fileRow, unsigned pages, const QString &name,
                             bool whole) const
{
    EffectModel *model = catalog.model;
    const CatalogRow file = catalog.rows.value(fileRow);
    GuiThread::call(model, [=]() {
        const AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
        const QModelIndex index = model->index(row, 0);
        model->setData(index, pages, EffectModel::PageSizeInDeviceRole);
        model->setData(index, name, EffectModel::FileNameInDeviceRole);
        model->setData(index, true, EffectModel::CheckedRole);
        if (!whole) {
            model->setData(index, int(EffectManager::UpdateAction), EffectModel::ActionRole);
            return;
        }
        bool newer = false;
        if (globals->checkForNewerVersionOfEffects()) {
            newer = file.hasFile
                && Midi::compareEffectVersion(model->data(index, EffectModel::VersionInDeviceRole).toString(),
                                              file.version);
            model->setData(index, newer, EffectModel::VersionUpdateAvailableRole);
        }
        bool smaller = false;
        if (globals->checkForSmallerSizeEffects()) {
            smaller = file.hasFile && model->data(index, EffectModel::PageSizeInDeviceRole).toUInt() > file.pageSize;
            model->setData(index, smaller, EffectModel::SmallSizeUpdateAvailableRole);
        }
        const bool update = (newer && !model->data(index, EffectModel::SkipVersionUpdateRole).toBool())
            || (smaller && !model->data(index, EffectModel::SkipSmallSizeUpdateRole).toBool());
        model->setData(index, int(update ? EffectManager::UpdateAction : EffectManager::NoneAction),
                       EffectModel::ActionRole);
    });
}

bool Midi::compareEffectVersion(QString a, QString b)
{
    bool okA = false;
    bool okB = false;
    const qlonglong numberA = a.remove(QLatin1Char('.')).toLongLong(&okA, 10);
    const qlonglong numberB = b.remove(QLatin1Char('.')).toLongLong(&okB, 10);
    return okA && okB && numberA < numberB;
}

// ---------------------------------------------------------------------------
// First generation

void Midi::addEffectToPath(int row, Bytes &slot, unsigned char /*deviceId*/)
{
    addEffectToPath(takeCatalog(), row, slot);
}

void Midi::addEffectToPath(const Catalog &catalog, int row, Bytes &slot) const
{
    slot = PathClearOneEffect;
    if (row < 0 || row >= catalog.rows.size() || !catalog.rows.at(row).hasFile)
        return;
    const quint32 value = catalog.rows.at(row).effectIndex * 2u;
    slot.assign(slotSize, 0x00);
    for (int i = 0; i < 4; ++i)
        slot[std::size_t(i)] = (value >> (8 * i)) & 0xFF;
}

void Midi::checkInstalledEffect(int row, int slot, Bytes &patch)
{
    checkInstalledEffect(takeCatalog(), row, slot, patch);
}

void Midi::checkInstalledEffect(const Catalog &catalog, int row, int slot, const Bytes &patch) const
{
    bool installed = false;
    const bool hasFile = row >= 0 && row < catalog.rows.size() && catalog.rows.at(row).hasFile;
    if (hasFile && slot >= 0 && patch.size() >= std::size_t(slotSize) * std::size_t(slot) + 4) {
        const quint32 index = catalog.rows.at(row).effectIndex;
        const quint32 found = qFromLittleEndian<quint32>(patch.data() + slotSize * slot);
        installed = found == index * 2u && catalog.rowByIndex.value(index, 0) == row;
    }
    setRole(catalog.model, row, installed, EffectModel::CheckedRole);
}

QString Midi::damagedListText()
{
    return tr("The pedal's effect list is damaged, so the import deleted no effect from the pedal and shows the "
              "effects it holds as the catalog knows them. The next write puts the pedal's effect list right.");
}

QString Midi::noListText()
{
    return tr("The pedal has no effect list yet, so the import deleted no effect from the pedal and shows the "
              "effects it holds as the catalog knows them. The next write gives the pedal its effect list.");
}

QString Midi::currentModelName() const
{
    const Device *device = target().device;
    return device != nullptr ? device->name() : QString();
}

QString Midi::restoreLaterText()
{
    return tr("The pedal could not be put back as it was: its own patch and program will be restored when it "
              "is connected again.");
}

bool Midi::confirmProgram(unsigned char deviceId, int programNumber)
{
    // The pedal answers in order: an answer here means what went before it arrived.
    outMessage = withId(MidiCmd_requestCurrentBankProgram, deviceId);
    sendMessage(&outMessage);
    for (int i = 0; i < 3; ++i) {
        if (!readMessage())
            return false;
    }
    return programNumber == -1 || programInReply(inMessage) == programNumber;
}

int Midi::programInReply(const Bytes &message)
{
    // The last of the three answers to the bank and program request: a program change.
    if (message.size() != 2 || (message[0] & 0xF0) != 0xC0 || message[1] >= 0x80)
        return -1;
    return message[1];
}

PedalPatchBackup::Expected Midi::restoreExpectation(const Device *device)
{
    if (device == nullptr)
        return {};
    return {device->id(), patchMessageSize(*device), int(device->numberPatches())};
}

int Midi::effectsPerTestPatch(const Device *device)
{
    return std::max(1, int(device != nullptr ? device->numberEffectsInPatch() : 0) - 1);
}

const Midi::Bytes &Midi::testPatchTail(const Device *device)
{
    const bool ms = device != nullptr
        && DeviceManager::Instance()->isMsDevice(DeviceManager::DeviceNumber(device->number()));
    return ms ? PathFinality_MS : PathFinality_BG1on;
}

std::size_t Midi::patchMessageSize(const Device &device)
{
    // The pedal's patches are as long as the test patches: an empty slot 0,
    // the effect slots and the tail.
    const std::size_t body = slotSize * std::size_t(1 + effectsPerTestPatch(&device)) + testPatchTail(&device).size();
    return Midi_pathStart.size() + body + (body + 6) / 7 + Midi_pathEnd.size();
}

void Midi::reportRestore(const QString &message)
{
    DeviceManager *manager = DeviceManager::Instance();
    GuiThread::call(manager, [manager, message]() { manager->reportPedalRestore(message); });
}

QString Midi::restoreSavedPatch(const Device &device)
{
    const PedalPatchBackup backup(device.name());
    if (!backup.exists())
        return resultOk;
    const unsigned char deviceId = device.id();
    PedalPatchBackup::State state;
    const PedalPatchBackup::Expected expected = restoreExpectation(&device);
    // Never sent: what does not hold the model's patch and a program of its
    // own would write junk into the pedal.
    if (!backup.load(expected, state)) {
        const QString kept = backup.keepAside();
        log("pedal patch backup unusable, kept aside: " + (kept.isEmpty() ? backup.filePath() : kept));
        reportRestore(notPutBackText(device.name(), kept));
        return resultOk;
    }
    log("restoring the patch and program an interrupted read left changed: " + device.name());
    outMessage = withId(MidiCmd_enableParameterEdit, deviceId);
    sendMessage(&outMessage);
    pause(100);
    // The pedal may have been restarted since: the patch goes to its own program.
    if (!state.patch.empty()) {
        outMessage = MidiCmd_programChange;
        outMessage[1] = lastProgram;
        sendMessage(&outMessage);
        pause(100);
        outMessage = state.patch;
        sendMessage(&outMessage);
        pause(100);
    }
    outMessage = MidiCmd_programChange;
    outMessage[1] = static_cast<unsigned char>(state.program & 0x7F);
    sendMessage(&outMessage);
    pause(200);
    const bool confirmed = confirmProgram(deviceId, state.program);
    outMessage = withId(MidiCmd_disableParameterEdit, deviceId);
    sendMessage(&outMessage);
    pause(100);
    if (!confirmed)
        return tr("The response time from the device has expired") + QLatin1Char('\n') + restoreLaterText();
    backup.remove();
    reportRestore(tr("The %1 is put back as it was before the import that was cut short: its own patch and "
                     "program are restored.")
                      .arg(device.name()));
    return resultOk;
}

QString Midi::notPutBackText(const QString &modelName, const QString &keptPath)
{
    QString text = tr("The %1 could not be put back as it was: what was kept of its own patch and program is "
                      "damaged, so program %2 still holds a test patch.")
                       .arg(modelName)
                       .arg(lastProgram + 1);
    if (!keptPath.isEmpty())
        text += QLatin1Char(' ') + tr("The damaged record is kept as %1.").arg(QDir::toNativeSeparators(keptPath));
    return text;
}

QString Midi::prepareReadInstalledEffects(int &programNumber, Bytes &savedPatch)
{
    outMessage = withCurrentId(MidiCmd_enableParameterEdit);
    sendMessage(&outMessage);
    pause(100);

    outMessage = withCurrentId(MidiCmd_requestCurrentBankProgram);
    sendMessage(&outMessage);
    for (int i = 0; i < 3; ++i) {
        if (!readMessage())
            return noAnswer(tr("Error request current patch number"));
    }
    if (inMessage.size() < 2)
        return tr("Error request current patch number");
    // What is kept here goes back into the pedal: it must be what the restore
    // would send, checked as the restore checks it, before anything changes.
    const PedalPatchBackup::Expected expected = restoreExpectation(target().device);
    const PedalPatchBackup::State current{programInReply(inMessage), {}};
    if (!PedalPatchBackup::fits(current, expected)) {
        log("current program reply refused: " + getHexQStringFromStdVector(inMessage));
        return tr("The pedal did not answer with a program of its own when asked for its current one, so the "
                  "import left the pedal as it was.");
    }
    // Kept on disk before the first change, so that a pedal this read cannot
    // put back is put back when it is next connected.
    const PedalPatchBackup backup(currentModelName());
    const QString notKept = tr("The pedal's patch could not be kept in %1, so the read did not change the pedal.")
                                .arg(QDir::toNativeSeparators(PedalPatchBackup::folder()));
    if (!backup.save(current))
        return notKept;
    programNumber = current.program;
    pause(100);

    outMessage = MidiCmd_programChange;
    outMessage[1] = lastProgram;
    sendMessage(&outMessage);
    pause(100);

    outMessage = withCurrentId(MidiCmd_requestCurrentPatch);
    if (!exchange())
        return noAnswer(tr("The response time from the device has expired"));
    const PedalPatchBackup::State saved{programNumber, inMessage};
    // Checked even when empty: no reply at all is no patch.
    if (inMessage.empty() || !PedalPatchBackup::fits(saved, expected)) {
        log(QStringLiteral("saved patch refused, %1 bytes").arg(inMessage.size()));
        return tr("The pedal did not send a whole patch of the %1 for its program %2, so the import wrote no test "
                  "patch and put the pedal back on its own program.")
            .arg(currentModelName())
            .arg(lastProgram + 1);
    }
    if (!backup.save(saved))
        return notKept;
    savedPatch = inMessage;
    pause(100);
    return resultOk;
}

bool Midi::endReadInstalledEffects(int &programNumber, Bytes &savedPatch)
{
    if (!savedPatch.empty()) {
        outMessage = savedPatch;
        sendMessage(&outMessage);
    }
    pause(100);
    if (programNumber != -1) {
        outMessage = MidiCmd_programChange;
        outMessage[1] = static_cast<unsigned char>(programNumber & 0x7F);
        sendMessage(&outMessage);
        pause(200);
    }
    // What was kept on disk goes only once the pedal is known to have it back.
    const PedalPatchBackup backup(currentModelName());
    bool back = true;
    if (backup.exists()) {
        back = confirmProgram(currentDeviceId(), programNumber);
        if (back)
            backup.remove();
    }
    outMessage = withCurrentId(MidiCmd_disableParameterEdit);
    sendMessage(&outMessage);
    pause(100);
    // A hung pedal's ports close with the link, once the read has reported.
    if (!isPedalHung())
        disconnectFromDevice();
    return back;
}

QString Midi::finishReadGen1(int &programNumber, Bytes &savedPatch, const QString &result)
{
    if (endReadInstalledEffects(programNumber, savedPatch))
        return result;
    return result == resultOk ? restoreLaterText() : result + QLatin1Char('\n') + restoreLaterText();
}

QString Midi::readInstalledEffectsGen1()
{
    takeTargetOnce();
    emit readInstalledEffectsProgress(tr("Start importing installed effects"), 0);
    const Catalog catalog = takeCatalog();
    if (!catalog.taken) {
        disconnectFromDevice();
        return notReadText();
    }
    // A pedal an earlier read could not put back is put back first.
    const QString restored = target().device != nullptr ? restoreSavedPatch(*target().device) : resultOk;
    if (restored != resultOk) {
        if (!isPedalHung())
            disconnectFromDevice();
        return restored;
    }
    int programNumber = -1;
    Bytes savedPatch;
    const QString prepared = prepareReadInstalledEffects(programNumber, savedPatch);
    if (prepared != resultOk)
        return finishReadGen1(programNumber, savedPatch, prepared);

    const Device *device = target().device;
    const int perPatch = effectsPerTestPatch(device);
    const unsigned char deviceId = currentDeviceId();
    const int rows = catalog.rows.size();
    const int patches = (rows + perPatch - 1) / perPatch;

    for (int p = 0; p < patches; ++p) {
        const int firstRow = p * perPatch;
        const int tested = std::min(perPatch, rows - firstRow);
        Bytes body = PathClearOneEffect;
        for (int s = 1; s <= perPatch; ++s) {
            Bytes slot = PathClearOneEffect;
            if (s <= tested)
                addEffectToPath(catalog, firstRow + s - 1, slot);
            append(body, slot);
        }
        append(body, testPatchTail(device));

        Bytes packed;
        convertBytesToMidi7BitMask(body, packed);
        outMessage = withId(Midi_pathStart, deviceId);
        append(outMessage, packed);
        append(outMessage, Midi_pathEnd);
        sendMessage(&outMessage);
        pause(200);

        outMessage = withId(MidiCmd_requestCurrentPatch, deviceId);
        if (!exchange())
            return finishReadGen1(programNumber, savedPatch,
                                  noAnswer(tr("The response time from the device has expired")));
        Bytes patch;
        if (isPatchMessage(inMessage))
            convertMidi7BitMaskToBytes(Bytes(inMessage.begin() + 5, inMessage.end() - 2), patch);
        if (patch.size() < std::size_t(slotSize) * std::size_t(tested) + 4)
            return finishReadGen1(programNumber, savedPatch, shortReplyText());
        for (int s = 1; s <= tested; ++s)
            checkInstalledEffect(catalog, firstRow + s - 1, s, patch);
        emit readInstalledEffectsProgress(tr("Import installed effects"), float(p + 1) / float(patches));
    }

    emit readInstalledEffectsProgress(tr("Import installed effects completed"), 100);
    return finishReadGen1(programNumber, savedPatch, resultOk);
}

// ---------------------------------------------------------------------------
// Second generation

QString Midi::readInstalledEffectsGen2()
{
    takeTargetOnce();
    m_readNotice.clear();
    emit readInstalledEffectsProgress(tr("Parsing FLST_SEQ.ZT2"), 0);
    const Catalog catalog = takeCatalog();
    if (!catalog.taken)
        return notReadText();
    EffectModel *model = catalog.model;
    // Until this read has listed the pedal whole, no write may rely on what
    // an earlier one recorded.
    setPedalFiles(model, PedalFileRecord());
    const QString listName = QStringLiteral("FLST_SEQ.ZT2");
    QByteArray list;
    const QString listResult = readFile(listName, list, PedalListFile::wholeSize);
    // A write that was cut off may have left the list short, or none at all:
    // the next write must rewrite it, whatever the choice.
    const bool listMissing = listResult == fileNotFoundText(listName);
    const bool listTooLarge = listResult == fileTooLargeText(listName);
    if (listResult != resultOk && !listMissing && !listTooLarge)
        return listResult;
    const bool withGroup0 = !DeviceManager::Instance()->isMsPlusDevice(target().number);
    QString listProblem;
    if (listMissing)
        listProblem = QStringLiteral("the pedal holds none");
    else if (listTooLarge)
        listProblem = QStringLiteral("it is larger than a whole list");
    else
        listProblem = PedalListFile::problem(list, withGroup0);
    // Only a whole list says which effect files the pedal is to keep: with
    // any other, nothing is deleted and nothing of it is taken.
    const bool listWhole = listProblem.isEmpty();
    if (!listWhole) {
        log(QStringLiteral("FLST_SEQ.ZT2 is not whole, nothing deleted, marked for rewriting: ") + listProblem);
        setListFileNeedsRewrite(model, true);
        m_readNotice = listMissing ? noListText() : damagedListText();
    }

    // Enabled list entries the catalog knows: file name -> row, and the versions they carry.
    QHash<QString, int> listedFiles;
    QSet<QString> listedNames;
    QVector<QPair<int, QString>> versions;
    const QVector<PedalListFile::Entry> records = listWhole ? PedalListFile::records(list) : QVector<PedalListFile::Entry>();
    for (const PedalListFile::Entry &record : records) {
        if (!record.available)
            continue;
        // The bypass entry of group 0 names no file.
        if (record.inDeviceFileName != QLatin1String("BYPASS.ZD2"))
            listedNames.insert(record.inDeviceFileName);
        const auto found = catalog.rowByIndex.constFind(record.effectIndex);
        if (found == catalog.rowByIndex.constEnd())
            continue;
        versions.append({found.value(), record.version});
        listedFiles.insert(record.inDeviceFileName, found.value());
    }
    GuiThread::call(model, [model, versions]() {
        for (const auto &entry : versions)
            model->setData(model->index(entry.first, 0), entry.second, EffectModel::VersionInDeviceRole);
    });

    emit readInstalledEffectsProgress(tr("Reading file information"), 0);
    const QVariantMap fileList = getFileList();
    if (fileList.value("result").toString() != resultOk)
        return fileList.value("result").toString();
    const QStringList names = fileList.value("fileList").toStringList();
    const QVariantList pageSizes = fileList.value("pageSizeList").toList();
    const QVariantList byteSizes = fileList.value("byteSizeList").toList();
    const int count = std::min({names.size(), pageSizes.size(), byteSizes.size()});
    PedalFileRecord held = PedalFileRecord::fromListing(int(target().number), names, byteSizes);

    unsigned int otherCount = 0;
    unsigned int otherPages = 0;
    QSet<QString> heldNames;
    for (int i = 0; i < count; ++i) {
        emit readInstalledEffectsProgress(tr("Reading file information"), float(i) / float(count));
        const QString &name = names.at(i);
        const unsigned int pages = pageSizes.at(i).toUInt();
        const bool effectFile = suffixOf(name) == QLatin1String("ZD2");
        const auto catalogRow = catalog.rowByName.constFind(name);
        // Beside a list that is not whole an empty file or an effect the
        // catalog does not know is kept, counted with the other files.
        if (!listWhole && (pages == 0 || (effectFile && catalogRow == catalog.rowByName.constEnd()))) {
            log(QStringLiteral("Kept, the list being not whole: ") + name);
            ++otherCount;
            otherPages += pages;
            continue;
        }
        if (pages == 0) {
            const QString deleted = deleteFile(name);
            if (deleted != resultOk)
                return deleted;
            held.removeFile(name);
            continue;
        }
        if (!effectFile) {
            ++otherCount;
            otherPages += pages;
            continue;
        }
        auto listedRow = listedFiles.constFind(name);
        // A list that is not whole says nothing of the effects the pedal holds:
        // their files are marked as the catalog knows them and listed again by
        // the next write.
        if (!listWhole)
            listedRow = listedFiles.insert(name, catalogRow.value());
        if (catalogRow != catalog.rowByName.constEnd() && listedRow != listedFiles.constEnd()) {
            const QVector<uint> &sizes = catalog.rows.value(catalogRow.value()).wholeSizes;
            const bool whole = sizes.contains(byteSizes.at(i).toUInt());
            if (!whole)
                log(QStringLiteral("Cut file on the pedal, offered for replacement: ") + name);
            markInstalledFile(catalog, listedRow.value(), catalogRow.value(), pages, name, whole);
            heldNames.insert(name);
            continue;
        }
        const QString deleted = deleteFile(name);
        if (deleted != resultOk)
            return deleted;
        held.removeFile(name);
    }

    // A write that was cut off leaves the list naming files the pedal does not
    // hold. A whole list never misses a file the pedal keeps: what it does not
    // enable was deleted above.
    const QSet<QString> notHeld = listedNames - heldNames;
    if (!notHeld.isEmpty())
        log(QStringLiteral("FLST_SEQ.ZT2 names files the pedal does not hold, marked for rewriting: ")
            + sortedNames(notHeld));
    const bool rewriteNeeded = !listWhole || !notHeld.isEmpty();
    if (rewriteNeeded)
        setListFileNeedsRewrite(model, true);

    GuiThread::call(model, [model]() {
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (!model->data(index, EffectModel::CheckedRole).toBool())
                model->setData(index, int(EffectManager::NoneAction), EffectModel::ActionRole);
        }
    });

    const QVariantMap usage = getFsPageSize();
    if (usage.value("result").toString() != resultOk)
        return usage.value("result").toString();
    const unsigned int totalPages = usage.value("fsPageSize").toUInt();
    // Never wraps round: a pedal whose other files exceed its total has no room for effects.
    const unsigned int freePages = totalPages > otherPages ? totalPages - otherPages : 0;
    DeviceManager *devices = DeviceManager::Instance();
    GuiThread::call(devices, [devices, freePages]() { devices->setCurrentFsPageSizeOnline(freePages); });
    GuiThread::call(model, [model, otherCount]() {
        if (model->rowCount() > 0)
            model->setData(model->index(model->rowCount() - 1, 0), otherCount, EffectModel::OtherFilesInFsCountOnlineRole);
    });
    setListFileNeedsRewrite(model, rewriteNeeded);
    setPedalFiles(model, held);

    emit readInstalledEffectsProgress(tr("Import installed effects completed"), 100);
    return resultOk;
}
