/*
 * Turns a JSON demo set into effect specs for two generations, each effect with a pair of files,
 * original and shrinked, per version, and serialises them back as catalog JSON. build resets the
 * per-generation name, base and icon sets, converts each listed effect with effectFromJson, and in
 * full-size mode appends effects from extraEffects until the per-generation targets are met.
 * effectFromJson resolves type, descriptions, supported models, icon and bases, then calls
 * addVersion per version. DemoRandom streams are seeded from the set's seed and fixed texts, so
 * the same input gives the same catalog.
 */
#include "catalogbuilder.h"
#include "demorandom.h"

#include <QRegularExpression>

namespace {

// Indexed by generation, 1 or 2, with slot 0 unused; in full-size mode extraEffects must reach
// exactly these effect and file counts.
const int kTargetEffects[3] = {0, 241, 326};
const int kTargetFiles[3] = {0, 900, 1870};
const int kMaxVersions[3] = {0, 3, 6};
// Number of files with a special block that generation 2 must reach in full-size mode.
const int kTargetSpecialFiles = 162;

// Unknown types give 0 and the generation argument is ignored; several types share a number, e.g.
// Cabinet and Bass AMP Simulator both give 5.
int typeNumberOf(int generation, const QString &type)
{
    static const QHash<QString, int> numbers = {
        {"Dynamics", 1}, {"Filter", 2}, {"Drive", 3}, {"AMP Simulator", 4}, {"Bass AMP Simulator", 5},
        {"Cabinet", 5}, {"Modulation", 6}, {"SFX", 7}, {"Delay", 8}, {"Reverb", 9}, {"Pedal", 11},
        {"Bass Drive", 20}, {"Acoustic guitar", 20}};
    Q_UNUSED(generation)
    return numbers.value(type, 0);
}

// With alternative set, Drive gives PREAMP and AMP Simulator gives BASS AMP; a type missing from
// the table, such as Bass Drive, gives an empty string.
QString typeTextOf(const QString &type, bool alternative)
{
    static const QHash<QString, QString> texts = {
        {"Dynamics", "DYNAMICS"}, {"Filter", "FILTER"}, {"Drive", "DRIVE"}, {"AMP Simulator", "AMP"},
        {"Cabinet", "CABINET"}, {"Modulation", "MODULATION"}, {"SFX", "SFX"}, {"Delay", "DELAY"},
        {"Reverb", "REVERB"}, {"Pedal", "PEDAL"}, {"Acoustic guitar", "AG MODEL"}};
    if (alternative && type == "Drive")
        return "PREAMP";
    if (alternative && type == "AMP Simulator")
        return "BASS AMP";
    return texts.value(type);
}

QString tagOf(const QString &type)
{
    static const QHash<QString, QString> tags = {
        {"Dynamics", "Cmp"}, {"Filter", "Flt"}, {"Drive", "Drv"}, {"AMP Simulator", "Amp"},
        {"Bass AMP Simulator", "BAmp"}, {"Bass Drive", "BDrv"}, {"Cabinet", "Cab"}, {"Modulation", "Mod"},
        {"SFX", "Fx"}, {"Delay", "Dly"}, {"Reverb", "Rev"}, {"Pedal", "Pdl"}, {"Acoustic guitar", "AG"}};
    return tags.value(type, "Fx");
}

QStringList jsonStrings(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &v : value.toArray())
        list << v.toString();
    return list;
}

// QString::replace substitutes every %1, not only the first, and leaves a pattern without one
// unchanged.
QString withName(const QString &pattern, const QString &name)
{
    return QString(pattern).replace("%1", name);
}

} // namespace

CatalogBuilder::CatalogBuilder(const QJsonObject &demoset, bool fullSize)
    : m_set(demoset), m_full(fullSize), m_seed(quint64(demoset.value("seed").toDouble()))
{
}

QString CatalogBuilder::indexHex(uint index)
{
    // Eight lowercase hex digits, zero-padded: 255 gives "0x000000ff".
    return QString("0x%1").arg(index, 8, 16, QChar('0'));
}

