// The main window's life: who is logged in and how, logging out, closing with a modified grid, the
// saved placement and column widths, the billing type captions, the captions built from the terms.

#include "support/main_window_test.h"

#include "platform/ini_file.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// The fixture comes from MainWindowTest unchanged; TALLYHOUR_DATABASE_TESTS at the end runs each
// TEST_P once per parameter it supplies, and GetParam().Name tells them apart.
class MainWindow : public MainWindowTest
{
};

TEST_P(MainWindow, WithSecurityOffEverybodyIsTheAdministrator)
{
    // Open, with no configuration change, is expected to log in as the administrator at level 'A'
    // without showing any dialog.
    Open();

    EXPECT_TRUE(CancelledDialogs.isEmpty());
    EXPECT_EQ(window_->windowTitle(), "Timesheet entry screen - Administrator");
    EXPECT_EQ(Config->LoginID, "Administrator");
    EXPECT_EQ(Config->SecurityLevel, u'A');
    EXPECT_TRUE(window_->findChild<QLabel*>("lblEmployee")->isVisible());
    EXPECT_FALSE(Command("LogOut1")->isEnabled());
    EXPECT_FALSE(Command("Changepassword1")->isEnabled());
    EXPECT_EQ(Totals()->Cells(0, 1), "Totals:");
}

TEST_P(MainWindow, TheSystemUserLogsInAutomaticallyWithTheLevelOfTheEmployee)
{
    // An empty level in the employee record is expected to come out as level 'U'.
    AddEmployee(SystemUser(), "");
    OpenAsSystemUser();

    EXPECT_TRUE(CancelledDialogs.isEmpty());
    EXPECT_EQ(Config->SecurityLevel, u'U') << "an empty level is a user";
    EXPECT_EQ(window_->windowTitle(), "Timesheet entry screen - " + SystemUser());
    // The employee label shows for the administrator and stays hidden for a user.
    EXPECT_FALSE(window_->findChild<QLabel*>("lblEmployee")->isVisible());
    EXPECT_TRUE(Command("LogOut1")->isEnabled());
    EXPECT_TRUE(Command("Changepassword1")->isEnabled());
}

TEST_P(MainWindow, AnInactiveSystemUserGetsTheLoginDialog)
{
    AddEmployee(SystemUser(), "A");
    // With the employee made inactive, the automatic login does not go through and the login
    // dialog opens instead.
    Exec("UPDATE Employees SET Active = 0 WHERE EmployeeID = :id", {{":id", SystemUser()}});
    OpenAsSystemUser();

    // CancelledDialogs holds the object names of the dialogs the fixture cancelled, in order.
    EXPECT_EQ(CancelledDialogs, QStringList({"frmLogin"}));
    EXPECT_FALSE(window_->isVisible()) << "a cancelled first login ends the program";
}

TEST_P(MainWindow, LoggingOutAsksForALoginAndCancellingItEndsTheProgram)
{
    AddEmployee(SystemUser(), "M");
    OpenAsSystemUser();
    ASSERT_TRUE(window_->isVisible());
    Command("LogOut1")->trigger();

    // After a logout the automatic login is not tried again, so the cancelled dialog ends the
    // program while LastLogin still names the system user.
    EXPECT_EQ(CancelledDialogs, QStringList({"frmLogin"}))
        << "the automatic login serves the first login only";
    EXPECT_EQ(Config->LastLogin, SystemUser());
    EXPECT_FALSE(window_->isVisible());
}

TEST_P(MainWindow, ClosingAModifiedGridWithNoWritesNothingButKeepsTheLayout)
{
    Open();
    ChooseEmployee("E1");
    ShowWeek(kWeek);
    // Typing 5 at kMonday in row 1 modifies the grid; answering No to the save prompt discards the
    // entry, yet the column width of 177 and the window placement are still written to the user's
    // ini file.
    Type(kMonday, 1, "5");
    Grid()->setColumnWidth(0, 177);
    const QString iniFile = Config->UserIniFile;
    prompter_.AnswerButton(idNo);
    Close();

    EXPECT_EQ(prompter_.MessageTexts(), QStringList({"Time sheet has been modified, save now?"}));
    EXPECT_TRUE(StoredTime("E1").isEmpty());
    const TIniFile ini(iniFile);
    EXPECT_EQ(ini.ReadInteger("sgTimeSheet", "ColWidth0", 0), 177);
    EXPECT_GT(ini.ReadInteger("frmTimeSheet", "Width", 0), 0);
    EXPECT_TRUE(ini.ValueExists("frmTimeSheet", "Maximized"));
}

