// The data manager driven as an administrator drives it, on every backend: browsing and editing rows
// on the grid and on a form page, deleting, copy and paste, find and replace, the user's SQL files,
// the grid's kept layout, archiving; every message box answered through the prompter.

#include "datamanager/data_manager_window.h"

#include "config/config.h"
#include "config/secure.h"
#include "data/data_module.h"
#include "datamanager/project_plan_file.h"
#include "datamanager/qbxml_request.h"
#include "datamanager/table_form_page.h"
#include "platform/find_dialog.h"
#include "platform/ini_file.h"
#include "platform/table_grid.h"
#include "util/quor_time.h"

#include "support/database_test.h"
#include "support/recording_prompter.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <memory>

namespace {

// Positions of tables in the window's table list. Each serves as the button id in rgTableList and,
// plus one, as the PageControl1 index of that table's form page.
constexpr int kClients = 2;
constexpr int kEmployeeTime = 7;
constexpr int kEmployeeTimeArchive = 8;
constexpr int kProjects = 18;

// Fixture shared by every TEST_P below. Each test gets an administrator login, Clients as the last
// table, three clients and one employee, and a window opened on demand through OpenWindow.
class DataManagerWindow : public DatabaseTest
{
protected:
    // Config is filled before any window exists because the window reads LastTable and the login
    // when it opens. C1 and C3 both have the city Oslo, and only C3 is inactive. The find, replace
    // and SQL file tests count on exactly these rows.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        Config->LoginID = "Administrator";
        Config->SecurityLevel = u'A';
        Config->LastTable = kClients;
        Config->LastTableTab = 0;
        Exec("INSERT INTO Clients (ClientID, Name, City, Active) VALUES ('C1', 'Acme', 'Oslo', 1)");
        Exec("INSERT INTO Clients (ClientID, Name, City, Active) VALUES ('C2', 'Globex', 'Bergen', 1)");
        Exec("INSERT INTO Clients (ClientID, Name, City, Active) VALUES ('C3', 'Initech', 'Oslo', 0)");
        Exec("INSERT INTO Employees (EmployeeID, Name, Level, Active) VALUES ('E1', 'Eve', 'U', 1)");
    }

    void TearDown() override
    {
        // The window is destroyed first, so anything it does while closing still has the
        // connection the base fixture set up.
        window_.reset();
        DatabaseTest::TearDown();
    }

    // Any window from an earlier call is destroyed when window_ is reassigned. AskFile stands in
    // for the file dialog: every question is recorded, and the queued file names in files_ are
    // handed out in order. An empty queue, or a queued empty string, answers like a cancelled
    // dialog. The window is shown and made active so that focus, key clicks and the focus-driven
    // tests behave as they would for a user.
    TfrmTables* OpenWindow()
    {
        window_ = std::make_unique<TfrmTables>();
        window_->AskFile = [this](const TFileQuestion& question) {
            questions_ << question;
            return files_.isEmpty() ? QString() : files_.takeFirst();
        };
        window_->show();
        QApplication::setActiveWindow(window_.get());
        return window_.get();
    }

    void ShowTable(int index) const
    {
        // The button is clicked rather than the index set, so the window's own click handling
        // switches the grid to that table.
        window_->rgTableList->button(index)->click();
    }

    // Returns the model row whose first column equals id, or -1 when there is none. All pending
    // rows are fetched first, because a QSqlQueryModel may load lazily and rowCount only covers
    // what it has fetched. The row order of the query is never assumed.
    int RowOf(const QString& id) const
    {
        QSqlQueryModel* model = window_->DBGrid1->Model();
        while (model->canFetchMore())
            model->fetchMore();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->record(row).value(0).toString() == id)
                return row;
        return -1;
    }

    // Reads straight from the DM connection rather than through the window, so it checks what was
    // actually stored. It returns the first column of the first row, or an invalid QVariant when
    // there is no row. A failed query becomes a non-fatal test failure that carries the database's
    // text.
    QVariant Stored(const QString& sql) const
    {
        QSqlQuery query(DM->Connection());
        EXPECT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
        return query.next() ? query.value(0) : QVariant();
    }

    // The table name is pasted into the SQL as it stands; it is only ever called with fixed names.
    int Count(const QString& table) const { return Stored("SELECT COUNT(*) FROM " + table).toInt(); }

    // Creates the file in the fixture's temporary folder, encoded as UTF-8, and returns its full
    // path. The folder is removed with the fixture.
    QString WriteFile(const QString& name, const QString& text)
    {
        const QString fileName = folder_.filePath(name);
        QFile file(fileName);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return fileName;
    }

    // Every record belongs to employee E1 and client C1, and has 7.5 hours, is submitted and has
    // billing type 2. Only the day, the approval and the invoice vary, which is how the archive
    // tests tell the records apart. The ISO day text is turned into a QDate so that each backend
    // binds a real date.
    void AddTime(const QString& day, bool approved, const QString& invoice)
    {
        Exec("INSERT INTO EmployeeTime (EmployeeID, WorkDate, ClientID, Hours, Comments, Submitted, Approved, "
             "BillingType, Invoice) VALUES ('E1', :day, 'C1', 7.5, 'work', 1, :approved, 2, :invoice)",
             {{":day", QDate::fromString(day, Qt::ISODate)}, {":approved", approved ? 1 : 0}, {":invoice", invoice}});
    }

    // Created by OpenWindow and destroyed in TearDown or by the next OpenWindow.
    std::unique_ptr<TfrmTables> window_;
    // Queue of answers for AskFile, taken from the front.
    QStringList files_;
    // Every file question the window asked, in order, including those answered with an empty name.
    QList<TFileQuestion> questions_;
    QTemporaryDir folder_;
};

TEST_P(DataManagerWindow, OpensOnTheLastTableAndKeepsTheChoiceAtClosing)
{
    TRecordingPrompter prompter;
    TfrmTables* window = OpenWindow();
    EXPECT_EQ(window->TableListIndex(), kClients);
    EXPECT_TRUE(window->DBGrid1->IsOpen());
    EXPECT_EQ(window->DBGrid1->TableName().toLower(), "clients");
    // The table is chosen and its form page (one past the entry) is shown, so that Close1 has both
    // a table and a page to keep.
    ShowTable(kEmployeeTime);
    window->PageControl1->setCurrentIndex(kEmployeeTime + 1);
    window->Action("Close1")->trigger();
    EXPECT_EQ(Config->LastTable, kEmployeeTime);
    EXPECT_EQ(Config->LastTableTab, kEmployeeTime + 1);
    // No message box may appear while opening, switching or closing.
    EXPECT_TRUE(prompter.MessageTexts().isEmpty()) << prompter.MessageTexts().join('\n').toStdString();
}

