/*
 * Builds small JSON catalogs of effects and shared files and writes them to a folder as four
 * documents whose paths go back to the caller. ranks, file and effect compose the objects: ranks
 * gives each file its per-model numbers, file describes one downloadable file, and effect groups
 * files under a name and type. zdlEffects and zd2Effects pack in the awkward cases a loader must
 * handle: repeated indexes and names, null or missing hex text, ranks only for unlisted models,
 * dependencies, and a "special" entry. writeCatalogs is the only entry point that touches the
 * disk.
 */
#pragma once

// Small catalog documents in the compiled-in format, written to a temporary
// folder, so the catalog manager can be built without the generated catalogs.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include "effectmanager.h"

namespace catalogfixture {

// Gives every listed model the same rank. ranks({"X", "Y"}, 10) yields {"X": 10, "Y": 10}, and a
// repeated model collapses into one key.
inline QJsonObject ranks(const QStringList &models, int rank)
{
    QJsonObject object;
    for (const QString &model : models)
        object.insert(model, rank);
    return object;
}

// The function-local static is built once on first call and then returned by reference, so callers
// share one list.
inline const QStringList &zdlModels()
{
    static const QStringList models = {"MS-50G", "MS-60B", "MS-70CDR", "G1on", "G1Xon",
                                       "B1on", "B1Xon", "G1on-AK", "G1Xon-K"};
    return models;
}

inline const QStringList &zd2Models()
{
    static const QStringList models = {"G1 Four", "G1X Four", "B1 Four", "B1X Four", "A1 Four", "A1X Four",
                                       "G3n", "G3Xn", "B3n", "G5n"};
    return models;
}

// fileName is "effects/<name>-v<version>", with "s" added when shrinked, so ("A.ZDL", "1.01",
// shrinked) gives "effects/A.ZDL-v1.01s". byteSize is pages times 4090, so 3 pages give 12270.
// effectIndexHex comes from EffectFile::indexText of the index.
inline QJsonObject file(const QString &name, int index, const QString &version, bool shrinked, int pages,
                        const QJsonObject &supported, const QJsonArray &dependencies = {})
{
    return {{"inDeviceFileName", name},
            {"effectIndex", index},
            {"effectIndexHex", EffectFile::indexText(uint(index))},
            {"fileName", QString("effects/%1-v%2%3").arg(name, version, shrinked ? "s" : "")},
            {"iconFile", QString("icons/%1.png").arg(name)},
            {"version", version},
            {"shrinked", shrinked},
            {"byteSize", pages * 4090},
            {"pageSize", pages},
            {"dependencies", dependencies},
            {"supportedDevices", supported}};
}

// The three descriptions are the name with a language suffix, so "Comp" gives "Comp eng", "Comp
// rus" and "Comp chs".
inline QJsonObject effect(const QString &name, const QString &type, int typeNumber, const QStringList &devices,
                          const QJsonArray &files)
{
    return {{"name", name},
            {"type", type},
            {"typeNumber", typeNumber},
            {"descriptionEng", name + " eng"},
            {"descriptionRus", name + " rus"},
            {"descriptionChs", name + " chs"},
            {"devicesContain", QJsonArray::fromStringList(devices)},
            {"effectFiles", files}};
}

inline QJsonArray zdlEffects()
{
    // The three fast models get rank 20 on the old 1.00 files, and the rest of zdlModels get 100.
    // The 1.01 files rank every model at 30.
    const QStringList fast = {"G1Xon", "B1Xon", "G1Xon-K"};
    QStringList slow = zdlModels();
    for (const QString &model : fast)
        slow.removeAll(model);
    QJsonObject oldFast = ranks(fast, 20);
    for (const QString &model : slow)
        oldFast.insert(model, 100);
    // One file carries an explicit null effectIndexHex, and another lacks the key entirely, so
    // both absent forms get exercised.
    QJsonObject nullHex = file("NULLHEX.ZDL", 0x01000099, "1.00", false, 2, ranks(zdlModels(), 10));
    nullHex.insert("effectIndexHex", QJsonValue::Null);
    QJsonObject noHex = file("NOHEX.ZDL", 0x010000aa, "1.00", false, 2, ranks(zdlModels(), 10));
    noHex.remove("effectIndexHex");
    // This file's only rank is for a model missing from zdlModels.
    QJsonObject strange = file("STRANGE.ZDL", 0x010000bb, "1.00", false, 2, ranks({"G11"}, 5));
    // 160 Comp has two versions, each plain (4 pages) and shrinked (3 pages). Comp lists devices
    // outside zdlModels and depends on CMN_DRV.ZDL. Same index reuses 160 Comp's index 16777269
    // and also ships a COMP.ZDL whose index differs from Comp's.
    return {
        effect("160 Comp", "Dynamics", 1, {"MS-60B", "MS-70CDR", "G1on", "G1Xon", "B1on", "B1Xon"},
               {file("160_COMP.ZDL", 16777269, "1.01", false, 4, ranks(zdlModels(), 30)),
                file("160_COMP.ZDL", 16777269, "1.01", true, 3, ranks(zdlModels(), 30)),
                file("160_COMP.ZDL", 16777269, "1.00", false, 4, oldFast),
                file("160_COMP.ZDL", 16777269, "1.00", true, 3, oldFast)}),
        effect("Comp", "Dynamics", 1, {"G11", "H8"},
               {file("COMP.ZDL", 0x01000010, "1.00", false, 2, ranks(zdlModels(), 10), {"CMN_DRV.ZDL"})}),
        effect("TS Drive", "Drive", 3, {"MS-50G", "G1on"},
               {file("TSDRIVE.ZDL", 0x02000010, "1.00", false, 5, ranks(zdlModels(), 10), {"CMN_DRV.ZDL"})}),
        effect("Same index", "Drive", 3, {"MS-50G"},
               {file("SAMEIDX.ZDL", 16777269, "1.00", false, 2, ranks(zdlModels(), 10)),
                file("COMP.ZDL", 0x02000020, "1.00", false, 2, ranks(zdlModels(), 10))}),
        effect("Just other", "Filter", 2, {"Other"}, {nullHex}),
        effect("Plus model", "Filter", 2, {"MS-50G+"}, {noHex}),
        effect("Strange ranks", "Filter", 2, {"MS-50G"}, {strange}),
        effect("G1on only", "Reverb", 9, {"G1on"},
               {file("G1ONLY.ZDL", 0x09000010, "1.00", false, 3, ranks({"G1on"}, 10))}),
    };
}

inline QJsonArray zd2Effects()
{
    // The four big models get rank 10 and the other six zd2Models get 30.
    const QStringList big = {"G3n", "G3Xn", "B3n", "G5n"};
    QJsonObject bigFirst = ranks(big, 10);
    for (const QString &model : zd2Models())
        if (!big.contains(model))
            bigFirst.insert(model, 30);
    // The special file ranks every model at 200. Its "special" object has a null descriptionChs
    // and no Russian description.
    QJsonObject special = file("EGFLTR88.ZD2", 0x0d000060, "1.00", false, 3, ranks(zd2Models(), 200));
    special.insert("special", QJsonObject{{"typeIndex", 4}, {"typeNumber", 8}, {"descriptionEng", "special"},
                                          {"descriptionChs", QJsonValue::Null}});
    // EG FLTR names devices that are not in zd2Models.
    return {
        effect("EG FLTR", "Filter", 2, {"G3n", "G3Xn", "B3n", "G5n", "G6", "B6", "G11"},
               {file("EGFILTER.ZD2", 0x0d000061, "1.30", false, 6, bigFirst),
                file("EGFILTER.ZD2", 0x0d000061, "1.30", true, 5, bigFirst), special}),
        effect("Comp Four", "Dynamics", 1, {"G1 Four", "G3n"},
               {file("COMPFOUR.ZD2", 0x01000062, "1.00", false, 4, ranks({"G1 Four", "G3n"}, 10))}),
        effect("Bass only", "AMP Simulator", 4, {"B1 Four"},
               {file("BASSONLY.ZD2", 0x04000063, "1.00", false, 4, ranks({"B1 Four"}, 10))}),
    };
}

// Every name gets the same page count: 6 pages give byteSize 24540 and 1 page gives 4090. fileName
// is the name under "common/".
inline QJsonArray commonFiles(const QStringList &names, int pages)
{
    QJsonArray array;
    for (const QString &name : names)
        array.append(QJsonObject{{"fileName", "common/" + name},
                                 {"inDeviceFileName", name},
                                 {"byteSize", pages * 4090},
                                 {"pageSize", pages}});
    return array;
}

// WriteOnly on a QFile replaces any earlier content of the file.
inline void write(const QString &path, const QByteArray &data)
{
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(data);
}

// Writes the four documents into `folder` and answers their paths.
inline EffectManager::CatalogPaths writeCatalogs(const QString &folder)
{
    // Brace initialization fills CatalogPaths members in their declaration order. The writes below
    // address them by name.
    EffectManager::CatalogPaths paths{folder + "/effects_zdl.json", folder + "/dependencies_zdl.json",
                                      folder + "/effects_zd2.json", folder + "/common_zd2.json"};
    write(paths.zdlEffects, QJsonDocument(zdlEffects()).toJson());
    // CMN_DRV.ZDL satisfies the dependencies of Comp and TS Drive. Nothing in the fixture depends
    // on CMN_BASS.ZDL.
    write(paths.zdlDependencies, QJsonDocument(commonFiles({"CMN_BASS.ZDL", "CMN_DRV.ZDL"}, 6)).toJson());
    write(paths.zd2Effects, QJsonDocument(zd2Effects()).toJson());
    write(paths.zd2Common, QJsonDocument(commonFiles({"B_OUT_EQ.BDL", "G_OUT_EQ.BDL", "GUARDZDL.ZT2"}, 1)).toJson());
    return paths;
}

} // namespace catalogfixture
