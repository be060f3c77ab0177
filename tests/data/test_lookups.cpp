/*
 * Tests TLookupList, the item model behind the lookup combos, and the DM methods that fill it or
 * answer one-value questions. The Lookups fixture inserts rows with bound parameters and sets who
 * is logged in through Config (login, level, division). It then calls a DM fill method on list_
 * and compares the ids read back through Ids. Which side of an item holds the id follows
 * Config->IDsInFirstColumn, so most tests set it first. Warnings are caught by a
 * TRecordingPrompter whose scripted answers and recorded messages the tests check. Later sections
 * cover periods, holidays, and texts with quotes or non-Latin letters.
 */
#include "config/config.h"
#include "data/data_module.h"
#include "data/lookup_list.h"
#include "data/sql.h"

#include "support/database_test.h"
#include "support/recording_prompter.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Reads the text of one column for every row of the list.
QStringList Column(const TLookupList& list, int column)
{
    QStringList texts;
    for (int row = 0; row < list.Count(); ++row)
        texts << list.Text(row, column);
    return texts;
}

// Reads every row's id; IdAt takes it from whichever side of the item holds ids.
QStringList Ids(const TLookupList& list)
{
    QStringList ids;
    for (int row = 0; row < list.Count(); ++row)
        ids << list.IdAt(row);
    return ids;
}

// The flags a warning is expected to carry when the recording prompter captures it.
const int kWarningBox = mbOK | mbIconWarning;

} // namespace

// --- The list model ----------------------------------------------------------------------------

TEST(LookupList, IdAndNameComeFromTheirSideOfTheItem)
{
    // Items are added as three texts. With ids first, the id is the first text and IdColumn is 0;
    // otherwise the id is the third text and IdColumn is 2. RowOfId matches only the id side, and
    // Text of a missing row or column gives empty text.
    for (const bool idsFirst : {true, false}) {
        TLookupList list;
        list.SetIDsInFirstColumn(idsFirst);
        if (idsFirst)
            list.AddItem("C7", "", "Clark & Co");
        else
            list.AddItem("Clark & Co", "", "C7");
        EXPECT_EQ(list.IdColumn(), idsFirst ? 0 : 2);
        EXPECT_EQ(list.IdAt(0), "C7") << idsFirst;
        EXPECT_EQ(list.NameAt(0), "Clark & Co") << idsFirst;
        EXPECT_EQ(list.RowOfId("C7"), 0) << idsFirst;
        EXPECT_EQ(list.RowOfId("Clark & Co"), -1) << idsFirst;
        EXPECT_EQ(list.Text(1, 0), "");
        EXPECT_EQ(list.Text(0, 3), "");
    }
}

// BeginUpdate nests, so only the last of two matching EndUpdate calls ends the update. It emits
// one modelReset and no rowsInserted for all 20000 items. Outside an update, each AddItem emits
// rowsInserted, and an EndUpdate with no BeginUpdate left changes nothing.
TEST(LookupList, BulkFillIsOneResetAndSingleAddsAreInsertions)
{
    TLookupList list;
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&list, &QAbstractItemModel::rowsInserted);

    list.BeginUpdate();
    list.BeginUpdate();
    list.Clear();
    for (int i = 0; i < 20000; ++i)
        list.AddItem(QString::number(i), "", QStringLiteral("Project %1").arg(i));
    list.EndUpdate();
    EXPECT_EQ(resets.count(), 0) << "the inner EndUpdate must not end the reset";
    list.EndUpdate();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inserts.count(), 0);
    EXPECT_EQ(list.rowCount(), 20000);

    list.AddItem("x", "", "y");
    EXPECT_EQ(inserts.count(), 1);
    EXPECT_EQ(list.data(list.index(20000, 2)).toString(), "y");
    list.EndUpdate(); // unbalanced: ignored
    EXPECT_EQ(resets.count(), 1);
}

// --- Fixture data ------------------------------------------------------------------------------

class Lookups : public DatabaseTest
{
protected:
    void AddDivision(const QString& id, const QString& description)
    {
        Exec("INSERT INTO Divisions (DivisionID,Description) VALUES (:id,:description)",
             {{":id", id}, {":description", description}});
    }
    // Employee rows always get Type 1. An empty division or manager goes through OptionalRef, as
    // the optional references of the other helpers do.
    void AddEmployee(const QString& id, const QString& name, const QString& level = QString(),
                     const QString& division = QString(), const QString& manager = QString(),
                     bool active = true)
    {
        Exec("INSERT INTO Employees (EmployeeID,Name,Level,DivisionID,Manager,Active,Type)"
             " VALUES (:id,:name,:level,:division,:manager,:active,1)",
             {{":id", id},
              {":name", name},
              {":level", level},
              {":division", OptionalRef(division)},
              {":manager", OptionalRef(manager)},
              {":active", active ? 1 : 0}});
    }
    void AddClient(const QString& id, const QString& name, bool active = true, bool overtime = false)
    {
        Exec("INSERT INTO Clients (ClientID,Name,Active,AllowOvertime) VALUES (:id,:name,:active,:overtime)",
             {{":id", id}, {":name", name}, {":active", active ? 1 : 0}, {":overtime", overtime ? 1 : 0}});
    }
    void AddProject(const QString& id, const QString& description, const QString& client = QString(),
                    const QString& division = QString(), bool active = true)
    {
        Exec("INSERT INTO Projects (ProjectID,Description,ClientID,DivisionID,Active)"
             " VALUES (:id,:description,:client,:division,:active)",
             {{":id", id},
              {":description", description},
              {":client", OptionalRef(client)},
              {":division", OptionalRef(division)},
              {":active", active ? 1 : 0}});
    }
    void AddTask(const QString& id, const QString& description, const QString& project = QString())
    {
        Exec("INSERT INTO Tasks (TaskID,Description,ProjectID,Active) VALUES (:id,:description,:project,1)",
             {{":id", id}, {":description", description}, {":project", OptionalRef(project)}});
    }
    void AddPhase(const QString& id, const QString& description, const QString& task = QString())
    {
        Exec("INSERT INTO Phases (PhaseID,Description,TaskID,Active) VALUES (:id,:description,:task,1)",
             {{":id", id}, {":description", description}, {":task", OptionalRef(task)}});
    }
    void AddAction(const QString& id, const QString& description)
    {
        Exec("INSERT INTO Actions (ActionID,Description,Active) VALUES (:id,:description,1)",
             {{":id", id}, {":description", description}});
    }
    // Rows written before the references were enforced hold the empty text instead of NULL; a parent
    // row with the empty key lets the schema accept them.
    void SetEmptyReference(const QString& table, const QString& column, const QString& keyColumn,
                           const QString& key)
    {
        // Table and column names are spliced into the text and only the key is bound, so callers
        // must pass plain identifiers.
        Exec(QStringLiteral("UPDATE %1 SET %2='' WHERE %3=:key").arg(table, column, keyColumn),
             {{":key", key}});
    }
    void AddHoliday(const QDate& date, const QString& division = QString())
    {
        Exec("INSERT INTO Holidays (HolidayDate,Holiday,DivisionID) VALUES (:date,'Holiday',:division)",
             {{":date", date}, {":division", OptionalRef(division)}});
    }

