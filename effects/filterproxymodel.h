#pragma once

#include <QSortFilterProxyModel>

// Keeps the checked filters of its source (the groups of the grouped view).
class FilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit FilterProxyModel(QObject *parent = nullptr);
    ~FilterProxyModel() override;

public slots:
    void updateAllFilters();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
};
