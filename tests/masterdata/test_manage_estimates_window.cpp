// The estimate window: whole numbers typed as digits only, dates in order, NULL for what was left
// empty, and a new estimate selected in the grid once stored.

#include "masterdata/manage_estimates_window.h"
#include "platform/number_edit.h"
#include "support/scoped_locale.h"

#include "grid_window_test.h"
#include "support/recording_desktop.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

// A fixed day used as the start of every estimate here, so day offsets from it give known start
// and finish dates.
const QDate kMonday(2024, 3, 4);

// Adds helpers to the grid-window fixture: one writes estimate rows straight to the table, and one
// opens the window with an unsaved new estimate.
class ManageEstimates : public GridWindowTest
{
protected:
    // Writes the row with SQL, not through the window, with hours 5, priority 1, and start and
    // finish both on kMonday, so the stored dates already pass the end-not-before-start rule; the
    // employee ID is bound exactly as given.
    void AddEstimate(const QString& description, const QString& employee) const
    {
        Exec("INSERT INTO Estimates (Description,EmployeeID,EstHrs,Priority,EstStart,EstFinish)"
             " VALUES(:description,:employee,5,1,:start,:start)",
             {{":description", description}, {":employee", employee}, {":start", kMonday}});
    }

    // Leaves the window in New mode with only the description typed; callers fill the other fields
    // and click Save themselves.
    TfrmManageEstimates* NewEstimate(const QString& description)
    {
        auto* window = OpenWindow<TfrmManageEstimates>();
        window->btnNew->click();
        window->edtDescription->setText(description);
        return window;
    }

    // Reads a column of the stored row whose key the window is showing, so it only means something
    // once a save has gone through.
    QVariant StoredOfShown(const QString& column) const { return Stored(column, window_->ShownKey()); }
};

// One set of typed Priority, Status and EstHrs text with its outcome; the Stored* fields are
// checked only when Warning is empty.
struct TNumberCase
{
    const char* Name;
    QString Priority;
    QString Status;
    QString EstHrs;
    QString Warning; // empty: the save goes through
    int StoredPriority;
    int StoredStatus;
    int StoredEstHrs;
};

TEST_P(ManageEstimates, PriorityAndStatusAreDigitsOnlyAndHoursAreStoredAsWholeNumbers)
{
    const QString priorityWarning = "Priority must be an unsigned integer.";
    const QString statusWarning = "Status must be an unsigned integer.";
    // Hours are rounded, not cut: "12.7" is stored as 13. Priority and status accept digits only,
    // so "-1", "1.5" and "2a" are refused. "9999999999" is refused because it is larger than
    // 2,147,483,647, the largest 32-bit signed integer.
    const TNumberCase cases[] = {
        {"empty is zero", "", "", "", "", 0, 0, 0},
        {"digits", "7", "12", "40", "", 7, 12, 40},
        {"hours are kept whole, rounded", "1", "2", "12.7", "", 1, 2, 13},
        {"a minus sign is no digit", "-1", "0", "1", priorityWarning, 0, 0, 0},
        {"a decimal point is no digit", "1.5", "0", "1", priorityWarning, 0, 0, 0},
        {"letters in the status", "1", "2a", "1", statusWarning, 0, 0, 0},
        {"beyond a whole-number column", "9999999999", "0", "1", priorityWarning, 0, 0, 0},
    };
    for (const TNumberCase& entry : cases) {
        SCOPED_TRACE(entry.Name);
        // A new prompter for each case, so MessageTexts holds only this case's boxes. OK is queued
        // only when a warning is expected, so that box gets dismissed.
        TRecordingPrompter prompter;
        if (!entry.Warning.isEmpty())
            prompter.AnswerButton(idOK);
        TfrmManageEstimates* window = NewEstimate("Roof");
        window->edtPriority->setText(entry.Priority);
        window->edtStatus->setText(entry.Status);
        window->edtEstHrs->setText(entry.EstHrs);
        window->btnSave->click();

        // A refused save stores nothing, keeps the window in New mode and keeps the typed text for
        // the user to correct.
        if (!entry.Warning.isEmpty()) {
            EXPECT_EQ(prompter.MessageTexts(), QStringList{entry.Warning});
            EXPECT_EQ(StoredCount(), 0);
            EXPECT_EQ(window->Mode(), TGridRecordWindow::TMode::New);
            EXPECT_EQ(window->edtPriority->text(), entry.Priority);
            continue;
        }
        EXPECT_EQ(prompter.MessageTexts(), QStringList());
        EXPECT_EQ(StoredOfShown("Priority").toInt(), entry.StoredPriority);
        EXPECT_EQ(StoredOfShown("Status").toInt(), entry.StoredStatus);
        EXPECT_DOUBLE_EQ(StoredOfShown("EstHrs").toDouble(), entry.StoredEstHrs);
        // After saving, the field shows the stored whole number, so "12.7" reads back as "13".
        EXPECT_EQ(window->edtEstHrs->text(), QString::number(entry.StoredEstHrs));
        // Emptying the table keeps StoredCount at zero for the refused cases that follow the
        // accepted ones.
        Exec("DELETE FROM Estimates");
    }
}

