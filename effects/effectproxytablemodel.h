#pragma once

#include <QIdentityProxyModel>

// Gives the table view its seven columns over the filtered effects.
class EffectProxyTableModel : public QIdentityProxyModel
{
    Q_OBJECT

public:
    explicit EffectProxyTableModel(QObject *parent = nullptr);
    ~EffectProxyTableModel() override;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;

public slots:
    // Redraws a whole row: the version and size cells depend on other roles.
    void updateRowData(QModelIndex topLeft);

signals:
    void updateRowDataCompleted();
};
