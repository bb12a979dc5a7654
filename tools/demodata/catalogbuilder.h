/*
 * Declares the effect and file records that CatalogBuilder fills and the generator turns into
 * files and catalog JSON. The generator builds generation 1 and then generation 2 with one builder
 * and checks error() once after both calls. The sets of names and icons in use are members, so
 * they carry over from the first build call to the second.
 */
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <QVector>

class DemoRandom;

// One file of an effect: the generator writes byteSize bytes at fileName in the bundle, with
// effectIndex and version put into the file's header.
struct DemoFileSpec {
    QString inDeviceFileName;
    QString fileName;
    QString iconFile;
    QString version;
    uint effectIndex = 0;
    bool shrinked = false;
    int byteSize = 0;
    QList<QPair<QString, int>> ranks; // model display name -> preference rank
    QStringList dependencies;
    // The generator reads "descriptionEng" from here and prefers it over the effect's first
    // description.
    QJsonObject special;
};

struct DemoEffectSpec {
    int generation = 1;
    QString name;
    QString type;
    QString typeText; // second generation: the header's type text
    int typeNumber = 0;
    QStringList descriptions; // English, Russian, Chinese
    QStringList devicesContain;
    QString iconFile;
    quint64 seed = 0;
    // Copied unchanged into the second-generation header at offset 0x0C.
    uint fieldAt0x0C = 0;
    QVector<DemoFileSpec> files;
};

// Turns the description file into the effects of both catalogs; in full size it
// adds made-up effects until the catalogs have the shipped counts.
class CatalogBuilder
{
public:
    CatalogBuilder(const QJsonObject &demoset, bool fullSize);

    QVector<DemoEffectSpec> build(int generation);
    static QJsonArray catalogJson(const QVector<DemoEffectSpec> &effects);
    QString error() const { return m_error; }

    // Page count by rounding up over 4090-byte pages: 0 gives 0, 4090 gives 1 and 4091 gives 2.
    static int pages(int bytes) { return (bytes + 4089) / 4090; }
    static QString indexHex(uint index);

private:
    DemoEffectSpec effectFromJson(int generation, const QJsonObject &e);
    QVector<DemoEffectSpec> extraEffects(int generation, const QVector<DemoEffectSpec> &demo);
    void addVersion(DemoEffectSpec &effect, const QStringList &supported, int position, const QJsonObject &v,
                    const QStringList &deps);
    QStringList groupModels(int generation, const QString &group) const;
    QStringList rankGroup(const QString &key, int generation) const;
    QString uniqueBase(const QString &wanted);
    QString uniqueIcon(const QString &path);
    QStringList defaultDependencies(const QString &type) const;
    QString syntheticName(DemoRandom *rnd);
    static QString baseFromName(const QString &name);
    static QString folderName(const QString &text);

    QJsonObject m_set;
    bool m_full;
    quint64 m_seed;
    uint m_nextSerial = 0x100;
    QSet<QString> m_bases;
    QSet<QString> m_icons;
    QSet<QString> m_names;
    QString m_error;
};
