/*
 * Presents the effect list as a seven-column table over its source. Lets a caller repaint a whole
 * row after one of its cells changes.
 */
#include "effectproxytablemodel.h"

namespace {
constexpr int tableColumnCount = 7;
}

EffectProxyTableModel::EffectProxyTableModel(QObject *parent)
    : QIdentityProxyModel(parent)
{
}

EffectProxyTableModel::~EffectProxyTableModel() = default;

int EffectProxyTableModel::columnCount(const QModelIndex &) const
{
    return tableColumnCount;
}

void EffectProxyTableModel::updateRowData(QModelIndex topLeft)
{
    const QAbstractItemModel *model = topLeft.model();
    if (model) {
        const QModelIndex first = model->index(topLeft.row(), 0, topLeft.parent());
        // Spans columns 0 to 6 of the index's row. With no model nothing is repainted, but
        // completion is still signalled.
        const QModelIndex last = model->index(topLeft.row(), tableColumnCount - 1, topLeft.parent());
        emit dataChanged(first, last);
    }
    emit updateRowDataCompleted();
}
