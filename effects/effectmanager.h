#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSortFilterProxyModel>
#include <QString>
#include <QVector>

#include "effectmodel.h"
#include "effectproxymodel.h"
#include "effectproxytablemodel.h"
#include "filtermodel.h"
#include "filterproxymodel.h"

class QFile;

using EffectIndexHash = QHash<uint, int>;
using EffectInDeviceFileNameHash = QHash<QString, int>;
using FlstUnknownEffectsHash = QHash<uchar, QHash<QString, QByteArray>>;

// The effect catalog: both generations' effects with their models, proxies and
// filters, the type tables, the selection commands and the effect-list files.
// Lives on the GUI thread.
class EffectManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(EffectModel *effectModel READ effectModel NOTIFY effectModelChanged)
    Q_PROPERTY(QAbstractItemModel *effectFiltredByDeviceAndTypeProxyModel READ effectFiltredByDeviceAndTypeProxyModel
                   NOTIFY effectFiltredByDeviceAndTypeProxyModelChanged)
    Q_PROPERTY(QAbstractItemModel *effectFilteredByDeviceAndTypeTableProxyModel READ
                   effectFilteredByDeviceAndTypeTableProxyModel NOTIFY effectFilteredByDeviceAndTypeTableProxyModelChanged)
    Q_PROPERTY(QVector<QSortFilterProxyModel *> effectFiltredByTypeModels READ effectFiltredByTypeModels
                   NOTIFY effectFiltredByTypeModelsChanged)
    Q_PROPERTY(FilterModel *filterDeviceModel READ filterDeviceModel NOTIFY filterDeviceModelChanged)
    Q_PROPERTY(FilterModel *filterTypeModel READ filterTypeModel NOTIFY filterTypeModelChanged)
    Q_PROPERTY(QAbstractItemModel *filterFiltredByTypeModel READ filterFiltredByTypeModel
                   NOTIFY filterFiltredByTypeModelChanged)
    Q_PROPERTY(EffectIndexHash *effectIndexHash READ effectIndexHash NOTIFY effectIndexHashChanged)
    Q_PROPERTY(EffectInDeviceFileNameHash *effectInDeviceFileNameHash READ effectInDeviceFileNameHash
                   NOTIFY effectInDeviceFileNameHashChanged)
    Q_PROPERTY(FlstUnknownEffectsHash *flstUnknownEffects READ flstUnknownEffects NOTIFY flstUnknownEffectsChanged)