QString CatalogBuilder::folderName(const QString &text)
{
    QString out = text;
    out.replace(' ', '_');
    // Spaces become underscores first, then every other character outside letters, digits and _.+-
    // does too; "AMP Simulator" gives "AMP_Simulator".
    out.replace(QRegularExpression("[^A-Za-z0-9_.+-]"), "_");
    return out;
}

QString CatalogBuilder::baseFromName(const QString &name)
{
    // Builds a base of at most eight characters: upper-cased, spaces to underscores, other symbols
    // dropped, cut to eight, trailing underscores removed; "Bass Big Muff" gives "BASS_BIG_MUFF"
    // and then "BASS_BIG".
    QString base = name.toUpper();
    base.replace(' ', '_');
    base.remove(QRegularExpression("[^A-Z0-9_]"));
    base = base.left(8);
    while (base.endsWith('_'))
        base.chop(1);
    // The pedal-name rule drops "_ddd", so such bases would not map back to themselves.
    if (base.contains(QRegularExpression("_\\d{3}")))
        base.remove('_');
    // A name with no letters or digits leaves an empty base, which becomes FX.
    return base.isEmpty() ? QString("FX") : base;
}

QString CatalogBuilder::uniqueBase(const QString &wanted)
{
    QString base = wanted;
    // Each try rebuilds from the wanted base, putting the counter over its tail so the result
    // stays within eight characters: a second "BASS_BIG" becomes "BASS_BI1", then "BASS_BI2"; from
    // 10 on two characters are cut.
    for (int n = 1; m_bases.contains(base); ++n) {
        const QString suffix = QString::number(n);
        base = wanted.left(8 - suffix.size()) + suffix;
    }
    m_bases.insert(base);
    return base;
}

QString CatalogBuilder::uniqueIcon(const QString &path)
{
    QString icon = path;
    // The counter goes before the last four characters, taken to be ".png": a second "x/Comp.png"
    // becomes "x/Comp_2.png", then "x/Comp_3.png".
    for (int n = 2; m_icons.contains(icon); ++n)
        icon = path.left(path.size() - 4) + QString("_%1.png").arg(n);
    m_icons.insert(icon);
    return icon;
}

QStringList CatalogBuilder::groupModels(int generation, const QString &group) const
{
    const QJsonObject groups = m_set.value(generation == 1 ? "groups1" : "groups2").toObject();
    // An empty group name means "all"; a group the set does not list gives an empty list.
    return jsonStrings(groups.value(group.isEmpty() ? QString("all") : group));
}

QStringList CatalogBuilder::rankGroup(const QString &key, int generation) const
{
    const QJsonObject groups = m_set.value("rankGroups").toObject();
    // A key that is not a rank group stands for the single model of that name; generation plays no
    // part.
    if (!groups.contains(key))
        return {key};
    QStringList models = jsonStrings(groups.value(key));
    Q_UNUSED(generation)
    return models;
}

QStringList CatalogBuilder::defaultDependencies(const QString &type) const
{
    if (type == "Drive" || type == "AMP Simulator")
        return {"CMN_DRV.ZDL"};
    if (type == "Bass Drive" || type == "Bass AMP Simulator")
        return {"CMN_BASS.ZDL"};
    return {};
}

QVector<DemoEffectSpec> CatalogBuilder::build(int generation)
{
    // Names, bases and icons only have to be unique within one generation, so the sets are cleared
    // per call; m_nextSerial is not reset here, so serials keep growing across calls.
    m_bases.clear();
    m_icons.clear();
    m_names.clear();
    QVector<DemoEffectSpec> effects;
    for (const QJsonValue &v : m_set.value(generation == 1 ? "zdl" : "zd2").toArray())
        effects << effectFromJson(generation, v.toObject());
    // Extras come after the listed effects so that their names can avoid those already in m_names.
    if (m_full)
        effects += extraEffects(generation, effects);
    return effects;
}