// Typed and expected shown text for hours and cost in one locale, plus the cost value that must be
// stored.
struct TFigureCase
{
    const char* Locale;
    QString HoursTyped;
    QString HoursShown;
    QString CostTyped;
    QString CostShown;
    double StoredCost;
};

// Typed, left, saved, loaded again and saved after a change elsewhere: the figures are what was typed.
TEST_P(ManageEstimates, HoursAndCostsReadBackWhatTheyShowInTheUsersFormat)
{
    // The fr_FR cases type an ordinary space as the group separator but expect the reformatted
    // text to use this narrow no-break space.
    const QString narrowSpace(QChar(0x202F));
    // Tracing en_US "1234567.891": it is shown as "1,234,567.89", rounded to two decimals with
    // grouping, and stored as 1234567.89. Tracing de_DE "2.500,5": it is read with the separators
    // swapped and stored as 2500.5.
    const TFigureCase cases[] = {
        {"en_US", "12.7", "13", "2,500", "2,500.00", 2500},
        {"en_US", "1250", "1,250", "1234567.891", "1,234,567.89", 1234567.89},
        {"de_DE", "12,7", "13", "2.500,5", "2.500,50", 2500.5},
        {"fr_FR", "1 000", "1" + narrowSpace + "000", "1 234,5", "1" + narrowSpace + "234,50", 1234.5},
    };
    for (const TFigureCase& entry : cases) {
        SCOPED_TRACE(entry.Locale);
        // Held for the whole case, so typing, reformatting, saving and reloading all use the same
        // locale.
        const TScopedLocale locale(entry.Locale);
        TfrmManageEstimates* window = NewEstimate("Roof");
        window->edtEstHrs->setText(entry.HoursTyped);
        // setText does not emit editingFinished, so the signal is sent by hand to stand in for
        // leaving the field, which is what reformats the text.
        emit window->edtEstHrs->editingFinished();
        window->edtEstCost->setText(entry.CostTyped);
        emit window->edtEstCost->editingFinished();
        EXPECT_EQ(window->edtEstHrs->text(), entry.HoursShown);
        EXPECT_EQ(window->edtEstCost->text(), entry.CostShown);
        window->btnSave->click();
        // Stops the case at once if the first save was refused, because every later step needs a
        // stored row; the messages are joined into the failure output.
        ASSERT_TRUE(prompter_.MessageTexts().isEmpty()) << prompter_.MessageTexts().join('|').toStdString();

        // A second save that changes only the description makes the cost be read back from its own
        // formatted text. "2.500,50" must therefore parse again as 2500.5, not as some other
        // value.
        window->btnEdit->click();
        window->edtDescription->setText("Roof and gutters");
        window->btnSave->click();
        EXPECT_DOUBLE_EQ(StoredOfShown("EstCost").toDouble(), entry.StoredCost);
        EXPECT_EQ(window->edtEstCost->text(), entry.CostShown);
        Exec("DELETE FROM Estimates");
    }
}

TEST_P(ManageEstimates, HoursOrCostsThatAreNoNumberAreRefusedWithTheFieldNamed)
{
    const TScopedLocale locale("en_US");
    // The hint in each message follows the en_US format, and the hours hint has no decimals. A
    // negative cost and one beyond 9,999,999,999,999.99 both get the range message rather than the
    // not-a-number message.
    struct
    {
        QString Hours, Cost, Warning;
    } const cases[] = {
        {"12.7 h", "", "The Estimated hours \"12.7 h\" is not a number. Type it as in 1,235."},
        {"", "abc", "The Estimated cost \"abc\" is not a number. Type it as in 1,234.50."},
        {"", "-5", "The Estimated cost must be between 0.00 and 9,999,999,999,999.99."},
        {"", "99999999999999999999", "The Estimated cost must be between 0.00 and 9,999,999,999,999.99."},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.Warning.toStdString());
        TRecordingPrompter prompter;
        // Every case here expects exactly one warning, so OK is always queued.
        prompter.AnswerButton(idOK);
        TfrmManageEstimates* window = NewEstimate("Roof");
        window->edtEstHrs->setText(entry.Hours);
        window->edtEstCost->setText(entry.Cost);
        window->btnSave->click();
        EXPECT_EQ(prompter.MessageTexts(), QStringList{entry.Warning});
        EXPECT_EQ(StoredCount(), 0);
        EXPECT_EQ(window->Mode(), TGridRecordWindow::TMode::New);
    }
}