    // The defaults describe eight hours of billing type 0 for E1, neither submitted nor approved;
    // each test names only the fields it changes.
    struct TTime
    {
        QString Employee = "E1";
        QDate WorkDate;
        double Hours = 8;
        int BillingType = 0;
        QString Project = QString();
        bool Submitted = false;
        bool Approved = false;
        bool ProjectApproved = false;
    };
    // The table and key column can be changed so that the same helper writes EquipmentTime rows,
    // where Employee then holds an equipment id.
    void AddTime(const TTime& time, const QString& table = "EmployeeTime", const QString& key = "EmployeeID")
    {
        Exec(QStringLiteral(
                 "INSERT INTO %1 (%2,WorkDate,Hours,BillingType,ProjectID,Submitted,Approved,"
                 "ProjectApproved) VALUES (:subject,:date,:hours,:type,:project,:submitted,:approved,"
                 ":projectApproved)")
                 .arg(table, key),
             {{":subject", time.Employee},
              {":date", time.WorkDate},
              {":hours", time.Hours},
              {":type", time.BillingType},
              {":project", OptionalRef(time.Project)},
              {":submitted", time.Submitted ? 1 : 0},
              {":approved", time.Approved ? 1 : 0},
              {":projectApproved", time.ProjectApproved ? 1 : 0}});
    }

    // Logs in as id, with the shown employee set to the same id.
    void LogIn(const QString& id, QChar level, const QString& division = QString())
    {
        Config->LoginID = id;
        Config->EmployeeID = id;
        Config->SecurityLevel = level;
        Config->DivisionID = division;
    }

    // One list is reused within a test, and each fill replaces what an earlier fill put there, as
    // the expected lists show.
    TLookupList list_;
};

// --- Projects, tasks and phases ----------------------------------------------------------------

TEST_P(Lookups, ProjectsOfNoClientAreListedWithEveryClientAndAnUnknownClientListsAll)
{
    Config->IDsInFirstColumn = true;
    // The placeholder client with the empty id is the parent that lets P4 keep an empty ClientID.
    AddClient("", "Placeholder");
    AddClient("C1", "First");
    AddClient("C2", "Second");
    AddProject("P1", "Of C1", "C1");
    AddProject("P2", "Of C2", "C2");
    AddProject("P3", "Null client");
    AddProject("P4", "Empty client");
    SetEmptyReference("Projects", "ClientID", "ProjectID", "P4");

    // For C1 the list holds a leading blank item, its own P1, and P3 and P4, which have no client,
    // one as NULL and one as empty text. An id that matches no client lists every project.
    DM->FillProjectCombo(list_, "C1", "", false, false);
    EXPECT_EQ(Ids(list_), QStringList({"", "P1", "P3", "P4"}));

    DM->FillProjectCombo(list_, "NOSUCH", "", false, false);
    EXPECT_EQ(Ids(list_), QStringList({"", "P1", "P2", "P3", "P4"}));
}

TEST_P(Lookups, ProjectsOfTheUsersDivisionAllAndNoneAreListed)
{
    Config->IDsInFirstColumn = true;
    AddProject("P1", "Mine", "", "D1");
    AddProject("P2", "Theirs", "", "D2");
    AddProject("P3", "Everyone's", "", "All");
    AddProject("P4", "Nobody's");
    AddProject("P5", "Empty division", "", "X");
    SetEmptyReference("Projects", "DivisionID", "ProjectID", "P5");
    // A user in D1 sees D1's P1, P3 marked All, and the two projects without a division, but not
    // D2's P2. With no division, every project is listed.
    Config->DivisionID = "D1";

    DM->FillProjectCombo(list_, "", "", false, false);
    EXPECT_EQ(Ids(list_), QStringList({"", "P1", "P3", "P4", "P5"}));

    Config->DivisionID.clear();
    DM->FillProjectCombo(list_, "", "", false, false);
    EXPECT_EQ(Ids(list_), QStringList({"", "P1", "P2", "P3", "P4", "P5"}));
}

