// The expenses window driven as the user drives it, with every question answered by the prompter:
// a new item stored and shown with its number, items loaded, changed and deleted, the two options,
// an item another user deleted, a save the database refuses; and the main window opening it on
// the week it shows.

#include "billing/expenses_window.h"

#include "config/config.h"
#include "data/data_module.h"
#include "platform/data_grid.h"
#include "platform/lookup_combo.h"
#include "platform/number_edit.h"

#include "support/database_test.h"
#include "support/main_window_test.h"
#include "support/recording_prompter.h"
#include "support/scoped_locale.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <memory>

namespace {

// The week the window is opened on; the items are dated from it.
const QDate kWeekStart(2026, 11, 2);

// Fixture for the expenses window. SetUp logs in with security level A as employee E1 and seeds
// two clients, each with one project and one task, plus two expense types. The project and task
// lists can then be seen to follow the client.
class ExpensesWindow : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        Config->LoginID = "BOSS";
        Config->EmployeeID = "E1";
        Config->SecurityLevel = u'A';
        Exec("INSERT INTO Clients (ClientID, Name, Active) VALUES ('C1', 'Acme', 1)");
        Exec("INSERT INTO Clients (ClientID, Name, Active) VALUES ('C2', 'Globex', 1)");
        Exec("INSERT INTO Projects (ProjectID, Description, ClientID, Active) VALUES ('P1', 'Website', 'C1', "
             "1)");
        Exec("INSERT INTO Projects (ProjectID, Description, ClientID, Active) VALUES ('P2', 'Audit', 'C2', "
             "1)");
        Exec("INSERT INTO Tasks (TaskID, Description, ProjectID, Active) VALUES ('T1', 'Design', 'P1', 1)");
        Exec("INSERT INTO Tasks (TaskID, Description, ProjectID, Active) VALUES ('T2', 'Review', 'P2', 1)");
        Exec("INSERT INTO ExpenseTypes (ExpenseType, Description) VALUES ('FUEL', 'Fuel')");
        Exec("INSERT INTO ExpenseTypes (ExpenseType, Description) VALUES ('MEAL', 'Meals')");
    }

    void TearDown() override
    {
        // Nothing unsaved may ask on the way out.
        if (window_)
            window_->btnSave->setEnabled(false);
        window_.reset();
        DatabaseTest::TearDown();
    }

    // Seeds an item of E1 with no invoice, amount 3.5 and type FUEL, on C1/P1/T1 unless others are
    // given.
    void AddExpense(const QString& description, const QDate& day, const QString& client = "C1",
                    const QString& project = "P1", const QString& task = "T1") const
    {
        Exec("INSERT INTO Expenses (Description, ExpenseDate, EmployeeID, ClientID, ProjectID, TaskID,"
             " Invoice, Amount, ExpenseType) VALUES (:d, :day, 'E1', :c, :p, :t, '', 3.5, 'FUEL')",
             {{":d", description}, {":day", day}, {":c", client}, {":p", project}, {":t", task}});
    }

    // Opens the window on E1's week as the main window does, standing on a row of C1, P1, T1.
    TfrmExpenses* OpenWindow()
    {
        window_.reset();
        window_ = std::make_unique<TfrmExpenses>();
        window_->Client = "C1";
        window_->Project = "P1";
        window_->Task = "T1";
        window_->ShowExpensesOf("E1", kWeekStart);
        window_->show();
        QApplication::setActiveWindow(window_.get());
        return window_.get();
    }

    // Fills in a new item on an empty week, two days after its start, with type MEAL, but does not
    // save. The amount goes in as typed text, so the window's own parsing is what gets tested.
    TfrmExpenses* NewExpense(const QString& description, const QString& amount)
    {
        TfrmExpenses* window = OpenWindow();
        window->dtpDate->setDate(kWeekStart.addDays(2));
        window->edtDescription->setText(description);
        window->edtAmount->setText(amount);
        window->cboExpenseType->SetCurrentID("MEAL");
        return window;
    }

    QVariant Stored(const QString& column, const QVariant& id) const
    {
        // The column name is spliced into the SQL, because names cannot be bound; only names
        // written in these tests are passed. An absent row gives a null QVariant.
        TRows rows =
            ::Open(DM->qry1, QStringLiteral("SELECT %1 FROM Expenses WHERE ExpenseID=:id").arg(column),
                   {{":id", id}});
        return rows.Next() ? rows.Value(column) : QVariant();
    }

    QStringList StoredDescriptions() const
    {
        TRows rows = ::Open(DM->qry1, "SELECT Description FROM Expenses ORDER BY ExpenseID");
        QStringList descriptions;
        while (rows.Next())
            descriptions << rows.Text("Description");
        return descriptions;
    }

    // The ExpenseID the grid holds at a row, as text to compare with edtID.
    QString GridID(int row) const { return window_->DBGrid1->ValueAt(row, "ExpenseID").toString(); }

    TRecordingPrompter prompter_;
    std::unique_ptr<TfrmExpenses> window_;
};

