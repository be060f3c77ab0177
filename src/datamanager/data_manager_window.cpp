/*
 * The data manager dialog: a Detail tab pairing a table list with a grid, then one tab per managed
 * table holding a form page, plus a menu bar and a navigator toolbar that act on the row cursor of
 * whichever tab is current. The constructor builds controls, menus and navigator before FormCreate
 * applies the configured terms. The first show restores the last table and tab from Config, and
 * every tab change goes through PageControl1Change, which posts or drops pending edits and opens
 * what the new tab shows. ActiveCursor ties everything together: the grid on tab 0, formPages_[tab
 * - 1] elsewhere, the order CreateControls builds. Closing passes through done and FormClose.
 */
#include "datamanager/data_manager_window.h"

#include "config/config.h"
#include "config/localizer.h"
#include "data/data_module.h"
#include "data/table_columns.h"
#include "datamanager/qbxml_request.h"
#include "datamanager/table_form_page.h"
#include "masterdata/record_terms.h"
#include "platform/find_dialog.h"
#include "platform/form_kit.h"
#include "platform/help.h"
#include "platform/ini_file.h"
#include "platform/record_cursor.h"
#include "platform/table_grid.h"
#include "util/busy_cursor.h"
#include "util/errors.h"
#include "util/messages.h"

#include <QAction>
#include <QKeyEvent>
#include <QApplication>
#include <QButtonGroup>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSqlQueryModel>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// One help context serves both PrepareForm and the Help menu's entry, so F1 and the menu open the
// same topic.
constexpr int kDataManagerHelpContext = 290;
// The Detail tab is added first in CreateControls and the form pages follow, so tab n above zero
// is formPages_[n - 1].
constexpr int kDetailPage = 0;

// "SQL Files|*.SQL|All Files|*.*" as a file dialog's filter; the patterns match either case.
QString DialogFilter(const QString& filter)
{
    // Worked example: "SQL Files|*.SQL|All Files|*.*" splits into four parts; the first pair gives
    // "SQL Files (*.sql *.SQL)", the second gives "All Files (*.*)" because both cases of "*.*"
    // are equal and removeDuplicates keeps one. The pairs are joined with ";;".
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // The i + 1 bound drops a trailing caption that has no pattern part.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        // One part may hold several patterns separated by ';'; empty ones are skipped.
        for (const QString& pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts))
            patterns << pattern.toLower() << pattern.toUpper();
        patterns.removeDuplicates();
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(u' '));
    }
    return filters.join(QStringLiteral(";;"));
}

// The member pointer picks which of Config's terms to read; with no Config or an empty term the
// fallback word is used.
QString ConfiguredTerm(QString TConfig::*term, const char* fallback)
{
    const QString value = Config ? Config->*term : QString();
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

// The table list's entry with the configured terms: "Employee Time" becomes "Staff Time". One pass,
// so a term that holds another word ("Project Owner") is not replaced again.
QString WithTerms(const QString& entry)
{
    // The pattern has no word boundaries, so it also matches inside longer words: in "Employees"
    // only "Employee" is replaced and the "s" stays.
    static const QRegularExpression words(QStringLiteral("Employee|Client|Project|Task|Action|Phase"));
    const std::pair<QLatin1String, QString TConfig::*> terms[] = {
        {QLatin1String("Employee"), &TConfig::EmployeeTerm}, {QLatin1String("Client"), &TConfig::ClientTerm},
        {QLatin1String("Project"), &TConfig::ProjectTerm},   {QLatin1String("Task"), &TConfig::TaskTerm},
        {QLatin1String("Action"), &TConfig::ActionTerm},     {QLatin1String("Phase"), &TConfig::PhaseTerm},
    };
    QString result;
    qsizetype done = 0;
    // Worked example: "Employee Time" with EmployeeTerm "Staff" gives one match at 0..8; nothing
    // precedes it, "Staff" is appended, done becomes 8, and the tail " Time" completes "Staff
    // Time".
    for (const QRegularExpressionMatch& match : words.globalMatch(entry)) {
        result += entry.mid(done, match.capturedStart() - done);
        for (const auto& [word, term] : terms)
            if (match.captured() == word)
                result += ConfiguredTerm(term, word.data());
        // done moves past the match, so the next copy starts right after the replaced word and
        // never rescans it.
        done = match.capturedEnd();
    }
    // With no match, done stays 0 and the entry comes back unchanged.
    return result + entry.mid(done);
}

} // namespace

