// The data manager's form pages on real databases: built from the description for every table,
// editing each kind of column, refused writes, inserting, deleting and moving between rows.

#include "datamanager/table_form_page.h"

#include "datamanager/form_field_editors.h"
#include "support/database_test.h"
#include "support/scoped_locale.h"
#include "tallyhour_db/demo_data.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// 4 March 2024, a Monday; it serves as the demo's today and as the date typed into date editors,
// so stored dates can be compared exactly.
const QDate kMonday(2024, 3, 4);

// The tests are value-parameterised with TEST_P, so each one runs for every parameter that the
// instantiation at the end of the file supplies, each time against a fresh database from
// DatabaseTest.
class TableFormPageTest : public DatabaseTest
{
protected:
    // Builds the page from the description of the named table and opens it on the data module's
    // connection. The table must be in the description, because the FindTable result is
    // dereferenced unchecked. The page is owned by the returned pointer and is destroyed at the
    // end of the test.
    std::unique_ptr<TTableFormPage> OpenPage(const QString& table) const
    {
        auto page = std::make_unique<TTableFormPage>(*FindTable(table));
        page->Open(DM->Connection());
        return page;
    }

    // Casts the page's editor for a column to the widget class the test expects. A null result,
    // from a different class or no editor, is recorded as a non-fatal failure naming the column,
    // so callers that dereference must assert first or accept a crash.
    template <class TEditor> static TEditor* EditorOf(const TTableFormPage& page, const QString& column)
    {
        auto* editor = dynamic_cast<TEditor*>(page.Editor(column));
        EXPECT_NE(editor, nullptr) << column.toStdString();
        return editor;
    }

    // Reads the value straight from the database rather than from the page, so tests check what
    // was written. Table and column names are spliced into the SQL and only the key is bound. A
    // missing row yields the text "<no row>", which lets a deleted row be checked with a string
    // comparison.
    QVariant Stored(const QString& table, const QString& column, const QString& keyColumn,
                    const QVariant& key) const
    {
        TRows rows =
            Open(DM->qry1, QStringLiteral("SELECT %1 FROM %2 WHERE %3=:key").arg(column, table, keyColumn),
                 {{QStringLiteral(":key"), key}});
        return rows.Next() ? rows.Value(column) : QVariant(QStringLiteral("<no row>"));
    }

    // -1 means the count query returned no row at all, which is distinct from an empty table's 0.
    int CountOf(const QString& table) const
    {
        TRows rows = Open(DM->qry1, QStringLiteral("SELECT COUNT(*) AS N FROM %1").arg(table));
        return rows.Next() ? rows.Integer(QStringLiteral("N")) : -1;
    }

    // Two active clients; their keys C1 and C2 fix the page's row order in the tests that count
    // rows.
    void AddClients() const
    {
        Exec("INSERT INTO Clients (ClientID,Name,Active) VALUES ('C1','First',1)");
        Exec("INSERT INTO Clients (ClientID,Name,Active) VALUES ('C2','Second',1)");
    }

    // Invoice I1 refers to C1 and is unpaid with no dates, so it gives C1 a dependent row and
    // leaves PaidDate NULL.
    void AddInvoice() const
    {
        AddClients();
        Exec("INSERT INTO Invoices (Invoice,ClientID,Paid) VALUES ('I1','C1',0)");
    }

    // Moves the page to the row whose key column holds key.
    static void GoToKey(TTableFormPage& page, const QString& keyColumn, const QString& key)
    {
        // Walks the rows from 0 until SetCurrentRow returns false, past the last row or on a
        // refusal. Each move may post the row being left, so call this only when that is harmless.
        // The walk stops on the first matching row.
        for (int row = 0; page.SetCurrentRow(row); ++row)
            if (page.Model()->record(row).value(keyColumn).toString() == key)
                return;
        // Reached only when no row matched; the page is then left on the last row it could reach.
        ADD_FAILURE() << "no row with " << key.toStdString();
    }
};

// --- Every table ---------------------------------------------------------------------------------

