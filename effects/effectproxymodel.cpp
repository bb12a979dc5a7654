/*
 * Filters effect rows by one role of the source. A row stays when its text, or any entry of its
 * list, names a checked switch of the attached filter model. Any data change in that model reruns
 * the filter.
 */
#include "effectproxymodel.h"

#include "filtermodel.h"

EffectProxyModel::EffectProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

EffectProxyModel::~EffectProxyModel() = default;

void EffectProxyModel::setFilterModel(FilterModel *filterModel, int role)
{
    // Drops every connection from the old filter model, so its changes no longer refilter this
    // proxy.
    if (m_filterModel)
        disconnect(m_filterModel, nullptr, this, nullptr);
    m_filterModel = filterModel;
    m_role = role;
    if (m_filterModel)
        connect(m_filterModel, &QAbstractItemModel::dataChanged, this, &EffectProxyModel::invalidateFilter);
    invalidateFilter();
}

bool EffectProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // Without a filter model or a source, every row is hidden.
    if (!m_filterModel || !sourceModel())
        return false;
    const QVariant value = sourceModel()->data(sourceModel()->index(sourceRow, 0, sourceParent), m_role);
    if (value.userType() == QMetaType::QString) {
        QString text = value.toString();
        return m_filterModel->contains(text);
    }
    if (value.userType() == QMetaType::QStringList) {
        QList<QString> names = value.toStringList();
        return m_filterModel->contains(names);
    }
    // Values of any other type, an empty variant included, never pass.
    return false;
}