public:
    enum Action {
        UndefinedAction = Effect::UndefinedAction,
        NoneAction = Effect::NoneAction,
        UploadAction = Effect::UploadAction,
        UpdateAction = Effect::UpdateAction,
        DeleteAction = Effect::DeleteAction
    };
    Q_ENUM(Action)

    enum Column {
        SelectColumn = 0,
        LockColumn,
        NameColumn,
        TypeColumn,
        VersionColumn,
        PageSizeColumn,
        DescriptionColumn,
        ColumnCount
    };
    Q_ENUM(Column)

    // Everything one generation shows: the effect model, its filters and proxies
    // and the lookups from a pedal's effect index or file name to a row.
    struct ModelSet {
        EffectModel effectModel;
        EffectProxyModel deviceProxy;
        EffectProxyModel typeProxy;
        EffectProxyTableModel tableProxy;
        QVector<QSortFilterProxyModel *> typeGroupProxies; // deleted with the manager
        FilterModel deviceFilters;
        FilterModel typeFilters;
        FilterProxyModel checkedTypeProxy;
        EffectIndexHash effectIndexHash;
        EffectInDeviceFileNameHash inDeviceFileNameHash;
        FlstUnknownEffectsHash unknownEffects;
    };

    // The four compiled-in catalog documents; tests point the manager at fixtures.
    struct CatalogPaths {
        QString zdlEffects;
        QString zdlDependencies;
        QString zd2Effects;
        QString zd2Common;
        static CatalogPaths compiledIn();
    };

    static EffectManager *Instance();

    explicit EffectManager(const CatalogPaths &paths = CatalogPaths::compiledIn());
    ~EffectManager() override;

    EffectModel *effectModel() const
    {
        ThreadAccessLog::note(this, "EffectManager::effectModel");
        return m_effectModel;
    }
    QAbstractItemModel *effectFiltredByDeviceAndTypeProxyModel() const { return m_typeProxy; }
    QAbstractItemModel *effectFilteredByDeviceAndTypeTableProxyModel() const { return m_tableProxy; }
    QVector<QSortFilterProxyModel *> effectFiltredByTypeModels() const { return m_typeGroupProxies; }
    FilterModel *filterDeviceModel() const { return m_deviceFilters; }
    FilterModel *filterTypeModel() const { return m_typeFilters; }
    QAbstractItemModel *filterFiltredByTypeModel() const { return m_checkedTypeProxy; }
    EffectIndexHash *effectIndexHash() const
    {
        ThreadAccessLog::note(this, "EffectManager::effectIndexHash");
        return m_effectIndexHash;
    }
    EffectInDeviceFileNameHash *effectInDeviceFileNameHash() const
    {
        ThreadAccessLog::note(this, "EffectManager::effectInDeviceFileNameHash");
        return m_inDeviceFileNameHash;
    }
    FlstUnknownEffectsHash *flstUnknownEffects() const { return m_unknownEffects; }

    const QHash<QString, uchar> &typeNumberByName() const { return m_typeNumberByName; }
    const QHash<QString, QString> &zd2TypeNames() const { return m_zd2TypeNames; }
    uint defaultZicByteSize() const { return m_defaultZicByteSize; }
    const QList<QString> &legacyLstNames() const { return m_legacyLstNames; }

    // The set of generation 1, or of generation 2 for any other value.
    ModelSet &modelSet(uchar generation);

    // Catalog readers; a missing, unreadable or malformed document adds nothing.
    static void readJsonFileEffects(const QString &path, EffectModel &model, QHash<uint, int> &indexHash,
                                    QHash<QString, int> &nameHash);
    static void readJsonFileEffectsDependencies(const QString &path, EffectModel &model);
    static void readJsonCommonFiles(const QString &path, EffectModel &model);

    // User folders (filled in effectmanager_folders.cpp): true when the folder
    // exists and holds at least one matching file.
    bool readEffectsZdlFromFolder();
    bool readEffectsZd2FromFolder();

    static void setAllsupportedDevices_gen1(EffectFile *file);
    static void setAllsupportedDevices_gen2(EffectFile *file);

    void setCheckedAllVisibleEffects(bool checked);
    void setCheckedAllVisibleEffectsInGroup(int group, bool checked);
    void setLockedAllVisibleEffectsInGroup(int group, bool locked);

    // Effect-list files. A list of every effect of a generation takes well
    // under a megabyte; nothing larger is read as one.
    static constexpr qint64 maxListFileSize = 16 * 1024 * 1024;
    QString readEffectListFromFileKvx(QString &fileName, uchar generation);
    QString readEffectListFromFileLst(QString &fileName);
    // The .kvx reader on a file's content; the same answers as the file reader.
    QString readEffectListFromKvxData(const QByteArray &data, uchar generation);

    // The .kvx document a save of the generation's list writes.
    QByteArray effectListDocument(uchar generation);
    // After the generation's list was read from a file: whether the list
    // now equals the file (every effect took the state the file gives it).
    Q_INVOKABLE bool lastReadEqualsFile(uchar generation) const;
    // What the user is to be told of that read (names it skipped), once; empty when nothing.
    Q_INVOKABLE QString takeListNotice(uchar generation);

    // Files of the user folders (effectmanager_folders.cpp, forwarding to
    // EffectFileDecoder and EffectFolderReader).
    static bool decodeEffectZdl(QFile &file, Effect *effect, EffectFile *effectFile);
    bool decodeEffectZd2(QFile &file, Effect *effect, EffectFile *effectFile);
    static void decodeZdlJson(QString &jsonPath, Effect *effect, EffectFile *file);
    static QString getIconUrlBase64FromZicBa(QByteArray zic, QString &url);
    static QString getIconUrlBase64FromRawData(QByteArray bmp);
    static QString getShortEffectFileName(const QString &path);
    static QString getTypeNameByTypeNumber(int number);
    static QByteArray readUntilChar(const QByteArray &data, int from, uchar terminator);
    static uint uintFromBArray(const QByteArray &bytes);
    static QString effectIndexHexFromUInt(uint index);

