#pragma once
// The window for records the database numbers (estimates, leave requests): a data grid listing the
// records, a panel of fields showing the one loaded from the grid's current row, and the buttons
// New, Edit, Save, Delete, Help and OK. The record's number is shown in a label, never typed.
//
// A window of one kind gives a descriptor and its fields; loading with the "Save changes?" question,
// the modes, storing (a refused write keeps the mode and the typed values), selecting a new record
// in the grid, the two delete questions and the "Save changes?" close are here.
//
//     auto* window = new TfrmManageEstimates(parent);
//     window->ShowRecordsOf(Config->EmployeeID);
//     window->exec();

#include "data/record_store.h"

#include <QDialog>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QAction;
class QDateEdit;
class QFormLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QVBoxLayout;
class TDataGrid;
class TLookupCombo;

struct TGridWindowDescriptor
{
    QString ObjectName;
    QString Caption;
    int HelpContext = 0;
    TRecordTable Table;
    // The label showing the record's number ("edtEstimateID") and the caption before it.
    QString KeyLabelName;
    QString KeyCaption;
    // The word the delete questions use ("estimate").
    QString Noun;
    // The pop-up menu's entries ("&Load estimate", "&Delete estimate").
    QString LoadCaption;
    QString DeleteCaption;
    // Save is enabled by New at once, else by the first change of a field.
    bool SaveEnabledOnNew = false;
};

class TGridRecordWindow : public QDialog
{
    Q_OBJECT

public:
    enum class TMode
    {
        Browse,
        New,
        Edit,
    };

    // Opens the grid on the records of the employee, or on everyone's when employee is empty.
    void ShowRecordsOf(const QString& employee);
    TMode Mode() const { return mode_; }
    // The number of the record shown; invalid while a new one is made or nothing is loaded.
    QVariant ShownKey() const;

    // Loads the grid's current row into the fields, first asking "Save changes?" when Save is
    // enabled; clears the fields when the grid is empty.
    void LoadCurrentRow();
    // True when the record was written; false when the user must correct something or the
    // database refused (the window then keeps its mode and the typed values).
    bool SaveRecord();
    // False when the window stays open.
    bool FormClose();

    void btnNewClick();
    void btnEditClick();
    void btnSaveClick();
    void btnDeleteClick();
    void btnHelpClick();

    const TGridWindowDescriptor& Descriptor() const { return descriptor_; }
    TDataGrid* DBGrid1 = nullptr;
    QLabel* KeyLabel = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnHelp = nullptr;
    QPushButton* btnOK = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* LoadAction = nullptr;
    QAction* DeleteAction = nullptr;

    void done(int result) override;

protected:
    TGridRecordWindow(TGridWindowDescriptor descriptor, QWidget* parent);

    // --- Building the window: a field row (returns its label) and a button before Help.
    QLabel* AddRow(QWidget* control, const QString& caption, const QString& labelName);
    QPushButton* AddButton(const QString& name, const QString& caption);
    // Lists, edits and pickers whose changes enable Save (changes made by the window do not).
    TLookupCombo* NewPick(const QString& name);
    QLineEdit* NewEdit(const QString& name, int maxLength);
    QDateEdit* NewDate(const QString& name);

    // Runs set with change tracking off: the window fills its fields.
    void Fill(const std::function<void()>& set);
    // A field was changed: enables Save outside browse mode, unless the window is filling the fields.
    void FieldChanged();
    // Runs write, which stores the record and gives its number (nothing when it refused and said
    // why), then goes back to browse mode, refreshes the grid and, for a new record, selects it in
    // the grid and loads it. A database that refuses is reported. False when nothing was stored.
    bool StoreRecord(const std::function<std::optional<QVariant>()>& write);
    void Warn(const QString& text) const;

    // --- What each kind adds.
    virtual void FillLists() = 0;
    // The fields from the grid's current row, by position.
    virtual void LoadFields() = 0;
    virtual void ClearFields() = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
    // The window's checks; false ends the save.
    virtual bool CheckFields() = 0;
    // Stores the fields and returns the record's number. Throws EDatabaseError.
    virtual QVariant WriteRecord() = 0;
    // The labels built from the configured terms.
    virtual void SetTermLabels() = 0;
    // What the form shows when it opens on an empty grid.
    virtual void PresetEmptyForm() {}
    // Edit and Delete (and a window's own buttons) after a record was loaded or cleared.
    virtual void SetRecordButtons(bool recordShown);
    virtual void AfterNew() {}
    virtual void AfterEdit() {}
    // Deletes the stored record of key. Throws EDatabaseError.
    virtual void DeleteStored(const QVariant& key);

    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void FormShow();
    void ShowKey(const QVariant& key);
    void ClearForm();
    void EnterBrowseMode();
    void ShowStored(bool created, const QVariant& key);
    bool SelectRowWithKey(const QVariant& key);
    void DeleteShown();
    void CloseGrid();

    TGridWindowDescriptor descriptor_;
    TMode mode_ = TMode::Browse;
    bool shown_ = false;
    bool filling_ = false;
    bool layoutRestored_ = false;
    // A save asked for by loading leaves the grid on the row the user chose.
    bool loadingChosenRow_ = false;
    QFormLayout* fieldPanel_ = nullptr;
    QVBoxLayout* buttons_ = nullptr;
};
