#pragma once

#include <QSortFilterProxyModel>

class FilterModel;

// Keeps the source rows whose value of one role matches a checked filter.
class EffectProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit EffectProxyModel(QObject *parent = nullptr);
    ~EffectProxyModel() override;

    void setFilterModel(FilterModel *filterModel, int role);
    FilterModel *filterModel() const { return m_filterModel; }
    int role() const { return m_role; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    FilterModel *m_filterModel = nullptr;
    int m_role = 0;
};