signals:
    void effectModelChanged();
    void effectFiltredByDeviceAndTypeProxyModelChanged();
    void effectFilteredByDeviceAndTypeTableProxyModelChanged();
    void effectFiltredByTypeModelsChanged();
    void filterDeviceModelChanged();
    void filterTypeModelChanged();
    void filterFiltredByTypeModelChanged();
    void filterLoadFromFile();
    void checkedEffectsPageSizeChanged();
    void effectIndexHashChanged();
    void effectInDeviceFileNameHashChanged();
    void flstUnknownEffectsChanged();
    // What a list file holds as the program has just read or written it whole.
    void listFileKnown(const QString &path, const QByteArray &content);

public slots:
    void selectAllVisibleEffects();
    void unselectAllVisibleEffects();
    void selectAllVisibleEffectsInGroup(int modelNumber);
    void unselectAllVisibleEffectsInGroup(int modelNumber);
    void lockAllVisibleEffectsInGroup(int modelNumber);
    void unlockAllVisibleEffectsInGroup(int modelNumber);
    QString saveEffectListToFile(QString fileName, uchar generation);
    QString readEffectListFromFile(QString fileName, uchar generation);
    void clearEffectList(uchar generation, EffectManager::Action effectAction);
    void recountCheckedEffectsPageSize();
    void changeEffectModel();
    void clearModel();
    QString getFileNameFromFullPath(QString filePath);
    QString getFullFileNameFromUrl(QString filePath);
    QString getPathFromFullFileName(QString fileName);
    QString checkFolderExist(QString filePath);
    bool checkFileExist(QString filePath);
    bool isCkeckedOrLockedRoles(QVector<int> roles);

private:
    void initEffectsZdl(const CatalogPaths &paths);
    void initEffectsZd2(const CatalogPaths &paths);
    static void chainProxies(ModelSet &set);
    static void fillLegacyLstNames(QList<QString> &names);
    static QJsonObject filtersObject(const FilterModel &filters);
    QString parseLstData(const QByteArray &data, QHash<int, bool> &checkedByPosition) const;
    QString readEffectListFromLstData(const QByteArray &data);
    static QString kvxStructureError(const QJsonObject &root);
    // The notice naming the effects of a list that the catalog lacks: skipped.
    static QString skippedNamesNotice(const QStringList &names);
    // The first ten names of a list, in order, cut where very long.
    static QString firstNames(QStringList names);
    // Writes the list; `written` gets the bytes. "Ok" or why it failed.
    QString writeEffectList(const QString &path, uchar generation, QByteArray &written);

    // What the last read of a generation's list file left.
    struct ListRead {
        bool equalsFile = true;
        QString notice;
    };
    ListRead &lastRead(uchar generation) { return m_lastRead[generation == 1 ? 0 : 1]; }
    const ListRead &lastRead(uchar generation) const { return m_lastRead[generation == 1 ? 0 : 1]; }
    uchar currentGeneration() const { return m_effectModel == &m_zdlSet.effectModel ? 1 : 2; }

    static EffectManager *m_instance;

    QHash<QString, uchar> m_typeNumberByName;
    QHash<QString, QString> m_zd2TypeNames;
    uint m_defaultZicByteSize = 2600;

    EffectModel *m_effectModel = nullptr;
    EffectProxyModel *m_deviceProxy = nullptr;
    EffectProxyModel *m_typeProxy = nullptr;
    EffectProxyTableModel *m_tableProxy = nullptr;
    QVector<QSortFilterProxyModel *> m_typeGroupProxies;
    FilterModel *m_deviceFilters = nullptr;
    FilterModel *m_typeFilters = nullptr;
    FilterProxyModel *m_checkedTypeProxy = nullptr;
    EffectIndexHash *m_effectIndexHash = nullptr;
    EffectInDeviceFileNameHash *m_inDeviceFileNameHash = nullptr;
    FlstUnknownEffectsHash *m_unknownEffects = nullptr;

    ModelSet m_zdlSet;
    ModelSet m_zd2Set;

    QList<QString> m_legacyLstNames;
    ListRead m_lastRead[2];
};

Q_DECLARE_METATYPE(EffectIndexHash *)
Q_DECLARE_METATYPE(EffectInDeviceFileNameHash *)
Q_DECLARE_METATYPE(FlstUnknownEffectsHash *)