TEST_P(Lookups, ProjectsLimitedByEmployeeExceptForAdministrators)
{
    Config->IDsInFirstColumn = true;
    Config->LimitProjectsByEmployee = true;
    AddEmployee("ADM", "Admin", "A");
    AddEmployee("MGR", "Manager", "M");
    AddEmployee("U1", "User");
    AddProject("P1", "Assigned");
    AddProject("P2", "Not assigned");
    AddProject("P3", "Inactive assigned", "", "", false);
    for (const char* assignment : {"MGR:P1", "U1:P1", "U1:P3"}) {
        const QStringList parts = QString(assignment).split(':');
        Exec("INSERT INTO EmployeeProjects (EmployeeID,ProjectID) VALUES (:e,:p)",
             {{":e", parts[0]}, {":p", parts[1]}});
    }
    struct Case
    {
        const char* employee;
        bool activeOnly;
        QStringList expected;
    };
    // The administrator sees every project, inactive ones too. The manager and the user see only
    // their EmployeeProjects rows, and activeOnly drops the inactive P3.
    const Case cases[] = {
        {"ADM", false, {"", "P1", "P2", "P3"}},
        {"MGR", false, {"", "P1"}},
        {"U1", false, {"", "P1", "P3"}},
        {"U1", true, {"", "P1"}},
    };
    for (const Case& c : cases) {
        DM->FillProjectCombo(list_, "", c.employee, c.activeOnly, false);
        EXPECT_EQ(Ids(list_), c.expected) << c.employee << " active only " << c.activeOnly;
    }
}

TEST_P(Lookups, OvertimeProjectsLeaveOutClientsWithoutOvertime)
{
    Config->IDsInFirstColumn = true;
    AddClient("C1", "Overtime allowed", true, true);
    AddClient("C2", "No overtime", true, false);
    AddProject("P1", "Of C1", "C1");
    AddProject("P2", "Of C2", "C2");
    AddProject("P3", "No client");

    // When overtime is asked for, P2 of the client without overtime is left out; the project
    // without a client stays.
    DM->FillProjectCombo(list_, "", "", false, true);
    EXPECT_EQ(Ids(list_), QStringList({"", "P1", "P3"}));
}

TEST_P(Lookups, TasksAndPhasesWithoutParentBelongToEveryParent)
{
    Config->IDsInFirstColumn = true;
    AddProject("", "Placeholder");
    AddProject("P1", "One");
    AddProject("P2", "Two");
    AddTask("", "Placeholder");
    AddTask("T1", "Of P1", "P1");
    AddTask("T2", "Of P2", "P2");
    AddTask("T3", "Null project");
    AddTask("T4", "Empty project", "P1");
    SetEmptyReference("Tasks", "ProjectID", "TaskID", "T4");
    AddPhase("H1", "Of T1", "T1");
    AddPhase("H2", "Of T2", "T2");
    AddPhase("H3", "Null task");
    AddPhase("H4", "Empty task", "T1");
    SetEmptyReference("Phases", "TaskID", "PhaseID", "H4");

    // For P1 the list holds a blank item, the placeholder task, T1, T3 with a NULL project and T4
    // with an empty one. An unknown project lists all six items, the blank one plus five tasks,
    // and phases follow the same rule for tasks.
    DM->FillTaskCombo(list_, "P1", "", false);
    EXPECT_EQ(Ids(list_), QStringList({"", "", "T1", "T3", "T4"})); // the placeholder task has project NULL
    DM->FillTaskCombo(list_, "NOSUCH", "", false);
    EXPECT_EQ(list_.Count(), 6);

    DM->FillPhaseCombo(list_, "T1", false);
    EXPECT_EQ(Ids(list_), QStringList({"", "H1", "H3", "H4"}));
    DM->FillPhaseCombo(list_, "", false);
    EXPECT_EQ(Ids(list_), QStringList({"", "H1", "H2", "H3", "H4"}));
}

TEST_P(Lookups, TasksLimitedByEmployee)
{
    Config->IDsInFirstColumn = true;
    Config->LimitTasksByEmployee = true;
    AddEmployee("ADM", "Admin", "A");
    AddEmployee("U1", "User");
    AddTask("T1", "Assigned");
    AddTask("T2", "Not assigned");
    Exec("INSERT INTO EmployeeTasks (EmployeeID,TaskID) VALUES ('U1','T1')");

    // U1 sees only its assigned T1; the administrator sees both tasks.
    DM->FillTaskCombo(list_, "", "U1", false);
    EXPECT_EQ(Ids(list_), QStringList({"", "T1"}));
    DM->FillTaskCombo(list_, "", "ADM", false);
    EXPECT_EQ(Ids(list_), QStringList({"", "T1", "T2"}));
}

// --- Nameless rows, order and widths -----------------------------------------------------------

TEST_P(Lookups, NamelessProjectIsListedAfterAWarningAndNamelessEmployeeIsSkipped)
{
    Config->IDsInFirstColumn = true;
    LogIn("ADM", 'A');
    AddEmployee("ADM", "Admin", "A");
    AddEmployee("E1", "");
    AddEmployee("E2", "Named");
    AddProject("P1", "");
    AddProject("P2", "Named");
    TRecordingPrompter prompter;
    // One OK answer per warning. The nameless project is listed with an empty name after a
    // warning, while the nameless employee E1 is left out of the employee list after its own
    // warning.
    prompter.AnswerButton(idOK).AnswerButton(idOK);

    DM->FillProjectCombo(list_, "", "", false, false);
    EXPECT_EQ(Ids(list_), QStringList({"", "P1", "P2"}));
    EXPECT_EQ(list_.NameAt(1), "");

    DM->FillEmployeeCombo(list_, false, true);
    EXPECT_EQ(Ids(list_), QStringList({"ADM", "E2"}));

    ASSERT_EQ(prompter.Messages().size(), 2);
    EXPECT_EQ(prompter.Messages()[0].Text, "Project ID: P1 has no associated description.");
    EXPECT_EQ(prompter.Messages()[1].Text, "E1 has no associated name.");
    for (const TMessageRequest& request : prompter.Messages())
        EXPECT_EQ(request.Flags, kWarningBox);
}

