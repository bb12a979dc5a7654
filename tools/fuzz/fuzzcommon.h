#pragma once

// Shared set-up of the fuzz targets: an application object for Qt's image and
// settings code, and the tables the decoders are given in the program.

#include "effect.h"
#include "effectfile.h"
#include "effectfiledecoder.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QString>

#include <cstddef>
#include <cstdint>

inline QByteArray fuzzBytes(const uint8_t *data, size_t size)
{
    // Copy: the decoders must not rely on the fuzzer's buffer outliving them.
    return QByteArray(reinterpret_cast<const char *>(data), int(size));
}

// A path in a folder that does not exist, so no companion file is found.
inline QString fuzzPath(const char *name)
{
    return QStringLiteral("/nonexistent-pedalvault-fuzz/") + QLatin1String(name);
}

inline const QHash<QString, QString> &zd2TypeTable()
{
    static const QHash<QString, QString> table = {
        {"DYNAMICS", "Dynamics"}, {"FILTER", "Filter"}, {"DRIVE", "Drive"}, {"PREAMP", "Drive"},
        {"AMP", "AMP Simulator"}, {"BASS AMP", "AMP Simulator"}, {"CABINET", "Cabinet"},
        {"MODULATION", "Modulation"}, {"SFX", "SFX"}, {"DELAY", "Delay"}, {"REVERB", "Reverb"},
        {"PEDAL", "Pedal"}, {"AG MODEL", "Acoustic guitar"}};
    return table;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication *app = new QCoreApplication(*argc, *argv);
    Q_UNUSED(app)
    return 0;
}
