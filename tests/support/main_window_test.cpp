/*
 * Runs the real time sheet window on the test database and gives tests ways to drive it and read
 * the results. SetUp starts a timer that, every 50 ms, either fills and confirms the login dialog
 * from queued logins or cancels the modal dialog in front and records its name. It then seeds a
 * small set of clients, projects, tasks, a phase, an action and employee E1. Open replaces the
 * fixture's configuration and data module with ones for the window, clears the shared Config
 * record, and applies the test's options after that record is read. Close brings back a
 * fixture-owned pair. The other helpers drive the grid and lists through the signals a user
 * causes, insert rows, and read stored time back.
 */
#include "support/main_window_test.h"

#include "shell/program.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

void MainWindowTest::SetUp()
{
    DatabaseTest::SetUp();
    if (HasFatalFailure())
        return;
    // A dialog the test does not answer would wait for ever: it is cancelled and remembered.
    dialogWatch_.setInterval(50);
    QObject::connect(&dialogWatch_, &QTimer::timeout, [this] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // The login dialog is filled only while scripted logins remain; with none left it is
        // cancelled like any other dialog.
        if (dialog->objectName() == "frmLogin" && !scriptedLogins_.isEmpty()) {
            // Hook for tests that must act while the login is up, before its fields are filled.
            if (WhileLoginShows)
                WhileLoginShows();
            // Logins are consumed in the order AnswerLoginWith queued them.
            const auto [id, password] = scriptedLogins_.takeFirst();
            dialog->findChild<QComboBox*>("LoginID")->setEditText(id);
            dialog->findChild<QLineEdit*>("edtPassword")->setText(password);
            dialog->findChild<QPushButton*>("OKBtn")->click();
            return;
        }
        // Lets a test inspect or change the dialog before it is rejected.
        if (BeforeCancelling)
            BeforeCancelling(*dialog);
        CancelledDialogs << dialog->objectName();
        dialog->reject();
    });
    dialogWatch_.start();
    // The tip of the day would greet every window the tests open.
    Config->ShowTips = false;
    Config->SaveUserOptions();
    // Seed data: C1 with P1, T1 and PH1 below it, and C2 with P2 and T2; only C2 allows overtime,
    // and action A1 has no parent.
    Exec("INSERT INTO Clients (ClientID, Name, Active, AllowOvertime) VALUES ('C1', 'Acme', 1, 0)");
    Exec("INSERT INTO Clients (ClientID, Name, Active, AllowOvertime) VALUES ('C2', 'Globex', 1, 1)");
    Exec("INSERT INTO Projects (ProjectID, Description, ClientID, Active) VALUES ('P1', 'Website', 'C1', 1)");
    Exec("INSERT INTO Projects (ProjectID, Description, ClientID, Active) VALUES ('P2', 'Audit', 'C2', 1)");
    Exec("INSERT INTO Tasks (TaskID, Description, ProjectID, Active) VALUES ('T1', 'Design', 'P1', 1)");
    Exec("INSERT INTO Tasks (TaskID, Description, ProjectID, Active) VALUES ('T2', 'Review', 'P2', 1)");
    Exec("INSERT INTO Phases (PhaseID, Description, TaskID, Active) VALUES ('PH1', 'Draft', 'T1', 1)");
    Exec("INSERT INTO Actions (ActionID, Description, Active) VALUES ('A1', 'Meeting', 1)");
    AddEmployee("E1", "U");
}

void MainWindowTest::TearDown()
{
    // The window goes before the base class deletes the data module and configuration and drops
    // the database.
    window_.reset();
    DatabaseTest::TearDown();
}

void MainWindowTest::Open(const std::function<void(TConfig&)>& options, bool security)
{
    // The configuration and data module of the fixture make way for the window's own.
    delete DM;
    DM = nullptr;
    delete Config;
    Config = nullptr;
    window_ = std::make_unique<TfrmTimeSheet>();
    // Writes into the configuration in use once the window exists, since the fixture's own was
    // deleted above.
    UseDatabaseInConfig();
    window_->show();
    QApplication::setActiveWindow(window_.get());
    DM = new TDM();
    ConnectReminders(*DM);
    ASSERT_TRUE(DM->Connect());
    // Clears the shared Config record; with security on, a record holding Security=1 is written
    // before the data module reads it.
    Exec("DELETE FROM Config");
    if (security) {
        Exec("INSERT INTO Config (ini, DivisionID, LastUpdate) VALUES (:ini, '', :lastUpdate)",
             {{":ini", "[Options]\r\nSecurity=1\r\n"}, {":lastUpdate", QDateTime(kWeek, QTime(8, 0))}});
    }
    // The options apply after the shared record has been read, as if the record held them.
    DM->AfterConnected = [this, options] {
        // Runs once the data module has read the shared record: the test's options are applied
        // first, then the window initialises with them.
        if (options)
            options(*Config);
        window_->Initialize();
    };
    // A login dialog may open here, and the watch answers or cancels it.
    DM->Initialize();
    // A login dialog took the activation away; the window gets it back as on a desktop.
    if (window_->isVisible())
        QApplication::setActiveWindow(window_.get());
    // Queued events run before the test goes on.
    QApplication::processEvents();
}