TEST_P(ExpensesWindow, AnEmptyWeekOpensOnANewItemOfTheOpenersRow)
{
    TfrmExpenses* window = OpenWindow();
    // An empty week has nothing to load, so the window starts on a new item marked New.
    EXPECT_EQ(window->edtID->text(), "New");
    EXPECT_EQ(window->edtUserID->text(), "E1");
    EXPECT_EQ(window->cboClient->CurrentID(), "C1");
    EXPECT_EQ(window->cboProject->CurrentID(), "P1");
    EXPECT_EQ(window->cboTask->CurrentID(), "T1");
    // A new item is dated today, not at the week's start.
    EXPECT_EQ(window->dtpDate->date(), QDate::currentDate());
    EXPECT_EQ(window->cboExpenseType->List()->IdAt(0), "") << "an empty entry leads each list";
    // Save stays off until a field is typed into.
    EXPECT_FALSE(window->btnSave->isEnabled());
    window->edtInvoice->setText("X");
    EXPECT_TRUE(window->btnSave->isEnabled());
}

// One amount typed in a locale, with the number it must be stored as and the text shown after the
// save.
struct TAmountCase
{
    const char* Locale;
    QString Typed;
    double Stored;
    QString Shown;
};

TEST_P(ExpensesWindow, ANewItemIsStoredWithItsAmountAsANumberAndShownWithItsNumber)
{
    const QString narrowSpace(QChar(0x202F));
    // Amounts are parsed in the case's locale and stored rounded to two places. For example,
    // "1,234.567" in en_US becomes 1234.57 and shows as "1,234.57", and an empty field stores 0
    // and shows "0.00". The fr_FR and de_CH cases expect the group separators Qt formats for those
    // locales.
    const TAmountCase cases[] = {{"en_US", "", 0.0, "0.00"},
                                 {"en_US", "12.5", 12.5, "12.50"},
                                 {"en_US", "1,234.567", 1234.57, "1,234.57"},
                                 {"en_US", "1234567.8", 1234567.8, "1,234,567.80"},
                                 {"de_DE", "8,50", 8.5, "8,50"},
                                 {"de_DE", "1.234,56", 1234.56, "1.234,56"},
                                 {"fr_FR", "1 234,56", 1234.56, "1" + narrowSpace + "234,56"},
                                 {"de_CH", "1'234.56", 1234.56, QString("1") + QChar(0x2019) + "234.56"}};
    for (const TAmountCase& entry : cases) {
        SCOPED_TRACE(entry.Locale + (" " + entry.Typed).toStdString());
        // The locale holds for this case only.
        const TScopedLocale locale(entry.Locale);
        TfrmExpenses* window = NewExpense("O'Brien's taxi", entry.Typed);
        window->btnSave->click();

        EXPECT_EQ(prompter_.MessageTexts(), QStringList());
        ASSERT_NE(window->edtID->text(), "New");
        const QString id = window->edtID->text();
        // The grid moves to the new row, so the current row's ID matches the shown number.
        EXPECT_EQ(GridID(window->DBGrid1->CurrentRow()), id);
        EXPECT_FALSE(window->btnSave->isEnabled());
        EXPECT_EQ(window->edtAmount->text(), entry.Shown);
        EXPECT_DOUBLE_EQ(Stored("Amount", id).toDouble(), entry.Stored);
        // Stored again as shown, the amount stays what it is.
        window->edtInvoice->setText("INV1");
        // For de_DE the shown "1.234,56" is read back as 1234.56, not as 1.234.
        window->btnSave->click();
        EXPECT_DOUBLE_EQ(Stored("Amount", id).toDouble(), entry.Stored);
        // The description's apostrophes come back unchanged.
        EXPECT_EQ(Stored("Description", id).toString(), "O'Brien's taxi");
        EXPECT_EQ(Stored("ExpenseDate", id).toDate(), kWeekStart.addDays(2));
        EXPECT_EQ(Stored("EmployeeID", id).toString(), "E1");
        EXPECT_EQ(Stored("ProjectID", id).toString(), "P1");
        EXPECT_EQ(Stored("ExpenseType", id).toString(), "MEAL");
        // Emptied so the next case opens on an empty week, and so on a new item, again.
        Exec("DELETE FROM Expenses");
    }
}