TEST_P(DataManagerWindow, TheTableListAndPagesSpeakTheConfiguredTerms)
{
    Config->Language = "English";
    Config->EmployeeTerm = "Staff";
    Config->ClientTerm = "Customer";
    Config->ProjectTerm = "Job Task"; // holds another term's word: replaced once only
    TRecordingPrompter prompter;
    TfrmTables* window = OpenWindow();
    // Each entry is checked twice, once on its list button and once on its page tab, and the tab
    // sits one past the entry.
    const QStringList expected = {"Customers", "Staffs", "Staff Job Tasks", "Staff Time Archive"};
    const int entries[] = {kClients, 4, 5, kEmployeeTimeArchive};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(window->rgTableList->button(entries[i])->text(), expected[i]);
        EXPECT_EQ(window->PageControl1->tabText(entries[i] + 1), expected[i]);
    }
    // The form page's field labels use the same configured term as the list.
    EXPECT_EQ(window->FormPage(kClients)->ColumnLabel("ClientID"), "Customer ID:");
}

TEST_P(DataManagerWindow, AnEditedCellIsPostedWhenTheRowIsLeft)
{
    TRecordingPrompter prompter;
    TfrmTables* window = OpenWindow();
    TTableGrid* grid = window->DBGrid1;
    // The row is looked up by key, because the grid's row order is not assumed.
    const int row = RowOf("C2");
    const int nameColumn = grid->Model()->record().indexOf("Name");
    grid->setFocus();
    grid->SetCurrentRow(row);
    ASSERT_TRUE(grid->SetCurrentColumn(nameColumn));
    // Opening the editor on the current cell creates the QLineEdit that findChild then returns.
    grid->edit(grid->currentIndex());
    auto* editor = grid->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "Globex & Sons");
    // Return commits the text to the model only. Moving to another row (row 0, or row 1 when the
    // edited row is 0) is what posts it, as the database read afterwards shows.
    QTest::keyClick(editor, Qt::Key_Return);
    grid->SetCurrentRow(row == 0 ? 1 : 0);
    EXPECT_EQ(Stored("SELECT Name FROM Clients WHERE ClientID = 'C2'").toString(), "Globex & Sons");
}

// Escape drops the row's changes and keeps the window, with its table and row, open.
TEST_P(DataManagerWindow, EscapeDropsTheRowsChangesAndNeverClosesTheWindow)
{
    TRecordingPrompter prompter;
    TfrmTables* window = OpenWindow();
    TTableGrid* grid = window->DBGrid1;
    const int row = RowOf("C2");
    grid->setFocus();
    grid->SetCurrentRow(row);
    ASSERT_TRUE(grid->SetCurrentColumn(grid->Model()->record().indexOf("Name")));
    grid->edit(grid->currentIndex());
    auto* editor = grid->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "Changed");
    // The first Escape closes the cell editor. The second, sent to the grid, drops the row's
    // pending change; the window must stay visible and on the same row.
    QTest::keyClick(editor, Qt::Key_Escape);
    QTest::keyClick(grid, Qt::Key_Escape);

    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(grid->CurrentRow(), row);
    // Leaving the row afterwards must not post the abandoned text.
    grid->SetCurrentRow(row == 0 ? 1 : 0);
    EXPECT_EQ(Stored("SELECT Name FROM Clients WHERE ClientID = 'C2'").toString(), "Globex");
    EXPECT_TRUE(prompter.Messages().isEmpty());
}

// Typed into a cell and not left: closing the window, or turning to a form page, keeps the text.
TEST_P(DataManagerWindow, TextInAnOpenCellEditorIsWrittenWhenThePageOrWindowCloses)
{
    TRecordingPrompter prompter;
    // Both cases run one after the other; each gets a fresh window from OpenWindow and a different
    // city, so the second case cannot pass on the first case's write.
    for (const bool closeWindow : {true, false}) {
        TfrmTables* window = OpenWindow();
        TTableGrid* grid = window->DBGrid1;
        grid->setFocus();
        grid->SetCurrentRow(RowOf("C3"));
        ASSERT_TRUE(grid->SetCurrentColumn(grid->ColumnIndex("City")));
        grid->edit(grid->currentIndex());
        auto* editor = grid->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        const QString city = closeWindow ? "Stavanger" : "Narvik";
        // No Return is pressed, so the text is still only in the open editor when the window
        // closes or the page changes.
        QTest::keyClicks(editor, city);
        if (closeWindow)
            window->close();
        else
            window->PageControl1->setCurrentIndex(kClients + 1);
        EXPECT_EQ(Stored("SELECT City FROM Clients WHERE ClientID = 'C3'").toString(), city);
    }
}

TEST_P(DataManagerWindow, AFormPageEditsItsTableFieldByField)
{
    TRecordingPrompter prompter;
    TfrmTables* window = OpenWindow();
    // Page index kClients + 1 is the Clients form page.
    window->PageControl1->setCurrentIndex(kClients + 1);
    TTableFormPage* page = window->FormPage(kClients);
    ASSERT_TRUE(page->SetCurrentRow(0));
    // The key is read from the page's model, because which client comes first is not assumed.
    const QString id = page->Model()->record(0).value("ClientID").toString();
    auto* city = qobject_cast<QLineEdit*>(page->Editor("City"));
    ASSERT_NE(city, nullptr);
    city->setFocus();
    city->selectAll();
    // A non-ASCII letter checks that the text arrives in the database unchanged on each backend.
    QTest::keyClicks(city, "Tromsø");
    // Moving to the next record through the navigator is what posts the edited field.
    window->DBNavigator1->findChild<QAction*>("nbNext")->trigger();
    EXPECT_EQ(Stored("SELECT City FROM Clients WHERE ClientID = '" + id + "'").toString(), "Tromsø");
}

