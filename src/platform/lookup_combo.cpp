/*
 * Shows a lookup list in a combo box whose popup is a table. The closed combo shows the list's
 * name column, column 1 is drawn as a black rule, and the ID column and rule can be hidden
 * together. The combo owns a fallback list, shown whenever no other list is set. Resets and
 * inserts of the list are watched so that a refill keeps the chosen ID and additions never choose
 * an item on their own. Printable keys typed in the combo or its popup build a prefix that jumps
 * to the first matching name.
 */
#include "platform/lookup_combo.h"

#include "data/lookup_list.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

constexpr int kSeparatorColumn = 1;
constexpr int kSeparatorWidth = 1;

// Draws the separator column as a black rule and the name column on the tooltip colour.
class TLookupItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The separator column gets only the black fill, never text. The name column gets the tooltip
    // background only when unselected, so the selection highlight still shows.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() == kSeparatorColumn) {
            painter->fillRect(option.rect, Qt::black);
            return;
        }
        const auto* list = qobject_cast<const TLookupList*>(index.model());
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        if (list && index.column() == list->NameColumn() && !selected)
            painter->fillRect(option.rect, option.palette.color(QPalette::ToolTipBase));
        QStyledItemDelegate::paint(painter, option, index);
    }
};

// Minimum section size 0 lets a column be as narrow as the one-pixel separator. Rows are as tall
// as the font plus two pixels.
QTableView* NewListView(QWidget* parent)
{
    auto* view = new QTableView(parent);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->horizontalHeader()->setMinimumSectionSize(0);
    // Fixed row heights keep scrolling through tens of thousands of items cheap.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setMinimumSectionSize(0);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 2);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return view;
}

} // namespace

TLookupCombo::TLookupCombo(QWidget* parent) : QComboBox(parent)
{
    // Not a child of the combo itself: QComboBox deletes a replaced model that is its child.
    auto* ownListHolder = new QObject(this);
    // ownList_ is what SetList shows whenever it is given null.
    ownList_ = new TLookupList(ownListHolder);

    // Measuring every item's text for the size hint would be slow with long lists.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(10);

    listView_ = NewListView(this);
    setView(listView_);
    setItemDelegate(new TLookupItemDelegate(this));
    listView_->installEventFilter(this);
    SetList(ownList_);
}

void TLookupCombo::SetList(TLookupList* list)
{
    TLookupList* shown = list ? list : ownList_;
    // Setting the shown list again returns here before anything is disconnected or reset, so the
    // current choice stays.
    if (shown == list_)
        return;
    if (list_)
        disconnect(list_, nullptr, this, nullptr);
    list_ = shown;
    setModel(shown);
    ConnectList();
    ApplyColumnLayout();
    // Switching lists always leaves nothing chosen.
    setCurrentIndex(-1);
}

void TLookupCombo::ConnectList()
{
    connect(list_, &QAbstractItemModel::modelAboutToBeReset, this, &TLookupCombo::RememberChoiceBeforeReset);
    connect(list_, &QAbstractItemModel::modelReset, this, &TLookupCombo::RestoreChoiceAfterReset);
    connect(list_, &QAbstractItemModel::rowsAboutToBeInserted, this,
            &TLookupCombo::RememberWhetherNothingChosen);
    connect(list_, &QAbstractItemModel::rowsInserted, this, &TLookupCombo::KeepNothingChosenAfterInsert);
    connect(list_, &QAbstractItemModel::headerDataChanged, this, &TLookupCombo::ApplyColumnLayout);
}

QString TLookupCombo::CurrentID() const
{
    if (!list_)
        return QString();
    return list_->IdAt(currentIndex());
}

void TLookupCombo::SetCurrentID(const QString& id)
{
    setCurrentIndex(RowOfId(id));
}

int TLookupCombo::RowOfId(const QString& id) const
{
    if (!list_ || id.isEmpty())
        return -1;
    const int idColumn = list_->IdColumn();
    // Searched from the last row down, so with a duplicate ID the last such row is chosen. An
    // empty or unknown ID gives -1, which chooses nothing.
    for (int row = list_->Count() - 1; row >= 0; --row) {
        if (list_->Text(row, idColumn) == id)
            return row;
    }
    return -1;
}

void TLookupCombo::SetHideIDColumn(bool hide)
{
    if (hideIdColumn_ == hide)
        return;
    hideIdColumn_ = hide;
    ApplyColumnLayout();
}

void TLookupCombo::SwapColumns()
{
    if (!list_)
        return;
    // Both widths are read before either is set, because the first SetColumnWidth overwrites one
    // of them.
    const int firstWidth = list_->ColumnWidth(0);
    const int lastWidth = list_->ColumnWidth(TLookupList::kColumnCount - 1);
    list_->BeginUpdate();
    list_->SetColumnWidth(0, lastWidth);
    list_->SetColumnWidth(TLookupList::kColumnCount - 1, firstWidth);
    list_->SetIDsInFirstColumn(!list_->IDsInFirstColumn());
    list_->Clear();
    list_->EndUpdate();
}