DemoEffectSpec CatalogBuilder::effectFromJson(int generation, const QJsonObject &e)
{
    DemoEffectSpec spec;
    spec.generation = generation;
    spec.name = e.value("name").toString();
    spec.type = e.value("type").toString();
    // A typeNumber or typeText given in the JSON wins over the table lookups.
    spec.typeNumber = e.contains("typeNumber") ? e.value("typeNumber").toInt() : typeNumberOf(generation, spec.type);
    spec.typeText = e.contains("typeText") ? e.value("typeText").toString() : typeTextOf(spec.type, false);
    // Each effect gets its own seed from the set seed and "generation/name", so its random fields
    // stay the same when other effects are added or removed.
    spec.seed = m_seed ^ DemoRandom::hashText(QString("%1/%2").arg(generation).arg(spec.name));
    m_names.insert(spec.name);

    spec.descriptions = jsonStrings(e.value("desc"));
    const QStringList templates = jsonStrings(m_set.value("typeDescriptions").toObject().value(spec.type));
    // Missing descriptions among the first three are filled from the type's templates with %1 set
    // to the name; a missing template gives an empty text.
    for (int i = spec.descriptions.size(); i < 3; ++i)
        spec.descriptions << withName(templates.value(i), spec.name);

    const QString group = e.value("group").toString("all");
    QStringList supported = groupModels(generation, group);
    const QJsonObject supportOnly = e.value("supportOnly").toObject();
    // supportOnly replaces the group's models for the ranks, but devicesContain below still comes
    // from the group.
    if (!supportOnly.isEmpty())
        supported = supportOnly.keys();
    if (e.contains("devicesContain")) {
        spec.devicesContain = jsonStrings(e.value("devicesContain"));
    } else {
        // Without an explicit list, devicesContain is the group's models minus those hidden in
        // filters.
        const QStringList hidden = jsonStrings(m_set.value("hiddenInFilters"));
        for (const QString &model : groupModels(generation, group))
            if (!hidden.contains(model))
                spec.devicesContain << model;
    }

    const QString prefix = generation == 1 ? "effects_zdl" : "effects_zd2";
    spec.iconFile = uniqueIcon(QString("%1/icons/%2/%3.png").arg(prefix, folderName(spec.type), folderName(spec.name)));
    DemoRandom rnd(spec.seed, "fields");
    static const uint fieldValues[] = {0x90, 0x08, 0x05, 0x04, 0x01, 0x02, 0x06, 0x07, 0x03, 0x10};
    spec.fieldAt0x0C = fieldValues[rnd.range(0, 9)];

    const QString defaultBase = e.value("base").toString(baseFromName(spec.name));
    const QStringList deps = e.contains("deps") ? jsonStrings(e.value("deps")) : defaultDependencies(spec.type);
    QHash<QString, QString> bases;
    QHash<QString, uint> indexes;
    const QJsonArray versions = e.value("versions").toArray();
    for (int p = 0; p < versions.size(); ++p) {
        QJsonObject v = versions[p].isString() ? QJsonObject{{"v", versions[p].toString()}} : versions[p].toObject();
        const QString wanted = v.value("base").toString(defaultBase);
        // Versions asking for the same base share one unique base and one index.
        if (!bases.contains(wanted))
            bases.insert(wanted, uniqueBase(wanted));
        const QString base = bases.value(wanted);
        if (v.contains("index"))
            indexes.insert(base, uint(v.value("index").toDouble()));
        // An index not given is the type number in the top byte with a running serial below it:
        // type 3 with serial 18 gives 0x03000012.
        if (!indexes.contains(base))
            indexes.insert(base, (uint(spec.typeNumber & 0xFF) << 24) | m_nextSerial++);
        // Writing the resolved base and index back lets addVersion read them like given values;
        // the index passes through a double because JSON stores numbers that way.
        v.insert("base", base);
        v.insert("index", double(indexes.value(base)));
        addVersion(spec, supported, p, v, deps);
    }
    // With supportOnly, the ranks of every file are replaced by its per-model values, overriding
    // defaults and per-version ranks.
    if (!supportOnly.isEmpty()) {
        for (DemoFileSpec &f : spec.files) {
            f.ranks.clear();
            for (auto it = supportOnly.begin(); it != supportOnly.end(); ++it)
                f.ranks << qMakePair(it.key(), it.value().toInt());
        }
    }
    return spec;
}