TEST_P(DataManagerWindow, DeleteSelectedAsksAndDeletesOnlyTheCheckedRows)
{
    TRecordingPrompter prompter;
    TfrmTables* window = OpenWindow();
    // Answers are used in order: idOK closes the warning about nothing being checked, and idYes
    // accepts the later question.
    prompter.AnswerButton(idOK).AnswerButton(idYes);
    window->Action("DeleteSelectedRecords1")->trigger(); // nothing checked: a warning, no question
    window->DBGrid1->SetChecked(RowOf("C1"), true);
    window->DBGrid1->SetChecked(RowOf("C3"), true);
    window->Action("DeleteSelectedRecords1")->trigger();
    // The first trigger must only warn, and only the second one asks.
    ASSERT_EQ(prompter.MessageTexts().size(), 2);
    EXPECT_TRUE(prompter.MessageTexts()[0].startsWith("No records are selected."));
    EXPECT_EQ(prompter.MessageTexts()[1], "Delete selected records?");
    EXPECT_EQ(Count("Clients"), 1);
    EXPECT_EQ(Stored("SELECT ClientID FROM Clients").toString(), "C2");
}

TEST_P(DataManagerWindow, DeleteAllNamesTheTableAndEmptiesIt)
{
    TRecordingPrompter prompter;
    TfrmTables* window = OpenWindow();
    // The first answer, idNo, must leave all three rows; the second, idYes, empties the table.
    prompter.AnswerButton(idNo).AnswerButton(idYes);
    window->Action("DeleteAllRecords1")->trigger();
    EXPECT_EQ(Count("Clients"), 3);
    window->Action("DeleteAllRecords1")->trigger();
    EXPECT_EQ(prompter.MessageTexts().value(0), "Delete all records in the Clients table?");
    EXPECT_EQ(Count("Clients"), 0);
    // The grid is read again after the delete, not left showing the removed rows.
    EXPECT_EQ(window->DBGrid1->Model()->rowCount(), 0);
}

// Quotes, commas and line breaks survive a cut and a paste; the rows come back as they were.
TEST_P(DataManagerWindow, CutAndPasteRestoreTheSameValues)
{
    // Q1 carries double quotes, a comma and a line break, which are the characters a delimited
    // clipboard text has to quote or escape.
    Exec("INSERT INTO Clients (ClientID, Name, Address1, Active) VALUES ('Q1', :name, :address, 1)",
         {{":name", "The \"Best\", Ltd"}, {":address", "Line one\nLine two"}});
    TRecordingPrompter prompter;
    TfrmTables* window = OpenWindow();
    window->DBGrid1->SetChecked(RowOf("Q1"), true);
    window->Action("Cut1")->trigger();
    // Three rows remain after the cut: the four rows minus Q1.
    EXPECT_EQ(Count("Clients"), 3);
    window->Action("Paste1")->trigger();
    EXPECT_EQ(Stored("SELECT Name FROM Clients WHERE ClientID = 'Q1'").toString(), "The \"Best\", Ltd");
    EXPECT_EQ(Stored("SELECT Address1 FROM Clients WHERE ClientID = 'Q1'").toString(), "Line one\nLine two");
    EXPECT_TRUE(prompter.MessageTexts().isEmpty()) << prompter.MessageTexts().join('\n').toStdString();
}

TEST_P(DataManagerWindow, PasteReportsTheRowsTheDatabaseRefused)
{
    TRecordingPrompter prompter;
    TfrmTables* window = OpenWindow();
    // Three quoted rows separated by CRLF. C1 and C2 already exist, so the database refuses those
    // two, and only C9 is added, which brings the count to 4.
    QGuiApplication::clipboard()->setText("\"C1\",\"Again\"\r\n\"C9\",\"New\"\r\n\"C2\",\"Again\"\r\n");
    prompter.AnswerButton(idOK);
    window->Action("Paste1")->trigger();
    EXPECT_EQ(Count("Clients"), 4);
    // The refusals are reported together in one message, not one box per row.
    ASSERT_EQ(prompter.MessageTexts().size(), 1);
    EXPECT_TRUE(prompter.MessageTexts()[0].startsWith("The database refused 2 of the 3 pasted rows."))
        << prompter.MessageTexts()[0].toStdString();
}

// A copied time record pasted into its own table becomes a new row numbered by the database.
TEST_P(DataManagerWindow, APastedTimeRecordGetsANewNumber)
{
    AddTime("2026-11-02", true, "INV1");
    TRecordingPrompter prompter;
    TfrmTables* window = OpenWindow();
    ShowTable(kEmployeeTime);
    // Row 0 is the only time record.
    window->DBGrid1->SetChecked(0, true);
    window->Action("Copy1")->trigger();
    window->Action("Paste1")->trigger();
    EXPECT_EQ(Count("EmployeeTime"), 2);
    // Two distinct IDs show that the database numbered the pasted row instead of taking the copied
    // ID.
    EXPECT_EQ(Stored("SELECT COUNT(DISTINCT ID) FROM EmployeeTime").toInt(), 2);
    // The approval and the invoice are copied along with the rest of the row.
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM EmployeeTime WHERE Approved = 1 AND Invoice = 'INV1'").toInt(), 2);
    AddTime("2026-11-03", false, ""); // the key's sequence is still ahead of the rows
    EXPECT_EQ(Count("EmployeeTime"), 3);
}

// One step of the find test: the text to find, the Match case box, the direction, and the expected
// client.
struct FindCase
{
    const char* Text;
    bool MatchCase;
    bool Down;
    const char* Expected; // ClientID of the row found; empty: no match
};

TEST_P(DataManagerWindow, FindWalksTheSelectedColumn)
{
    // The cases run in order on one window, and each starts from the row where the previous case
    // stopped.
    const FindCase cases[] = {
        {"oslo", false, true, "C3"}, // from C1 (the first row, a match) on: the next one
        {"OSLO", true, true, ""},    // match case: nothing
        {"berg", false, true, ""},   // C2 lies behind the row found before
        {"BERG", false, false, "C2"}, // upwards it is found
    };
    TRecordingPrompter prompter;
    TfrmTables* window = OpenWindow();
    TTableGrid* grid = window->DBGrid1;
    const int cityColumn = grid->Model()->record().indexOf("City");
    // One idOK for each of the two "No matches found." boxes the cases expect.
    prompter.AnswerButton(idOK).AnswerButton(idOK);
    window->Action("Find1")->trigger();
    ASSERT_TRUE(grid->SetCurrentColumn(cityColumn));
    // Set directly, because the cases expect each search to continue past the current row, so that
    // the match already on C1 is skipped.
    window->bFindNext = true;
    for (const FindCase& c : cases) {
        auto* text = window->FindDialog1->findChild<QLineEdit*>("edtFindText");
        ASSERT_NE(text, nullptr);
        text->setText(c.Text);
        window->FindDialog1->findChild<QAbstractButton*>("chkMatchCase")->setChecked(c.MatchCase);
        window->FindDialog1->findChild<QAbstractButton*>(c.Down ? "rbDown" : "rbUp")->setChecked(true);
        const int before = grid->CurrentRow();
        // The message count is taken before each search, so that only a box from that search is
        // counted.
        const qsizetype messages = prompter.Messages().size();
        window->FindDialog1Find();
        if (QString(c.Expected).isEmpty()) {
            EXPECT_EQ(prompter.Messages().size(), messages + 1) << c.Text;
            EXPECT_EQ(prompter.MessageTexts().last(), "No matches found.");
            // A failed search must leave the grid on the row it was on.
            EXPECT_EQ(grid->CurrentRow(), before) << c.Text;
        } else {
            EXPECT_EQ(grid->Model()->record(grid->CurrentRow()).value("ClientID").toString(), c.Expected) << c.Text;
        }
    }
}