// Day offsets of the two finish dates; a negative offset puts the finish before its start.
struct TDateCase
{
    const char* Name;
    int EstFinishDays; // after the estimated start
    int ActFinishDays; // after the actual start
    QString Warning;
};

TEST_P(ManageEstimates, EndDatesMayNotLieBeforeStartDates)
{
    // Equal dates and later finishes are accepted, and a finish one day early is refused. Each
    // refusal names the pair of dates it concerns.
    const TDateCase cases[] = {
        {"same day", 0, 0, ""},
        {"later", 3, 1, ""},
        {"estimate ends a day early", -1, 0,
         "Your estimate start date cannot be sooner that the estimate end date."},
        {"actual work ends a day early", 0, -1,
         "Your actual start date cannot be sooner that the actual end date."},
    };
    for (const TDateCase& entry : cases) {
        SCOPED_TRACE(entry.Name);
        TRecordingPrompter prompter;
        if (!entry.Warning.isEmpty())
            prompter.AnswerButton(idOK);
        TfrmManageEstimates* window = NewEstimate("Roof");
        // Both starts are kMonday, so the offsets alone decide the outcome.
        window->dtpEstStart->setDate(kMonday);
        window->dtpEstFinish->setDate(kMonday.addDays(entry.EstFinishDays));
        window->dtpActStart->setDate(kMonday);
        window->dtpActFinish->setDate(kMonday.addDays(entry.ActFinishDays));
        window->btnSave->click();

        if (!entry.Warning.isEmpty()) {
            EXPECT_EQ(prompter.MessageTexts(), QStringList{entry.Warning});
            EXPECT_EQ(StoredCount(), 0);
            // After a refusal Save stays enabled, so the user can correct the dates and save
            // again.
            EXPECT_TRUE(window->btnSave->isEnabled());
            continue;
        }
        EXPECT_EQ(StoredOfShown("EstFinish").toDate(), kMonday.addDays(entry.EstFinishDays));
        EXPECT_EQ(StoredOfShown("ActFinish").toDate(), kMonday.addDays(entry.ActFinishDays));
        Exec("DELETE FROM Estimates");
    }
}

TEST_P(ManageEstimates, WhatIsLeftEmptyIsStoredAsNull)
{
    // Description, employee, client, project and task are all left unset.
    TfrmManageEstimates* window = NewEstimate("");
    window->btnSave->click();

    // The save must still succeed, and StoredOfShown needs a valid shown key.
    ASSERT_TRUE(window->ShownKey().isValid());
    // Each untouched column must hold NULL, not an empty string.
    for (const char* column : {"Description", "EmployeeID", "ClientID", "ProjectID", "TaskID"})
        EXPECT_TRUE(StoredOfShown(column).isNull()) << column;
}

TEST_P(ManageEstimates, ANewEstimateIsSelectedInTheGridAndLoaded)
{
    AddEmployee("E1", "U");
    AddEstimate("First", "E1");
    AddEstimate("Second", "E1");
    // With two rows for E1 already stored, the window opens on the first of them.
    auto* window = OpenWindow<TfrmManageEstimates>("E1");
    EXPECT_EQ(window->edtDescription->text(), "First");

    window->btnNew->click();
    window->edtDescription->setText("Third");
    // The new row is given E1 like the two inserted ones, and the grid is expected to list three
    // rows afterwards.
    window->cboEmployee->SetCurrentID("E1");
    window->btnSave->click();

    // After the insert the window is back in Browse mode, with Save disabled and Edit available.
    EXPECT_EQ(window->Mode(), TGridRecordWindow::TMode::Browse);
    EXPECT_FALSE(window->btnSave->isEnabled());
    EXPECT_TRUE(window->btnEdit->isEnabled());
    ASSERT_TRUE(window->ShownKey().isValid());
    // The grid's current row is moved onto the new key, so the grid and the form show the same
    // estimate.
    EXPECT_EQ(CurrentKey(), window->ShownKey().toString());
    EXPECT_EQ(window->DBGrid1->Value("Description").toString(), "Third");
    EXPECT_EQ(window->DBGrid1->RowCount(), 3);
    EXPECT_EQ(StoredOfShown("Description").toString(), "Third");
}

