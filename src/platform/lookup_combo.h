#pragma once
// A pull-down list of records: a combo box whose drop-down is a three-column table (ID, a
// one-pixel separator rule, name or description) over a TLookupList.
//
// The combo shows the list, it never copies it: the list fillers of the data module fill the list
// and the combo follows. The edit part shows the name column. Whichever side the ID stands on,
// CurrentID reads it from the list's ID column. Typing searches the list incrementally.

#include "data/lookup_list.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QTableView;

class TLookupCombo : public QComboBox
{
    Q_OBJECT

public:
    // The combo starts with an empty list of its own.
    explicit TLookupCombo(QWidget* parent = nullptr);

    // Shows list instead of the current one; the combo does not take ownership. A null list
    // goes back to the combo's own list.
    void SetList(TLookupList* list);
    TLookupList* List() const { return list_; }
    QTableView* ListView() const { return listView_; }

    // The ID of the chosen item; empty when nothing is chosen.
    QString CurrentID() const;
    // Chooses the last item whose ID equals id exactly; an empty or unknown ID leaves nothing
    // chosen.
    void SetCurrentID(const QString& id);
    void ClearChoice() { setCurrentIndex(-1); }
    // The last row whose ID equals id exactly; -1 for an empty or unknown ID.
    int RowOfId(const QString& id) const;

    // Hides the ID column and the separator, leaving only the names.
    bool HideIDColumn() const { return hideIdColumn_; }
    void SetHideIDColumn(bool hide);

    // Exchanges the first and last columns (their widths and which one holds the ID). The items
    // no longer fit the columns, so the list is emptied; the caller fills it again.
    void SwapColumns();

    // The text typed since the last pause; the search looks for it at the start of the names.
    QString SearchText() const { return searchText_; }
    // The first row whose shown text starts with text, without regard to case; -1 when none does.
    int FindRowStartingWith(const QString& text) const;

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectList();
    void ApplyColumnLayout();
    void RememberChoiceBeforeReset();
    void RestoreChoiceAfterReset();
    void RememberWhetherNothingChosen();
    void KeepNothingChosenAfterInsert();
    int PopupWidth() const;

    // Handles a typed character or Backspace; false for every other key.
    bool HandleSearchKey(const QKeyEvent& event, bool inPopup);
    // Applies the search text: in the popup it moves the highlight, otherwise it chooses the row.
    void SearchFor(bool inPopup);

    TLookupList* ownList_ = nullptr;
    QPointer<TLookupList> list_;
    QTableView* listView_ = nullptr;
    bool hideIdColumn_ = false;
    QString idBeforeReset_;
    bool nothingChosenBeforeInsert_ = false;
    QString searchText_;
    QElapsedTimer sinceLastSearchKey_;
};
