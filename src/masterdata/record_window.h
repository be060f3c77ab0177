#pragma once
// The window every kind of keyed master data is kept in: a record list, a panel of fields and the
// buttons New, Edit, Save, Delete, Help and OK. A window of one kind (employees, clients...) gives
// a descriptor (its table, key, nouns, list fill, change flag) and adds its fields; everything the
// kinds share — the three modes, loading, clearing, the checks every kind makes, the replace
// question, renaming by editing the key, guarded deletes and the "Save changes?" close — is here.
//
// Modes: browse (the list shows, the fields are read-only), new (the key edit shows empty and
// alone is enabled until a key is typed), edit (the key edit shows the old key, all fields are
// enabled). A save or delete returns to browse; a failed save stays where it was.

#include "config/config.h"
#include "data/record_store.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class TLookupCombo;
class TNumberEdit;
class TLookupList;
class QVBoxLayout;

// The widths of a record window's lists: the ID, the one-pixel separator rule, the name.
void SetListColumns(TLookupList& list);

// A button of a record window's button column; Enter never presses it unless it is the default.
QPushButton* NewRecordButton(QWidget* owner, const QString& name, const QString& caption);

// The column of buttons every record window has: New, Edit, Save, Delete, Help, and OK at the foot,
// the default button.
struct TRecordButtons
{
    QPushButton* New = nullptr;
    QPushButton* Edit = nullptr;
    QPushButton* Save = nullptr;
    QPushButton* Delete = nullptr;
    QPushButton* Help = nullptr;
    QPushButton* OK = nullptr;
    QVBoxLayout* Column = nullptr;
};
TRecordButtons NewRecordButtons(QWidget* owner);

struct TRecordWindowDescriptor
{
    QString ObjectName;
    QString Caption;
    TRecordTable Table;
    // Object names of the record list, the key edit and the key label ("cboClient", "edtClientID",
    // "lblClient").
    QString ListName;
    QString KeyEditName;
    QString KeyLabelName;
    // The key label's caption, or its text built from the configured terms when the window opens.
    QString KeyCaption = QStringLiteral("ID:");
    std::function<QString()> KeyLabel;
    // The word the delete questions use ("employee", "Phase").
    QString Noun;
    // The column that must not be empty and the warning when it is; none when RequiredColumn is empty.
    QString RequiredColumn;
    QString RequiredMessage;
    // The configuration's flag a save or delete sets; none when null.
    bool TConfig::*ChangeFlag = nullptr;
    // A delete the database refuses because other rows refer to the record shows the links warning
    // with what refers to it, in every window. Any other refusal shows the plain links warning in a
    // guarded window and is an unexpected error otherwise.
    bool DeleteGuarded = true;
    int HelpContext = 0;
    // Fills the record list.
    std::function<void(TLookupList&)> FillRecordList;
    // The record shown when the window opens; the list's first entry when this gives nothing.
    std::function<QString()> InitialKey;
};

class TRecordWindow : public QDialog
{
    Q_OBJECT

public:
    enum class TMode
    {
        Browse,
        New,
        Edit,
    };

    TMode Mode() const { return mode_; }
    // The key of the record being edited; empty while a new one is made.
    const QString& OldKey() const { return sOldKey; }

    // Loads the record of id into the fields; clears them when there is none.
    void LoadRecord(const QString& id);
    void ClearFields();
    void SetReadOnly(bool readOnly);
    // True when the record was written; false when the user must correct something, declined,
    // or the database refused.
    bool SaveRecord();

    // The handlers of the window's controls.
    void FormShow();
    // False when the window stays open.
    bool FormClose();
    void RecordListClick();
    void KeyEditExit();
    void btnNewClick();
    void btnEditClick();
    void btnSaveClick();
    void btnDeleteClick();
    void btnHelpClick();

    // The control of a column's field; null when the window has none.
    QWidget* FieldControl(const QString& column) const;
    // The columns shown in plain text edits, in display order.
    QStringList TextColumns() const;
    const TRecordWindowDescriptor& Descriptor() const { return descriptor_; }
    TLookupCombo* RecordList() const { return recordList_; }
    QLineEdit* KeyEdit() const { return keyEdit_; }
    QLabel* KeyLabel() const { return keyLabel_; }
    QPushButton* btnNew = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnHelp = nullptr;
    QPushButton* btnOK = nullptr;

    void done(int result) override;

protected:
    TRecordWindow(TRecordWindowDescriptor descriptor, QWidget* parent);

