/*
 * Shows only the filters whose checked role is true. updateAllFilters reruns both filtering and
 * sorting.
 */
#include "filterproxymodel.h"

#include "filtermodel.h"

FilterProxyModel::FilterProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

FilterProxyModel::~FilterProxyModel() = default;

void FilterProxyModel::updateAllFilters()
{
    invalidate();
}

bool FilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // Without a source, no rows are shown.
    if (!sourceModel())
        return false;
    return sourceModel()->data(sourceModel()->index(sourceRow, 0, sourceParent), FilterModel::CheckedRole).toBool();
}