void MainWindowTest::OpenAsSystemUser(const std::function<void(TConfig&)>& options)
{
    Open(
        [options](TConfig& config) {
            // Set before the caller's options so that they can still turn it off; security is
            // switched on as well.
            config.UseWindowsLogin = true;
            if (options)
                options(config);
        },
        true);
}

void MainWindowTest::OpenE1Week(const std::function<void(TConfig&)>& options)
{
    Open(options);
    ChooseEmployee("E1");
    ShowWeek(kWeek);
}

QString MainWindowTest::SystemUser()
{
    return GetWindowsUserName();
}

void MainWindowTest::Close()
{
    window_->close();
    window_.reset();
    // A configuration and data module of the fixture's own again, for the statements of the test.
    delete DM;
    // Unlike Open, this keeps no window; the new pair connects and checks the tables for the
    // test's own statements.
    Config = new TConfig();
    Config->Initialize();
    UseDatabaseInConfig();
    DM = new TDM();
    ASSERT_TRUE(DM->Connect());
    ASSERT_TRUE(DM->CheckTables());
}

TTimesheetView* MainWindowTest::View() const
{
    return window_->findChild<TTimesheetView*>("TimesheetView");
}

TMFStringGrid* MainWindowTest::Grid() const
{
    return window_->findChild<TMFStringGrid*>("sgTimeSheet");
}

TMFStringGrid* MainWindowTest::Totals() const
{
    return window_->findChild<TMFStringGrid*>("sgTotals");
}

QAction* MainWindowTest::Command(const char* name) const
{
    auto* action = window_->findChild<QAction*>(name);
    // A tool button carries the command of its menu item.
    if (auto* button = window_->findChild<QToolButton*>(name); !action && button)
        action = button->defaultAction();
    // A missing command is reported by name, and null is returned.
    EXPECT_NE(action, nullptr) << name;
    return action;
}

TLookupCombo* MainWindowTest::List(const char* name) const
{
    auto* list = window_->findChild<TLookupCombo*>(name);
    EXPECT_NE(list, nullptr) << name;
    return list;
}

QString MainWindowTest::Status() const
{
    return window_->findChild<QLabel*>("StatusPanel1")->text();
}

void MainWindowTest::ShowWeek(const QDate& date)
{
    auto* picker = window_->findChild<QDateEdit*>("DateEdit1");
    picker->setDate(date);
    // After setDate, the calendar's clicked signal is emitted as a user's pick would emit it, and
    // processEvents lets the window act on it.
    emit picker->calendarWidget()->clicked(date);
    QApplication::processEvents();
}

void MainWindowTest::ChooseEmployee(const QString& id)
{
    TLookupCombo* list = List("cboEmployee");
    const int row = list->RowOfId(id);
    // RowOfId gives a negative row for an unknown id, which this assertion reports.
    ASSERT_GE(row, 0) << id.toStdString();
    list->setCurrentIndex(row);
    // setCurrentIndex does not emit activated, so it is emitted here as a user's choice would emit
    // it.
    emit list->activated(row);
}

void MainWindowTest::ChooseBillingType(int type)
{
    window_->findChild<QRadioButton*>(QStringLiteral("rgBillingType%1").arg(type))->click();
}

void MainWindowTest::ChooseAccount(int col, int row, const QString& id)
{
    // Indexed by column, so col must be 0 to 4.
    const char* names[] = {"cboClient", "cboProject", "cboTask", "cboPhases", "cboActions"};
    TMFStringGrid* grid = Grid();
    grid->setFocus();
    // Selecting the cell opens its list; a cell that is current already opens it when clicked.
    if (grid->Col() == col && grid->Row() == row)
        emit grid->cellClicked(row - 1, col);
    else
        grid->SetCurrentCell(col, row);
    TLookupCombo* list = List(names[col]);
    // The list must show over the cell and hide again once the choice is made.
    ASSERT_TRUE(list->isVisible()) << names[col];
    const int entry = list->RowOfId(id);
    ASSERT_GE(entry, 0) << id.toStdString();
    list->setCurrentIndex(entry);
    emit list->activated(entry);
    grid->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(list->isVisible());
}