TEST_P(MainWindow, AStoredPlacementOffTheScreenIsPulledBack)
{
    TIniFile ini(Config->UserIniFile);
    // A position of 20000 by 20000 is far past any screen; UpdateFile writes the values to disk
    // before Open reads them.
    ini.WriteInteger("frmTimeSheet", "Left", 20000);
    ini.WriteInteger("frmTimeSheet", "Top", 20000);
    ini.WriteInteger("frmTimeSheet", "Width", 700);
    ini.WriteInteger("frmTimeSheet", "Height", 500);
    ini.WriteBool("frmTimeSheet", "Maximized", false);
    ini.UpdateFile();
    Open();
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(window_.get());

    const QRect screen = window_->screen()->availableGeometry();
    // The stored width of 700 is kept while the position is moved so the window's right and bottom
    // edges fall within the available width and height of its screen.
    EXPECT_EQ(window_->width(), 700);
    EXPECT_LE(window_->geometry().right(), screen.width());
    EXPECT_LE(window_->geometry().bottom(), screen.height());
}

TEST_P(MainWindow, BillingTypeCaptionsComeFromTheDataFolder)
{
    QDir().mkpath(Config->DataPath);
    // The file's lines give, in order, the captions of the radio buttons rgBillingType0 to
    // rgBillingType3.
    QFile file(Config->DataPath + "BillingTypes.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream(&file) << "Normal\nLeave\nIll\nExtra\n";
    file.close();
    Open();

    for (const auto& [type, caption] : {std::pair{0, "Normal"}, {1, "Leave"}, {2, "Ill"}, {3, "Extra"}})
        EXPECT_EQ(window_->findChild<QRadioButton*>(QStringLiteral("rgBillingType%1").arg(type))->text(),
                  caption);
}

TEST_P(MainWindow, MenuCaptionsFollowTheConfiguredTerms)
{
    // The lambda adjusts the configuration before the window is built, so the captions are made
    // from these terms: "Job" becomes "&Jobs" in the menus, and grid cell (1, 0) reads "Job".
    Open([](TConfig& config) {
        config.ProjectTerm = "Job";
        config.EmployeeTerm = "Crew";
    });

    EXPECT_EQ(Command("ManageProjects1")->text(), "Manage &Jobs");
    EXPECT_EQ(Command("Approveprojects1")->text(), "Approve &Jobs");
    EXPECT_EQ(Command("ManageEmployeeProjects1")->text(), "Manage Crew Jobs");
    EXPECT_EQ(window_->findChild<QLabel*>("lblEmployee")->text(), "Crew:");
    EXPECT_EQ(Grid()->Cells(1, 0), "Job");
}

TEST_P(MainWindow, HiddenColumnsHideTheirCommands)
{
    // Hiding the project column hides the grid's column 1 and the three project commands.
    Open([](TConfig& config) { config.HideProjectColumn = true; });

    for (const char* name : {"Approveprojects1", "ManageProjects1", "ManageEmployeeProjects1"})
        EXPECT_FALSE(Command(name)->isVisible()) << name;
    EXPECT_TRUE(Grid()->isColumnHidden(1));
}

TEST_P(MainWindow, AMenuItemAndItsToolButtonAreOneCommand)
{
    Open();
    // Each menu action is the default action of its tool button, so enabling or disabling the
    // action carries over to the button, as the save checks below show, along with its text and
    // tooltip.
    const std::pair<const char*, const char*> shared[] = {{"Savetimesheet1", "btnSave"},
                                                          {"Submittimesheet1", "btnSubmit"},
                                                          {"Rejecttimesheet1", "btnRejectTimesheet"},
                                                          {"Approvetimesheet1", "btnApprove"},
                                                          {"report1", "btnReports"},
                                                          {"DataManager1", "btnDataManager"},
                                                          {"Options1", "btnConfiguration"},
                                                          {"Contents1", "ToolButton6"}};
    for (const auto& [item, name] : shared) {
        auto* button = window_->findChild<QToolButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->defaultAction(), window_->findChild<QAction*>(item)) << name;
    }

    QAction* save = window_->findChild<QAction*>("Savetimesheet1");
    auto* saveButton = window_->findChild<QToolButton*>("btnSave");
    save->setEnabled(true);
    ASSERT_TRUE(saveButton->isEnabled());
    save->setEnabled(false);
    EXPECT_FALSE(saveButton->isEnabled()) << "disabling the menu item disables its tool button";
    EXPECT_EQ(saveButton->text(), "Save");
    EXPECT_EQ(saveButton->toolTip(), "Save time sheet");

    auto* expensesButton = window_->findChild<QToolButton*>("ToolButton2");
    ASSERT_NE(expensesButton, nullptr);
    // The expenses button is not bound to Expenses1, so it can stay enabled when that item is
    // disabled.
    EXPECT_NE(expensesButton->defaultAction(), window_->findChild<QAction*>("Expenses1"))
        << "the expenses tool button stays enabled when the menu item is not";
}

