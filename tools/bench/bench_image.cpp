// Times the flash-image builders on a choice that fills the model's file
// system, read from the catalogs and bundles of the build.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

#include "appglobalvaribles.h"
#include "devicemanager.h"
#include "drummanager.h"
#include "effectmanager.h"
#include "effectmodel.h"
#include "effectswriter.h"
#include "startupresources.h"

namespace {

QTextStream out(stdout);

// Sorts its own copy of the per-run nanosecond times and reports the element at size/2 as the
// median (with 7 runs, index 3, the fourth fastest) and the first as the best, each divided by 1e6
// for milliseconds with two decimals.
QString figures(QVector<qint64> times)
{
    std::sort(times.begin(), times.end());
    return QString("%1 ms median, %2 ms best (goal < 50 ms)")
        .arg(times.at(times.size() / 2) / 1e6, 0, 'f', 2)
        .arg(times.first() / 1e6, 0, 'f', 2);
}

// The same build with in-memory files that fill the whole partition, for
// catalogs too small to fill it.
void timeFullPartition(DeviceManager::DeviceNumber number)
{
    // The device index is set first, so currentDevice() below returns the model being timed.
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(number);
    const Device *device = DeviceManager::Instance()->currentDevice();
    FlashImageBuilder::Geometry geometry;
    geometry.generation = quint8(device->effectGeneration());
    geometry.fsPageSize = uint(device->fwFsPageSize());
    geometry.metadataPagesNumber = device->metadataPagesNumber();
    geometry.startingAddressFilesInFs = device->startingAddressFilesInFs();
    // The index rule is the same for both models; only the generation read from the device picks
    // the builder below.
    geometry.indexRule = FlashImageBuilder::GB3nG5nIndexRule;
    FlashImageBuilder::Contents contents;
    PedalListFile::buildFlstSeqZt2({}, contents.zt2);
    PedalListFile::buildZdtFirstPage({}, contents.zdtFirstPage);
    QHash<QString, QByteArray> store;
    // Each file is 5 * 4090 - 100 = 20350 bytes of one repeated byte, declared as 5 pages.
    const QByteArray bytes(5 * 4090 - 100, char(0x5A));
    // Counting starts at the first page of the file area. A 5-page file is added while it still
    // ends within fsPageSize. For example, a start address of 8192 (page 2) and 100 pages gives
    // files at pages 2, 7, …, 92, so 19 files.
    uint pages = geometry.startingAddressFilesInFs / 4096;
    for (uint i = 0; pages + 5 <= geometry.fsPageSize; ++i, pages += 5) {
        FlashImageBuilder::Effect effect;
        effect.file.inDeviceFileName = QString("FX%1.ZD2").arg(i);
        // The device name doubles as the source path, so the reader below finds each file's bytes
        // under that key in store.
        effect.file.sourcePath = effect.file.inDeviceFileName;
        effect.file.byteSize = uint(bytes.size());
        effect.file.pageSize = 5;
        effect.effectIndexHex = QString::number(i);
        effect.typeNumber = 3;
        effect.correctIndex = true;
        contents.effects.append(effect);
        store.insert(effect.file.sourcePath, bytes);
    }
    // Serves every file from memory and always reports success. A path not in store yields an
    // empty array from QHash::value.
    const auto reader = [&store](const QString &path, QByteArray &data) {
        data = store.value(path);
        return true;
    };
    QVector<qint64> times;
    QByteArray image;
    // Seven timed runs, each starting from an empty image. checkImage is inside the timed span,
    // and its result is not used.
    for (int run = 0; run < 7; ++run) {
        image = QByteArray();
        QElapsedTimer timer;
        timer.start();
        if (geometry.generation == 1)
            FlashImageBuilder::buildGen1(geometry, contents, image, reader);
        else
            FlashImageBuilder::buildGen2(geometry, contents, image, reader);
        FlashImageBuilder::checkImage(image, geometry.fsPageSize);
        times.append(timer.nsecsElapsed());
    }
    // The page count is image.size() / 4096, rounded down.
    out << device->name() << ", in-memory files: " << contents.effects.size() << " files, " << image.size() / 4096
        << " of " << device->fwFsPageSize() << " pages; build and check " << figures(times) << Qt::endl;
}

// Checks available effects in row order while their pages still fit.
int fillFileSystem(const Device *device)
{
    EffectModel *model = EffectManager::Instance()->effectModel();
    // Room for effects is the file-system pages minus the metadata pages, and also minus the
    // drumset pages when drums are written and the model supports them.
    int capacity = device->fwFsPageSize() - int(device->metadataPagesNumber());
    if (AppGlobalVaribles::Instance()->writeDrums() && device->isDrumsSupport())
        capacity -= int(DrumManager::Instance()->drumsetPageSize(device->drumset()));
    EffectManager::Instance()->clearModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (!model->data(index, EffectModel::AvailableRole).toBool())
            continue;
        // Each effect is checked first and unchecked again if the total passes capacity. A later,
        // smaller effect can still fit: with capacity 100 and 96 used, a 6-page effect (102) is
        // dropped and a following 3-page one (99) is kept.
        model->setData(index, true, EffectModel::CheckedRole);
        if (model->checkedEffectsPageSize() > capacity)
            model->setData(index, false, EffectModel::CheckedRole);
    }
    return model->checkedEffectsCount();
}

// Returns true only if the last run's build and check both answered "ok".
bool timeImage(DeviceManager::DeviceNumber number)
{
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(number);
    EffectManager::Instance()->changeEffectModel();
    const Device *device = DeviceManager::Instance()->currentDevice();
    const int effects = fillFileSystem(device);

    EffectsWriter writer;
    QVector<qint64> times;
    QByteArray image;
    QString result;
    for (int run = 0; run < 7; ++run) {
        image = QByteArray();
        QElapsedTimer timer;
        timer.start();
        result = device->effectGeneration() == 1 ? writer.makeFsFileGen1(image) : writer.makeFsFileGen2(image);
        // The check runs only after a successful build, and both fall inside the timed span.
        if (result == "ok")
            result = writer.checkFsImage(image);
        times.append(timer.nsecsElapsed());
        // Stops at the first failure. That run's time is already appended, so figures() always
        // gets at least one value.
        if (result != "ok")
            break;
    }
    out << device->name() << " (generation " << device->effectGeneration() << "): " << effects << " effects, "
        << image.size() / 4096 << " of " << device->fwFsPageSize() << " pages; build and check "
        << figures(times);
    if (result != "ok")
        out << "; failed: " << result;
    out << Qt::endl;
    return result == "ok";
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList missing = StartupResources::registerDataBundles(AppGlobalVaribles::Instance(),
                                                                      QStringLiteral(PV_DATA_DIR "/"));
    if (!missing.isEmpty()) {
        out << "Missing data bundles: " << missing.join(", ") << Qt::endl;
        return 1;
    }
    // Drums are written, so fillFileSystem subtracts the drumset's pages from the room for
    // effects.
    AppGlobalVaribles::Instance()->setWriteDrums(true);
    // The full-size files, the largest choice the catalog offers.
    AppGlobalVaribles::Instance()->setWriteShrinkedEffects(false);
    DeviceManager::Instance();
    // Both models are timed even if the first fails. Only these two results decide the exit code;
    // the in-memory runs below do not.
    const bool second = timeImage(DeviceManager::G3n);
    const bool first = timeImage(DeviceManager::G1on);
    timeFullPartition(DeviceManager::G3n);
    timeFullPartition(DeviceManager::G1on);
    return second && first ? 0 : 1;
}
