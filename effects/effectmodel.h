#pragma once

#include <QAbstractListModel>
#include <QMap>
#include <QString>
#include <QVariantMap>
#include <QVector>

#include "basefile.h"
#include "effect.h"
#include "effectdependenciefile.h"
#include "effectfile.h"
#include "pedalfilerecord.h"
#include "threadaccesslog.h"

// All effects of one generation, one row each, with the model-wide figures the
// effects frame shows. A change of checked, action or a skip flag keeps every
// figure in step; updateEffectsParameters() rebuilds them from scratch.
// The model owns the effects and the dependency and common files it is given
// without a parent.
class EffectModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int allEffectsCount READ allEffectsCount WRITE setAllEffectsCount NOTIFY allEffectsCountChanged)
    Q_PROPERTY(int checkedEffectsCount READ checkedEffectsCount WRITE setCheckedEffectsCount NOTIFY checkedEffectsCountChanged)
    Q_PROPERTY(uint dependenciesFilesCount READ dependenciesFilesCount WRITE setDependenciesFilesCount NOTIFY dependenciesFilesCountChanged)
    Q_PROPERTY(uint otherFilesInFsCountOnline READ otherFilesInFsCountOnline WRITE setOtherFilesInFsCountOnline NOTIFY otherFilesInFsCountOnlineChanged)
    Q_PROPERTY(int checkedEffectsPageSize READ checkedEffectsPageSize WRITE setCheckedEffectsPageSize NOTIFY checkedEffectsPageSizeChanged)
    Q_PROPERTY(int checkedEffectsPageSizeOnline READ checkedEffectsPageSizeOnline WRITE setCheckedEffectsPageSizeOnline NOTIFY checkedEffectsPageSizeOnlineChanged)
    Q_PROPERTY(int forUploadEffectsCountOnline READ forUploadEffectsCountOnline WRITE setForUploadEffectsCountOnline NOTIFY forUploadEffectsCountOnlineChanged)
    Q_PROPERTY(int forUploadEffectsPageSizeOnline READ forUploadEffectsPageSizeOnline WRITE setForUploadEffectsPageSizeOnline NOTIFY forUploadEffectsPageSizeOnlineChanged)
    Q_PROPERTY(int forDeleteEffectsCountOnline READ forDeleteEffectsCountOnline WRITE setForDeleteEffectsCountOnline NOTIFY forDeleteEffectsCountOnlineChanged)
    Q_PROPERTY(int forDeleteEffectsPageSizeOnline READ forDeleteEffectsPageSizeOnline WRITE setForDeleteEffectsPageSizeOnline NOTIFY forDeleteEffectsPageSizeOnlineChanged)
    Q_PROPERTY(int forUpdateEffectsCountOnline READ forUpdateEffectsCountOnline WRITE setForUpdateEffectsCountOnline NOTIFY forUpdateEffectsCountOnlineChanged)
    Q_PROPERTY(int forUpdateEffectsPageSizeDeltaOnline READ forUpdateEffectsPageSizeDeltaOnline WRITE setForUpdateEffectsPageSizeDeltaOnline NOTIFY forUpdateEffectsPageSizeDeltaOnlineChanged)
    // The pedal's effect-list file may not name what the pedal holds (a write
    // was cut off, the list is short or does not parse): the next write
    // rewrites it even when the choice has not changed.
    Q_PROPERTY(bool pedalListFileNeedsRewrite READ pedalListFileNeedsRewrite WRITE setPedalListFileNeedsRewrite NOTIFY pedalListFileNeedsRewriteChanged)