TEST_P(DataManagerWindow, ReplaceChangesTheNextMatchAndReplaceAllTheColumn)
{
    TRecordingPrompter prompter;
    TfrmTables* window = OpenWindow();
    TTableGrid* grid = window->DBGrid1;
    const int cityColumn = grid->Model()->record().indexOf("City");
    window->Action("Replace1")->trigger();
    ASSERT_TRUE(grid->SetCurrentColumn(cityColumn));
    auto* findText = window->ReplaceDialog1->findChild<QLineEdit*>("edtFindText");
    auto* replaceText = window->ReplaceDialog1->findChild<QLineEdit*>("edtReplaceText");
    ASSERT_TRUE(findText && replaceText);
    findText->setText("Oslo");
    replaceText->setText("Drammen");
    // A single Replace changes only the next match: one Oslo becomes Drammen and one Oslo is left.
    window->ReplaceDialog1Replace();
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM Clients WHERE City = 'Drammen'").toInt(), 1);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM Clients WHERE City = 'Oslo'").toInt(), 1);
    prompter.AnswerButton(idOK);
    // A find text with an apostrophe must give an ordinary no-match message, not a database error;
    // it is the first message, answered by the queued idOK.
    findText->setText("O'slo");
    window->ReplaceDialog1ReplaceAll();
    EXPECT_EQ(prompter.MessageTexts().value(0), "No matches found.");
    findText->setText("Oslo");
    replaceText->setText("Bergen");
    prompter.AnswerButton(idNo);
    // Only one Oslo is left, so the question counts one occurrence in one row. Answering idNo must
    // leave Bergen only on C2.
    window->ReplaceDialog1ReplaceAll();
    // Message 1 is the question answered with idNo.
    EXPECT_EQ(prompter.MessageTexts().value(1), "Replace 1 occurrences of \"Oslo\" with \"Bergen\" in 1 rows of City?");
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM Clients WHERE City = 'Bergen'").toInt(), 1) << "No changes nothing";
    prompter.AnswerButton(idYes).AnswerButton(idOK);
    // The same question (message 2) is answered idYes, and idOK closes the result box, which is
    // message 3.
    window->ReplaceDialog1ReplaceAll();
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM Clients WHERE City = 'Bergen'").toInt(), 2);
    EXPECT_EQ(prompter.MessageTexts().value(3), "1 rows changed.");
}

// "Vacation", Tab, "Annual leave": the second field is the replacement, not the Match case box. An
// empty replacement is asked about; an unticked Match case finds every letter case.
TEST_P(DataManagerWindow, ReplaceAllGoesByTabOrderAndMatchCaseAndAsksBeforeDeleting)
{
    TRecordingPrompter prompter;
    TfrmTables* window = OpenWindow();
    TTableGrid* grid = window->DBGrid1;
    window->Action("Replace1")->trigger();
    ASSERT_TRUE(grid->SetCurrentColumn(grid->Model()->record().indexOf("City")));
    auto* findText = window->ReplaceDialog1->findChild<QLineEdit*>("edtFindText");
    auto* replaceText = window->ReplaceDialog1->findChild<QLineEdit*>("edtReplaceText");
    // The dialog is made the active window so that Tab moves focus inside it.
    QApplication::setActiveWindow(window->ReplaceDialog1);
    findText->setFocus();
    QTest::keyClicks(findText, "oslo");
    QTest::keyClick(findText, Qt::Key_Tab);
    EXPECT_EQ(window->ReplaceDialog1->focusWidget(), replaceText);

    // The replacement field is still empty here, so Replace All must ask about deleting. The
    // lowercase "oslo" matches both Oslo rows because Match case is unticked.
    prompter.AnswerButton(idNo);
    window->ReplaceDialog1ReplaceAll();
    EXPECT_EQ(prompter.MessageTexts().value(0),
              "The replacement is empty: delete 2 occurrences of \"oslo\" in 2 rows of City?");
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM Clients WHERE City = 'Oslo'").toInt(), 2);

    // The replacement field kept focus after the Tab, so the text goes into it.
    QTest::keyClicks(replaceText, "Tromso");
    prompter.AnswerButton(idYes).AnswerButton(idOK);
    window->ReplaceDialog1ReplaceAll();
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM Clients WHERE City = 'Tromso'").toInt(), 2);
}