// Text that is no amount was stored as its first digits, or as 0; a negative amount or one beyond the
// column was taken too.
TEST_P(ExpensesWindow, WhatIsNoAmountIsRefusedWithTheFieldNamedAndNothingIsStored)
{
    const QString notANumber = "The Amount \"%1\" is not a number. Type it as in %2.";
    // The not-a-number warning quotes what was typed and a sample in the locale's format. The
    // range warning gives the bounds in the locale's format. Below, words and a currency sign make
    // text no number, while -5 and a 20-digit amount fall outside the range.
    const QString outOfRange = "The Amount must be between %1 and %2.";
    struct
    {
        const char* Locale;
        QString Typed;
        QString Warning;
    } const cases[] = {
        {"en_US", "about 7 euros", notANumber.arg("about 7 euros", "1,234.50")},
        {"en_US", "abc", notANumber.arg("abc", "1,234.50")},
        {"de_DE", "€ 8,50", notANumber.arg("€ 8,50", "1.234,50")},
        {"en_US", "-5", outOfRange.arg("0.00", "9,999,999,999,999.99")},
        {"en_US", "99999999999999999999", outOfRange.arg("0.00", "9,999,999,999,999.99")},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.Typed.toStdString());
        const TScopedLocale locale(entry.Locale);
        TRecordingPrompter prompter;
        // One warning is expected, answered with OK.
        prompter.AnswerButton(idOK);
        TfrmExpenses* window = NewExpense("Taxi", entry.Typed);
        window->btnSave->click();
        EXPECT_EQ(prompter.MessageTexts(), QStringList{entry.Warning});
        // The item stays new, Save stays on, and nothing is written.
        EXPECT_EQ(window->edtID->text(), "New");
        EXPECT_TRUE(window->btnSave->isEnabled());
        EXPECT_TRUE(StoredDescriptions().isEmpty());
    }
}

TEST_P(ExpensesWindow, AnItemDatedOutsideTheWeekIsStoredAndKeepsItsNumberShown)
{
    AddExpense("in the week", kWeekStart);
    TfrmExpenses* window = OpenWindow();
    window->btnNew->click();
    // Ten days after the start lies outside the week the grid lists.
    window->dtpDate->setDate(kWeekStart.addDays(10));
    window->edtDescription->setText("next week");
    window->btnSave->click();

    // The grid still holds only the week's item. Yet the fields keep the saved item and edtID its
    // new number, which the stored description below confirms.
    EXPECT_EQ(window->DBGrid1->RowCount(), 1);
    EXPECT_EQ(window->edtDescription->text(), "next week");
    EXPECT_EQ(Stored("Description", window->edtID->text()).toString(), "next week");
}