TEST_P(TableFormPageTest, EveryTableGetsAPageWithAnEditorPerColumnOnAnEmptyDatabase)
{
    // On an empty database every table still gets a page, with no current row (-1), an editor
    // named after each column and the default label "Name:".
    for (const TTableInfo& table : DataManagerTables()) {
        SCOPED_TRACE(table.Table.toStdString());
        auto page = OpenPage(table.Table);
        EXPECT_EQ(page->CurrentRow(), -1);
        for (const TColumnInfo& column : table.Columns) {
            QWidget* editor = page->Editor(column.Name);
            ASSERT_NE(editor, nullptr) << column.Name.toStdString();
            EXPECT_EQ(editor->objectName(), column.Name);
            EXPECT_EQ(page->ColumnLabel(column.Name), column.Name + ":");
        }
    }
}

TEST_P(TableFormPageTest, EveryTableOfTheDemoShowsItsFirstRowInTheEditors)
{
    // A small demo dated to kMonday: 3 employees over 2 weeks, 2 projects and 2 clients, enough to
    // put rows in most tables.
    TDemoSize size;
    size.Employees = 3;
    size.Weeks = 2;
    size.Projects = 2;
    size.Clients = 2;
    size.Today = kMonday;
    LoadDemoOrganisation(DM->Connection(), DM->Params().Protocol, size);
    for (const TTableInfo& table : DataManagerTables()) {
        SCOPED_TRACE(table.Table.toStdString());
        auto page = OpenPage(table.Table);
        // Tables the demo leaves empty have no first row to show and are skipped.
        if (page->Model()->rowCount() == 0)
            continue;
        EXPECT_EQ(page->CurrentRow(), 0);
        EXPECT_FALSE(page->IsModified()) << "showing a row must not change it";
        const TColumnInfo& first = table.Columns.front();
        // Only a line-edit first column is compared as text; other editor kinds are skipped here.
        if (auto* edit = dynamic_cast<TFieldLineEdit*>(page->Editor(first.Name))) {
            EXPECT_EQ(edit->Value().toString(), page->Model()->record(0).value(first.Name).toString());
        }
    }
    // A page whose rows are only shown writes nothing when it posts.
    auto employees = OpenPage("Employees");
    // Nothing was typed, so Post succeeds without writing.
    EXPECT_TRUE(employees->Post());
}

TEST_P(TableFormPageTest, DivisionAdministratorsAreChosenFromAdministratorsAndManagersOnly)
{
    // Three employees, one of each level A, M and U; only the first two may be offered as a
    // division administrator.
    Exec("INSERT INTO Employees (EmployeeID,Name,Level) VALUES ('ADM','Admin','A')");
    Exec("INSERT INTO Employees (EmployeeID,Name,Level) VALUES ('MGR','Manager','M')");
    Exec("INSERT INTO Employees (EmployeeID,Name,Level) VALUES ('USR','User','U')");
    auto page = OpenPage("Divisions");
    auto* admin = EditorOf<TReferenceCombo>(*page, "AdminID");
    ASSERT_NE(admin, nullptr);
    EXPECT_GE(admin->RowOfId("ADM"), 0);
    EXPECT_GE(admin->RowOfId("MGR"), 0);
    // RowOfId returns -1 for an id the combo does not offer.
    EXPECT_EQ(admin->RowOfId("USR"), -1);
}

// --- Editing ---------------------------------------------------------------------------------------

TEST_P(TableFormPageTest, TextsAndFlagsReachTheDatabaseAsTyped)
{
    AddClients();
    auto page = OpenPage("Clients");
    GoToKey(*page, "ClientID", "C1");
    // Mixes a single quote, a backslash, double quotes, Greek letters and a semicolon, all of
    // which must come back byte for byte.
    const QString awkward = QStringLiteral("O'Brien \\ \"Ωμέγα\"; x");
    EditorOf<QLineEdit>(*page, "Name")->setText(awkward);
    EditorOf<QCheckBox>(*page, "Active")->setChecked(false);
    // AllowOvertime was not set by the insert, so this checks that a flag is written as 1 and not
    // only cleared.
    EditorOf<QCheckBox>(*page, "AllowOvertime")->setChecked(true);
    EXPECT_TRUE(page->IsModified());
    ASSERT_TRUE(page->Post()) << page->LastError().toStdString();

    EXPECT_EQ(Stored("Clients", "Name", "ClientID", "C1").toString(), awkward);
    EXPECT_EQ(Stored("Clients", "Active", "ClientID", "C1").toInt(), 0);
    EXPECT_EQ(Stored("Clients", "AllowOvertime", "ClientID", "C1").toInt(), 1);
    // A successful post clears the modified state.
    EXPECT_FALSE(page->IsModified());
}

