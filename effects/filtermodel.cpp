/*
 * Keeps an ordered list of filter switches for views and for the effect proxy's name lookups.
 * Added filters are reparented to the model, so they go when it goes. Only the checked role can be
 * written. setData and setAllFilters report changes through dataChanged, which EffectProxyModel
 * listens to in order to refilter.
 */
#include "filtermodel.h"

FilterModel::FilterModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

FilterModel::~FilterModel() = default;

int FilterModel::rowCount(const QModelIndex &) const
{
    return m_filters.size();
}

bool FilterModel::validRow(const QModelIndex &index) const
{
    return index.isValid() && index.row() >= 0 && index.row() < m_filters.size();
}

QVariant FilterModel::data(const QModelIndex &index, int role) const
{
    if (!validRow(index))
        return QVariant();
    const Filter *filter = m_filters.at(index.row());
    switch (role) {
    case NameRole:
        return filter->name();
    case NumberRole:
        return filter->number();
    case CheckedRole:
        return filter->checked();
    default:
        return QVariant();
    }
}

bool FilterModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Name and number are read-only through the model.
    if (!validRow(index) || role != CheckedRole)
        return false;
    Filter *filter = m_filters.at(index.row());
    const bool checked = value.toBool();
    // Writing the current state returns false and sends no signal.
    if (filter->checked() == checked)
        return false;
    filter->setChecked(checked);
    emit dataChanged(index, index, {CheckedRole});
    return true;
}

Qt::ItemFlags FilterModel::flags(const QModelIndex &index) const
{
    // Any valid index is editable, whatever its row.
    return index.isValid() ? Qt::ItemIsEditable : Qt::NoItemFlags;
}

QHash<int, QByteArray> FilterModel::roleNames() const
{
    return {{NameRole, "name"}, {NumberRole, "number"}, {CheckedRole, "checked"}};
}

void FilterModel::addFilter(Filter *filter)
{
    // A filter that already had another parent is moved under this model.
    filter->setParent(this);
    const int row = m_filters.size();
    beginInsertRows(QModelIndex(), row, row);
    m_filters.append(filter);
    endInsertRows();
    const QModelIndex added = index(row);
    // The extra dataChanged after the insert lets listeners that follow only dataChanged, such as
    // an effect proxy, refilter.
    emit dataChanged(added, added);
}

void FilterModel::addFilter(QString name)
{
    addFilter(new Filter(std::move(name)));
}

void FilterModel::addFilter(QString name, int number)
{
    addFilter(new Filter(std::move(name), number));
}

bool FilterModel::contains(QString &name) const
{
    // Unchecked filters never match, and an empty model matches nothing.
    for (const Filter *filter : m_filters) {
        if (filter->checked() && filter->name() == name)
            return true;
    }
    return false;
}

bool FilterModel::contains(QList<QString> &names) const
{
    // Returns true on the first name that matches; an empty list gives false.
    for (QString &name : names) {
        if (contains(name))
            return true;
    }
    return false;
}

void FilterModel::setAllFilters(bool checked)
{
    for (Filter *filter : qAsConst(m_filters))
        filter->setChecked(checked);
    // Each filter signals on its own, while the model sends one change over all rows; an empty
    // model sends nothing.
    if (!m_filters.isEmpty())
        emit dataChanged(index(0), index(m_filters.size() - 1));
}
