#pragma once
// A form page of the data manager: one table's columns as editors, bound to the table's current
// row, built from the table's description (TTableInfo) rather than drawn by hand.
//
//     TTableFormPage page(*FindTable("Clients"));
//     page.Open(DM->Connection());          // the table and the pull-down lists its references need
//     page.SetColumnLabel("ClientID", "Customer ID:");
//     page.SetCurrentRow(3);               // posts the row it leaves
//     qobject_cast<QLineEdit*>(page.Editor("Name"))->setText("Acme");
//     if (!page.Post()) ... page.LastError() ...
//
// Every editor's object name is its column's name. Rows are read from the database as they are
// reached. A write the database refuses leaves the typed values in place, sets LastError and sends
// postFailed.

#include "data/table_columns.h"
#include "platform/record_cursor.h"
#include "platform/table_model.h"

#include <QHash>
#include <QPointer>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class QDataWidgetMapper;
class QLabel;
class TLookupList;
class TFormFieldDelegate;

class TTableFormPage : public QWidget, public TRecordCursor
{
    Q_OBJECT

public:
    explicit TTableFormPage(const TTableInfo& table, QWidget* parent = nullptr);
    ~TTableFormPage() override;

    const TTableInfo& Table() const { return table_; }

    // Opens the table on the connection and fills the pull-down lists of its reference columns from
    // the tables the page opens for lookups; the first row becomes current. Throws EDatabaseError;
    // the page is then closed.
    void Open(const QSqlDatabase& database);
    void Close();
    bool IsOpen() const { return model_ != nullptr; }
    // Fills the pull-down lists again (after the referenced tables changed).
    void RefreshLookupLists();

    // The editor of the column (found without regard to case); nullptr for a column the table lacks.
    QWidget* Editor(const QString& column) const;
    // Replaces the label before the column's editor ("Client ID:").
    void SetColumnLabel(const QString& column, const QString& text);
    QString ColumnLabel(const QString& column) const;
    // The column of the editor that has the focus, or of the last one that had it; empty before any.
    QString FocusedColumn() const;

    // TRecordCursor
    QSqlQueryModel* Model() const override { return model_; }
    bool IsEditable() const override { return true; }
    bool ReadUpTo(int row) override;
    void ReadAll() override;
    int CurrentRow() const override { return currentRow_; }
    bool SetCurrentRow(int row) override;
    void Insert() override;
    bool DeleteCurrent() override;
    bool Post() override;
    void Cancel() override;
    bool IsModified() const override;
    void Refresh() override;
    QString LastError() const override { return lastError_; }

signals:
    // A write was refused; the message is the database's.
    void postFailed(const QString& message);
    // The current row moved; -1 when there is none.
    void currentRowChanged(int row);

private:
    struct TEditorSlot
    {
        const TColumnInfo* Column = nullptr;
        QWidget* Editor = nullptr;
        QLabel* Label = nullptr;
    };

    void BuildEditors();
    QWidget* MakeEditor(const TColumnInfo& column);
    void BindEditors();
    void FetchUpTo(int row);
    void ShowRow(int row);
    void PrimeNewRow(int row);
    bool CheckNumbers();
    bool SubmitOrReport();
    void Reselect(int preferredRow);
    QSqlRecord KeyOf(int row) const;
    int RowOfKey(const QSqlRecord& key, int fallback);
    void RememberFocus(QWidget* now);
    const TEditorSlot* SlotOf(const QString& column) const;

    TTableInfo table_;
    std::vector<TEditorSlot> slots_;
    TTableModel* model_ = nullptr;
    QDataWidgetMapper* mapper_ = nullptr;
    TFormFieldDelegate* delegate_ = nullptr;
    QString connectionName_;
    // Pull-down lists by the column they serve.
    QHash<QString, TLookupList*> lookupLists_;
    int currentRow_ = -1;
    // The current row was inserted and has not been written yet.
    bool newRow_ = false;
    QString lastError_;
    QString focusedColumn_;
};