void CatalogBuilder::addVersion(DemoEffectSpec &effect, const QStringList &supported, int position,
                                const QJsonObject &v, const QStringList &deps)
{
    const int gen = effect.generation;
    const QString version = v.value("v").toString();
    const QString base = v.value("base").toString();
    // The stream is keyed by version and base, so each version's sizes stay stable.
    DemoRandom rnd(effect.seed, version + "/" + base);
    const int size = v.contains("size") ? v.value("size").toInt()
                                        : (gen == 1 ? rnd.range(3000, 24000) : rnd.range(5000, 32000));
    // The shrinked size is 55 to 85 percent of the original, at least 1024; 10000 bytes at 60
    // percent gives 6000.
    int small = qMax(1024, size * rnd.range(55, 85) / 100);
    // When pages() gives the same count for both sizes, the shrinked size is pulled below
    // (pages(size) - 1) * 4090 by up to another 1500 bytes, still at least 1024.
    if (pages(small) == pages(size) && pages(size) > 1)
        small = qMax(1024, (pages(size) - 1) * 4090 - rnd.range(0, 1500));

    const QJsonArray defaults = m_set.value("defaultRanks").toArray();
    // Versions past the end of defaultRanks reuse its last entry: with three defaults the fifth
    // version takes the third.
    const int defaultRank = defaults.at(qMin(position, defaults.size() - 1)).toInt();
    QMap<QString, int> ranks;
    for (const QString &model : supported)
        ranks.insert(model, defaultRank);
    const QJsonObject given = v.value("ranks").toObject();
    auto apply = [&](const QString &key) {
        for (const QString &model : rankGroup(key, gen))
            if (ranks.contains(model))
                ranks[model] = given.value(key).toInt();
    };
    // Overrides run in three passes so the most specific wins: "*" for every supported model, then
    // keys naming rank groups, then single models; apply changes only models already supported.
    if (given.contains("*"))
        for (const QString &model : supported)
            ranks[model] = given.value("*").toInt();
    for (const QString &key : given.keys())
        if (key != "*" && m_set.value("rankGroups").toObject().contains(key))
            apply(key);
    for (const QString &key : given.keys())
        if (key != "*" && !m_set.value("rankGroups").toObject().contains(key))
            apply(key);

    // Each version yields two files, the original for twin 0 and the shrinked one with an _SH
    // suffix for twin 1, sharing device file name, index, ranks and special block.
    for (int twin = 0; twin < 2; ++twin) {
        DemoFileSpec f;
        const bool sh = twin == 1;
        const QString folder = folderName(effect.type);
        if (gen == 1) {
            f.inDeviceFileName = base + ".ZDL";
            f.fileName = QString("effects_zdl/%1/%2/%3-v%4%5.ZDL")
                             .arg(sh ? "shrinked_effects" : "original_effects", folder, base, version, sh ? "_SH" : "");
            // Only generation-1 files get dependencies here, and a version's own deps override the
            // effect's.
            f.dependencies = v.contains("deps") ? jsonStrings(v.value("deps")) : deps;
        } else {
            f.inDeviceFileName = base + ".ZD2";
            f.fileName = QString("effects_zd2/%1/%2/%3-%4%5.ZD2")
                             .arg(sh ? "shrinked_effects" : "original_effects", folder, base, version, sh ? "_SH" : "");
        }
        f.iconFile = effect.iconFile;
        f.version = version;
        f.effectIndex = uint(v.value("index").toDouble());
        f.shrinked = sh;
        f.byteSize = sh ? small : size;
        for (const QString &model : supported)
            f.ranks << qMakePair(model, ranks.value(model));
        f.special = v.value("special").toObject();
        effect.files << f;
    }
}