int TLookupCombo::FindRowStartingWith(const QString& text) const
{
    if (!list_ || text.isEmpty())
        return -1;
    // modelColumn is the name column (set in ApplyColumnLayout), so typing matches names, not IDs.
    // The match ignores case, and the first matching row wins.
    const int column = modelColumn();
    for (int row = 0; row < list_->Count(); ++row) {
        if (list_->Text(row, column).startsWith(text, Qt::CaseInsensitive))
            return row;
    }
    return -1;
}

void TLookupCombo::showPopup()
{
    // Each opening starts a new search. The width is set before the base call so the popup opens
    // wide enough for every visible column.
    searchText_.clear();
    listView_->setMinimumWidth(PopupWidth());
    QComboBox::showPopup();
}

int TLookupCombo::PopupWidth() const
{
    // Counts the frame on both sides plus the scroll bar. Frame 1, scroll bar 16 and visible
    // columns 40, 1 and 120 give 2 + 16 + 161 = 179.
    int width = 2 * listView_->frameWidth() + listView_->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < TLookupList::kColumnCount; ++column) {
        if (!listView_->isColumnHidden(column))
            width += listView_->columnWidth(column);
    }
    return width;
}

void TLookupCombo::ApplyColumnLayout()
{
    if (!list_)
        return;
    setModelColumn(list_->NameColumn());
    for (int column = 0; column < TLookupList::kColumnCount; ++column) {
        // The separator is hidden with the ID column so it never shows without it.
        const bool idOrSeparator = column == list_->IdColumn() || column == kSeparatorColumn;
        const bool hidden = hideIdColumn_ && idOrSeparator;
        listView_->setColumnHidden(column, hidden);
        if (hidden)
            continue;
        // A width of 0 in the list means none was set: the view keeps its own.
        const int width = column == kSeparatorColumn ? kSeparatorWidth : list_->ColumnWidth(column);
        if (width > 0)
            listView_->setColumnWidth(column, width);
    }
}

void TLookupCombo::RememberChoiceBeforeReset()
{
    // Kept across the reset, because the rows, and with them currentIndex, no longer mean the same
    // item afterwards.
    idBeforeReset_ = CurrentID();
}

// A refill keeps the chosen item when the new items still hold its ID; otherwise nothing stays
// chosen.
void TLookupCombo::RestoreChoiceAfterReset()
{
    ApplyColumnLayout();
    SetCurrentID(idBeforeReset_);
    idBeforeReset_.clear();
}

void TLookupCombo::RememberWhetherNothingChosen()
{
    nothingChosenBeforeInsert_ = currentIndex() < 0;
}

// QComboBox chooses the first item added to an empty list; items added one by one should leave
// the choice to the user, as a refill does.
void TLookupCombo::KeepNothingChosenAfterInsert()
{
    if (nothingChosenBeforeInsert_ && currentIndex() >= 0)
        setCurrentIndex(-1);
}

void TLookupCombo::keyPressEvent(QKeyEvent* event)
{
    if (HandleSearchKey(*event, false))
        return;
    searchText_.clear();
    QComboBox::keyPressEvent(event);
}

bool TLookupCombo::eventFilter(QObject* watched, QEvent* event)
{
    // Key presses in the popup reach this filter because it was installed on the view in the
    // constructor. Search keys are consumed here before the view can handle them.
    if (watched == listView_ && event->type() == QEvent::KeyPress) {
        if (HandleSearchKey(*static_cast<QKeyEvent*>(event), true))
            return true;
        searchText_.clear();
    }
    return QComboBox::eventFilter(watched, event);
}

bool TLookupCombo::HandleSearchKey(const QKeyEvent& event, bool inPopup)
{
    const Qt::KeyboardModifiers commandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (event.modifiers() & commandModifiers)
        return false;
    // A pause longer than the platform's keyboard input interval starts a new search. Typing "b"
    // then "r" quickly searches "br"; with a pause before "r", it searches "r".
    const bool pausedTooLong = sinceLastSearchKey_.isValid() &&
                               sinceLastSearchKey_.elapsed() > QApplication::keyboardInputInterval();
    if (pausedTooLong)
        searchText_.clear();

    if (event.key() == Qt::Key_Backspace) {
        // Backspace with no search text is left to normal handling.
        if (searchText_.isEmpty())
            return false;
        searchText_.chop(1);
    } else {
        const QString text = event.text();
        // Arrows, Enter and other keys without printable text go to normal handling, whose caller
        // also clears the search text.
        if (text.isEmpty() || !text.at(0).isPrint())
            return false;
        // A space opens the list, unless it continues a search text.
        if (text.at(0).isSpace() && searchText_.isEmpty())
            return false;
        searchText_ += text;
    }
    sinceLastSearchKey_.start();
    SearchFor(inPopup);
    return true;
}

void TLookupCombo::SearchFor(bool inPopup)
{
    const int row = FindRowStartingWith(searchText_);
    if (row < 0)
        return;
    // In the open popup only the highlight moves; the choice waits until the user accepts a row.
    if (inPopup) {
        const QModelIndex index = list_->index(row, modelColumn());
        listView_->setCurrentIndex(index);
        listView_->scrollTo(index);
        return;
    }
    // Choosing the row already chosen emits nothing. Otherwise activated and textActivated are
    // emitted too, so listeners treat the jump as a user's choice.
    if (row == currentIndex())
        return;
    setCurrentIndex(row);
    emit activated(row);
    emit textActivated(itemText(row));
}