TEST_P(MainWindow, TheReminderTimerRunsFromTheStartWhenRemindersAreOnAndStopsAtClosing)
{
    Open([](TConfig& config) { config.SendEmailReminders = true; });
    EXPECT_TRUE(DM->TimerCheckForUnsubmittedTimesheets.isActive());
    // 24 × 60 × 60 × 1000 ms is 86,400,000 ms, one day.
    EXPECT_EQ(DM->TimerCheckForUnsubmittedTimesheets.interval(), 24 * 60 * 60 * 1000);
    window_->close();
    EXPECT_FALSE(DM->TimerCheckForUnsubmittedTimesheets.isActive());
}

// Not a check: a picture of the window with a loaded week, for people to look at.
TEST_P(MainWindow, PictureOfALoadedWeek)
{
    // The picture is taken for the sqlite parameter only.
    if (GetParam().Name != "sqlite")
        GTEST_SKIP() << "one picture is enough";
    // Three days of E1's week get hours: two on C1, P1 and T1, one on C2 and P2.
    AddTime("E1", kWeek, {"C1", "P1", "T1"}, 7.5, "Shop pages");
    AddTime("E1", kWeek.addDays(1), {"C1", "P1", "T1"}, 8, "Shop pages");
    AddTime("E1", kWeek.addDays(2), {"C2", "P2"}, 3.25, "Year-end audit");
    Open();
    window_->resize(1200, 480);
    ChooseEmployee("E1");
    ShowWeek(kWeek);
    // The picture is saved to the build directory and its path printed so people can find it.
    const QString file = QStringLiteral(TALLYHOUR_BINARY_DIR "/main_window.png");
    EXPECT_TRUE(window_->grab().save(file));
    std::cout << "picture of the main window: " << file.toStdString() << '\n';
}

TALLYHOUR_DATABASE_TESTS(MainWindow);

} // namespace

namespace {

// The expected command states after the login and the load of the current week, for one level and
// one ManagersApproveTimesheets setting; each row reads level, option, approve, reject, project
// mode, employee list.
struct TLevelCase
{
    const char* Level;
    bool ManagersApproveTimesheets;
    bool Approve; // after the login and the load of the current week
    bool Reject;
    bool ProjectMode; // Approve projects
    bool EmployeeList;
};

// The approve rule of a load follows the save's rule of the level: a manager may approve a week that
// is not approved yet, an administrator any week with records.
const TLevelCase kLevelCases[] = {
    {"A", false, true, true, true, true},    {"M", true, true, true, true, true},
    {"M", false, true, true, true, true},    {"T", true, true, true, true, true},
    {"U", true, false, false, false, false},
};

TEST_P(MainWindow, CommandsFollowTheLevelOfTheUserLoggedIn)
{
    AddEmployee(SystemUser(), "U");
    // The entry on today's date gives the current week records, so it has something to approve.
    AddTime(SystemUser(), QDate::currentDate(), {"C1"}, 2);
    for (const TLevelCase& c : kLevelCases) {
        SCOPED_TRACE(std::string(c.Level) + (c.ManagersApproveTimesheets ? " approving" : ""));
        // The employee is added once and only its level changes between cases; each case opens a
        // new window and closes it at the end.
        Exec("UPDATE Employees SET Level = :level WHERE EmployeeID = :id",
             {{":level", c.Level}, {":id", SystemUser()}});
        OpenAsSystemUser(
            [&c](TConfig& config) { config.ManagersApproveTimesheets = c.ManagersApproveTimesheets; });
        EXPECT_EQ(Command("btnApprove")->isEnabled(), c.Approve);
        EXPECT_EQ(Command("Approvetimesheet1")->isEnabled(), c.Approve);
        EXPECT_EQ(Command("btnRejectTimesheet")->isEnabled(), c.Reject);
        EXPECT_EQ(Command("Rejecttimesheet1")->isEnabled(), c.Reject);
        EXPECT_EQ(Command("Approveprojects1")->isEnabled(), c.ProjectMode);
        EXPECT_EQ(window_->findChild<QLabel*>("lblEmployee")->isVisible(), c.EmployeeList);
        EXPECT_TRUE(Command("Options1")->isEnabled());
        EXPECT_TRUE(Command("LogOut1")->isEnabled());
        EXPECT_FALSE(Command("Login1")->isEnabled()) << "somebody is logged in";
        Close();
    }
}

} // namespace