TEST_P(ExpensesWindow, LoadingShowsTheRowAndAsksAboutUnsavedChanges)
{
    const TScopedLocale locale("en_US");
    AddExpense("first", kWeekStart);
    AddExpense("second", kWeekStart.addDays(1), "C2", "P2", "T2");
    TfrmExpenses* window = OpenWindow();
    EXPECT_EQ(window->edtDescription->text(), "first");
    EXPECT_FALSE(window->btnSave->isEnabled());

    // Cancel goes on without saving.
    window->edtDescription->setText("first, changed");
    // Row 1 is the second item; loading it while the description is changed asks first.
    window->DBGrid1->SetCurrentRow(1);
    prompter_.AnswerButton(idCancel);
    window->Loadexpense1->trigger();
    EXPECT_EQ(prompter_.MessageTexts(), QStringList{"Save changes?"});
    EXPECT_EQ(window->edtID->text(), GridID(1));
    EXPECT_EQ(window->edtDescription->text(), "second");
    EXPECT_EQ(window->dtpDate->date(), kWeekStart.addDays(1));
    // The stored 3.5 is shown as 3.50 in en_US.
    EXPECT_EQ(window->edtAmount->text(), "3.50");
    EXPECT_EQ(window->cboExpenseType->CurrentID(), "FUEL");
    EXPECT_EQ(window->cboProject->CurrentID(), "P2") << "the project list follows the loaded client";
    EXPECT_EQ(window->cboTask->CurrentID(), "T2");
    EXPECT_FALSE(window->btnSave->isEnabled());
    // Cancel stored nothing.
    EXPECT_EQ(StoredDescriptions(), (QStringList{"first", "second"}));

    // Yes stores the shown item, then loads the row chosen.
    window->edtDescription->setText("second, changed");
    window->DBGrid1->SetCurrentRow(0);
    // This time Yes saves the changed second item before row 0 is loaded.
    prompter_.AnswerButton(idYes);
    window->Loadexpense1->trigger();
    EXPECT_EQ(StoredDescriptions(), (QStringList{"first", "second, changed"}));
    EXPECT_EQ(window->edtDescription->text(), "first");
    EXPECT_EQ(window->edtID->text(), GridID(0));
}

TEST_P(ExpensesWindow, AnUnlistedProjectOfALoadedItemIsStoredAgainUnlessAnotherIsChosen)
{
    // OLD is an inactive project of C1, so the project list does not offer it.
    Exec("INSERT INTO Projects (ProjectID, Description, ClientID, Active) VALUES ('OLD', 'Done', 'C1', 0)");
    AddExpense("old work", kWeekStart, "C1", "OLD", "T1");
    TfrmExpenses* window = OpenWindow();
    // The loaded item's project is not in the list, so nothing is selected.
    EXPECT_EQ(window->cboProject->currentIndex(), -1);
    window->edtAmount->setText("9");
    window->btnSave->click();
    // Saving without touching the project keeps OLD.
    EXPECT_EQ(Stored("ProjectID", window->edtID->text()).toString(), "OLD");

    // Index 0 is the empty entry that leads each list; choosing it stores NULL.
    window->cboProject->setCurrentIndex(0);
    window->btnSave->click();
    EXPECT_TRUE(Stored("ProjectID", window->edtID->text()).isNull()) << "the empty entry chosen";
}

TEST_P(ExpensesWindow, DeletingAsksAndLoadsTheRowThatIsNowCurrent)
{
    AddExpense("first", kWeekStart);
    AddExpense("second", kWeekStart.addDays(1));
    TfrmExpenses* window = OpenWindow();
    // The first item's ID, which the delete question names.
    const QString first = GridID(0);

    // No leaves both items; the same question is asked again for the Yes below.
    prompter_.AnswerButton(idNo);
    window->Deleteexpense1->trigger();
    EXPECT_EQ(StoredDescriptions(), (QStringList{"first", "second"}));

    prompter_.AnswerButton(idYes);
    window->Deleteexpense1->trigger();
    EXPECT_EQ(prompter_.MessageTexts(),
              (QStringList{"Are you sure you want to delete record " + first + "?",
                           "Are you sure you want to delete record " + first + "?"}));
    EXPECT_EQ(StoredDescriptions(), QStringList{"second"});
    // After the delete, the second item is current and is loaded with no pending changes.
    EXPECT_EQ(window->edtDescription->text(), "second");
    EXPECT_FALSE(window->btnSave->isEnabled());

    // The last one gone: what is typed next is a new item.
    prompter_.AnswerButton(idYes);
    // Deleting the only item left lands on a new item, so the next save inserts a row.
    window->Deleteexpense1->trigger();
    EXPECT_EQ(window->edtID->text(), "New");
    window->edtDescription->setText("third");
    window->btnSave->click();
    EXPECT_EQ(StoredDescriptions(), QStringList{"third"});
}

// What New should leave in the fields under the ClearFieldsOnNewExpenseRecord option.
struct TNewCase
{
    const char* Name;
    bool ClearFields;
    QString Description; // after New
    QString Client;
};

