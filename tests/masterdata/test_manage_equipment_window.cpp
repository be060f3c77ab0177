// What the equipment, expense-type and division windows add to the shared record window.

#include "masterdata/manage_divisions_window.h"
#include "masterdata/manage_equipment_window.h"
#include "masterdata/manage_expense_types_window.h"
#include "platform/number_edit.h"
#include "support/scoped_locale.h"

#include "keyed_window_test.h"

#include <QDateEdit>
#include <QLabel>

namespace {

// Fixture shared by the equipment, expense-type and division windows. Its helpers insert active
// rows straight into the database.
class SmallRecordWindows : public KeyedWindowTest
{
protected:
    // The default level U is not an administrator level, so such an employee stays out of the
    // divisions' administrator list.
    void AddEmployee(const QString& id, const QString& level = "U") const
    {
        Exec("INSERT INTO Employees (EmployeeID, Name, Level, Active) VALUES (:id, :name, :level, 1)",
             {{":id", id}, {":name", id + " name"}, {":level", level}});
    }

    void AddEquipment(const QString& id) const
    {
        Exec("INSERT INTO Equipment (EquipmentID, Description, Active) VALUES (:id, :description, 1)",
             {{":id", id}, {":description", id + " description"}});
    }
};

TEST_P(SmallRecordWindows, EquipmentOpensOnTheItemChosenInTheMainWindow)
{
    AddEquipment("EQ1");
    AddEquipment("EQ2");
    // Config->EquipmentID picks the record the window opens on, and Edit is enabled because a
    // record is loaded.
    Config->EquipmentID = "EQ2";
    auto* window = OpenWindow<TfrmManageEquipment>();
    EXPECT_EQ(window->RecordList()->CurrentID(), "EQ2");
    EXPECT_EQ(window->edtDescription->text(), "EQ2 description");
    EXPECT_TRUE(window->btnEdit->isEnabled());
}

TEST_P(SmallRecordWindows, EquipmentTypeIsReadLenientlyTheRateExactlyAndNoEmployeeIsStoredAsNone)
{
    struct
    {
        QString Type, Rate;
        int StoredType;
        double StoredRate;
        QString ShownRate;
    } const cases[] = {
        {"abc", "", 0, 0.0, "0.00"},
        {"12.9 units", "1,250.5", 12, 1250.5, "1,250.50"},
        {"-3", "0.5", -3, 0.5, "0.50"},
    };
    const TScopedLocale american("en_US");
    auto* window = OpenWindow<TfrmManageEquipment>();
    int n = 0;
    for (const auto& c : cases) {
        // Keys EQ1, EQ2 and EQ3, one new record per case.
        const QString key = QStringLiteral("EQ%1").arg(++n);
        SCOPED_TRACE(key.toStdString());
        window->btnNew->click();
        TypeKey(key);
        window->edtDescription->setText("Truck");
        window->edtType->setText(c.Type);
        window->edtRate->setText(c.Rate);
        window->dtpPurchaseDate->setDate(QDate(2026, 2, 28));
        // Cleared before each save, so each case shows that its own save sets the flag.
        Config->EquipmentChanged = false;
        window->btnSave->click();
        EXPECT_EQ(Stored("Type", key).toInt(), c.StoredType);
        EXPECT_DOUBLE_EQ(Stored("Rate", key).toDouble(), c.StoredRate);
        EXPECT_EQ(window->edtType->text(), QString::number(c.StoredType));
        EXPECT_EQ(window->edtRate->text(), c.ShownRate);
        // No employee was chosen, so EmployeeID is stored as null rather than as an empty string.
        EXPECT_TRUE(Stored("EmployeeID", key).isNull());
        EXPECT_EQ(Stored("PurchaseDate", key).toDate(), QDate(2026, 2, 28));
        EXPECT_TRUE(Config->EquipmentChanged);
    }
}

TEST_P(SmallRecordWindows, EquipmentKeepsTheEmployeeItIsAssignedTo)
{
    AddEmployee("E1");
    // EmployeeTerm names employees in the label.
    Config->EmployeeTerm = "Worker";
    auto* window = OpenWindow<TfrmManageEquipment>();
    EXPECT_EQ(window->findChild<QLabel*>("lblEmployee")->text(), "Worker ID:");
    window->btnNew->click();
    TypeKey("EQ");
    window->edtDescription->setText("Crane");
    window->cboEmployee->SetCurrentID("E1");
    window->btnSave->click();
    EXPECT_EQ(Stored("EmployeeID", "EQ").toString(), "E1");
    // Clears the choice before reloading, so the E1 checked afterwards comes from the database.
    window->cboEmployee->ClearChoice();
    window->LoadRecord("EQ");
    EXPECT_EQ(window->cboEmployee->CurrentID(), "E1");
}

TEST_P(SmallRecordWindows, AnExpenseTypeInUseCannotBeDeletedAndStaysShown)
{
    Exec("INSERT INTO ExpenseTypes (ExpenseType, Description) VALUES ('MEAL', 'Meals')");
    Exec("INSERT INTO Expenses (Description, Amount, ExpenseType) VALUES ('Lunch', 12.5, 'MEAL')");
    auto* window = OpenWindow<TfrmManageExpenseTypes>();
    window->RecordList()->SetCurrentID("MEAL");
    window->RecordListClick();
    // Yes confirms the delete, and OK answers the refusal. The message counts the one expense that
    // uses MEAL.
    prompter_.AnswerButton(idYes).AnswerButton(idOK);
    window->btnDelete->click();
    EXPECT_EQ(prompter_.MessageTexts(),
              QStringList({"Are you sure you want to delete this ExpenseType?",
                           "This record cannot be deleted due to links to other tables. You must delete all "
                           "records in the other tables that reference this ID field first.\r\n\r\n"
                           "ExpenseType MEAL is used by 1 expense."}));
    EXPECT_TRUE(StoredExists("MEAL"));
    EXPECT_EQ(window->RecordList()->CurrentID(), "MEAL");
    EXPECT_EQ(window->edtDescription->text(), "Meals");
    EXPECT_TRUE(window->btnEdit->isEnabled());
}

TEST_P(SmallRecordWindows, ADivisionsAdministratorIsChosenAmongTheAdministrators)
{
    AddEmployee("BOSS", "A");
    AddEmployee("CLERK", "U");
    auto* window = OpenWindow<TfrmManageDivisions>();
    // Only level A counts as an administrator, so BOSS is listed and CLERK is not.
    EXPECT_GE(window->cboAdmin->RowOfId("BOSS"), 0);
    EXPECT_EQ(window->cboAdmin->RowOfId("CLERK"), -1);

    window->btnNew->click();
    TypeKey("NORTH");
    window->edtDescription->setText("North");
    window->btnSave->click();
    // No administrator was chosen, so AdminID is stored as null.
    EXPECT_TRUE(Stored("AdminID", "NORTH").isNull());

    // An administrator who is one no longer drops out of the list: the division then shows none, and
    // saving it again stores none.
    Exec("UPDATE Divisions SET AdminID='CLERK' WHERE DivisionID='NORTH'");
    // CLERK is not in the list, so loading shows no administrator, and Edit then Save writes null
    // back.
    window->LoadRecord("NORTH");
    EXPECT_TRUE(window->cboAdmin->CurrentID().isEmpty());
    window->btnEdit->click();
    window->btnSave->click();
    EXPECT_TRUE(Stored("AdminID", "NORTH").isNull());
}

} // namespace

// Instantiates the TEST_P cases above with the parameters this macro supplies.
TALLYHOUR_DATABASE_TESTS(SmallRecordWindows);