TfrmTables::TfrmTables(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTables"));
    setWindowTitle(QStringLiteral("Data Manager"));
    // File questions raised elsewhere are answered by this window's own file dialog.
    AskFile = [this](const TFileQuestion& question) { return AskFileName(question); };
    RequestProcessor = PlatformRequestProcessor;
    // Controls must exist first: FormCreate reads rgTableList and ApplyTerms works on formPages_,
    // both filled by CreateControls.
    CreateControls();
    PrepareForm(this, {.HelpContext = kDataManagerHelpContext});
    FormCreate();
}

// The grid and the pages report their rows while they go; the window is gone by then.
TfrmTables::~TfrmTables()
{
    DBGrid1->disconnect(this);
    for (TTableFormPage* page : formPages_)
        page->disconnect(this);
}

// --- Controls ------------------------------------------------------------------------------------

void TfrmTables::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* menuBar = new QMenuBar(this);
    // As the layout's menu bar it sits above the navigator and the tabs.
    layout->setMenuBar(menuBar);
    CreateMenus(menuBar);
    CreateNavigator();
    layout->addWidget(DBNavigator1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* detail = new QSplitter(PageControl1);
    detail->setObjectName(QStringLiteral("Detail"));
    detail->addWidget(CreateTableList());
    DBGrid1 = new TTableGrid(detail);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // A row the grid cannot post is reported in a message box.
    connect(DBGrid1, &TTableGrid::postFailed, this, &TfrmTables::ReportPostFailure);
    // The navigator's enabled buttons follow the grid's current row.
    connect(DBGrid1, &TTableGrid::currentRowChanged, this, &TfrmTables::UpdateNavigatorStates);
    detail->addWidget(DBGrid1);
    // Extra width goes to the grid; the table list keeps its size.
    detail->setStretchFactor(1, 1);
    PageControl1->addTab(detail, QStringLiteral("Detail"));

    // Tabs follow DataManagerTables in the same order as the table list's buttons, so button id i
    // and tab i + 1 name the same table; ShownTable and ApplyTerms rely on this.
    for (const TTableInfo& table : DataManagerTables()) {
        auto* page = new TTableFormPage(table, PageControl1);
        page->setObjectName(QStringLiteral("ts") + table.Table);
        connect(page, &TTableFormPage::postFailed, this, &TfrmTables::ReportPostFailure);
        auto* scroll = new QScrollArea(PageControl1);
        scroll->setWidgetResizable(true);
        // formPages_ holds the page, not its scroll area, so ActiveCursor can hand out the page as
        // a cursor.
        scroll->setWidget(page);
        PageControl1->addTab(scroll, table.Entry);
        formPages_.push_back(page);
    }
    // Connected only after every tab exists, so no change signal from building the tabs reaches
    // PageControl1Change.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfrmTables::PageControl1Change);
    layout->addWidget(PageControl1, 1);

    // Both dialogs are children shown modelessly by Find1Click and Replace1Click; their signals
    // run the search handlers.
    FindDialog1 = new TFindDialog(this);
    FindDialog1->setObjectName(QStringLiteral("FindDialog1"));
    connect(FindDialog1, &TFindDialog::findNext, this, &TfrmTables::FindDialog1Find);
    ReplaceDialog1 = new TReplaceDialog(this);
    ReplaceDialog1->setObjectName(QStringLiteral("ReplaceDialog1"));
    connect(ReplaceDialog1, &TReplaceDialog::findNext, this, &TfrmTables::ReplaceDialog1Find);
    connect(ReplaceDialog1, &TReplaceDialog::replace, this, &TfrmTables::ReplaceDialog1Replace);
    connect(ReplaceDialog1, &TReplaceDialog::replaceAll, this, &TfrmTables::ReplaceDialog1ReplaceAll);
    resize(900, 600);
}

