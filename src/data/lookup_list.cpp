/*
 * A table model that holds three texts per row and a width per column. A depth counter turns
 * nested BeginUpdate and EndUpdate calls into a single model reset. While that counter is above
 * zero, Clear, AddItem and SetColumnWidth skip their own change notices. Column widths reach a
 * view as the size hint of the horizontal header.
 */
#include "data/lookup_list.h"

#include "config/config.h"

#include <QSize>

TLookupList::TLookupList(QObject* parent) : QAbstractTableModel(parent)
{
    // Without a configuration, IDs go in the last column and FontSize stays 8.
    if (!Config)
        return;
    idsInFirstColumn_ = Config->IDsInFirstColumn;
    if (Config->Font.Size > 0)
        FontSize = Config->Font.Size;
}

void TLookupList::BeginUpdate()
{
    // Only the outermost BeginUpdate starts the reset; inner calls just count.
    if (updateDepth_++ == 0)
        beginResetModel();
}

void TLookupList::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored, so the depth never drops below zero.
    if (updateDepth_ == 0)
        return;
    if (--updateDepth_ == 0)
        endResetModel();
}

void TLookupList::Clear()
{
    // Inside an update the reset already announces the change, so no separate reset is started.
    if (updateDepth_ > 0) {
        items_.clear();
        return;
    }
    beginResetModel();
    items_.clear();
    endResetModel();
}

void TLookupList::AddItem(const QString& first, const QString& middle, const QString& last)
{
    if (updateDepth_ > 0) {
        items_.append(TItem{first, middle, last});
        return;
    }
    // Announces one new row at index Count(), the end of the list, before it is appended.
    beginInsertRows(QModelIndex(), Count(), Count());
    items_.append(TItem{first, middle, last});
    endInsertRows();
}

QString TLookupList::Text(int row, int column) const
{
    if (row < 0 || row >= Count() || column < 0 || column >= kColumnCount)
        return QString();
    return items_[row][column];
}

int TLookupList::RowOfId(const QString& id) const
{
    const int column = IdColumn();
    for (int row = 0; row < Count(); ++row) {
        // Scans from the top, so with duplicate IDs the first row wins.
        if (items_[row][column] == id)
            return row;
    }
    return -1;
}

int TLookupList::ColumnWidth(int column) const
{
    if (column < 0 || column >= kColumnCount)
        return 0;
    return widths_[column];
}

void TLookupList::SetColumnWidth(int column, int width)
{
    // Out-of-range columns and unchanged widths do nothing; during an update the pending reset
    // covers the header as well.
    if (column < 0 || column >= kColumnCount || widths_[column] == width)
        return;
    widths_[column] = width;
    if (updateDepth_ == 0)
        emit headerDataChanged(Qt::Horizontal, column, column);
}

int TLookupList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

int TLookupList::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant TLookupList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return Text(index.row(), index.column());
}

QVariant TLookupList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::SizeHintRole || section < 0 || section >= kColumnCount)
        return QVariant();
    // Only the width carries meaning; the height of the hint is 0.
    return QSize(widths_[section], 0);
}
