/*
 * Presents a flat table source model to views through row and column counts of its own, m_rows and
 * m_columns, which change only inside the matching begin and end calls. Insertions and removals of
 * top-level rows are passed on one by one; every other structural change of the source is told to
 * the views as a reset. When setSource gets a source of the same shape, it swaps sources by
 * removing or inserting the difference and marking the common rows changed, so views keep their
 * items. data, setData and flags forward to the source only for rows below m_rows.
 */
#include "followingmodel.h"

#include <QQmlEngine>

FollowingModel::FollowingModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void FollowingModel::registerType()
{
    qmlRegisterType<FollowingModel>("FollowingModel", 1, 0, "FollowingModel");
}

void FollowingModel::setSource(QAbstractItemModel *source)
{
    // Sources of the same shape are swapped row by row; a first source, a null one or a different
    // shape goes through a full reset.
    if (source == m_source)
        return;
    if (m_source && source && sameShape(source))
        switchTo(source);
    else
        resetTo(source);
    emit sourceChanged();
}

bool FollowingModel::sameShape(const QAbstractItemModel *source) const
{
    // Compares against m_columns, the count the views were last told, rather than asking the old
    // source.
    return source->columnCount() == m_columns && source->roleNames() == m_source->roleNames();
}

void FollowingModel::resetTo(QAbstractItemModel *source)
{
    beginResetModel();
    unfollow();
    m_source = source;
    m_rows = source ? source->rowCount() : 0;
    m_columns = source ? source->columnCount() : 0;
    follow(source);
    endResetModel();
}

// The rows the views have beyond the new source's go first, while the old
// source still answers for them; the new source's rows beyond the old ones
// come after the switch; the rows in between change their data.
void FollowingModel::switchTo(QAbstractItemModel *source)
{
    // With 5 rows before and 3 after, rows 3 to 4 are removed while the old source still answers,
    // then rows 0 to 2 are marked changed. With 3 before and 5 after, rows 3 to 4 are inserted
    // after the switch, then rows 0 to 2 are marked changed.
    const int before = m_rows;
    const int after = source->rowCount();
    if (after < before) {
        beginRemoveRows(QModelIndex(), after, before - 1);
        m_rows = after;
        endRemoveRows();
    }
    // Disconnecting before the pointer changes keeps the old source's signals from reaching this
    // model once it answers for the new one.
    unfollow();
    m_source = source;
    follow(source);
    if (after > before) {
        beginInsertRows(QModelIndex(), before, after - 1);
        m_rows = after;
        endInsertRows();
    }
    const int common = qMin(before, after);
    // The column count is left as it was, because sameShape required the new source to have the
    // same count.
    if (common > 0 && m_columns > 0)
        emit dataChanged(index(0, 0), index(common - 1, m_columns - 1));
}

void FollowingModel::follow(QAbstractItemModel *source)
{
    if (source == nullptr)
        return;
    // A change of the source's shape, or one this model does not pass on row
    // by row, is told to the views as a reset.
    const auto beginReset = [this]() { beginResetModel(); };
    // The counts are read from the source only at the end of its reset, so views that query
    // between begin and end still see the old counts.
    const auto endReset = [this]() {
        m_rows = m_source ? m_source->rowCount() : 0;
        m_columns = m_source ? m_source->columnCount() : 0;
        endResetModel();
    };
    m_connections = {
        connect(source, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles) {
                    // Changes to child rows, or to rows not yet announced, are dropped. The bottom
                    // row is clamped, so with m_rows 4, a change to rows 2 to 6 reaches the views
                    // as rows 2 to 3.
                    if (topLeft.parent().isValid() || topLeft.row() >= m_rows)
                        return;
                    emit dataChanged(index(topLeft.row(), topLeft.column()),
                                     index(qMin(bottomRight.row(), m_rows - 1), bottomRight.column()), roles);
                }),
        connect(source, &QAbstractItemModel::headerDataChanged, this, &FollowingModel::headerDataChanged),
        connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex &parent, int first, int last) {
                    if (!parent.isValid())
                        beginInsertRows(QModelIndex(), first, last);
                }),
        connect(source, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &parent, int first, int last) {
                    if (parent.isValid())
                        return;
                    // The count grows only once the source holds the new rows, between the
                    // matching begin and end calls; rows 2 to 4 add 3.
                    m_rows += last - first + 1;
                    endInsertRows();
                }),
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex &parent, int first, int last) {
                    if (!parent.isValid())
                        beginRemoveRows(QModelIndex(), first, last);
                }),
        connect(source, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex &parent, int first, int last) {
                    if (parent.isValid())
                        return;
                    // The count shrinks after the source has dropped the rows, so until then the
                    // removed rows still answer from the source.
                    m_rows -= last - first + 1;
                    endRemoveRows();
                }),
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, beginReset),
        connect(source, &QAbstractItemModel::modelReset, this, endReset),
        connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, beginReset),
        connect(source, &QAbstractItemModel::layoutChanged, this, endReset),
        connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this, beginReset),
        connect(source, &QAbstractItemModel::rowsMoved, this, endReset),
        connect(source, &QAbstractItemModel::columnsAboutToBeInserted, this, beginReset),
        connect(source, &QAbstractItemModel::columnsInserted, this, endReset),
        connect(source, &QAbstractItemModel::columnsAboutToBeRemoved, this, beginReset),
        connect(source, &QAbstractItemModel::columnsRemoved, this, endReset),
        connect(source, &QObject::destroyed, this,
                [this]() {
                    // The dying source is dropped through a reset, and sourceChanged tells
                    // bindings the property is now null.
                    resetTo(nullptr);
                    emit sourceChanged();
                }),
    };
}

void FollowingModel::unfollow()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();
}

int FollowingModel::rowCount(const QModelIndex &parent) const
{
    // As a flat table, any valid parent has no children.
    return parent.isValid() ? 0 : m_rows;
}

int FollowingModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant FollowingModel::data(const QModelIndex &index, int role) const
{
    // Rows at or beyond m_rows have not been announced to the views, so they answer nothing even
    // if the source already has them.
    if (!m_source || !index.isValid() || index.row() >= m_rows)
        return QVariant();
    return m_source->data(m_source->index(index.row(), index.column()), role);
}

bool FollowingModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_source || !index.isValid() || index.row() >= m_rows)
        return false;
    // The view learns of a write only through the source's dataChanged, forwarded in follow.
    return m_source->setData(m_source->index(index.row(), index.column()), value, role);
}

QVariant FollowingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return m_source ? m_source->headerData(section, orientation, role) : QVariant();
}

Qt::ItemFlags FollowingModel::flags(const QModelIndex &index) const
{
    if (!m_source || !index.isValid() || index.row() >= m_rows)
        return Qt::NoItemFlags;
    return m_source->flags(m_source->index(index.row(), index.column()));
}

QHash<int, QByteArray> FollowingModel::roleNames() const
{
    // With no source, the base class's default role names are reported.
    return m_source ? m_source->roleNames() : QAbstractTableModel::roleNames();
}