QGroupBox* TfrmTables::CreateTableList()
{
    auto* group = new QGroupBox(QStringLiteral("Select Data to View"), this);
    group->setObjectName(QStringLiteral("gbTableList"));
    auto* column = new QVBoxLayout(group);
    rgTableList = new QButtonGroup(group);
    rgTableList->setObjectName(QStringLiteral("rgTableList"));
    // A button's id is its table's index in DataManagerTables; rgTableListClick, ShowTable and
    // Config->LastTable all use that id.
    const auto addEntry = [&](int index, const QString& caption) {
        auto* button = new QRadioButton(caption, group);
        button->setObjectName(QStringLiteral("rgTableList%1").arg(index));
        rgTableList->addButton(button, index);
        column->addWidget(button);
    };
    int index = 0;
    for (const TTableInfo& table : DataManagerTables())
        addEntry(index++, table.Entry);
    // The SQL file entry gets id kSqlFileEntry rather than the next index, which FormCreate and
    // FormShow compare against.
    addEntry(kSqlFileEntry, QStringLiteral("SQL File"));
    column->addStretch();
    // idClicked fires on user clicks only, so FormShow's setChecked does not open anything by
    // itself.
    connect(rgTableList, &QButtonGroup::idClicked, this, &TfrmTables::rgTableListClick);
    return group;
}

void TfrmTables::CreateMenus(QMenuBar* menuBar)
{
    // A null handler leaves the action disabled; every action is also kept in allActions_ so
    // Action can find it by object name.
    const auto add = [this](QMenu* menu, const QString& name, const QString& caption, void (TfrmTables::*handler)(),
                            QKeySequence shortcut = {}) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        if (handler)
            connect(action, &QAction::triggered, this, handler);
        else
            action->setEnabled(false);
        allActions_ << action;
        return action;
    };
    QMenu* file = menuBar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    add(file, QStringLiteral("ExporttoCSV1"), QStringLiteral("&Export to CSV"), &TfrmTables::ExporttoCSV1Click);
    add(file, QStringLiteral("ExporttoQBXML1"), QStringLiteral("Export to Quickbooks by &QBXML"),
        &TfrmTables::ExporttoQBXML1Click);
    add(file, QStringLiteral("ExporttoIIS1"), QStringLiteral("Export to Quickbooks &IIF Format"),
        &TfrmTables::ExporttoIIS1Click);
    add(file, QStringLiteral("ExportProjecttoMSProject1"), QStringLiteral("Export Project to MS &Project"),
        &TfrmTables::ExportProjecttoMSProject1Click);
    add(file, QStringLiteral("ImportProjectfromMSProject1"), QStringLiteral("Import Project from MS Project"),
        &TfrmTables::ImportProjectfromMSProject1Click);
    file->addSeparator();
    add(file, QStringLiteral("NewSQLFile1"), QStringLiteral("&New SQL File"), &TfrmTables::NewSQLFile1Click);
    add(file, QStringLiteral("EditSQLFile1"), QStringLiteral("E&dit SQL File"), &TfrmTables::EditSQLFile1Click);
    add(file, QStringLiteral("OpenSQLFile1"), QStringLiteral("&Open SQL File"), &TfrmTables::OpenSQLFile1Click);
    add(file, QStringLiteral("ExecuteSQLFile1"), QStringLiteral("E&xecute SQL File"),
        &TfrmTables::ExecuteSQLFile1Click);
    file->addSeparator();
    add(file, QStringLiteral("Close1"), QStringLiteral("&Close"), &TfrmTables::Close1Click);

    QMenu* search = menuBar->addMenu(QStringLiteral("&Search"));
    search->setObjectName(QStringLiteral("Search1"));
    add(search, QStringLiteral("Find1"), QStringLiteral("&Find"), &TfrmTables::Find1Click, QKeySequence::Find);
    add(search, QStringLiteral("Replace1"), QStringLiteral("&Replace"), &TfrmTables::Replace1Click,
        QKeySequence::Replace);

    QMenu* records = menuBar->addMenu(QStringLiteral("&Records"));
    records->setObjectName(QStringLiteral("Records1"));
    add(records, QStringLiteral("Copy1"), QStringLiteral("&Copy"), &TfrmTables::Copy1Click);
    add(records, QStringLiteral("Paste1"), QStringLiteral("&Paste"), &TfrmTables::Paste1Click);
    add(records, QStringLiteral("Cut1"), QStringLiteral("C&ut"), &TfrmTables::Cut1Click);
    records->addSeparator();
    add(records, QStringLiteral("InsertRecord1"), QStringLiteral("&Insert Record"), &TfrmTables::InsertRecord1Click);
    add(records, QStringLiteral("DeleteSelectedRecords1"), QStringLiteral("&Delete Selected Records"),
        &TfrmTables::DeleteSelectedRecords1Click);
    add(records, QStringLiteral("DeleteAllRecords1"), QStringLiteral("Delete &All Records"),
        &TfrmTables::DeleteAllRecords1Click);
    records->addSeparator();
    add(records, QStringLiteral("ArchiveOldTimeRecords1"), QStringLiteral("Archi&ve Old Time Records"),
        &TfrmTables::ArchiveOldTimeRecords1Click);
    add(records, QStringLiteral("UnarchiveSelectedTimeRecords1"), QStringLiteral("U&narchive Selected Time Records"),
        &TfrmTables::UnarchiveSelectedTimeRecords1Click);

    QMenu* help = menuBar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    // The help entry is not in allActions_; Action still reaches it through findChild.
    QAction* helpPage = help->addAction(QStringLiteral("&Data Manager"));
    helpPage->setObjectName(QStringLiteral("DataManager1"));
    connect(helpPage, &QAction::triggered, this, [] { ShowHelpTopic(kDataManagerHelpContext); });
}