TEST_P(TableFormPageTest, DatesAndReferencesAreSetAndClearedToNull)
{
    AddInvoice();
    auto page = OpenPage("Invoices");
    auto* paidDate = EditorOf<TNullableDateEdit>(*page, "PaidDate");
    auto* client = EditorOf<TReferenceCombo>(*page, "ClientID");
    ASSERT_TRUE(paidDate && client);
    // The invoice was inserted without PaidDate, so its editor starts empty and not on some
    // default date.
    EXPECT_TRUE(paidDate->IsEmpty());
    EXPECT_EQ(client->CurrentID(), "C1");

    paidDate->setDate(kMonday);
    client->SetCurrentID("C2");
    ASSERT_TRUE(page->Post()) << page->LastError().toStdString();
    EXPECT_EQ(StoredDate(Stored("Invoices", "PaidDate", "Invoice", "I1")), kMonday);
    EXPECT_EQ(Stored("Invoices", "ClientID", "Invoice", "I1").toString(), "C2");
    // Posting writes only what the editors changed; the InvoiceDate editor was never touched.
    EXPECT_TRUE(Stored("Invoices", "InvoiceDate", "Invoice", "I1").isNull())
        << "an untouched date stays NULL";

    paidDate->Clear();
    // Index 0 of a reference combo is the empty choice, which is written as NULL.
    client->setCurrentIndex(0); // the empty choice
    ASSERT_TRUE(page->Post()) << page->LastError().toStdString();
    EXPECT_TRUE(Stored("Invoices", "PaidDate", "Invoice", "I1").isNull());
    EXPECT_TRUE(Stored("Invoices", "ClientID", "Invoice", "I1").isNull());
}

TEST_P(TableFormPageTest, EditingOneColumnLeavesNullDatesAndFlagsNull)
{
    Exec("INSERT INTO Equipment (EquipmentID,Description) VALUES ('E1','Drill')");
    // Active is forced to NULL after the insert so that the test sees whether an untouched
    // checkbox writes 0 over it.
    Exec("UPDATE Equipment SET Active=NULL");
    auto page = OpenPage("Equipment");
    EditorOf<QLineEdit>(*page, "Description")->setText("Hammer drill");
    ASSERT_TRUE(page->Post()) << page->LastError().toStdString();
    EXPECT_EQ(Stored("Equipment", "Description", "EquipmentID", "E1").toString(), "Hammer drill");
    EXPECT_TRUE(Stored("Equipment", "PurchaseDate", "EquipmentID", "E1").isNull());
    EXPECT_TRUE(Stored("Equipment", "Active", "EquipmentID", "E1").isNull());
}

TEST_P(TableFormPageTest, LevelsAndBillingTypesOfferTheirChoicesAndKeepOthers)
{
    Exec("INSERT INTO Employees (EmployeeID,Name,Level,Type) VALUES ('E1','One','U',0)");
    // E2 holds a level X and a billing type 2, neither of which the editors offer.
    Exec("INSERT INTO Employees (EmployeeID,Name,Level,Type) VALUES ('E2','Two','X',2)");
    auto page = OpenPage("Employees");
    auto* level = EditorOf<TChoiceCombo>(*page, "Level");
    auto* billing = EditorOf<TChoiceCombo>(*page, "Type");
    ASSERT_TRUE(level && billing);
    // Levels offer 3 choices and employee billing types 2, so the type 2 of E2 is outside them.
    // The time records' BillingType offers 4.
    EXPECT_EQ(level->count(), 3);
    EXPECT_EQ(billing->count(), 2);
    auto timePage = OpenPage("EmployeeTime");
    EXPECT_EQ(EditorOf<TChoiceCombo>(*timePage, "BillingType")->count(), 4);

    GoToKey(*page, "EmployeeID", "E1");
    // Choices are found by their stored text, so "M" selects the manager level and "1" the billing
    // type 1.
    level->setCurrentIndex(level->findText("M"));
    billing->setCurrentIndex(billing->findText("1"));
    ASSERT_TRUE(page->Post()) << page->LastError().toStdString();
    EXPECT_EQ(Stored("Employees", "Level", "EmployeeID", "E1").toString(), "M");
    EXPECT_EQ(Stored("Employees", "Type", "EmployeeID", "E1").toInt(), 1);

    // Values outside the choices survive an edit of another column.
    GoToKey(*page, "EmployeeID", "E2");
    EditorOf<QLineEdit>(*page, "Name")->setText("Second");
    ASSERT_TRUE(page->Post()) << page->LastError().toStdString();
    // Leaving Level and Type untouched must keep X and 2 rather than replace them with a valid
    // choice or NULL.
    EXPECT_EQ(Stored("Employees", "Level", "EmployeeID", "E2").toString(), "X");
    EXPECT_EQ(Stored("Employees", "Type", "EmployeeID", "E2").toInt(), 2);
}

