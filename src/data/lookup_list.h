#pragma once
// The item list behind a pull-down list: three texts per item and a width per column.
//
// The three columns are the ID, a thin empty separator and the name or description, with the ID
// first or last as the list was filled (IDsInFirstColumn). Whichever side it is on, the chosen item
// always yields its ID through IdAt.
//
// Filling is bracketed by BeginUpdate and EndUpdate, which make the whole fill one model reset, so
// a view showing the list is not told about every single item.

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <array>

class TLookupList : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int kColumnCount = 3;

    // Takes the ID side and the font size from the configuration when one exists.
    explicit TLookupList(QObject* parent = nullptr);

    // The font size of the list, used when the first column is widened to fit its texts; the view
    // showing the list sets it when its font differs from the configured one.
    int FontSize = 8;

    // Whether the ID is in the first column (else in the last); the fillers set it each time.
    bool IDsInFirstColumn() const { return idsInFirstColumn_; }
    void SetIDsInFirstColumn(bool idsFirst) { idsInFirstColumn_ = idsFirst; }

    // Calls nest; the model is reset once, when the outermost EndUpdate runs.
    void BeginUpdate();
    void EndUpdate();
    void Clear();
    void AddItem(const QString& first, const QString& middle, const QString& last);

    int Count() const { return static_cast<int>(items_.size()); }
    // The text in a cell; empty outside the list.
    QString Text(int row, int column) const;
    // 0 when IDs come first, 2 otherwise.
    int IdColumn() const { return idsInFirstColumn_ ? 0 : kColumnCount - 1; }
    int NameColumn() const { return kColumnCount - 1 - IdColumn(); }
    QString IdAt(int row) const { return Text(row, IdColumn()); }
    QString NameAt(int row) const { return Text(row, NameColumn()); }
    // The first row whose ID is id; -1 when there is none.
    int RowOfId(const QString& id) const;

    // Column widths in pixels; 0 for a column outside the list.
    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The column width as the width of the section's size hint.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    using TItem = std::array<QString, kColumnCount>;

    QList<TItem> items_;
    std::array<int, kColumnCount> widths_{};
    bool idsInFirstColumn_ = false;
    int updateDepth_ = 0;
};