TEST_P(ExpensesWindow, NewKeepsOrClearsTheFieldsAsTheOptionSays)
{
    const TNewCase cases[] = {{"kept, to enter the same item for another day", false, "first", "C1"},
                              {"cleared", true, "", ""}};
    AddExpense("first", kWeekStart);
    for (const TNewCase& entry : cases) {
        SCOPED_TRACE(entry.Name);
        // The option is read when the window opens, as its check box shows.
        Config->ClearFieldsOnNewExpenseRecord = entry.ClearFields;
        TfrmExpenses* window = OpenWindow();
        EXPECT_EQ(window->chkClearFieldsOnNewRecord->isChecked(), entry.ClearFields);
        window->btnNew->click();
        EXPECT_EQ(window->edtID->text(), "New");
        EXPECT_TRUE(window->btnSave->isEnabled());
        // Kept: New carries over the loaded item's description and client. Cleared: both are
        // emptied. The user and the date are the same in both cases.
        EXPECT_EQ(window->edtDescription->text(), entry.Description);
        EXPECT_EQ(window->cboClient->CurrentID(), entry.Client);
        EXPECT_EQ(window->edtUserID->text(), "E1");
        EXPECT_EQ(window->dtpDate->date(), kWeekStart);
    }
}

TEST_P(ExpensesWindow, NewRecordAfterSaveStartsTheNextItemAndTheOptionsAreKeptOnClose)
{
    TfrmExpenses* window = NewExpense("taxi", "5");
    // With both options on, a save moves straight to a cleared new item.
    window->chkNewRecordAfterSave->setChecked(true);
    window->chkClearFieldsOnNewRecord->setChecked(true);
    window->btnSave->click();
    EXPECT_EQ(StoredDescriptions(), QStringList{"taxi"});
    EXPECT_EQ(window->edtID->text(), "New");
    EXPECT_EQ(window->edtDescription->text(), "");
    EXPECT_FALSE(window->btnSave->isEnabled());

    // OK closes the window and writes both options, as 1, to Config and to the user's INI file.
    window->btnOK->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(Config->NewExpenseRecordAfterSave);
    EXPECT_TRUE(Config->ClearFieldsOnNewExpenseRecord);
    QFile options(Config->UserIniFile);
    ASSERT_TRUE(options.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(options.readAll());
    EXPECT_TRUE(text.contains("NewExpenseRecordAfterSave=1")) << text.toStdString();
    EXPECT_TRUE(text.contains("ClearFieldsOnNewExpenseRecord=1"));
}

TEST_P(ExpensesWindow, AnItemAnotherUserDeletedIsReportedAndNotWritten)
{
    AddExpense("first", kWeekStart);
    TfrmExpenses* window = OpenWindow();
    // The loaded item's number, which the message quotes.
    const QString id = window->edtID->text();
    // The item is deleted behind the window before it saves.
    Exec("DELETE FROM Expenses");
    window->edtDescription->setText("changed");
    prompter_.AnswerButton(idOK);
    window->btnSave->click();

    EXPECT_EQ(prompter_.MessageTexts(),
              QStringList{"Expense record with ID: " + id + " could not be found."});
    // The save does not write the item again; Save stays on and the typed text is kept.
    EXPECT_TRUE(StoredDescriptions().isEmpty());
    EXPECT_TRUE(window->btnSave->isEnabled());
    EXPECT_EQ(window->edtDescription->text(), "changed");
}

TEST_P(ExpensesWindow, ASaveTheDatabaseRefusesKeepsTheFieldsAndTheWindowOpen)
{
    TfrmExpenses* window = NewExpense("taxi", "12.5");
    // The type chosen is gone from the database before the save.
    Exec("DELETE FROM ExpenseTypes WHERE ExpenseType='MEAL'");
    prompter_.AnswerButton(idOK);
    // The database refuses the row. Only the message's fixed opening is checked.
    window->btnSave->click();

    ASSERT_EQ(prompter_.MessageTexts().size(), 1);
    EXPECT_TRUE(prompter_.MessageTexts()[0].startsWith("The record could not be saved:"));
    EXPECT_TRUE(StoredDescriptions().isEmpty());
    // Nothing is written, and the fields, type included, stay for another try.
    EXPECT_EQ(window->edtID->text(), "New");
    EXPECT_EQ(window->edtDescription->text(), "taxi");
    EXPECT_EQ(window->cboExpenseType->CurrentID(), "MEAL");
    EXPECT_TRUE(window->btnSave->isEnabled());

    // Closing answers Yes to the save, which fails again: the window stays.
    prompter_.AnswerButton(idYes).AnswerButton(idOK);
    window->btnOK->click();
    EXPECT_TRUE(window->isVisible());
    // No closes without saving.
    prompter_.AnswerButton(idNo);
    window->btnOK->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(StoredDescriptions().isEmpty());
}

TEST_P(ExpensesWindow, EnteringTheProjectListOffersTheProjectsOfTheChosenClient)
{
    TfrmExpenses* window = OpenWindow();
    // C2 is chosen while P1 is current; entering the project list refills it with C2's projects
    // only.
    window->cboClient->SetCurrentID("C2");
    window->cboProjectEnter();
    EXPECT_EQ(window->cboProject->RowOfId("P1"), -1);
    EXPECT_GE(window->cboProject->RowOfId("P2"), 0);
    EXPECT_EQ(window->cboProject->currentIndex(), -1) << "P1 is not a project of C2";
    window->cboProject->SetCurrentID("P2");
    // Entering the task list likewise offers only the tasks of the chosen project.
    window->cboTaskEnter();
    EXPECT_EQ(window->cboTask->RowOfId("T1"), -1);
    EXPECT_GE(window->cboTask->RowOfId("T2"), 0);
}

// ---- opened from the main window ----

class ExpensesCommand : public MainWindowTest
{
protected:
    // An item with only its employee, date, description and amount set.
    void AddExpense(const QString& employee, const QString& description, const QDate& day) const
    {
        Exec("INSERT INTO Expenses (Description, ExpenseDate, EmployeeID, Amount) VALUES (:d, :day, :e, 1)",
             {{":d", description}, {":day", day}, {":e", employee}});
    }

    // Triggers the command and reads the expenses window while it shows.
    QStringList ShownDescriptions(const char* command)
    {
        QStringList shown;
        // Queued before the command fires, the single shot runs inside the event loop of the
        // window the command opens, and reads it while it shows. reject then closes it so trigger
        // returns. If no expenses window is the active modal widget, the list stays empty.
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<TfrmExpenses*>(QApplication::activeModalWidget());
            if (!window)
                return;
            // First entry: the client, project and task the window was opened with, joined by
            // slashes.
            shown << window->Client + "/" + window->Project + "/" + window->Task;
            for (int row = 0; row < window->DBGrid1->RowCount(); ++row)
                shown << window->DBGrid1->ValueAt(row, "Description").toString();
            window->reject();
        });
        Command(command)->trigger();
        return shown;
    }
};