// --- Refused writes ------------------------------------------------------------------------------

struct TRefusedCase
{
    // Label for SCOPED_TRACE.
    const char* Name;
    const char* Table;
    const char* Column;
    const char* Value;
    // Whether the page inserts a new row before the value is typed, instead of editing the current
    // row.
    bool Insert;
};

TEST_P(TableFormPageTest, ARefusedPostReportsAndKeepsTheTypedValues)
{
    // A new client with the existing key C1, and an existing time record pointed at a phase that
    // does not exist.
    const TRefusedCase cases[] = {
        {"duplicate key", "Clients", "ClientID", "C1", true},
        {"reference to a missing key", "EmployeeTime", "PhaseID", "NOPE", false},
    };
    AddClients();
    // One time record so that the EmployeeTime page has a current row to edit in the reference
    // case.
    Exec("INSERT INTO EmployeeTime (WorkDate,ClientID,Hours) VALUES (:day,'C1',2)", {{":day", kMonday}});
    for (const TRefusedCase& refused : cases) {
        SCOPED_TRACE(refused.Name);
        const int rowsBefore = CountOf(refused.Table);
        auto page = OpenPage(refused.Table);
        // The spy is attached before the post so that it counts exactly the one refusal.
        QSignalSpy failures(page.get(), &TTableFormPage::postFailed);
        if (refused.Insert)
            page->Insert();
        auto* edit = EditorOf<QLineEdit>(*page, refused.Column);
        edit->setText(refused.Value);

        EXPECT_FALSE(page->Post());
        EXPECT_FALSE(page->LastError().isEmpty());
        EXPECT_EQ(failures.count(), 1);
        EXPECT_EQ(edit->text(), refused.Value);
        EXPECT_TRUE(page->IsModified());
        // A row whose post was refused keeps the page on it, so the move fails and the typed
        // values are not lost.
        EXPECT_FALSE(page->SetCurrentRow(page->CurrentRow() + 1)) << "a refused row cannot be left";

        // Cancel discards the edit. The unchanged row count shows that a refused insert wrote
        // nothing.
        page->Cancel();
        EXPECT_FALSE(page->IsModified());
        EXPECT_EQ(CountOf(refused.Table), rowsBefore);
    }
}

struct TFormNumberCase
{
    const char* Locale;
    // Shown is 1250.5 as the locale formats it with two decimals; Typed is what the user types and
    // Stored is the number it must become.
    QString Shown; // 1250.5 as the field shows it
    QString Typed;
    double Stored;
};