TEST_P(DataManagerWindow, SqlFilesAreOpenedOrExecutedNeverTheOtherWay)
{
    TRecordingPrompter prompter;
    TfrmTables* window = OpenWindow();
    const QString update = WriteFile("close.sql", "UPDATE Clients SET Active = 0 WHERE ClientID = 'C1'");
    const QString select = WriteFile("list.sql", "SELECT ClientID, Name FROM Clients WHERE Active = 1");
    const QString selected = WriteFile("selected.sql", "DELETE FROM Clients WHERE Name = 'selected'");

    // Used in order: the SQL file entry (the UPDATE), OpenSQLFile1 (the SELECT), and then the
    // three ExecuteSQLFile1 triggers.
    files_ = {update, select, update, select, selected};
    // One idOK for each of the four messages expected below.
    prompter.AnswerButton(idOK).AnswerButton(idOK).AnswerButton(idOK).AnswerButton(idOK);
    ShowTable(TfrmTables::kSqlFileEntry); // an UPDATE is not opened
    EXPECT_FALSE(window->DBGrid1->IsOpen() && window->DBGrid1->Model()->rowCount() > 0);
    window->Action("OpenSQLFile1")->trigger(); // a SELECT is
    // The SELECT returns the two active clients.
    EXPECT_EQ(window->DBGrid1->Model()->rowCount(), 2);
    // Pasting is disabled while a query result is shown.
    EXPECT_FALSE(window->Action("Paste1")->isEnabled());
    window->Action("ExecuteSQLFile1")->trigger(); // the UPDATE runs
    EXPECT_EQ(Stored("SELECT Active FROM Clients WHERE ClientID = 'C1'").toInt(), 0);
    window->Action("ExecuteSQLFile1")->trigger(); // a SELECT does not
    window->Action("ExecuteSQLFile1")->trigger(); // nor anything that says "selected"
    EXPECT_EQ(Count("Clients"), 3);
    EXPECT_EQ(prompter.MessageTexts(),
              QStringList({"Execute queries can only be executed not opened.",
                           "The SQL file was run: 1 rows changed.",
                           "SELECT Queries cannot be executed only opened.",
                           "SELECT Queries cannot be executed only opened."}));
    // Question 0 comes from showing the SQL file entry, and question 2 from the first execute.
    ASSERT_FALSE(questions_.isEmpty());
    EXPECT_EQ(questions_[0].Title, "Select SQL file to open");
    EXPECT_EQ(questions_[2].Title, "Select SQL file to execute");
}

TEST_P(DataManagerWindow, AFailingSqlFileShowsTheDatabasesMessageAndChangesNothing)
{
    TRecordingPrompter prompter;
    TfrmTables* window = OpenWindow();
    // The statement names a column that does not exist, so the database rejects it.
    files_ = {WriteFile("bad.sql", "UPDATE Clients SET NoSuchColumn = 1")};
    prompter.AnswerButton(idOK);
    window->Action("ExecuteSQLFile1")->trigger();
    ASSERT_EQ(prompter.MessageTexts().size(), 1);
    // The box shows the database's own error text, which differs between backends, so only its
    // presence is checked.
    EXPECT_FALSE(prompter.MessageTexts()[0].isEmpty());
    EXPECT_EQ(Count("Clients"), 3);
}

TEST_P(DataManagerWindow, TheGridLayoutIsKeptAndIgnoredOnceTheColumnsDiffer)
{
    TRecordingPrompter prompter;
    TfrmTables* window = OpenWindow();
    QHeaderView* header = window->DBGrid1->horizontalHeader();
    const int nameSection = header->count() - window->DBGrid1->ColumnCount() + 1; // behind the check boxes
    // The width is arbitrary; it only has to differ from what the grid would choose itself.
    header->resizeSection(nameSection, 321);
    // Closing writes the grid layout to the user's ini file, and the next window reads it back.
    window->Action("Close1")->trigger();

    window = OpenWindow();
    EXPECT_EQ(window->DBGrid1->horizontalHeader()->sectionSize(nameSection), 321);
    window->Action("Close1")->trigger();

    TIniFile ini;
    ASSERT_TRUE(ini.Load(Config->UserIniFile));
    // The layout is kept per table, in a section named after it.
    const QString section = "Grid-Clients";
    ASSERT_TRUE(ini.SectionExists(section)) << section.toStdString();
    ini.WriteInteger(section, "Count", ini.ReadInteger(section, "Count", 0) - 1); // a column was added since
    ini.Save(Config->UserIniFile);
    window = OpenWindow();
    // Once the stored column count no longer matches the grid, the whole kept layout is ignored
    // and the default width comes back.
    EXPECT_NE(window->DBGrid1->horizontalHeader()->sectionSize(nameSection), 321);
}

TEST_P(DataManagerWindow, ArchivingMovesOlderRecordsAndUnarchivingBringsCheckedOnesBack)
{
    // The earlier record is approved and invoiced, and the later one is neither, so the archived
    // row can be identified by its invoice.
    AddTime("2026-11-02", true, "INV1");
    AddTime("2026-11-09", false, "");
    SetShortDateFormat("dd/MM/yyyy");
    TRecordingPrompter prompter;
    TfrmTables* window = OpenWindow();
    prompter.AnswerText("31/11/2026").AnswerButton(idOK); // no such day: refused, nothing moves
    window->Action("ArchiveOldTimeRecords1")->trigger();
    EXPECT_EQ(Count("EmployeeTimeArchive"), 0);
    // The answer is the later record's day, and only records strictly older than it move, which is
    // the single approved one.
    prompter.AnswerText("09/11/2026").AnswerButton(idOK);
    window->Action("ArchiveOldTimeRecords1")->trigger();
    EXPECT_EQ(Count("EmployeeTime"), 1);
    EXPECT_EQ(Stored("SELECT Invoice FROM EmployeeTimeArchive WHERE Approved = 1").toString(), "INV1");
    // One input prompt was shown for each archive attempt.
    ASSERT_EQ(prompter.Inputs().size(), 2);
    EXPECT_EQ(prompter.Inputs()[0].Prompt, "Archive time records older than (dd/MM/yyyy)");

    ShowTable(kEmployeeTimeArchive);
    // Row 0 is the only archived record.
    window->DBGrid1->SetChecked(0, true);
    // idYes accepts the unarchive question, and idOK closes the count that follows.
    prompter.AnswerButton(idYes).AnswerButton(idOK);
    window->Action("UnarchiveSelectedTimeRecords1")->trigger();
    EXPECT_EQ(Count("EmployeeTimeArchive"), 0);
    // The row comes back with its approval, invoice and billing type unchanged.
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM EmployeeTime WHERE Approved = 1 AND Invoice = 'INV1' AND BillingType = 2")
                  .toInt(),
              1);
    // The refused date, the count archived, the question, the count brought back.
    const QStringList messages = prompter.MessageTexts();
    ASSERT_EQ(messages.size(), 4) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages[0].contains("31/11/2026")) << messages[0].toStdString();
    EXPECT_TRUE(messages[1].contains(": 1 (")) << messages[1].toStdString();
    EXPECT_TRUE(messages[3].endsWith(": 1.")) << messages[3].toStdString();
}