QString CatalogBuilder::syntheticName(DemoRandom *rnd)
{
    const QStringList syllables = jsonStrings(m_set.value("syllables"));
    // Draws two syllables, the second lower-cased, until the pair is not yet in m_names;
    // effectFromJson adds it there later.
    for (;;) {
        QString name = syllables.at(rnd->range(0, syllables.size() - 1));
        name += syllables.at(rnd->range(0, syllables.size() - 1)).toLower();
        if (!m_names.contains(name))
            return name;
    }
}

QVector<DemoEffectSpec> CatalogBuilder::extraEffects(int generation, const QVector<DemoEffectSpec> &demo)
{
    int demoFiles = 0, demoSpecial = 0;
    for (const DemoEffectSpec &e : demo) {
        demoFiles += e.files.size();
        for (const DemoFileSpec &f : e.files)
            demoSpecial += f.special.isEmpty() ? 0 : 1;
    }
    const int count = kTargetEffects[generation] - demo.size();
    const int pairs = (kTargetFiles[generation] - demoFiles) / 2;
    const int maxV = kMaxVersions[generation];
    // The extras must add exactly the missing effects and an even number of missing files, one
    // pair per version with 1 to maxV versions each; otherwise nothing is made and m_error is set.
    // Generation 1 with 40 listed effects and 300 files needs 201 effects and 300 pairs.
    if (count <= 0 || pairs < count || pairs > count * maxV || (kTargetFiles[generation] - demoFiles) % 2) {
        m_error = QString("demo set of generation %1 does not fit the full-size counts").arg(generation);
        return {};
    }
    DemoRandom rnd(m_seed, QString("full/%1").arg(generation));
    // Versions start even: 300 pairs over 201 effects give 1 each and one more to the first 99.
    QVector<int> versions(count, pairs / count);
    for (int i = 0; i < pairs % count; ++i)
        versions[i] += 1;
    for (int k = 0; k < count * 4; ++k) {
        const int a = rnd.range(0, count - 1), b = rnd.range(0, count - 1);
        // Random moves of one version from b to a vary the counts while keeping the total and each
        // count within 1 to maxV.
        if (a != b && versions[a] < maxV && versions[b] > 1) {
            ++versions[a];
            --versions[b];
        }
    }

    // Names: the legacy table first (each with its own type), then made-up names.
    QList<QPair<QString, QString>> candidates; // name, type
    const QJsonObject legacy = m_set.value("legacyNames").toObject();
    for (const QString &type : legacy.keys()) {
        QString ownType = type;
        // Generation 2 folds the legacy bass types into Drive and AMP Simulator, in line with its
        // synthetic type list, which has no bass entries.
        if (generation == 2 && type == "Bass Drive")
            ownType = "Drive";
        if (generation == 2 && type == "Bass AMP Simulator")
            ownType = "AMP Simulator";
        for (const QString &name : jsonStrings(legacy.value(type)))
            if (!m_names.contains(name))
                candidates << qMakePair(name, ownType);
    }
    // Spread the legacy names over the list so the types mix.
    for (int i = candidates.size() - 1; i > 0; --i)
        candidates.swapItemsAt(i, rnd.range(0, i));
    const QStringList synthTypes = generation == 1
        ? QStringList{"Dynamics", "Filter", "Drive", "AMP Simulator", "Bass AMP Simulator", "Bass Drive",
                      "Modulation", "SFX", "Delay", "Reverb", "Pedal"}
        : QStringList{"Cabinet", "Acoustic guitar", "Dynamics", "Filter", "Drive", "AMP Simulator",
                      "Modulation", "SFX", "Delay", "Reverb", "Pedal"};

    int specialsLeft = kTargetSpecialFiles - demoSpecial;
    const QStringList special = jsonStrings(m_set.value("specialDescriptions"));
    QVector<DemoEffectSpec> extra;
    for (int i = 0; i < count; ++i) {
        QString name, type;
        if (i < candidates.size()) {
            name = candidates[i].first;
            type = candidates[i].second;
        } else {
            // Once the legacy names run out, types cycle through the list by index and each
            // made-up name ends in the type's tag, e.g. " Dly" for Delay.
            type = synthTypes.at(i % synthTypes.size());
            name = syntheticName(&rnd) + " " + tagOf(type);
        }
        // An effect counts as bass by its type or by a name starting with "Ba"; in generation 2
        // this also selects the bass type text.
        const bool bass = type.startsWith("Bass") || name.startsWith("Ba") || name.startsWith("Bass");
        QString group = "all";
        if (type == "Acoustic guitar")
            group = "acoustic";
        else if (bass)
            group = "bass";
        else if (type == "Drive" || type == "AMP Simulator" || type == "Cabinet")
            group = generation == 1 ? "guitar" : "gb";
        QJsonObject e{{"name", name}, {"type", type}, {"group", group}};
        // Some generation-1 Bass Drive extras, picked by rnd.chance(30), get type number 22
        // instead of the table's 20.
        if (generation == 1 && type == "Bass Drive" && rnd.chance(30))
            e.insert("typeNumber", 22);
        if (generation == 2)
            e.insert("typeText", typeTextOf(type, bass));
        QJsonArray list;
        const int major = rnd.range(1, 2);
        for (int p = 0; p < versions[i]; ++p) {
            // Version numbers count down, so the first listed is the newest: three versions with
            // major 1 give 1.20, 1.10 and 1.00.
            QJsonObject v{{"v", QString("%1.%2").arg(major).arg((versions[i] - 1 - p) * 10, 2, 10, QChar('0'))}};
            if (p == 0 && rnd.chance(25))
                v.insert("ranks", generation == 1 ? QJsonObject{{"x1", 20}} : QJsonObject{{"3n", 10}});
            // Every later version of a generation-2 extra gets a special block while the budget
            // lasts; both files of the version carry it, hence minus 2.
            if (generation == 2 && p > 0 && specialsLeft > 0) {
                v.insert("special", QJsonObject{{"typeIndex", p},
                                                {"descriptionEng", withName(special.value(0), name)},
                                                {"descriptionRus", withName(special.value(1), name)},
                                                {"descriptionChs", withName(special.value(2), name)}});
                specialsLeft -= 2;
            }
            list << v;
        }
        e.insert("versions", list);
        extra << effectFromJson(generation, e);
    }
    // The budget must end at exactly zero; if it does not, m_error is set, but the extras are
    // still returned.
    if (generation == 2 && specialsLeft != 0)
        m_error = "full-size special count not reached";
    return extra;
}