TEST_P(ManageEstimates, EditingUpdatesTheShownEstimateAndDeletingLoadsAnother)
{
    // QString() is passed as the employee, so these rows are written without a chosen employee.
    AddEstimate("First", QString());
    AddEstimate("Second", QString());
    auto* window = OpenWindow<TfrmManageEstimates>();
    const QVariant first = window->ShownKey();
    window->btnEdit->click();
    // Entering Edit alone does not enable Save; only a change to a field does.
    EXPECT_FALSE(window->btnSave->isEnabled());
    window->edtDescription->setText("Changed");
    EXPECT_TRUE(window->btnSave->isEnabled());
    window->btnSave->click();
    EXPECT_EQ(Stored("Description", first).toString(), "Changed");
    EXPECT_EQ(StoredCount(), 2);

    // Yes is queued before the click, because Delete first asks for confirmation.
    prompter_.AnswerButton(idYes);
    window->btnDelete->click();
    // Stored gives an invalid QVariant once no row has that key.
    EXPECT_FALSE(Stored("Description", first).isValid());
    // After the delete the remaining estimate is loaded, and the grid's current row follows it.
    EXPECT_EQ(window->edtDescription->text(), "Second");
    EXPECT_EQ(window->ShownKey().toString(), CurrentKey());
    EXPECT_EQ(prompter_.MessageTexts(), QStringList{"Are you sure you want to delete this estimate?"});
}

TEST_P(ManageEstimates, AnEmptyGridShowsTheChosenAccountsAndTheTermLabels)
{
    AddEmployee("E1", "U");
    Exec("INSERT INTO Clients (ClientID,Name,Active) VALUES('C1','Acme',1)");
    Exec("INSERT INTO Projects (ProjectID,Description,ClientID,Active) VALUES('P1','Roof','C1',1)");
    Exec("INSERT INTO Tasks (TaskID,Description,Active) VALUES('T1','Tiles',1)");
    // The configured employee becomes the default employee, and ProjectTerm replaces "Project" in
    // the project label, giving "Job ID:".
    Config->EmployeeID = "E1";
    Config->ProjectTerm = "Job";
    // The window is built by hand, rather than with OpenWindow, so Client, Project and Task can be
    // set before ShowRecordsOf. release hands the pointer to window_, which then owns it.
    auto* window = std::make_unique<TfrmManageEstimates>().release();
    window_.reset(window);
    window->Client = "C1";
    window->Project = "P1";
    window->Task = "T1";
    window->ShowRecordsOf("E1");
    window->show();

    EXPECT_EQ(window->cboEmployee->CurrentID(), "E1");
    EXPECT_EQ(window->cboClient->CurrentID(), "C1");
    EXPECT_EQ(window->cboProject->CurrentID(), "P1");
    EXPECT_EQ(window->cboTask->CurrentID(), "T1");
    EXPECT_EQ(window->findChild<QLabel*>("lblProjectID")->text(), "Job ID:");
    // The employee list starts with an empty entry.
    EXPECT_EQ(ListedIDs(*window->cboEmployee).value(0), "");
    // With no estimate to show, the fields and Edit stay disabled.
    EXPECT_FALSE(window->edtDescription->isEnabled());
    EXPECT_FALSE(window->btnEdit->isEnabled());
    SavePicture();
}

} // namespace

// The Help button of a grid-form window opens its page once (it was connected twice).
TEST_P(ManageEstimates, HelpOpensItsPageOnce)
{
    // A temporary program folder holds an empty Help/index.html, so the help page exists for the
    // button to open.
    QTemporaryDir program;
    const QString savedAppPath = Config->AppPath;
    // The trailing slash is needed because paths below are built by appending "Help" directly.
    Config->AppPath = program.path() + u'/';
    ASSERT_TRUE(QDir().mkpath(Config->AppPath + "Help"));
    QFile page(Config->AppPath + "Help/index.html");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    // Records the pages that would be opened, so the test can count them.
    TRecordingDesktop desktop;
    auto* window = OpenWindow<TfrmManageEstimates>();
    window->btnHelp->click();
    // Exactly one open per click.
    EXPECT_EQ(desktop.Opened.size(), 1);
    // Puts the real AppPath back for the tests that follow.
    Config->AppPath = savedAppPath;
}

TALLYHOUR_DATABASE_TESTS(ManageEstimates);
