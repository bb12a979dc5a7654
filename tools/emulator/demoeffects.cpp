/*
 * Puts demonstration effects into an emulated pedal. mountBundles registers a folder's data
 * bundles and must come first, since install reads each effect file from the resource path ":/"
 * plus its file name. install scans the effect catalog of the pedal's generation for resource rows
 * with files for the pedal's model, picks up to count of them spread over the catalog, as many as
 * half at their oldest version, and either records their effect indexes as installed (first
 * generation) or writes each chosen file and a FLST_SEQ.ZT2 list of them into the pedal. Both
 * return "ok" or a reason.
 */
#include "demoeffects.h"

#include "appglobalvaribles.h"
#include "devicemanager.h"
#include "effect.h"
#include "effectfile.h"
#include "effectmanager.h"
#include "effectmodel.h"
#include "emulatedpedal.h"
#include "midi.h"
#include "pedallistfile.h"
#include "startupresources.h"

#include <QFile>
#include <QSet>

namespace {

// The files of an effect that the model may hold, oldest version first.
QVector<const EffectFile *> filesFor(const Effect *effect, DeviceManager::DeviceNumber number)
{
    // Null entries are skipped. The stable sort keeps catalog order among files of equal version;
    // first() is then the oldest file and last() the newest.
    QVector<const EffectFile *> files;
    for (const EffectFile *file : effect->effectFiles())
        if (file != nullptr && file->supportedDevices().contains(number))
            files << file;
    std::stable_sort(files.begin(), files.end(), [](const EffectFile *a, const EffectFile *b) {
        return Midi::compareEffectVersion(a->version(), b->version());
    });
    return files;
}

// `count` of the rows, evenly spread.
QVector<int> spread(const QVector<int> &rows, int count)
{
    // Picks index i × size / count in integer arithmetic: 10 rows and a count of 4 give the rows
    // at 0, 2, 5 and 7. A count of 0 gives nothing; callers cap count at the list's size, which
    // keeps the picks distinct.
    QVector<int> chosen;
    for (int i = 0; i < count; ++i)
        chosen << rows.at(i * rows.size() / count);
    return chosen;
}

QByteArray contents(const EffectFile *file)
{
    // A file that cannot be opened gives an empty array, which install reports as unreadable, as
    // it does a file that is really empty.
    QFile data(QStringLiteral(":/") + file->fileName());
    return data.open(QIODevice::ReadOnly) ? data.readAll() : QByteArray();
}

} // namespace

QString DemoEffects::mountBundles(const QString &folder)
{
    // The names of the bundles that failed come back; an empty list means all were mounted.
    const QStringList failed = StartupResources::registerDataBundles(AppGlobalVaribles::Instance(), folder + "/");
    if (!failed.isEmpty())
        return QStringLiteral("Cannot mount %1 from %2").arg(failed.join(QStringLiteral(", ")), folder);
    return QStringLiteral("ok");
}

QString DemoEffects::install(EmulatedPedal &pedal, int count)
{
    const PedalProfile profile = pedal.profile();
    const auto number = DeviceManager::DeviceNumber(profile.number);
    EffectManager *manager = EffectManager::Instance();
    // The catalog of the pedal's generation, whichever model the program shows.
    EffectModel &model = manager->modelSet(uchar(profile.generation)).effectModel;
    // Effects the model may hold, those with an older version apart.
    QVector<int> older;
    QVector<int> others;
    // A negative model number skips the scan, so install then reports that the catalog has no
    // effects.
    for (int row = 0; profile.number >= 0 && row < model.rowCount(); ++row) {
        if (!model.index(row, 0).data(EffectModel::IsFromResourceRole).toBool())
            continue;
        const QVector<const EffectFile *> files = filesFor(model.effect(row), number);
        if (files.isEmpty())
            continue;
        // True when the oldest file sorts before the newest, so at least two versions exist; an
        // effect with one file goes to others.
        const bool hasOlder = Midi::compareEffectVersion(files.first()->version(), files.last()->version());
        (hasOlder ? older : others) << row;
    }
    if (older.isEmpty() && others.isEmpty())
        return QStringLiteral("The catalog has no effects for %1").arg(profile.name);
    // Half of them (where there are so many) at an older version, the rest at
    // the newest; spread over the catalog, so that several effect types show.
    const QVector<int> olderChosen = spread(older, qMin(count / 2, older.size()));
    QVector<int> rest = others;
    for (int row : older)
        if (!olderChosen.contains(row))
            rest << row;
    std::sort(rest.begin(), rest.end());
    QVector<int> chosen = olderChosen + spread(rest, qMin(count - olderChosen.size(), rest.size()));
    std::sort(chosen.begin(), chosen.end());

    if (profile.generation == 1) {
        // Each file's effect index of a chosen effect counts, whatever its version, and no file is
        // written.
        QSet<quint32> indexes;
        for (int row : chosen)
            for (const EffectFile *file : filesFor(model.effect(row), number))
                indexes.insert(file->effectIndex());
        pedal.setInstalledEffects(indexes);
        return QStringLiteral("ok");
    }
    QVector<PedalListFile::Entry> entries;
    for (int row : chosen) {
        const QVector<const EffectFile *> files = filesFor(model.effect(row), number);
        const EffectFile *file = olderChosen.contains(row) ? files.first() : files.last();
        const QByteArray data = contents(file);
        if (data.isEmpty())
            return QStringLiteral("Cannot read %1 from the data bundles").arg(file->fileName());
        pedal.setFile(file->inDeviceFileName(), data);
        PedalListFile::Entry entry;
        entry.inDeviceFileName = file->inDeviceFileName();
        entry.version = file->version();
        entry.available = true;
        entry.effectIndex = file->effectIndex();
        // value() gives a default number for a type name that typeNumberByName lacks.
        entry.typeNumber = manager->typeNumberByName().value(model.index(row, 0).data(EffectModel::TypeRole).toString());
        entries << entry;
    }
    QByteArray list;
    // When building fails, the effect files already set stay in the pedal without a list.
    const QString built = PedalListFile::buildFlstSeqZt2(entries, list);
    if (built != QLatin1String("ok"))
        return built;
    // setFile replaces a list the pedal already holds.
    pedal.setFile(QStringLiteral("FLST_SEQ.ZT2"), list);
    return QStringLiteral("ok");
}