TEST_P(Lookups, AdminAndManagerListsHoldActiveEmployeesOfTheirLevels)
{
    Config->IDsInFirstColumn = true;
    AddEmployee("A1", "Admin", "A");
    AddEmployee("A2", "Retired admin", "A", "", "", false);
    AddEmployee("M1", "Manager", "M");
    AddEmployee("T1", "Team lead", "T");
    AddEmployee("U1", "User");

    // The inactive A2 is absent from both lists. The admin list begins with a blank item and holds
    // level A only. The manager list holds levels A, M and T, without a blank item or the plain
    // user.
    DM->FillAdminCombo(list_, true);
    EXPECT_EQ(Ids(list_), QStringList({"", "A1"}));
    DM->FillManagerCombo(list_, false);
    EXPECT_EQ(Ids(list_), QStringList({"A1", "M1", "T1"}));
}

TEST_P(Lookups, IdsFirstSortsByIdAndNamesFirstByNameWithTheIdReadFromItsColumn)
{
    AddClient("C1", "Zulu Ltd");
    AddClient("C2", "Alpha Inc");
    struct Case
    {
        bool idsFirst;
        QStringList firstColumn;
        QStringList ids;
    };
    // With names first, the items are sorted by name, so Alpha Inc (C2) comes before Zulu Ltd
    // (C1), and IdAt still finds the ids in the third column. The middle column is empty either
    // way.
    const Case cases[] = {
        {true, {"", "C1", "C2"}, {"", "C1", "C2"}},
        {false, {"", "Alpha Inc", "Zulu Ltd"}, {"", "C2", "C1"}},
    };
    for (const Case& c : cases) {
        Config->IDsInFirstColumn = c.idsFirst;
        DM->FillClientCombo(list_, false, false);
        EXPECT_EQ(Column(list_, 0), c.firstColumn) << c.idsFirst;
        EXPECT_EQ(Column(list_, 1), QStringList({"", "", ""})) << c.idsFirst;
        EXPECT_EQ(Ids(list_), c.ids) << c.idsFirst;
    }
}

TEST_P(Lookups, FirstColumnWidthFollowsTheLongestFirstTextUnlessTheIdColumnIsHidden)
{
    Config->IDsInFirstColumn = true;
    AddAction("SHORT", "Short one");
    AddAction("MUCHLONGERID", "Long one");
    list_.FontSize = 10;

    DM->FillActionCombo(list_, false);
    // The longest first-column text, MUCHLONGERID, has 12 characters, and the expected width is 12
    // × 12 at font size 10.
    EXPECT_EQ(list_.ColumnWidth(0), 12 * 12);

    Config->HideIDColumn = true;
    // With the id column hidden, the fill leaves the width set beforehand as it was.
    list_.SetColumnWidth(0, 7);
    DM->FillActionCombo(list_, false);
    EXPECT_EQ(list_.ColumnWidth(0), 7);
}

TEST_P(Lookups, DivisionListEndsWithAllWhateverTheOrder)
{
    AddDivision("D1", "Zeta");
    AddDivision("D2", "Alpha");
    struct Case
    {
        bool idsFirst;
        QStringList firstColumn;
        QStringList lastColumn;
    };
    // The All row comes last in either column order, with All as its id and All Divisions as its
    // description. Asked without it, the list holds the blank item and the two divisions.
    const Case cases[] = {
        {true, {"", "D1", "D2", "All"}, {"", "Zeta", "Alpha", "All Divisions"}},
        {false, {"", "Alpha", "Zeta", "All Divisions"}, {"", "D2", "D1", "All"}},
    };
    for (const Case& c : cases) {
        Config->IDsInFirstColumn = c.idsFirst;
        DM->FillDivisionCombo(list_, true);
        EXPECT_EQ(Column(list_, 0), c.firstColumn) << c.idsFirst;
        EXPECT_EQ(Column(list_, 2), c.lastColumn) << c.idsFirst;
        EXPECT_EQ(list_.IdAt(list_.Count() - 1), "All");
    }
    DM->FillDivisionCombo(list_, false);
    EXPECT_EQ(list_.Count(), 3);
}

// --- Who sees which employees and equipment ----------------------------------------------------