// The answer is read as a date field reads it, in the user's format: a two-digit year is this
// century's, not the 1900s' (where nothing would move), and text that is no date moves nothing.
TEST_P(DataManagerWindow, ArchiveReadsTheDateInEveryShortFormat)
{
    struct TCase
    {
        const char* format;
        const char* answer;
        int moved; // -1: refused
    };
    // In the first five cases the answer is the later record's day written in that format, so only
    // the earlier record moves. The sixth is one day after it, so both records move. The last
    // three are an impossible day, plain words and an empty answer.
    const TCase cases[] = {
        {"M/d/yy", "11/9/26", 1},        {"dd.MM.yy", "09.11.26", 1},     {"d/M/yy", "9/11/26", 1},
        {"dd/MM/yyyy", "09/11/2026", 1}, {"yyyy-MM-dd", "2026-11-09", 1}, {"M/d/yy", "11/10/26", 2},
        {"dd.MM.yy", "31.02.26", -1},    {"M/d/yy", "next week", -1},     {"dd/MM/yyyy", "", -1},
    };
    TRecordingPrompter prompter;
    TfrmTables* window = OpenWindow();
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.answer);
        // Each case starts from the same two unarchived records.
        Exec("DELETE FROM EmployeeTimeArchive");
        Exec("DELETE FROM EmployeeTime");
        AddTime("2026-11-02", false, "");
        AddTime("2026-11-09", false, "");
        SetShortDateFormat(QString::fromLatin1(c.format));
        prompter.AnswerText(QString::fromLatin1(c.answer)).AnswerButton(idOK);
        const qsizetype shown = prompter.MessageTexts().size();
        window->Action("ArchiveOldTimeRecords1")->trigger();
        // std::max turns the refused marker -1 into an expected count of zero.
        EXPECT_EQ(Count("EmployeeTimeArchive"), std::max(c.moved, 0));
        // Every case shows exactly one message: either the refusal or the count moved.
        ASSERT_EQ(prompter.MessageTexts().size(), shown + 1);
        const QString message = prompter.MessageTexts().constLast();
        if (c.moved < 0)
            EXPECT_TRUE(message.contains(QString::fromLatin1(c.format))) << message.toStdString();
        else
            EXPECT_TRUE(message.contains(QStringLiteral(": %1 (").arg(c.moved))) << message.toStdString();
    }
}

TEST_P(DataManagerWindow, UnarchiveRefusesAnotherTableThanTheArchive)
{
    // The record sits in EmployeeTime, the table that is shown and checked, not in the archive.
    AddTime("2026-11-02", false, "");
    TRecordingPrompter prompter;
    TfrmTables* window = OpenWindow();
    ShowTable(kEmployeeTime);
    window->DBGrid1->SetChecked(0, true);
    prompter.AnswerButton(idOK);
    window->Action("UnarchiveSelectedTimeRecords1")->trigger();
    // The record stays where it is, and a single message explains the refusal.
    EXPECT_EQ(Count("EmployeeTime"), 1);
    EXPECT_EQ(prompter.MessageTexts().size(), 1);
}