public:
    enum Roles {
        NameRole = Qt::UserRole + 1, // 257
        TypeRole,
        TypeNumberRole,
        IconFileRole,
        IconFileUrlRole,
        DescriptionRole,
        DescriptionEngRole,
        DescriptionRusRole,
        DescriptionChsRole,
        DevicesContainRole,
        CheckedRole, // 267
        LockedRole,
        CheckedEffectsCountRole,
        DependenciesFilesCountRole,
        OtherFilesInFsCountOnlineRole,
        CheckedEffectsPageSizeRole,
        CheckedEffectsPageSizeOnlineRole,
        ForUploadEffectsCountOnlineRole,
        ForUploadEffectsPageSizeOnlineRole,
        ForDeleteEffectsCountOnlineRole,
        ForDeleteEffectsPageSizeOnlineRole,
        ForUpdateEffectsCountOnlineRole,
        ForUpdateEffectsPageSizeDeltaOnlineRole,
        EffectPageSizeWithDependenciesRole, // 280
        IsFromResourceRole,
        AvailableRole,
        FileNameInDeviceRole,
        VersionInDeviceRole,
        ByteSizeInDeviceRole,
        PageSizeInDeviceRole,
        VersionUpdateAvailableRole,
        SmallSizeUpdateAvailableRole,
        SkipVersionUpdateRole,
        SkipSmallSizeUpdateRole,
        CurrentEffectFileNumberRole, // 291
        CurrentEffectFileNameRole,
        CurrentEffectFileVersionRole,
        CurrentEffectFilePageSizeRole,
        ActionRole, // 295
        DisplayCellRole // 296
    };

    explicit EffectModel(QObject *parent = nullptr);
    ~EffectModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    void addEffect(Effect *effect);
    // The row's effect, or null outside the list.
    Effect *effect(int row) const;
    // The row's current file, or null when the row or the file does not exist.
    EffectFile *currentEffectFile(int row) const;
    uint selectCurrentEffectFileNumber(const QModelIndex &index);
    int effectPageSizeWithDependencies(int row) const;
    void updateEffectsParameters();
    // Checks or unchecks the rows as setData does one by one, and reports
    // them in one change of the range they span (and one count change): a
    // view follows a choice of every effect in one pass, not one per effect.
    void setCheckedRows(const QVector<int> &rows, bool checked);
    // What the memory gauge shows and the write checks test, for the chosen
    // effects on the current pedal in the current mode: "fill" (percent of
    // its pages, to one decimal; 0 without pages), "noRoom" (effects chosen
    // for a pedal without a page), "memoryExceeded" (more pages than it has,
    // or no room), "files" (planned in it) and "fileLimitExceeded".
    Q_INVOKABLE QVariantMap writeFigures() const;

    QMap<QString, EffectDependencieFile *> effectDependencies() const
    {
        ThreadAccessLog::note(this, "EffectModel::effectDependencies");
        return m_effectDependencies;
    }
    QMap<QString, BaseFile *> commonFiles() const
    {
        ThreadAccessLog::note(this, "EffectModel::commonFiles");
        return m_commonFiles;
    }
    void addEffectDependencie(QString name, EffectDependencieFile *file);
    void addCommonFile(QString name, BaseFile *file);

    int allEffectsCount() const { return m_allEffectsCount; }
    void setAllEffectsCount(int allEffectsCount);
    int checkedEffectsCount() const { return m_checkedEffectsCount; }
    void setCheckedEffectsCount(int checkedEffectsCount);
    uint dependenciesFilesCount() const { return m_dependenciesFilesCount; }
    void setDependenciesFilesCount(uint dependenciesFilesCount);
    uint otherFilesInFsCountOnline() const { return m_otherFilesInFsCountOnline; }
    void setOtherFilesInFsCountOnline(uint otherFilesInFsCountOnline);
    int checkedEffectsPageSize() const { return m_checkedEffectsPageSize; }
    void setCheckedEffectsPageSize(int checkedEffectsPageSize);
    int checkedEffectsPageSizeOnline() const { return m_checkedEffectsPageSizeOnline; }
    void setCheckedEffectsPageSizeOnline(int checkedEffectsPageSizeOnline);
    int forUploadEffectsCountOnline() const
    {
        ThreadAccessLog::note(this, "EffectModel::forUploadEffectsCountOnline");
        return m_forUploadEffectsCountOnline;
    }
    void setForUploadEffectsCountOnline(int forUploadEffectsCountOnline);
    int forUploadEffectsPageSizeOnline() const { return m_forUploadEffectsPageSizeOnline; }
    void setForUploadEffectsPageSizeOnline(int forUploadEffectsPageSizeOnline);
    int forDeleteEffectsCountOnline() const
    {
        ThreadAccessLog::note(this, "EffectModel::forDeleteEffectsCountOnline");
        return m_forDeleteEffectsCountOnline;
    }
    void setForDeleteEffectsCountOnline(int forDeleteEffectsCountOnline);
    int forDeleteEffectsPageSizeOnline() const { return m_forDeleteEffectsPageSizeOnline; }
    void setForDeleteEffectsPageSizeOnline(int forDeleteEffectsPageSizeOnline);
    int forUpdateEffectsCountOnline() const
    {
        ThreadAccessLog::note(this, "EffectModel::forUpdateEffectsCountOnline");
        return m_forUpdateEffectsCountOnline;
    }
    void setForUpdateEffectsCountOnline(int forUpdateEffectsCountOnline);
    int forUpdateEffectsPageSizeDeltaOnline() const { return m_forUpdateEffectsPageSizeDeltaOnline; }
    void setForUpdateEffectsPageSizeDeltaOnline(int forUpdateEffectsPageSizeDeltaOnline);
    bool pedalListFileNeedsRewrite() const
    {
        ThreadAccessLog::note(this, "EffectModel::pedalListFileNeedsRewrite");
        return m_pedalListFileNeedsRewrite;
    }
    void setPedalListFileNeedsRewrite(bool needed);
    // The files of the pedal whose contents the rows show, as its last
    // import or write left them: what the next write must find there.
    PedalFileRecord pedalFiles() const
    {
        ThreadAccessLog::note(this, "EffectModel::pedalFiles");
        return m_pedalFiles;
    }
    void setPedalFiles(const PedalFileRecord &files) { m_pedalFiles = files; }

