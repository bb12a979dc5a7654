// libFuzzer target: the .kvx effect-list reader on arbitrary bytes, against
// the demonstration catalogs when PV_FUZZ_CATALOGS names their folder.
#include "appglobalvaribles.h"
#include "effectmanager.h"

#include <QCoreApplication>
#include <QDir>

#include <cstddef>
#include <cstdio>
#include <cstdint>

namespace {

EffectManager *manager = nullptr;

EffectManager::CatalogPaths catalogPaths()
{
    const QString folder = QString::fromLocal8Bit(qgetenv("PV_FUZZ_CATALOGS"));
    return {folder + "/effects_zdl/effects_zdl.json", folder + "/effects_zdl/dependencies_zdl.json",
            folder + "/effects_zd2/effects_zd2.json", folder + "/effects_zd2/common_zd2.json"};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication *app = new QCoreApplication(*argc, *argv);
    Q_UNUSED(app)
    manager = new EffectManager(catalogPaths());
    fprintf(stderr, "catalog rows: %d first generation, %d second generation\n",
            manager->modelSet(1).effectModel.rowCount(), manager->modelSet(2).effectModel.rowCount());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    // The generation to read is taken from the input's length, so both sets are reached.
    const uchar generation = (size & 1) ? 1 : 2;
    // Only a list that was applied changed the models; reset them for the next input.
    if (manager->readEffectListFromKvxData(bytes, generation) == QLatin1String("Ok"))
        manager->clearEffectList(generation, EffectManager::NoneAction);
    return 0;
}