// Returns an empty array when the file cannot be opened, so a missing file never equals the
// expected content.
QByteArray FileBytes(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_P(DataManagerWindow, ExportToCsvWritesTheTableOrTheSqlResultShown)
{
    TRecordingPrompter prompter;
    TfrmTables* window = OpenWindow();
    const QString tableFile = folder_.filePath("clients.csv");
    const QString resultFile = folder_.filePath("result.csv");
    // Used in order: the save answer for the table export, the SQL file asked for when the SQL
    // entry is shown, and the save answer for the result export.
    files_ = {tableFile, WriteFile("oslo.sql", "SELECT ClientID, City FROM Clients WHERE City = 'Oslo' ORDER BY ClientID"),
              resultFile};
    window->Action("ExporttoCSV1")->trigger();
    ASSERT_FALSE(questions_.isEmpty());
    EXPECT_TRUE(questions_[0].Save);
    // The suggested name is derived from the table, and the dialog starts in the data folder.
    EXPECT_EQ(questions_[0].FileName, "tblClients");
    EXPECT_EQ(questions_[0].Folder, Config->DataPath);
    // Three CRLF line ends for the three clients, and the file starts with C1's quoted values, so
    // no header line is written.
    EXPECT_EQ(FileBytes(tableFile).count("\r\n"), 3);
    EXPECT_TRUE(FileBytes(tableFile).startsWith("\"C1\",\"Acme\""));

    ShowTable(TfrmTables::kSqlFileEntry);
    window->Action("ExporttoCSV1")->trigger();
    // Only the query's two columns are written, every value quoted, with one CRLF line per row.
    EXPECT_EQ(FileBytes(resultFile), "\"C1\",\"Oslo\"\r\n\"C3\",\"Oslo\"\r\n");
    EXPECT_TRUE(prompter.MessageTexts().isEmpty()) << prompter.MessageTexts().join('\n').toStdString();
}

TEST_P(DataManagerWindow, TheIifFileGoesToTheDataFolder)
{
    AddTime("2026-11-02", false, "");
    SetShortDateFormat("dd/MM/yyyy");
    TRecordingPrompter prompter;
    TfrmTables* window = OpenWindow();
    // The only file asked for is the SQL file; the output file is not asked for.
    files_ = {WriteFile("iif.sql", "SELECT WorkDate, EmployeeID, ClientID, Comments FROM EmployeeTime")};
    prompter.AnswerButton(idOK);
    window->Action("ExporttoIIS1")->trigger();
    const QString iif = QDir(Config->DataPath).filePath("quickbooks.iff");
    // The date is written in the user's short format, and the fields are joined with '|' between
    // the opening and closing lines.
    EXPECT_EQ(FileBytes(iif), "BEGTRNS\r\n02/11/2026|E1|C1|work\r\nENDTRNS\r\n");
    EXPECT_EQ(prompter.MessageTexts(), QStringList{"1 rows were written to " + iif + "."});
}

// The accounting program's side, as a platform with a request processor would offer it.
class TRecordingProcessor : public TRequestProcessor
{
public:
    explicit TRecordingProcessor(QStringList& calls) : calls_(calls) {}
    void OpenConnection(const QString& appID, const QString& appName) override
    {
        calls_ << "OpenConnection " + appID + " " + appName;
    }
    QString BeginSession(const QString& companyFile, int mode) override
    {
        calls_ << QStringLiteral("BeginSession %1 %2").arg(QFileInfo(companyFile).fileName()).arg(mode);
        return "ticket";
    }
    QString ProcessRequest(const QString& ticket, const QString& request) override
    {
        calls_ << "ProcessRequest " + ticket + (request.contains("Acme &amp; Co") ? " Acme" : "");
        return {};
    }
    void EndSession(const QString& ticket) override { calls_ << "EndSession " + ticket; }
    void CloseConnection() override { calls_ << "CloseConnection"; }

private:
    // The reference to the test's list; the list must outlive every processor the factory creates.
    QStringList& calls_;
};

TEST_P(DataManagerWindow, TheQbxmlRequestIsSentWhereAProcessorExistsElseSaved)
{
    TRecordingPrompter prompter;
    TfrmTables* window = OpenWindow();
    const QString sql = WriteFile("invoices.sql",
                                  "SELECT 'Acme & Co' AS Customer, 'AR' AS AR_Account, 'Consulting' AS ItemName, "
                                  "'Work' AS Description, 1.5 AS Quantity, 80 AS Rate, '2026-11-02' AS QBDate "
                                  "FROM Clients WHERE ClientID = 'C1'");
    QStringList calls;
    // Each export asks this factory for a new processor.
    window->RequestProcessor = [&calls] { return std::make_unique<TRecordingProcessor>(calls); };
    const QString companyFile = WriteFile("company.QBW", "");
    // The first export uses the SQL file and the company file. The second uses the SQL file again,
    // and the empty name cancels the company file dialog.
    files_ = {sql, companyFile, sql, QString()};
    window->Action("ExporttoQBXML1")->trigger();
    window->Action("ExporttoQBXML1")->trigger(); // the company file dialog cancelled: nothing sent
    // The cancelled run still opens and closes the connection but never begins a session.
    EXPECT_EQ(calls, QStringList({"OpenConnection 1199 Quorvane Tallyhour", "BeginSession company.QBW 2",
                                  "ProcessRequest ticket Acme", "EndSession ticket", "CloseConnection",
                                  "OpenConnection 1199 Quorvane Tallyhour", "CloseConnection"}));
    // The company file chosen is kept in Config and offered next time.
    EXPECT_EQ(Config->QRCompanyFile, companyFile);
    EXPECT_EQ(questions_.last().Folder, folder_.path()); // the folder of the company file used last
    EXPECT_EQ(questions_.last().FileName, "company.QBW");

    // An empty pointer means no processor exists, so the request is offered for saving instead.
    window->RequestProcessor = [] { return std::unique_ptr<TRequestProcessor>(); };
    const QString saved = folder_.filePath("request.xml");
    files_ = {sql, saved};
    // idYes accepts saving to the file named next in files_.
    prompter.AnswerButton(idYes);
    window->Action("ExporttoQBXML1")->trigger();
    // The amount is quantity times rate: 1.5 × 80 = 120.00.
    EXPECT_TRUE(FileBytes(saved).contains("<Amount>120.00</Amount>"));
    EXPECT_EQ(prompter.MessageTexts().size(), 1);
}

// The accounting exports read: a file that is not one SELECT is refused before it runs, with a
// message that says so, and changes nothing.
TEST_P(DataManagerWindow, AccountingExportsRefuseStatementsThatWrite)
{
    Exec("INSERT INTO Holidays (Holiday) VALUES ('New Year')");
    const char* const statements[] = {
        "UPDATE Clients SET Active = 0",
        "DELETE FROM Holidays",
        "SELECT ClientID FROM Clients; DELETE FROM Holidays",
        "DROP TABLE Holidays",
    };
    TRecordingPrompter prompter;
    TfrmTables* window = OpenWindow();
    QStringList calls;
    window->RequestProcessor = [&calls] { return std::make_unique<TRecordingProcessor>(calls); };
    const QString iif = QDir(Config->DataPath).filePath("quickbooks.iff");
    // Every statement is tried with both exports, each time in a rewritten maintenance.sql and
    // with one idOK for the refusal.
    for (const char* statement : statements) {
        for (const char* command : {"ExporttoIIS1", "ExporttoQBXML1"}) {
            SCOPED_TRACE(std::string(command) + ": " + statement);
            files_ = {WriteFile("maintenance.sql", QString::fromLatin1(statement))};
            prompter.AnswerButton(idOK);
            const qsizetype shown = prompter.MessageTexts().size();
            window->Action(command)->trigger();
            ASSERT_EQ(prompter.MessageTexts().size(), shown + 1);
            const QString message = prompter.MessageTexts().constLast();
            EXPECT_TRUE(message.contains("was not run") && message.contains("maintenance.sql"))
                << message.toStdString();
            EXPECT_EQ(Stored("SELECT COUNT(*) FROM Clients WHERE Active = 1").toInt(), 2);
            EXPECT_EQ(Count("Holidays"), 1);
        }
    }
    // No refused file may reach the processor, not even to open a connection.
    EXPECT_TRUE(calls.isEmpty()) << calls.join('\n').toStdString();
    // No output file is written for any refused statement.
    EXPECT_FALSE(QFile::exists(iif));
}

// The data manager opens only for the manager levels; its SQL files run as written, so they
// never run for anyone else.
TEST_P(DataManagerWindow, SqlFilesRunOnlyForTheManagerLevels)
{
    TRecordingPrompter prompter;
    TfrmTables* window = OpenWindow();
    TSecure security;
    // The global Secure points at a local TSecure with security switched on. It is reset to
    // nullptr before the test ends, so it never points at a destroyed object.
    security.Security = true;
    Secure = &security;
    Config->SecurityLevel = u'U';
    files_ = {WriteFile("close.sql", "UPDATE Clients SET Active = 0")};
    // At level U no file is asked for, so files_ keeps close.sql for the later trigger, and only
    // C3 stays inactive.
    window->Action("ExecuteSQLFile1")->trigger();
    EXPECT_TRUE(questions_.isEmpty());
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM Clients WHERE Active = 0").toInt(), 1);
    // At level M the same file is asked for, runs, and makes every client inactive.
    Config->SecurityLevel = u'M';
    prompter.AnswerButton(idOK);
    window->Action("ExecuteSQLFile1")->trigger();
    Secure = nullptr;
    EXPECT_EQ(Count("Clients"), Stored("SELECT COUNT(*) FROM Clients WHERE Active = 0").toInt());
    ASSERT_EQ(prompter.MessageTexts().size(), 1);
    EXPECT_TRUE(prompter.MessageTexts()[0].startsWith("The SQL file was run")) << prompter.MessageTexts()[0].toStdString();
}

TEST_P(DataManagerWindow, APlanImportedThroughTheFileDialogShowsItsSummaryAndItsRows)
{
    TRecordingPrompter prompter;
    TfrmTables* window = OpenWindow();
    ShowTable(kProjects);
    const QString mpp = WriteFile("office_move.mpp", "not read");
    // Used in order: an empty name (cancelled), an .mpp file the import turns away, and an XML
    // plan from the fixtures.
    files_ = {QString(), mpp, QStringLiteral(TALLYHOUR_FIXTURES_DIR "/plans/office_move.xml")};
    window->Action("ImportProjectfromMSProject1")->trigger(); // cancelled
    EXPECT_TRUE(prompter.Messages().isEmpty());
    prompter.AnswerButton(idOK).AnswerButton(idOK);
    window->Action("ImportProjectfromMSProject1")->trigger();
    // The .mpp file only brings the warning, and no project is imported.
    EXPECT_EQ(Count("Projects"), 0);
    window->Action("ImportProjectfromMSProject1")->trigger();

    ASSERT_EQ(questions_.size(), 3);
    EXPECT_FALSE(questions_[0].Save);
    EXPECT_EQ(questions_[0].Folder, Config->DataPath);
    // The open dialog starts in the data folder and offers XML files.
    EXPECT_TRUE(questions_[0].Filter.contains("*.XML"));
    ASSERT_EQ(prompter.Messages().size(), 2);
    EXPECT_TRUE(prompter.MessageTexts()[0].contains("save it as XML"))
        << prompter.MessageTexts()[0].toStdString();
    EXPECT_TRUE(prompter.Messages()[0].Flags & mbIconWarning);
    EXPECT_TRUE(prompter.MessageTexts()[1].startsWith("Imported the plan \"office_move.xml\""))
        << prompter.MessageTexts()[1].toStdString();
    // RowOf matches the grid's first column, so the imported project appears in the list that was
    // read again.
    EXPECT_GE(RowOf("Office Move"), 0) << "the projects shown are read again";
}

TEST_P(DataManagerWindow, TheProjectOfTheCurrentRowIsExportedAfterTheConfirmation)
{
    // P0 exists only so that the current row has to be chosen; P1 has a slash in its description,
    // plus one task with an estimate.
    Exec("INSERT INTO Projects (ProjectID, Description, ClientID, Rate, Active) VALUES ('P0', 'Other', 'C1', "
         "0, 1)");
    Exec("INSERT INTO Projects (ProjectID, Description, ClientID, Rate, Active) VALUES ('P1', 'Kitchen / "
         "Bath', 'C1', "
         "0, 1)");
    Exec("INSERT INTO Tasks (TaskID, Description, ProjectID, Active) VALUES ('T1', 'Tiles', 'P1', 1)");
    Exec("INSERT INTO Estimates (ClientID, ProjectID, TaskID, EstCost, EstStart, EstFinish) VALUES ('C1', "
         "'P1', 'T1', "
         "450, :start, :finish)",
         {{":start", QDate(2026, 3, 2)}, {":finish", QDate(2026, 3, 4)}});
    TRecordingPrompter prompter;
    TfrmTables* window = OpenWindow();
    ShowTable(kProjects);
    window->DBGrid1->SetCurrentRow(RowOf("P1"));
    // idCancel declines the first confirmation, and idOK accepts the second.
    prompter.AnswerButton(idCancel).AnswerButton(idOK);
    window->Action("ExportProjecttoMSProject1")->trigger(); // cancelled at the question
    // Cancelling at the confirmation asks for no file.
    EXPECT_TRUE(questions_.isEmpty());
    const QString fileName = folder_.filePath("kitchen.xml");
    files_ = {fileName};
    window->Action("ExportProjecttoMSProject1")->trigger();

    EXPECT_EQ(prompter.MessageTexts(),
              QStringList({"Exporting project Kitchen / Bath.", "Exporting project Kitchen / Bath."}));
    EXPECT_TRUE(prompter.Messages()[0].Flags & mbCancel);
    ASSERT_EQ(questions_.size(), 1);
    EXPECT_TRUE(questions_[0].Save);
    // The slash in the description becomes an underscore in the suggested file name.
    EXPECT_EQ(questions_[0].FileName, "Kitchen _ Bath.xml");
    EXPECT_EQ(questions_[0].Folder, Config->DataPath);
    const TProjectPlan plan = ReadProjectPlanFile(fileName);
    // The plan's title is the project ID, not its description.
    EXPECT_EQ(plan.Title, "P1");
    ASSERT_EQ(plan.Tasks.size(), 2); // the project's summary task and Tiles
    EXPECT_EQ(plan.Tasks[1].Name, "Tiles");
    // The task's start date and cost come from its estimate.
    EXPECT_EQ(plan.Tasks[1].Start.date(), QDate(2026, 3, 2));
    EXPECT_DOUBLE_EQ(plan.Tasks[1].Cost, 450.0);
}

TEST_P(DataManagerWindow, WithAnotherTableShownTheUserNamesTheProjectToExport)
{
    Exec("INSERT INTO Projects (ProjectID, Description, Active) VALUES ('P1', 'Garden', 1)");
    TRecordingPrompter prompter;
    TfrmTables* window = OpenWindow();
    const QString fileName = folder_.filePath("garden.xml");
    files_ = {fileName};
    // The answers are used in order. P9 does not exist and brings one message, so files_ is left
    // unused until the second run. " P1 " is found despite its spaces.
    prompter.AnswerText("P9").AnswerButton(idOK).AnswerText(" P1 ").AnswerButton(idOK);
    window->Action("ExportProjecttoMSProject1")->trigger();
    window->Action("ExportProjecttoMSProject1")->trigger();

    ASSERT_EQ(prompter.Inputs().size(), 2);
    EXPECT_EQ(prompter.Inputs()[0].Prompt, "Project ID:");
    EXPECT_EQ(prompter.MessageTexts(),
              QStringList({"There is no project \"P9\".", "Exporting project Garden."}));
    EXPECT_TRUE(QFile::exists(fileName)) << "a project with no exported task is still a plan";
    // Every queued answer was used, so no prompt was skipped and none was added.
    EXPECT_EQ(prompter.UnusedAnswers(), 0);
}

// Instantiates the parameterized suite, so each TEST_P above runs once for every parameter the
// macro supplies.
TALLYHOUR_DATABASE_TESTS(DataManagerWindow);

} // namespace