TEST_P(Lookups, EmployeeListDependsOnTheUsersLevelDivisionAndReports)
{
    Config->IDsInFirstColumn = true;
    AddDivision("D1", "One");
    AddDivision("D2", "Two");
    AddEmployee("ADM", "Admin", "A", "D1");
    AddEmployee("MGR", "Manager", "M", "D1");
    AddEmployee("LEAD", "Lead without reports", "T", "D1");
    AddEmployee("U1", "Report", "", "D1", "MGR");
    AddEmployee("U2", "Colleague", "", "D1");
    AddEmployee("U3", "Report elsewhere", "", "D2", "MGR");
    AddEmployee("U5", "Former report", "", "D1", "MGR", false);
    struct Case
    {
        const char* login;
        QChar level;
        const char* division;
        bool activeOnly;
        QStringList expected;
    };
    // Worked cases: the admin in D1 sees D1's active employees, and with no division every active
    // one. The manager sees itself and its reports, limited to D1 when it has a division. The lead
    // with no reports sees D1 as the admin does, a plain user sees only itself, and U5 shows only
    // when inactive employees are included.
    const Case cases[] = {
        {"ADM", 'A', "D1", true, {"ADM", "LEAD", "MGR", "U1", "U2"}},
        {"ADM", 'A', "", true, {"ADM", "LEAD", "MGR", "U1", "U2", "U3"}},
        {"MGR", 'M', "D1", true, {"MGR", "U1"}},
        {"MGR", 'M', "D1", false, {"MGR", "U1", "U5"}},
        {"MGR", 'M', "", true, {"MGR", "U1", "U3"}},
        {"LEAD", 'T', "D1", true, {"ADM", "LEAD", "MGR", "U1", "U2"}},
        {"U1", 'U', "D1", true, {"U1"}},
    };
    for (const Case& c : cases) {
        LogIn(c.login, c.level, c.division);
        // Set before each fill so that the check after it shows the fill clears it.
        Config->EmployeesChanged = true;
        DM->FillEmployeeCombo(list_, false, c.activeOnly);
        EXPECT_EQ(Ids(list_), c.expected)
            << c.login << " in '" << c.division << "' active only " << c.activeOnly;
        EXPECT_FALSE(Config->EmployeesChanged);
    }
}

TEST_P(Lookups, EquipmentOfTheUsersDivisionIsThatOfItsOwnersAndUnownedOnes)
{
    Config->IDsInFirstColumn = true;
    AddDivision("D1", "One");
    AddDivision("D2", "Two");
    AddEmployee("E1", "Here", "", "D1");
    AddEmployee("E2", "There", "", "D2");
    for (const auto& [id, owner] : {std::pair{"Q1", "E1"}, {"Q2", "E2"}, {"Q3", ""}})
        Exec(
            "INSERT INTO Equipment (EquipmentID,Description,EmployeeID,Active) VALUES (:id,'Truck',:owner,1)",
            {{":id", id}, {":owner", OptionalRef(owner)}});
    struct Case
    {
        const char* login;
        QChar level;
        const char* division;
        QStringList expected;
    };
    // Equipment counts as D1's when its owner is in D1 or it has no owner. With no division, the
    // admin sees all of it, while a plain user sees only what it owns.
    const Case cases[] = {
        {"ADM", 'A', "D1", {"", "Q1", "Q3"}},
        {"ADM", 'A', "", {"", "Q1", "Q2", "Q3"}},
        {"E1", 'U', "D1", {"", "Q1"}},
    };
    for (const Case& c : cases) {
        LogIn(c.login, c.level, c.division);
        DM->FillEquipmentCombo(list_, true, true);
        EXPECT_EQ(Ids(list_), c.expected) << c.login << " in '" << c.division << "'";
    }
}

// --- Guard and failures ------------------------------------------------------------------------

TEST_P(Lookups, GuardedListsStayAsTheyWereWithoutDatabaseAndOthersWarn)
{
    list_.AddItem("kept", "", "item");
    DM->Disconnect();
    TRecordingPrompter prompter;
    prompter.AnswerButton(idOK);

    // With the connection gone, these five fills leave the list untouched and show nothing.
    DM->FillProjectCombo(list_, "", "", true, false);
    DM->FillTaskCombo(list_, "", "", true);
    DM->FillClientCombo(list_, false, true);
    DM->FillPhaseCombo(list_, "", true);
    DM->FillActionCombo(list_, true);
    EXPECT_EQ(list_.Count(), 1);
    EXPECT_TRUE(prompter.Messages().isEmpty());

    // The expense type fill instead clears the list and shows one warning.
    DM->FillExpenseTypeCombo(list_);
    EXPECT_EQ(list_.Count(), 0);
    ASSERT_EQ(prompter.Messages().size(), 1);
    EXPECT_EQ(prompter.Messages()[0].Flags, kWarningBox);
}

TEST_P(Lookups, OneValueQuestionsLetDatabaseErrorsThrough)
{
    DM->Disconnect();
    // Questions that return one value pass the database error on to the caller.
    EXPECT_THROW(DM->GetClientName("C1"), EDatabaseError);
    EXPECT_THROW(DM->HasTimeInPeriod(false, QDate(2024, 1, 1)), EDatabaseError);
}

// --- Hostile values ----------------------------------------------------------------------------

TEST_P(Lookups, QuotesBackslashesAndNonLatinTextsAreValuesNotSql)
{
    // Ids with an apostrophe, backslashes, SQL words and non-Latin letters must each find only
    // their own row through every question, both as an id and, with names first, as a name.
    const QStringList ids = {"O'Brien", "C:\\new\\tab\\", "'; DROP TABLE x", "東京-Øre"};
    for (int i = 0; i < ids.size(); ++i) {
        AddClient(ids[i], ids[i] + " name");
        AddProject(QStringLiteral("P%1").arg(i), "Project of " + ids[i], ids[i]);
    }
    for (int i = 0; i < ids.size(); ++i) {
        const QString& id = ids[i];
        const QString project = QStringLiteral("P%1").arg(i);
        Config->IDsInFirstColumn = true;
        EXPECT_TRUE(DM->ClientExists(id)) << id.toStdString();
        EXPECT_EQ(DM->GetClientName(id), id + " name") << id.toStdString();
        EXPECT_TRUE(DM->IsActiveClient(id)) << id.toStdString();
        EXPECT_EQ(DM->GetProjectClient(project), id) << id.toStdString();
        DM->FillProjectCombo(list_, id, "", true, false);
        EXPECT_EQ(Ids(list_), QStringList({"", project})) << id.toStdString();

        Config->IDsInFirstColumn = false;
        EXPECT_EQ(DM->GetClientIDByName(id + " name"), id) << id.toStdString();
        EXPECT_TRUE(DM->IsActiveClient(id + " name")) << id.toStdString();
    }
    // A text that differs from a stored id only by added quoted SQL finds no client, and
    // CheckTables afterwards shows the schema intact.
    EXPECT_FALSE(DM->ClientExists("O'Brien' OR '1'='1"));
    EXPECT_TRUE(DM->CheckTables());
}

