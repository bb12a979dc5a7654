/*
 * Builds heap-allocated Effect, EffectFile and EffectDependencieFile records from short specs, so
 * catalog tests can fill an EffectModel without real files. makeEffect turns each FileSpec into a
 * file through makeFile and appends it, and simpleEffect wraps that for the one-file case.
 * resetGlobals writes every setting of the AppGlobalVaribles singleton explicitly, so a change
 * made by one test does not reach the next. figures reads twelve model totals into a comparable
 * vector, and describe prints them for failure messages.
 */
#pragma once

// Small hand-made effects and files for the catalog tests.

#include <QList>
#include <QString>
#include <QVector>

#include "appglobalvaribles.h"
#include "devicemanager.h"
#include "effect.h"
#include "effectdependenciefile.h"
#include "effectfile.h"
#include "effectmodel.h"

namespace fixture {

// One version of an effect's file: version goes into both the disk name and the version field,
// pages sets page and byte size, ranks are (device, rank) pairs, and dependencies defaults to
// empty so brace initializers may leave it out.
struct FileSpec {
    QString version;
    uint pages;
    bool shrinked;
    QList<QPair<DeviceManager::DeviceNumber, uchar>> ranks;
    QStringList dependencies = {};
};

// Returns a new EffectFile owned by the caller or by the Effect it is appended to. Every file gets
// the in-device name FX.ZD2 and differs only in its disk name, e.g. version 1.10 gives
// effects_zd2/fx/FX-v1.10.ZD2.
inline EffectFile *makeFile(const FileSpec &spec)
{
    auto *file = new EffectFile;
    file->setInDeviceFileName(QStringLiteral("FX.ZD2"));
    file->setFileName(QStringLiteral("effects_zd2/fx/FX-v%1.ZD2").arg(spec.version));
    file->setVersion(spec.version);
    file->setPageSize(spec.pages);
    // Byte size follows the page count at 4090 bytes a page, the size pageSizeOf uses in the
    // decoder tests: 3 pages give 12270 bytes.
    file->setByteSize(spec.pages * 4090);
    file->setShrinked(spec.shrinked);
    for (const auto &rank : spec.ranks)
        file->appendSupportedDevices(rank.first, rank.second);
    for (const QString &name : spec.dependencies)
        file->appendDependencies(name);
    return file;
}

// Type number and default type number are both 2, and the English description and its default are
// both the name plus " eng", so a new effect starts unmodified. devices defaults to the single
// entry G3n.
inline Effect *makeEffect(const QString &name, const QString &type, const QVector<FileSpec> &files,
                          const QStringList &devices = {QStringLiteral("G3n")})
{
    auto *effect = new Effect;
    effect->setName(name);
    effect->setType(type);
    effect->setTypeNumber(2);
    effect->setDefaultTypeNumber(2);
    effect->setDescriptionEng(name + QStringLiteral(" eng"));
    effect->setDefaultDescriptionEng(name + QStringLiteral(" eng"));
    effect->setDevicesContain(devices);
    // Files are appended in the order given, so the first spec becomes the effect's first file.
    for (const FileSpec &spec : files)
        effect->appendEffectFile(makeFile(spec));
    return effect;
}

// One plain file of `pages` pages that the G3n takes.
inline Effect *simpleEffect(const QString &name, uint pages, const QStringList &dependencies = {})
{
    // Type Filter, version 1.10, not shrinked, rank 10 on the G3n.
    return makeEffect(name, QStringLiteral("Filter"),
                      {{QStringLiteral("1.10"), pages, false, {{DeviceManager::G3n, 10}}, dependencies}});
}

// Returns a new record owned by the caller, with only the in-device name and the page size set.
inline EffectDependencieFile *makeDependency(const QString &name, uint pages)
{
    auto *file = new EffectDependencieFile;
    file->setInDeviceFileName(name);
    file->setPageSize(pages);
    return file;
}

// The settings the model reads, set to known values for each test.
inline void resetGlobals()
{
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    globals->setCurrentDeviceIndex(DeviceManager::G3n);
    globals->setIsNormalMode(false);
    globals->setWriteShrinkedEffects(true);
    globals->setCheckForNewerVersionOfEffects(true);
    globals->setCheckForSmallerSizeEffects(true);
    globals->setTranslatorName(QString());
}

// Every model-wide figure, for exact before/after comparisons.
struct Figures {
    // The order of the values is fixed by figures(), and equality compares them element by
    // element.
    QVector<qint64> values;
    bool operator==(const Figures &other) const { return values == other.values; }
};

inline Figures figures(const EffectModel &model)
{
    // Twelve totals in a fixed order; describe prints them in the same order, so a failing
    // comparison can be read position by position.
    return {{model.checkedEffectsCount(), model.dependenciesFilesCount(), model.otherFilesInFsCountOnline(),
             model.checkedEffectsPageSize(), model.checkedEffectsPageSizeOnline(),
             model.forUploadEffectsCountOnline(), model.forUploadEffectsPageSizeOnline(),
             model.forDeleteEffectsCountOnline(), model.forDeleteEffectsPageSizeOnline(),
             model.forUpdateEffectsCountOnline(), model.forUpdateEffectsPageSizeDeltaOnline(),
             model.allEffectsCount()}};
}

inline QString describe(const Figures &f)
{
    // Joins the values with commas, e.g. {1, 0, 3} becomes "1,0,3".
    QStringList parts;
    for (qint64 v : f.values)
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

} // namespace fixture