// The navigator moves over the rows of whatever the page shows and posts or drops their changes.
void TfrmTables::CreateNavigator()
{
    DBNavigator1 = new QToolBar(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    const auto add = [this](const QString& name, const QString& caption, const QString& hint,
                            const std::function<void(TRecordCursor&)>& step) {
        QAction* action = DBNavigator1->addAction(caption);
        action->setObjectName(name);
        action->setToolTip(hint);
        // Each click acts on ActiveCursor at that moment, so one toolbar serves the grid and every
        // form page; with no cursor the step is skipped but the states are still refreshed.
        connect(action, &QAction::triggered, this, [this, step] {
            if (TRecordCursor* cursor = ActiveCursor())
                step(*cursor);
            UpdateNavigatorStates();
        });
    };
    // Prior from row 0 stays on row 0; no upper bound is applied here.
    const auto moveBy = [](TRecordCursor& cursor, int step) {
        cursor.SetCurrentRow(std::max(0, cursor.CurrentRow() + step));
    };
    add(QStringLiteral("nbFirst"), QStringLiteral("|<"), QStringLiteral("First record"),
        [](TRecordCursor& cursor) { cursor.SetCurrentRow(0); });
    add(QStringLiteral("nbPrior"), QStringLiteral("<"), QStringLiteral("Prior record"),
        [moveBy](TRecordCursor& cursor) { moveBy(cursor, -1); });
    add(QStringLiteral("nbNext"), QStringLiteral(">"), QStringLiteral("Next record"),
        [moveBy](TRecordCursor& cursor) { moveBy(cursor, 1); });
    // The last row is taken only after ReadAll, so rowCount counts every row read rather than just
    // those read so far; a busy cursor shows meanwhile.
    add(QStringLiteral("nbLast"), QStringLiteral(">|"), QStringLiteral("Last record"), [](TRecordCursor& cursor) {
        {
            TBusyCursor busy;
            cursor.ReadAll();
        }
        if (cursor.Model())
            cursor.SetCurrentRow(cursor.Model()->rowCount() - 1);
    });
    add(QStringLiteral("nbInsert"), QStringLiteral("+"), QStringLiteral("Insert record"),
        [](TRecordCursor& cursor) { cursor.Insert(); });
    // Deleting asks first; a refusal is shown through ReportPostFailure.
    add(QStringLiteral("nbDelete"), QStringLiteral("-"), QStringLiteral("Delete record"), [this](TRecordCursor& cursor) {
        if (ConfirmMsg(TranslateMsg(QStringLiteral("Delete record?")), mbYes | mbNo) != idYes)
            return;
        if (!cursor.DeleteCurrent())
            ReportPostFailure(cursor.LastError());
    });
    add(QStringLiteral("nbPost"), QStringLiteral("\u2713"), QStringLiteral("Post edit"),
        [](TRecordCursor& cursor) { cursor.Post(); });
    add(QStringLiteral("nbCancel"), QStringLiteral("\u2717"), QStringLiteral("Cancel edit"),
        [](TRecordCursor& cursor) { cursor.Cancel(); });
    add(QStringLiteral("nbRefresh"), QStringLiteral("\u21bb"), QStringLiteral("Refresh data"),
        [](TRecordCursor& cursor) { cursor.Refresh(); });
}

// Menu actions are searched first, then any child action with that name; a name matching neither
// gives nullptr.
QAction* TfrmTables::Action(const QString& name) const
{
    for (QAction* action : allActions_)
        if (action->objectName() == name)
            return action;
    return findChild<QAction*>(name);
}

// --- Opening and closing -------------------------------------------------------------------------

void TfrmTables::FormCreate()
{
    // Terms are applied only for English; in any other language a warning is shown when the list
    // has no more buttons than the SQL entry's id.
    if (Config && Config->Language == QLatin1String("English"))
        ApplyTerms();
    else if (rgTableList->buttons().size() <= kSqlFileEntry)
        MsgBox(TranslateMsg(QStringLiteral("Your translation of the table list is missing some tables. Please re-do.")),
               mbOK | mbIconWarning);
}

// Table list entries, page captions and key labels in the configured terms.
void TfrmTables::ApplyTerms()
{
    // index is both the button id and the tab index minus one.
    int index = 0;
    for (const TTableInfo& table : DataManagerTables()) {
        rgTableList->button(index)->setText(WithTerms(table.Entry));
        PageControl1->setTabText(index + 1, WithTerms(table.Entry));
        ++index;
    }
    // Each key column is paired with the term that labels it.
    const std::pair<const char*, QString TConfig::*> keys[] = {
        {"EmployeeID", &TConfig::EmployeeTerm}, {"ClientID", &TConfig::ClientTerm},
        {"ProjectID", &TConfig::ProjectTerm},   {"TaskID", &TConfig::TaskTerm},
        {"ActionID", &TConfig::ActionTerm},     {"PhaseID", &TConfig::PhaseTerm},
    };
    // Only pages with an editor for a key column get a new label; chopped(2) strips "ID", so
    // "EmployeeID" falls back to "Employee" when no term is set.
    for (TTableFormPage* page : formPages_)
        for (const auto& [column, term] : keys)
            if (page->Editor(QString::fromLatin1(column)))
                page->SetColumnLabel(QString::fromLatin1(column),
                                     TermID(ConfiguredTerm(term, QByteArray(column).chopped(2).constData())));
}

void TfrmTables::FormShow()
{
    const int table = Config ? Config->LastTable : 0;
    const int page = Config ? Config->LastTableTab : 0;
    // A stored table outside 0..kSqlFileEntry - 1 falls back to entry 0, so the SQL file entry is
    // never restored at start.
    const int entry = (table >= 0 && table < kSqlFileEntry) ? table : 0;
    rgTableList->button(entry)->setChecked(true);
    // Cleared so PageControl1Change opens the table even when its index matches the stale value.
    shownTable_ = -1;
    // Tab 0 or an out-of-range tab leaves the index unchanged, so no signal would come; the
    // handler is then called directly.
    if (page > 0 && page < PageControl1->count())
        PageControl1->setCurrentIndex(page); // sends PageControl1Change
    else
        PageControl1Change(PageControl1->currentIndex());
    raise();
    activateWindow();
}

void TfrmTables::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent runs on every show; shown_ limits FormShow to the first.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfrmTables::done(int result)
{
    // Both accept and reject end here; a false FormClose keeps the window open.
    if (!FormClose())
        return;
    QDialog::done(result);
}

// Keeps what the user left: the grid's layout, the table and page shown.
bool TfrmTables::FormClose()
{
    try {
        // Saved before the grid closes, because SaveGridLayout only writes while the grid is open.
        SaveGridLayout();
        // Post also takes the text of a cell editor that is still open.
        if (TRecordCursor* cursor = ActiveCursor(); cursor && !cursor->Post()) {
            ReportPostFailure(cursor->LastError());
            // A refused post keeps the window open with the user's row.
            return false;
        }
        DBGrid1->Close();
        for (TTableFormPage* page : formPages_)
            page->Close();
        if (Config) {
            // checkedId gives -1 with no button checked, clamped to 0 before it is stored.
            Config->LastTable = quint16(std::max(0, TableListIndex()));
            Config->LastTableTab = quint16(std::max(0, PageControl1->currentIndex()));
            Config->SaveUserOptions();
        }
    } catch (const TError& error) {
        MsgBox(error.Message(), mbOK | mbIconWarning);
    }
    return true;
}

// Escape drops the changes of the row being edited; it never closes the window, which would lose the
// table and row the user works on. Close and the window's own close button do.
void TfrmTables::keyPressEvent(QKeyEvent* event)
{
    // Any other key, or Escape with modifiers, goes to QDialog, whose own Escape handling would
    // reject the dialog.
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
    if (TRecordCursor* cursor = ActiveCursor(); cursor && cursor->IsModified())
        cursor->Cancel();
}

void TfrmTables::Close1Click()
{
    // accept runs done, so Close also passes through FormClose.
    accept();
}

// --- What is shown -------------------------------------------------------------------------------

int TfrmTables::TableListIndex() const
{
    // -1 when no button is checked.
    return rgTableList->checkedId();
}

bool TfrmTables::DetailPageActive() const
{
    return PageControl1->currentIndex() == kDetailPage;
}

// The table of the page shown: the table list's choice on the Detail page; nullptr for the SQL
// file's result.
const TTableInfo* TfrmTables::ShownTable() const
{
    // On Detail the SQL entry's id lies past the table list, so it gives nullptr like no choice at
    // all.
    const int index = DetailPageActive() ? TableListIndex() : PageControl1->currentIndex() - 1;
    if (index < 0 || index >= int(DataManagerTables().size()))
        return nullptr;
    return &DataManagerTables()[std::size_t(index)];
}

TRecordCursor* TfrmTables::ActiveCursor() const
{
    // A closed grid gives nullptr, but a form page is returned even when closed, so callers also
    // check Model().
    if (DetailPageActive())
        return DBGrid1->IsOpen() ? static_cast<TRecordCursor*>(DBGrid1) : nullptr;
    return formPages_.at(std::size_t(PageControl1->currentIndex() - 1));
}

// The name a question shows for the table: the list's entry on the Detail page, else the page's.
QString TfrmTables::ShownTableCaption() const
{
    if (DetailPageActive()) {
        QAbstractButton* button = rgTableList->checkedButton();
        // Mnemonic ampersands are removed so the question reads as plain text.
        return button ? button->text().remove(u'&') : QString();
    }
    return PageControl1->tabText(PageControl1->currentIndex()).remove(u'&');
}

void TfrmTables::rgTableListClick(int index)
{
    // The SQL file entry opens a file instead of a table.
    if (index == kSqlFileEntry) {
        OpenSQLFile1Click();
        return;
    }
    // Switching to Detail lets PageControl1Change show the table, so it is not opened twice.
    if (!DetailPageActive())
        PageControl1->setCurrentIndex(kDetailPage); // shows the table
    else
        ShowTable(index);
}

void TfrmTables::ShowTable(int index)
{
    // The old table's layout is saved before the grid closes, and its pending edit is posted or
    // dropped.
    SaveGridLayout();
    if (DBGrid1->IsOpen() && !DBGrid1->Post())
        DBGrid1->Cancel();
    DBGrid1->Close();
    // Cleared first, so a failed open or an out-of-range index leaves no table marked as shown.
    shownTable_ = -1;
    if (index < 0 || index >= int(DataManagerTables().size()))
        return;
    try {
        DBGrid1->OpenTable(DM->Connection(), DataManagerTables()[std::size_t(index)].Table);
        shownTable_ = index;
        // A layout is restored only after a successful open.
        RestoreGridLayout();
    } catch (const TError& error) {
        MsgBox(error.Message(), mbOK | mbIconError);
    }
    UpdateMenuStates();
    UpdateNavigatorStates();
}

void TfrmTables::PageControl1Change(int page)
{
    // The rows typed on the page left are written; one the database refuses was reported and goes.
    if (DBGrid1->IsOpen() && !DBGrid1->Post())
        DBGrid1->Cancel();
    for (TTableFormPage* formPage : formPages_)
        if (formPage->IsOpen() && !formPage->Post())
            formPage->Cancel();
    if (page == kDetailPage) {
        const int entry = TableListIndex();
        // The grid reopens only when the list's choice differs from the table it shows; the SQL
        // file result is kept as it is.
        if (entry != kSqlFileEntry && entry != shownTable_)
            ShowTable(entry);
        else if (entry == shownTable_ && DBGrid1->IsOpen())
            DBGrid1->Refresh(); // the form pages may have changed its rows
    } else {
        TTableFormPage* formPage = formPages_.at(std::size_t(page - 1));
        try {
            // The page is opened on every visit, so it shows rows written elsewhere since the last
            // visit.
            formPage->Open(DM->Connection());
        } catch (const TError& error) {
            MsgBox(error.Message(), mbOK | mbIconError);
        }
    }
    UpdateMenuStates();
    UpdateNavigatorStates();
}

void TfrmTables::SaveGridLayout()
{
    // Writes only when the grid shows a named table whose layout has changed; the user ini file is
    // loaded, updated and saved again.
    if (!Config || !DBGrid1->IsOpen() || DBGrid1->TableName().isEmpty() || !DBGrid1->LayoutChanged())
        return;
    TIniFile ini;
    ini.Load(Config->UserIniFile);
    DBGrid1->SaveLayout(ini);
    ini.Save(Config->UserIniFile);
}

void TfrmTables::RestoreGridLayout()
{
    if (!Config)
        return;
    TIniFile ini;
    // Without a readable ini file the grid keeps its default layout.
    if (ini.Load(Config->UserIniFile))
        DBGrid1->RestoreLayout(ini);
}

// With the SQL file's result shown nothing can be written; on a form page only one row is in view.
void TfrmTables::UpdateMenuStates()
{
    // Worked example: on a form page Paste1 is in the selecting list, so it is disabled; on Detail
    // with a table both flags are false and every action is enabled. Names in both lists are set
    // twice with the same result.
    const bool sqlResult = DetailPageActive() && TableListIndex() == kSqlFileEntry;
    const bool formPage = !DetailPageActive();
    const QStringList writing = {QStringLiteral("Replace1"),      QStringLiteral("Paste1"),
                                 QStringLiteral("Cut1"),          QStringLiteral("InsertRecord1"),
                                 QStringLiteral("DeleteSelectedRecords1"), QStringLiteral("DeleteAllRecords1")};
    const QStringList selecting = {QStringLiteral("Copy1"), QStringLiteral("Paste1"), QStringLiteral("Cut1"),
                                   QStringLiteral("DeleteSelectedRecords1")};
    for (const QString& name : writing + selecting)
        Action(name)->setEnabled(!(sqlResult && writing.contains(name)) && !(formPage && selecting.contains(name)));
}

void TfrmTables::UpdateNavigatorStates()
{
    TRecordCursor* cursor = ActiveCursor();
    const bool open = cursor && cursor->Model();
    const bool editable = open && cursor->IsEditable();
    for (QAction* action : DBNavigator1->actions()) {
        const QString name = action->objectName();
        const bool writes = name == QLatin1String("nbInsert") || name == QLatin1String("nbDelete") ||
                            name == QLatin1String("nbPost") || name == QLatin1String("nbCancel");
        // Insert, delete, post and cancel need an editable cursor; moving and refreshing only need
        // one that is open.
        action->setEnabled(writes ? editable : open);
    }
}

void TfrmTables::ReportPostFailure(const QString& message)
{
    MsgBox(message, mbOK | mbIconWarning);
}

QString TfrmTables::AskFileName(const TFileQuestion& question)
{
    const QString start = question.FileName.isEmpty() ? question.Folder : question.Folder + u'/' + question.FileName;
    QFileDialog dialog(this, question.Title, start, DialogFilter(question.Filter));
    dialog.setAcceptMode(question.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(question.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // "*.SQL" becomes the default suffix "sql".
    dialog.setDefaultSuffix(QString(question.DefaultExtension).remove(QStringLiteral("*.")).toLower());
    // A cancelled dialog gives an empty name.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
