#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QMetaObject>
#include <QPointer>

// A view's model that shows the rows of another model, `source`, and passes
// on its changes. Given another source of the same roles and columns (the
// other generation's effects, types or filters), it tells its views only
// what differs: the rows beyond the shorter of the two are removed or
// added, and the rows both have report a change of their data. A view then
// keeps the delegates of those rows and shows the new rows' data in them,
// instead of destroying every delegate and making them all anew.
class FollowingModel : public QAbstractTableModel
{
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel *source READ source WRITE setSource NOTIFY sourceChanged)

public:
    explicit FollowingModel(QObject *parent = nullptr);

    // Registers the type "FollowingModel" 1.0.
    static void registerType();

    QAbstractItemModel *source() const { return m_source; }
    void setSource(QAbstractItemModel *source);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void sourceChanged();

private:
    bool sameShape(const QAbstractItemModel *source) const;
    void resetTo(QAbstractItemModel *source);
    void switchTo(QAbstractItemModel *source);
    void follow(QAbstractItemModel *source);
    void unfollow();

    QPointer<QAbstractItemModel> m_source;
    // The rows told to the views: during a switch the source and they differ.
    int m_rows = 0;
    int m_columns = 0;
    QList<QMetaObject::Connection> m_connections;
};