// --- One-value questions -----------------------------------------------------------------------

TEST_P(Lookups, ExistenceAndTextQuestions)
{
    AddClient("C1", "Client", true, false);
    AddClient("C2", "Overtime client", false, true);
    AddProject("P1", "Project", "C1");
    AddProject("P2", "No client");
    AddTask("T1", "Task", "P1");
    AddPhase("H1", "Phase", "T1");
    AddEmployee("E1", "Employee", "M");
    Exec("UPDATE Employees SET EMail='e1@example.com', Type=NULL WHERE EmployeeID='E1'");

    EXPECT_FALSE(DM->ClientExists(""));
    EXPECT_FALSE(DM->ProjectExists(""));
    EXPECT_TRUE(DM->TaskExists("T1"));
    // An empty client allows overtime and an unknown one does not; C2 allows it although it is
    // inactive.
    EXPECT_TRUE(DM->ClientAllowsOvertime(""));
    EXPECT_FALSE(DM->ClientAllowsOvertime("C1"));
    EXPECT_TRUE(DM->ClientAllowsOvertime("C2"));
    EXPECT_FALSE(DM->ClientAllowsOvertime("NOSUCH"));
    EXPECT_FALSE(DM->IsActiveClient("C2"));
    EXPECT_EQ(DM->GetProjectClient("P1"), "C1");
    EXPECT_EQ(DM->GetProjectClient("P2"), "");
    EXPECT_EQ(DM->GetTaskProject("T1"), "P1");
    EXPECT_EQ(DM->GetPhaseTask("H1"), "T1");
    EXPECT_EQ(DM->GetPhaseDescription("H1"), "Phase");
    EXPECT_EQ(DM->GetTaskDescription("NOSUCH"), "");
    EXPECT_TRUE(DM->EmployeeExists("E1"));
    EXPECT_EQ(DM->GetEmployeeLevel("E1"), "M");
    EXPECT_EQ(DM->GetEmployeeLevel("NOSUCH"), "");
    EXPECT_EQ(DM->GetEmployeeEMail("E1"), "e1@example.com");
    // E1's Type is NULL and NOSUCH has no row, and both read as 0.
    EXPECT_EQ(DM->GetEmployeeType("E1"), 0);
    EXPECT_EQ(DM->GetEmployeeType("NOSUCH"), 0);

    // With names first, IsActiveProject takes the description, so P1 is not found. With ids first,
    // GetTaskIDByDescription returns its argument unchanged.
    Config->IDsInFirstColumn = false;
    EXPECT_TRUE(DM->IsActiveProject("Project"));
    EXPECT_FALSE(DM->IsActiveProject("P1"));
    EXPECT_EQ(DM->GetTaskIDByDescription("Task"), "T1");
    Config->IDsInFirstColumn = true;
    EXPECT_EQ(DM->GetTaskIDByDescription("Task"), "Task");
}

TEST_P(Lookups, SubordinatesLeaveRequestsAndMissingDivision)
{
    AddDivision("D1", "One");
    AddEmployee("MGR", "Manager", "M");
    AddEmployee("U1", "Former report", "", "", "MGR", false);
    LogIn("MGR", 'M');

    // U1 is an inactive report of MGR. It counts when inactive reports are included but not with
    // true, and not at all once the user's level is A.
    EXPECT_TRUE(DM->HasSubordinates(false));
    EXPECT_FALSE(DM->HasSubordinates(true));
    Config->SecurityLevel = 'A';
    EXPECT_FALSE(DM->HasSubordinates(false));

    EXPECT_FALSE(DM->HasPendingLeaveRequests());
    // A request with no ApproveDate is pending, and giving it a date ends that.
    Exec("INSERT INTO LeaveRequests (EmployeeID,DateFrom,DateTo) VALUES ('U1',:d,:d)",
         {{":d", QDate(2024, 5, 6)}});
    EXPECT_TRUE(DM->HasPendingLeaveRequests());
    Exec("UPDATE LeaveRequests SET ApproveDate=:d", {{":d", QDate(2024, 5, 1)}});
    EXPECT_FALSE(DM->HasPendingLeaveRequests());

    EXPECT_FALSE(DM->UserLacksDivision()) << "nobody has a division yet";
    // Once the report U1 has a division and the logged-in MGR has none, the user lacks one; giving
    // MGR D1 ends that.
    Exec("UPDATE Employees SET DivisionID='D1' WHERE EmployeeID='U1'");
    EXPECT_TRUE(DM->UserLacksDivision());
    Exec("UPDATE Employees SET DivisionID='D1' WHERE EmployeeID='MGR'");
    EXPECT_FALSE(DM->UserLacksDivision());
}