// A number shows in the user's format and is stored as it reads; text that is no number is refused
// with the column named, never stored as NULL or its first digits.
TEST_P(TableFormPageTest, NumbersShowAndReadInTheUsersFormat)
{
    // The French case shows U+202F as the group separator, while its typed value separates
    // thousands with a space.
    const TFormNumberCase cases[] = {
        {"en_US", "1,250.50", "1,234,567.89", 1234567.89},
        {"de_DE", "1.250,50", "1.234,5", 1234.5},
        {"fr_FR", QString("1") + QChar(0x202F) + "250,50", "2 500", 2500},
    };
    AddClients();
    for (const TFormNumberCase& entry : cases) {
        SCOPED_TRACE(entry.Locale);
        // The locale is restored when the scope ends, so each case leaves the next one unaffected.
        const TScopedLocale locale(entry.Locale);
        // Reset each round, because the previous case stored its own number.
        Exec("UPDATE Clients SET Rate=1250.5 WHERE ClientID='C1'");
        auto page = OpenPage("Clients");
        auto* rate = EditorOf<QLineEdit>(*page, "Rate");
        EXPECT_EQ(rate->text(), entry.Shown);

        rate->setText(entry.Typed);
        ASSERT_TRUE(page->Post()) << page->LastError().toStdString();
        EXPECT_DOUBLE_EQ(Stored("Clients", "Rate", "ClientID", "C1").toDouble(), entry.Stored);

        // Created after the successful post, so the count of 1 is the refusal of the text alone.
        QSignalSpy failures(page.get(), &TTableFormPage::postFailed);
        rate->setText("12 per hour");
        EXPECT_FALSE(page->Post());
        EXPECT_EQ(failures.count(), 1);
        EXPECT_TRUE(page->LastError().startsWith("The Rate \"12 per hour\" is not a number."))
            << page->LastError().toStdString();
        // The refused text changed nothing in the database; the value from the earlier post
        // remains.
        EXPECT_DOUBLE_EQ(Stored("Clients", "Rate", "ClientID", "C1").toDouble(), entry.Stored);
        // Discards the refused text before the page is destroyed with the scope.
        page->Cancel();
    }
}

// --- Rows ------------------------------------------------------------------------------------------

TEST_P(TableFormPageTest, AnInsertedRowIsWrittenWithTheColumnsDefaultsAndStaysCurrent)
{
    AddClients();
    auto page = OpenPage("Clients");
    page->Insert();
    // A new row starts from the column defaults, so Active is already checked before anything is
    // typed.
    EXPECT_TRUE(EditorOf<QCheckBox>(*page, "Active")->isChecked());
    EditorOf<QLineEdit>(*page, "ClientID")->setText("NEW");
    EditorOf<QLineEdit>(*page, "Name")->setText("Newcomer");
    EditorOf<QLineEdit>(*page, "Rate")->setText("12.5");
    ASSERT_TRUE(page->Post()) << page->LastError().toStdString();

    EXPECT_EQ(Stored("Clients", "Name", "ClientID", "NEW").toString(), "Newcomer");
    EXPECT_EQ(Stored("Clients", "Active", "ClientID", "NEW").toInt(), 1);
    EXPECT_DOUBLE_EQ(Stored("Clients", "Rate", "ClientID", "NEW").toDouble(), 12.5);
    // After the post the page stays on the new row. With keys C1, C2 and NEW sorted, that row has
    // index 2.
    EXPECT_EQ(EditorOf<QLineEdit>(*page, "ClientID")->text(), "NEW") << "the new row sorts after C1 and C2";
    EXPECT_EQ(page->CurrentRow(), 2);
}

// A large table is read only as far as the rows shown, also where the driver reads whole results.
TEST_P(TableFormPageTest, ALargeTableIsReadOnlyAsFarAsItIsShown)
{
    // 10 rows doubled 9 times gives 10 × 2^9 = 5120 rows.
    for (int i = 0; i < 10; ++i)
        Exec("INSERT INTO EmployeeTime (Hours) VALUES (1)");
    for (int doubling = 0; doubling < 9; ++doubling)
        Exec("INSERT INTO EmployeeTime (Hours) SELECT Hours FROM EmployeeTime");
    auto page = OpenPage("EmployeeTime");
    // Opening fetches at most 1000 rows, however many exist.
    EXPECT_LE(page->Model()->rowCount(), 1000);
    // Moving to row 2500 fetches only as far as needed, so fewer than all 5120 rows are read.
    ASSERT_TRUE(page->SetCurrentRow(2500));
    EXPECT_LT(page->Model()->rowCount(), 5120);
    // Read through the "text" property so that the check holds whatever editor class shows Hours.
    auto* hours = page->Editor("Hours");
    const QString shown = hours->property("text").toString();
    // Fetching the rest must keep the current row and what its editor shows.
    page->ReadAll();
    EXPECT_EQ(page->Model()->rowCount(), 5120);
    EXPECT_EQ(page->CurrentRow(), 2500);
    EXPECT_EQ(hours->property("text").toString(), shown);
}