    // --- The fields a window adds, in display order. Each returns its control, named controlName,
    // with a label named labelName (or "lbl" and the control's name without its prefix).
    QLineEdit* AddText(const QString& column, const QString& controlName, const QString& caption,
                       int maxLength, const QString& labelName = QString());
    // An amount of zero or more, shown with two decimals in the user's format.
    TNumberEdit* AddRate(const QString& column, const QString& controlName, const QString& caption,
                         const QString& labelName = QString());
    // Hours of an account that may also be owed, so below zero.
    TNumberEdit* AddBalance(const QString& column, const QString& controlName, const QString& caption,
                            const QString& labelName = QString());
    // A whole number, read leniently.
    QLineEdit* AddWholeNumber(const QString& column, const QString& controlName, const QString& caption,
                              const QString& labelName = QString());
    QCheckBox* AddFlag(const QString& column, const QString& controlName, const QString& caption);
    // A pick list of IDs, filled by fill when the window opens; empty is stored as NULL.
    TLookupCombo* AddPick(const QString& column, const QString& controlName, const QString& caption,
                          std::function<void(TLookupList&)> fill, const QString& labelName = QString());
    QDateEdit* AddDate(const QString& column, const QString& controlName, const QString& caption,
                       const QString& labelName = QString());
    // A list of fixed items whose position is stored.
    QComboBox* AddItemIndex(const QString& column, const QString& controlName, const QString& caption,
                            const QStringList& items, const QString& labelName = QString());
    // A list of fixed items that also takes typed text; the text is stored.
    QComboBox* AddItemText(const QString& column, const QString& controlName, const QString& caption,
                           const QStringList& items, int maxLength, const QString& labelName = QString());
    // A control the window stores itself (AddValuesToSave, AfterLoad); it is cleared, enabled and
    // disabled with the others.
    void AddOwnField(QWidget* control, const QString& caption, const QString& labelName);

    // A label whose text is rebuilt from the configured terms when the window opens.
    void SetTermLabel(QLabel* label, std::function<QString()> text);
    QLabel* LabelOf(const QWidget* control) const;
    // Fills the pick list again (a save that changed who may be chosen).
    void RefillPick(TLookupCombo* pick);

    // --- What a window adds to the shared steps.
    // Checks made after the key and required-field checks; false ends the save.
    virtual bool CheckFields() { return true; }
    // Values of the window's own fields; creating is true for an INSERT.
    virtual void AddValuesToSave(TRecordValues& values, bool creating);
    // After the fields were loaded from record (null when there was none).
    virtual void AfterLoad(const TStoredRecord* record);
    // After a successful save of the record whose key is key.
    virtual void AfterSave(const QString& key);
    // After ClearFields and the ticking of Active in New.
    virtual void AfterNew() {}

    // "employee" → "You have not saved changes made to this employee. ..." and so on.
    QString Translated(const QString& text) const;
    void Warn(const QString& text) const;

    void showEvent(QShowEvent* event) override;
    // A key released in the record list chooses what incremental search found.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class TKind
    {
        Text,
        Rate,
        WholeNumber,
        Flag,
        Pick,
        Date,
        ItemIndex,
        ItemText,
        Own,
    };
    struct TField
    {
        QString Column;
        QWidget* Control = nullptr;
        TKind Kind = TKind::Text;
        std::function<void(TLookupList&)> Fill;
    };

    void CreateControls();
    QLabel* AddRow(QWidget* control, const QString& caption, const QString& labelName);
    template <class T>
    T* AddField(T* control, const QString& column, TKind kind, const QString& caption,
                const QString& labelName);
    void LoadField(const TField& field, const TStoredRecord& record);
    void ClearField(const TField& field);
    QVariant ValueOf(const TField& field) const;
    // The field shows what was loaded: a save leaves its column as the database has it now.
    bool Unchanged(const TField& field) const;
    TNumberEdit* AddNumber(const QString& column, const QString& controlName, const QString& caption,
                           double minimum, const QString& labelName);
    // Warns of the first number field whose text is no number it takes.
    bool CheckNumbers();
    QString FieldNameOf(const QWidget* control) const;
    void NormaliseNumbers();
    bool CheckKeyAndRequired();
    bool WriteRecord(const QString& lookupKey, bool exists);
    // A save the database refused: the user keeps what he typed and can try again.
    void ReportSaveFailure(const std::exception& error) const;
    void EnterBrowseMode();
    void FillLists();
    void SetTermLabels();
    void ShowKeyEdit(bool show);
    void SetChangeFlag();
    // When rows of other tables keep the selected record from being deleted, says which and how
    // many; false when none do (the database refused for another reason).
    bool ExplainRefusedDelete() const;
    QString SelectedID() const;
    const TField* FieldOfColumn(const QString& column) const;
    void DeleteSelected();

    TRecordWindowDescriptor descriptor_;
    TMode mode_ = TMode::Browse;
    QString sOldKey;
    // The record as it was loaded; none while a new one is made.
    std::optional<TStoredRecord> loaded_;
    bool shown_ = false;
    TLookupList* recordItems_ = nullptr;
    TLookupCombo* recordList_ = nullptr;
    QLineEdit* keyEdit_ = nullptr;
    QLabel* keyLabel_ = nullptr;
    QFormLayout* fieldPanel_ = nullptr;
    QList<TField> fields_;
    QList<std::pair<QLabel*, std::function<QString()>>> termLabels_;
};