TEST_P(Lookups, DivisionEmployeeFilterBindsEveryEmployee)
{
    AddDivision("D1", "One");
    AddDivision("D2", "Two");
    AddEmployee("O'Brien", "Quoted", "", "D1");
    AddEmployee("E2", "Plain", "", "D1");
    AddEmployee("E3", "Elsewhere", "", "D2");
    TParams values{{":keep", 1}};

    // Binds one name per employee of D1, numbered from 0, and appends them after the entry already
    // in values, which stays first; the filter joins them with OR.
    const QString filter = DM->GetDivisionEmployeeFilter("D1", values);
    EXPECT_EQ(filter, "EmployeeID=:divisionEmployee0 OR EmployeeID=:divisionEmployee1");
    ASSERT_EQ(values.size(), 3);
    EXPECT_EQ(values[0].first, ":keep");

    QStringList found;
    // The filter runs with only the appended values, leaving out :keep, and finds the D1
    // employees, including the id with the apostrophe.
    TRows rows = Open(DM->qry2, "SELECT EmployeeID FROM Employees WHERE " + filter + " ORDER BY EmployeeID",
                      TParams(values.begin() + 1, values.end()));
    while (rows.Next())
        found << rows.Text("EmployeeID");
    EXPECT_EQ(found, QStringList({"E2", "O'Brien"}));

    TParams none;
    // A division with no employees gives empty text and adds no values.
    EXPECT_EQ(DM->GetDivisionEmployeeFilter("NOSUCH", none), "");
    EXPECT_TRUE(none.isEmpty());
}

// --- Holidays ----------------------------------------------------------------------------------

TEST_P(Lookups, OpenHolidayOnlyWhileNothingIsBookedThatDay)
{
    AddEmployee("E1", "Employee");
    LogIn("E1", 'U');
    const QDate holiday(2024, 12, 25);
    AddHoliday(holiday);

    // A holiday with nothing booked is open, and a day that is no holiday is not. One hour of
    // billing type 3 booked on it closes it.
    EXPECT_TRUE(DM->IsOpenHoliday(holiday));
    EXPECT_FALSE(DM->IsOpenHoliday(holiday.addDays(1)));
    AddTime({.WorkDate = holiday, .Hours = 1, .BillingType = 3});
    EXPECT_FALSE(DM->IsOpenHoliday(holiday));

    // With equipment tracked, the day is open again: the booked hour is the employee's, and Q1 has
    // none.
    Config->TrackingEquipment = true;
    Config->EquipmentID = "Q1";
    Exec("INSERT INTO Equipment (EquipmentID,Description,Active) VALUES ('Q1','Truck',1)");
    EXPECT_TRUE(DM->IsOpenHoliday(holiday));

    DM->Disconnect();
    // Without a connection the answer is false.
    EXPECT_FALSE(DM->IsOpenHoliday(holiday));
}

TEST_P(Lookups, ADivisionWithHolidaysOfItsOwnKeepsOnlyThose)
{
    AddDivision("D1", "Own holidays");
    AddDivision("D2", "No holidays");
    AddEmployee("E1", "Employee", "", "D1");
    const QDate common(2024, 1, 1), own(2024, 3, 17);
    AddHoliday(common);
    AddHoliday(own, "D1");

    // For D1, which has a holiday of its own, only that holiday is listed and open; the common one
    // is not.
    LogIn("E1", 'U', "D1");
    EXPECT_TRUE(DM->DivisionHasHolidays());
    EXPECT_EQ(DM->DivisionHolidays(), QList<QDate>({own}));
    EXPECT_FALSE(DM->IsOpenHoliday(common));
    EXPECT_TRUE(DM->IsOpenHoliday(own));

    for (const char* division : {"D2", ""}) {
        // D2 and an empty division have no holidays of their own, so every holiday counts.
        Config->DivisionID = division;
        EXPECT_FALSE(DM->DivisionHasHolidays()) << division;
        EXPECT_EQ(DM->DivisionHolidays(), QList<QDate>({common, own})) << division;
        EXPECT_TRUE(DM->IsOpenHoliday(common)) << division;
    }
}

TEST_P(Lookups, SickDaysThisYearAreSickHoursOverHoursPerDay)
{
    AddEmployee("E1", "Employee");
    AddEmployee("E2", "Other");
    // The dates use the current year because the count covers this year only.
    const int year = QDate::currentDate().year();
    AddTime({.WorkDate = QDate(year, 1, 1), .Hours = 12, .BillingType = 2});
    AddTime({.WorkDate = QDate(year, 12, 31), .Hours = 8, .BillingType = 2});
    AddTime({.WorkDate = QDate(year - 1, 12, 31), .Hours = 8, .BillingType = 2});
    AddTime({.WorkDate = QDate(year, 6, 3), .Hours = 8, .BillingType = 0});
    AddTime({.Employee = "E2", .WorkDate = QDate(year, 6, 3), .Hours = 8, .BillingType = 2});

    // E1's sick rows this year total 12 + 8 = 20 hours, which at 8 hours a day is 2.5. Last year's
    // row, the type 0 row and E2's row do not count, and with HoursPerDay 0 the answer is 0.
    Config->HoursPerDay = 8;
    EXPECT_DOUBLE_EQ(DM->GetSickDaysThisYear("E1"), 2.5);
    EXPECT_DOUBLE_EQ(DM->GetSickDaysThisYear("NOSUCH"), 0.0);
    Config->HoursPerDay = 0;
    EXPECT_DOUBLE_EQ(DM->GetSickDaysThisYear("E1"), 0.0);
}

// --- Periods -----------------------------------------------------------------------------------