void MainWindowTest::Type(int col, int row, const QString& text)
{
    QLineEdit* editor = TypeWithoutLeaving(col, row, text);
    ASSERT_NE(editor, nullptr);
    // Return ends the edit.
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

QLineEdit* MainWindowTest::TypeWithoutLeaving(int col, int row, const QString& text)
{
    TMFStringGrid* grid = Grid();
    // A cell without an item has nothing to edit, so an empty one is made first.
    if (!grid->item(row - 1, col))
        grid->SetCells(col, row, "");
    grid->SetCurrentCell(col, row);
    grid->editItem(grid->item(row - 1, col));
    // The open editor is found as the index widget of the same cell.
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->model()->index(row - 1, col)));
    EXPECT_NE(editor, nullptr);
    if (editor)
        editor->setText(text);
    return editor;
}

void MainWindowTest::Save()
{
    Command("Savetimesheet1")->trigger();
}

void MainWindowTest::AddEmployee(const QString& id, const QString& level, int type) const
{
    // Each employee added here is active and named "Name of " followed by its id.
    Exec(
        "INSERT INTO Employees (EmployeeID, Name, Level, Type, Active) VALUES (:id, :name, :level, :type, 1)",
        {{":id", id}, {":name", "Name of " + id}, {":level", level}, {":type", type}});
}

void MainWindowTest::AddTime(const QString& employee, const QDate& day, const QStringList& account,
                             double hours, const QString& comment, int billingType, int submitted,
                             int approved) const
{
    TParams params = {{":employee", employee}, {":day", day},          {":hours", hours},
                      {":comment", comment},   {":type", billingType}, {":submitted", submitted},
                      {":approved", approved}};
    const QStringList columns = {":client", ":project", ":task", ":phase", ":action"};
    for (int i = 0; i < columns.size(); ++i)
        params.append({columns[i], OptionalRef(i < account.size() ? account[i] : QString())});
    Exec("INSERT INTO EmployeeTime (EmployeeID, WorkDate, ClientID, ProjectID, TaskID, PhaseID, ActionID, "
         "Hours,"
         " Comments, BillingType, Submitted, Approved) VALUES (:employee, :day, :client, :project, :task, "
         ":phase,"
         " :action, :hours, :comment, :type, :submitted, :approved)",
         params);
}

void MainWindowTest::AddHoliday(const QDate& day) const
{
    // Every holiday added is named Feast.
    Exec("INSERT INTO Holidays (HolidayDate, Holiday) VALUES (:day, 'Feast')", {{":day", day}});
}

QStringList MainWindowTest::StoredTime(const QString& employee) const
{
    QStringList stored;
    // Sorted so that the result compares in a fixed order.
    TRows rows =
        ::Open(DM->qry3,
               "SELECT WorkDate, ClientID, ProjectID, TaskID, PhaseID, ActionID, Hours, Comments, BillingType"
               " FROM EmployeeTime WHERE EmployeeID = :employee"
               " ORDER BY WorkDate, BillingType, ClientID, ProjectID, TaskID, Hours",
               {{":employee", employee}});
    while (rows.Next()) {
        QStringList fields = {rows.Date("WorkDate").toString(Qt::ISODate)};
        for (const char* column : {"ClientID", "ProjectID", "TaskID", "PhaseID", "ActionID"})
            fields << rows.Text(column);
        // QString::number drops a trailing zero: 8.0 hours reads 8, and 7.5 reads 7.5.
        fields << QString::number(rows.Real("Hours")) << rows.Text("Comments")
               << QString::number(rows.Integer("BillingType"));
        // One space-joined line per row: date, five ids, hours, comment and billing type; empty
        // fields leave doubled spaces.
        stored << fields.join(' ');
    }
    return stored;
}

QStringList MainWindowTest::RowTexts(int row) const
{
    QStringList texts;
    for (int col = 0; col < Grid()->ColCount(); ++col)
        texts << Grid()->Cells(col, row);
    return texts;
}

QStringList MainWindowTest::NewMessages()
{
    const QStringList all = prompter_.MessageTexts();
    // For example, with 3 messages seen and 5 recorded, this returns the last 2 and remembers 5.
    const QStringList fresh = all.mid(seenMessages_);
    seenMessages_ = all.size();
    return fresh;
}

void MainWindowTest::AnswerLoginWith(const QString& id, const QString& password)
{
    // Queued for the watch, which answers the next login dialog with the oldest entry.
    scriptedLogins_.append({id, password});
}
