#pragma once
// What the database grids have in common: the cells as the user sees them, an optional first column
// of check boxes for picking rows, and the text a column's layout is stored as.
//
// TGridCells stands between a QSqlQueryModel (or QSqlTableModel) and its view:
//
//     cells->setSourceModel(sqlModel);
//     view->setModel(cells);
//     cells->SetCheckColumn(true);          // the data columns move one to the right
//
// Shown values: NULL empty, dates in the short date format (SQLite's date texts too), numbers
// right-aligned and without thousands separator. For editing, a date cell offers its short date
// text and accepts the short date format or ISO ("yyyy-MM-dd"); every value typed is converted to
// the type of its column before it reaches the model, so a flag or a number is written as the
// number its column holds, never as a boolean or a text.

#include <QIdentityProxyModel>
#include <QSet>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <optional>

class QSqlQueryModel;

// A value as the grids show it.
QVariant ShownValue(const QVariant& value, bool datesAsText);
// A date or date-time in SQLite's text form ("yyyy-MM-dd", optionally with a time); invalid for
// any other text.
QVariant DateFromText(const QString& text);
// The date typed in a cell: the short date format or ISO. Null for a text that is neither.
QDate DateFromTyped(const QString& text);

// One column's place in a saved layout: "position,width,visible" (visible 1 or 0).
struct TColumnLayout
{
    int Position = -1;
    int Width = -1;
    bool Hidden = false;
};
QString ColumnLayoutText(const TColumnLayout& layout);
// Nothing for a text that is not three integers; a negative position or width reads as "none".
std::optional<TColumnLayout> ParseColumnLayout(const QString& text, int maxWidth);

class TGridCells : public QIdentityProxyModel
{
    Q_OBJECT

public:
    explicit TGridCells(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* model) override;
    QSqlQueryModel* SqlModel() const;

    // SQLite hands dates back as texts; with this set, date-shaped texts are shown and edited as
    // dates.
    void SetDatesAsText(bool on) { datesAsText_ = on; }

    bool HasCheckColumn() const { return checkColumn_; }
    void SetCheckColumn(bool on);
    // 1 when the check column is shown: the view's column of source column c is c + Offset().
    int Offset() const { return checkColumn_ ? 1 : 0; }
    bool IsChecked(int row) const { return checked_.contains(row); }
    const QSet<int>& Checked() const { return checked_; }
    // The checked rows in ascending order.
    QList<int> CheckedRows() const;
    void SetChecked(int row, bool checked);
    // Every row read so far, or none.
    void SetAllChecked(bool checked);

    // The source's value, as the driver gave it or as edited and not yet written.
    QVariant Raw(int row, int column) const;
    // The value to hand to the source for what the user typed into a cell of the column that holds
    // current; invalid when the text does not fit the column (a date that is no date, a number that
    // is no number). Blank is NULL.
    QVariant ValueForColumn(int column, const QVariant& typed, const QVariant& current) const;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& item) const override;
    QModelIndex buddy(const QModelIndex& item) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QVariant data(const QModelIndex& item, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& item, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& item) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    bool IsCheckColumn(int column) const { return checkColumn_ && column == 0; }
    bool IsNumeric(int column, const QVariant& value) const;
    bool IsDateCell(int column, const QVariant& value) const;
    QVariant EditValue(int column, const QVariant& value) const;
    void ReadColumns();
    bool HoldsDateTexts(int column) const;
    void ShiftChecked(int first, int count);

    bool checkColumn_ = false;
    bool datesAsText_ = false;
    // Text columns (SQLite) found to hold dates.
    QSet<int> dateColumns_;
    QSqlRecord columns_;
    // By the column's declared type; SQLite declares few, so values count too.
    QList<bool> numericColumns_;
    QSet<int> checked_;
};