TEST_P(Lookups, TimeInPeriodEndsWhereTheEntryPeriodEnds)
{
    AddEmployee("E1", "Employee");
    LogIn("E1", 'U');
    struct Case
    {
        int period;
        QDate start;
        QDate lastDay;
    };
    // Period 0 is one day, 1 a week from Monday the 5th, 2 two weeks, and 3 the month, with
    // February 2024 ending on the 29th. An entry on the day after the last does not count; the 2.5
    // hours on the last day do.
    const Case cases[] = {
        {0, QDate(2024, 2, 1), QDate(2024, 2, 1)},
        {1, QDate(2024, 2, 5), QDate(2024, 2, 11)},
        {2, QDate(2024, 2, 5), QDate(2024, 2, 18)},
        {3, QDate(2024, 2, 1), QDate(2024, 2, 29)},
    };
    for (const Case& c : cases) {
        Config->TimesheetEntryPeriod = c.period;
        Exec("DELETE FROM EmployeeTime");
        AddTime({.WorkDate = c.lastDay.addDays(1), .Hours = 5});
        EXPECT_FALSE(DM->HasTimeInPeriod(false, c.start)) << "period " << c.period;
        AddTime({.WorkDate = c.lastDay, .Hours = 2.5});
        EXPECT_TRUE(DM->HasTimeInPeriod(false, c.start)) << "period " << c.period;
        EXPECT_DOUBLE_EQ(DM->GetPeriodTotal("", false, c.start), 2.5) << "period " << c.period;
    }
}

TEST_P(Lookups, PeriodSubjectIsTheShownEmployeeTheEquipmentOrTheProject)
{
    AddEmployee("ME", "Logged in");
    AddEmployee("E2", "Shown");
    AddProject("P1", "Approved project");
    Exec("INSERT INTO Equipment (EquipmentID,Description,Active) VALUES ('Q1','Truck',1)");
    Config->TimesheetEntryPeriod = 1;
    const QDate start(2024, 2, 5);
    AddTime({.Employee = "E2", .WorkDate = start, .Hours = 3, .Project = "P1"});
    AddTime({.Employee = "Q1", .WorkDate = start.addDays(1), .Hours = 4}, "EquipmentTime", "EquipmentID");

    Config->LoginID = "ME";
    // E2's time counts once E2 is the shown employee, not while only ME is logged in. With an
    // empty id the total is 0 here, though E2 has 3 hours.
    EXPECT_FALSE(DM->HasTimeInPeriod(false, start));
    Config->EmployeeID = "E2";
    EXPECT_TRUE(DM->HasTimeInPeriod(false, start));
    EXPECT_DOUBLE_EQ(DM->GetPeriodTotal("E2", false, start), 3.0);
    EXPECT_DOUBLE_EQ(DM->GetPeriodTotal("", false, start), 0.0);

    Config->ApproveProject = "P1";
    // Asked for the project side, the total is P1's time, 3 hours.
    EXPECT_DOUBLE_EQ(DM->GetPeriodTotal("", true, start), 3.0);

    Config->TrackingEquipment = true;
    Config->EquipmentID = "Q1";
    EXPECT_TRUE(DM->HasTimeInPeriod(false, start));
    // With equipment tracked, Q1's hours are found, but not on the project side.
    EXPECT_FALSE(DM->HasTimeInPeriod(true, start)) << "the equipment's time has no project";
}

TEST_P(Lookups, ApprovalAndSubmissionLookAtTheSevenDaysOfTheBillingType)
{
    AddEmployee("E1", "Employee");
    AddProject("P1", "Project");
    LogIn("E1", 'U');
    Config->ApproveProject = "P1";
    Config->TimesheetEntryPeriod = 3; // monthly: the checks still cover seven days
    const QDate start(2024, 2, 1);
    // This row is on day 7, just outside the seven days, so billing type 0 has nothing approved or
    // submitted.
    AddTime({.WorkDate = start.addDays(7), .Submitted = true, .Approved = true});
    EXPECT_FALSE(DM->IsPeriodApproved(0, false, start));
    EXPECT_FALSE(DM->IsPeriodSubmitted(0, false, start));

    // A billing type 1 row on day 6, submitted and approved on the project side only. It counts as
    // approved only when the project side is asked, and as submitted either way, while type 0
    // still has nothing.
    AddTime({.WorkDate = start.addDays(6),
             .BillingType = 1,
             .Project = "P1",
             .Submitted = true,
             .ProjectApproved = true});
    EXPECT_FALSE(DM->IsPeriodApproved(1, false, start));
    EXPECT_TRUE(DM->IsPeriodApproved(1, true, start));
    EXPECT_TRUE(DM->IsPeriodSubmitted(1, false, start));
    EXPECT_TRUE(DM->IsPeriodSubmitted(1, true, start));
    EXPECT_FALSE(DM->IsPeriodSubmitted(0, false, start));
}

TEST_P(Lookups, UnusualHolidayHoursDifferFromTheDaysHoursInTwoDecimals)
{
    AddEmployee("E1", "Employee");
    LogIn("E1", 'U');
    const QDate start(2024, 7, 1);
    // 7.333 rounds to 7.33 at two decimals, so 7.33 hours is usual. The row on day 7 lies outside
    // the seven days and the type 0 row does not count, but 3.5 hours of type 1 on day 6 is
    // unusual.
    Config->HoursPerDay = 7.333;
    AddTime({.WorkDate = start, .Hours = 7.33, .BillingType = 1});
    AddTime({.WorkDate = start.addDays(7), .Hours = 4, .BillingType = 1});
    AddTime({.WorkDate = start.addDays(1), .Hours = 4, .BillingType = 0});
    EXPECT_FALSE(DM->HasUnusualHolidayHours(start));

    AddTime({.WorkDate = start.addDays(6), .Hours = 3.5, .BillingType = 1});
    EXPECT_TRUE(DM->HasUnusualHolidayHours(start));
}

// Instantiates the fixture's TEST_P cases through the project macro; without an instantiation none
// of them would run.
TALLYHOUR_DATABASE_TESTS(Lookups);
