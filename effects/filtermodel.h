#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include "filter.h"

// A list of filter switches (the model names or the effect types of one
// generation). The model owns its filters.
class FilterModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles {
        NameRole = Qt::UserRole + 1, // 257
        NumberRole,                  // 258
        CheckedRole                  // 259
    };

    explicit FilterModel(QObject *parent = nullptr);
    ~FilterModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    void addFilter(Filter *filter);
    void addFilter(QString name);
    void addFilter(QString name, int number);

    // Exact, case-sensitive match against the checked filters only.
    bool contains(QString &name) const;
    bool contains(QList<QString> &names) const;

    const QList<Filter *> &filters() const { return m_filters; }

public slots:
    void setAllFilters(bool checked);

private:
    bool validRow(const QModelIndex &index) const;

    QList<Filter *> m_filters;
};