// Writes one object per effect with its files; pageSize comes from byteSize through pages(), and
// supportedDevices maps each model to its rank.
QJsonArray CatalogBuilder::catalogJson(const QVector<DemoEffectSpec> &effects)
{
    QJsonArray array;
    for (const DemoEffectSpec &e : effects) {
        QJsonArray files;
        for (const DemoFileSpec &f : e.files) {
            QJsonObject supported;
            for (const auto &r : f.ranks)
                supported.insert(r.first, r.second);
            QJsonObject file{{"inDeviceFileName", f.inDeviceFileName},
                             {"effectIndex", double(f.effectIndex)},
                             {"effectIndexHex", indexHex(f.effectIndex)},
                             {"fileName", f.fileName},
                             {"iconFile", f.iconFile},
                             {"version", f.version},
                             {"shrinked", f.shrinked},
                             {"byteSize", f.byteSize},
                             {"pageSize", pages(f.byteSize)},
                             {"dependencies", QJsonArray::fromStringList(f.dependencies)},
                             {"supportedDevices", supported}};
            if (!f.special.isEmpty())
                file.insert("special", f.special);
            files << file;
        }
        array << QJsonObject{{"name", e.name},
                             {"type", e.type},
                             {"typeNumber", e.typeNumber},
                             {"descriptionEng", e.descriptions.value(0)},
                             {"descriptionRus", e.descriptions.value(1)},
                             {"descriptionChs", e.descriptions.value(2)},
                             {"devicesContain", QJsonArray::fromStringList(e.devicesContain)},
                             {"effectFiles", files}};
    }
    return array;
}