TEST_P(TableFormPageTest, AnAutoNumberedRowIsInsertedWithoutItsKey)
{
    auto page = OpenPage("LeaveRequests");
    page->Insert();
    // The key of an auto-numbered table is read-only on a new row, and the database assigns it.
    EXPECT_TRUE(EditorOf<QLineEdit>(*page, "ID")->isReadOnly());
    EditorOf<TNullableDateEdit>(*page, "DateFrom")->setDate(kMonday);
    // A multi-line text column uses a plain-text editor, and its line break must be stored
    // unchanged.
    EditorOf<QPlainTextEdit>(*page, "Reason")->setPlainText("Line one\nline two");
    ASSERT_TRUE(page->Post()) << page->LastError().toStdString();
    EXPECT_EQ(CountOf("LeaveRequests"), 1);
    TRows rows = Open(DM->qry1, "SELECT ID,Reason FROM LeaveRequests");
    ASSERT_TRUE(rows.Next());
    EXPECT_GT(rows.Integer("ID"), 0);
    EXPECT_EQ(rows.Text("Reason"), "Line one\nline two");
}

TEST_P(TableFormPageTest, DeleteRemovesTheCurrentRowAndReportsARefusal)
{
    // C1 gets invoice I1, which keeps it from being deleted, while C2 has nothing referring to it.
    AddInvoice();
    auto page = OpenPage("Clients");
    GoToKey(*page, "ClientID", "C2");
    ASSERT_TRUE(page->DeleteCurrent()) << page->LastError().toStdString();
    EXPECT_EQ(Stored("Clients", "Name", "ClientID", "C2").toString(), "<no row>");
    // After C2 is deleted only C1 is left, so the current row becomes 0.
    EXPECT_EQ(page->CurrentRow(), 0);

    // C1 still has an invoice.
    GoToKey(*page, "ClientID", "C1");
    // Refused because invoice I1 refers to C1. The row stays in the database and on the page.
    EXPECT_FALSE(page->DeleteCurrent());
    EXPECT_FALSE(page->LastError().isEmpty());
    EXPECT_EQ(Stored("Clients", "Name", "ClientID", "C1").toString(), "First");
    EXPECT_EQ(EditorOf<QLineEdit>(*page, "ClientID")->text(), "C1");
}

TEST_P(TableFormPageTest, MovingShowsTheRowAndPostsTheRowLeft)
{
    AddClients();
    auto page = OpenPage("Clients");
    // Keys are read from the model rather than assumed, so the test does not depend on the page's
    // sort order.
    const QString first = page->Model()->record(0).value("ClientID").toString();
    const QString second = page->Model()->record(1).value("ClientID").toString();
    auto* key = EditorOf<QLineEdit>(*page, "ClientID");
    EXPECT_EQ(key->text(), first);

    EditorOf<QLineEdit>(*page, "Contact")->setText("Someone");
    // Moving away posts the edited Contact, and the editors then show the second row.
    ASSERT_TRUE(page->SetCurrentRow(1));
    EXPECT_EQ(key->text(), second);
    EXPECT_EQ(Stored("Clients", "Contact", "ClientID", first).toString(), "Someone");
    // With two clients there is no row 2, so the move fails and the page stays on row 1.
    EXPECT_FALSE(page->SetCurrentRow(2));
    EXPECT_EQ(page->CurrentRow(), 1);
}

TEST_P(TableFormPageTest, LabelsAndTheFocusedColumnServeTheWindow)
{
    AddClients();
    auto page = OpenPage("Clients");
    // The column is given in another case and still matches ClientID.
    page->SetColumnLabel("clientid", "Customer ID:");
    EXPECT_EQ(page->ColumnLabel("ClientID"), "Customer ID:");

    // The page must be shown and active before an editor can take focus.
    page->show();
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    page->Editor("City")->setFocus();
    // Lets the focus change be delivered before FocusedColumn is asked.
    QApplication::processEvents();
    EXPECT_EQ(page->FocusedColumn(), "City");
    page->Editor("Active")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(page->FocusedColumn(), "Active");
}

// Instantiates the parameterised suite for the databases the tests run on.
TALLYHOUR_DATABASE_TESTS(TableFormPageTest);

} // namespace
