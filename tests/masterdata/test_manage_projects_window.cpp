// The project window's own rules: the division "All" besides the divisions, deposit hours as a
// whole number, and a record list limited to the projects the user may see.

#include "masterdata/manage_projects_window.h"

#include "data/dialect.h"

#include "keyed_window_test.h"

namespace {

class ManageProjects : public KeyedWindowTest
{
protected:
    // Opens the window in New mode with the key typed into the key field and a description filled
    // in; nothing is saved yet.
    TfrmManageProjects* NewProject(const QString& key)
    {
        auto* window = OpenWindow<TfrmManageProjects>();
        window->btnNew->click();
        TypeKey(key);
        window->edtDescription->setText("Roof");
        return window;
    }

    // The level column's name comes from the database dialect rather than being fixed; the name is
    // set to the ID.
    void AddEmployee(const QString& id, const QString& level) const
    {
        Exec(QStringLiteral("INSERT INTO Employees (EmployeeID,Name,%1,Active) VALUES(:id,:id,:level,1)")
                 .arg(DM->Dialect().LevelColumn),
             {{":id", id}, {":level", level}});
    }
};

struct TDivisionCase
{
    const char* Name;
    QString Division; // empty: no division chosen
};

TEST_P(ManageProjects, TheDivisionIsStoredAsChosenAllAsTheWordAndNoneAsNull)
{
    Exec("INSERT INTO Divisions (DivisionID,Description) VALUES('NORTH','North')");
    // The division list opens with the empty entry and ends with "All". "All" is stored as that
    // word, while no division is stored as NULL.
    const TDivisionCase cases[] = {{"a division", "NORTH"}, {"all divisions", "All"}, {"none", ""}};
    for (const TDivisionCase& entry : cases) {
        SCOPED_TRACE(entry.Name);
        TRecordingPrompter prompter;
        TfrmManageProjects* window = NewProject("P1");
        TLookupList* divisions = window->cboDivision->List();
        EXPECT_EQ(divisions->IdAt(0), "");
        EXPECT_EQ(divisions->IdAt(divisions->Count() - 1), "All");
        window->cboDivision->SetCurrentID(entry.Division);
        window->btnSave->click();

        const QVariant stored = Stored("DivisionID", "P1");
        EXPECT_EQ(stored.isNull(), entry.Division.isEmpty());
        EXPECT_EQ(stored.toString(), entry.Division);
        EXPECT_TRUE(Stored("ClientID", "P1").isNull());
        // Reloading the row must select the same entry again.
        window->LoadRecord("P1");
        EXPECT_EQ(window->cboDivision->CurrentID(), entry.Division);
        Exec("DELETE FROM Projects");
        // Destroying the window lets the next case open a fresh one.
        window_.reset();
    }
}

struct TDepositCase
{
    const char* Typed;
    int Hours;
};

TEST_P(ManageProjects, DepositHoursAreReadLenientlyAsAWholeNumber)
{
    // Decimals are cut, not rounded: "12,7 h" and "12.7" both give 12. "-3" is kept. Text without
    // a leading number gives 0. The field then shows the stored number.
    const TDepositCase cases[] = {{"12,7 h", 12}, {"12.7", 12}, {"-3", -3}, {"abc", 0}, {"", 0}};
    for (const TDepositCase& entry : cases) {
        SCOPED_TRACE(entry.Typed);
        TRecordingPrompter prompter;
        TfrmManageProjects* window = NewProject("P1");
        window->edtDepositHours->setText(entry.Typed);
        window->btnSave->click();
        EXPECT_EQ(window->edtDepositHours->text(), QString::number(entry.Hours));
        EXPECT_DOUBLE_EQ(Stored("DepositHours", "P1").toDouble(), entry.Hours);
        Exec("DELETE FROM Projects");
        window_.reset();
    }
}

struct TVisibleCase
{
    const char* Name;
    const char* Login;
    QChar Level;
    bool LimitByEmployee;
    QStringList Listed;
};

TEST_P(ManageProjects, TheListHoldsTheProjectsTheUserMaySee)
{
    AddEmployee("BOSS", "A");
    AddEmployee("MGR", "M");
    for (const char* project : {"P1", "P2", "P3"}) {
        // The projects are stored inactive, yet they are still listed, so this list does not
        // filter on Active.
        Exec("INSERT INTO Projects (ProjectID,Description,Active) VALUES(:id,:id,0)", {{":id", project}});
    }
    Exec("INSERT INTO EmployeeProjects (EmployeeID,ProjectID) VALUES('MGR','P2')");
    // Only MGR is assigned P2. A limited manager sees just P2, while an administrator sees every
    // project despite the limit. Each list starts with the empty entry.
    const TVisibleCase cases[] = {
        {"manager, limited", "MGR", u'M', true, {"", "P2"}},
        {"manager, not limited", "MGR", u'M', false, {"", "P1", "P2", "P3"}},
        {"administrator, limited", "BOSS", u'A', true, {"", "P1", "P2", "P3"}},
    };
    for (const TVisibleCase& entry : cases) {
        SCOPED_TRACE(entry.Name);
        Config->LoginID = QString::fromUtf8(entry.Login);
        Config->SecurityLevel = entry.Level;
        Config->LimitProjectsByEmployee = entry.LimitByEmployee;
        TRecordingPrompter prompter;
        TfrmManageProjects* window = OpenWindow<TfrmManageProjects>();
        QStringList listed;
        for (int row = 0; row < window->RecordList()->List()->Count(); ++row)
            listed << window->RecordList()->List()->IdAt(row);
        EXPECT_EQ(listed, entry.Listed);
        window_.reset();
    }
}

} // namespace

TALLYHOUR_DATABASE_TESTS(ManageProjects);