signals:
    void allEffectsCountChanged();
    void checkedEffectsCountChanged();
    void dependenciesFilesCountChanged();
    void otherFilesInFsCountOnlineChanged();
    void checkedEffectsPageSizeChanged();
    void forUploadEffectsCountOnlineChanged();
    void forUploadEffectsPageSizeOnlineChanged();
    void checkedEffectsPageSizeOnlineChanged();
    void forDeleteEffectsCountOnlineChanged();
    void forDeleteEffectsPageSizeOnlineChanged();
    void forUpdateEffectsCountOnlineChanged();
    void forUpdateEffectsPageSizeDeltaOnlineChanged();
    void pedalListFileNeedsRewriteChanged();

private:
    bool validIndex(const QModelIndex &index) const;
    QVariant tableCell(const Effect *effect, const EffectFile *file, int column) const;
    QString descriptionInUiLanguage(const Effect *effect) const;

    bool setCheckedRole(const QModelIndex &index, Effect *effect, bool checked);
    bool setActionRole(const QModelIndex &index, Effect *effect, int action);
    bool setSkipRole(const QModelIndex &index, Effect *effect, int role, bool skip);
    bool setFigureRole(const QModelIndex &index, int role, const QVariant &value);
    bool setPlainRole(const QModelIndex &index, Effect *effect, int role, const QVariant &value);

    // Counting a checked (+1) or unchecked (-1) effect's file and dependencies.
    void countFile(const EffectFile *file, int sign, bool normalMode);
    void countUpdateTo(int filePages, int devicePages, int sign);
    void checkActions(Effect *effect, int filePages, int devicePages);
    void uncheckActions(Effect *effect, int filePages, int devicePages);
    void recountRow(int row, bool normalMode);
    void recountAction(Effect *effect, const EffectFile *file);

    // A row's change, reported at once or, while a batch runs, gathered
    // into one change of all rows the batch touched.
    void rowChanged(const QModelIndex &index, const QVector<int> &roles);
    void adopt(QObject *record);
    void countChanged();
    void beginBatch();
    void endBatch();

    QVector<Effect *> m_effects;
    int m_allEffectsCount = 0;
    int m_checkedEffectsCount = 0;
    uint m_dependenciesFilesCount = 0;
    uint m_otherFilesInFsCountOnline = 0;
    int m_checkedEffectsPageSize = 0;
    int m_checkedEffectsPageSizeOnline = 0;
    int m_forUploadEffectsCountOnline = 0;
    int m_forUploadEffectsPageSizeOnline = 0;
    int m_forDeleteEffectsCountOnline = 0;
    int m_forDeleteEffectsPageSizeOnline = 0;
    int m_forUpdateEffectsCountOnline = 0;
    int m_forUpdateEffectsPageSizeDeltaOnline = 0;
    bool m_pedalListFileNeedsRewrite = false;
    PedalFileRecord m_pedalFiles;
    QMap<QString, EffectDependencieFile *> m_effectDependencies;
    QMap<QString, BaseFile *> m_commonFiles;

    bool m_batching = false;
    int m_batchFirst = -1;
    int m_batchLast = -1;
    QVector<int> m_batchRoles;
    bool m_batchCountChanged = false;
};