TEST_P(ExpensesCommand, TheMenuAndTheToolButtonOpenTheShownWeekOfTheChosenEmployee)
{
    AddEmployee("E2", "U");
    AddExpense("E1", "Monday", kWeek);
    AddExpense("E1", "Sunday", kWeek.addDays(6));
    // Items before and after the shown week, and E2's item, must not appear.
    AddExpense("E1", "week before", kWeek.addDays(-1));
    AddExpense("E1", "week after", kWeek.addDays(7));
    AddExpense("E2", "someone else", kWeek);
    OpenE1Week();
    ChooseAccount(0, 1, "C1");
    ChooseAccount(1, 1, "P1");

    for (const char* command : {"Expenses1", "ToolButton2"}) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(Command(command)->isEnabled());
        // Only E1's two items of the week appear, and the window gets C1 and P1 with no task.
        EXPECT_EQ(ShownDescriptions(command), (QStringList{"C1/P1/", "Monday", "Sunday"}));
    }
}

TEST_P(ExpensesCommand, AnOrdinaryUserWithoutAnEmployeeIsWarnedInstead)
{
    Open();
    // No employee, and an ordinary user's security level.
    Config->EmployeeID.clear();
    Config->SecurityLevel = u'U';
    // Cleared after Open, so only dialogs from the command below would be counted.
    CancelledDialogs.clear();
    prompter_.AnswerButton(idOK);
    Command("ToolButton2")->trigger();
    EXPECT_EQ(NewMessages(), QStringList{"An employee must be selected before viewing expense data."});
    // The expenses window was not opened.
    EXPECT_TRUE(CancelledDialogs.isEmpty());
}

} // namespace

// TEST_P tests need an instantiation of their suite; both suites here leave that to this macro.
TALLYHOUR_DATABASE_TESTS(ExpensesWindow);
TALLYHOUR_DATABASE_TESTS(ExpensesCommand);
