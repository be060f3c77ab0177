#pragma once
// The main window on a real database: a few clients, projects, tasks, a phase, an action and
// employees, the window created, connected and logged in as the program does it, and helpers that
// work the grid the way a user does.

#include "config/config.h"
#include "data/data_module.h"
#include "platform/lookup_combo.h"
#include "platform/mf_string_grid.h"
#include "shell/main_window.h"
#include "timesheet/timesheet_view.h"

#include "support/database_test.h"
#include "support/qt_printers.h"
#include "support/recording_prompter.h"

#include <QAction>
#include <QDate>
#include <QTimer>
#include <functional>

class QDialog;

class QLineEdit;
#include <memory>

// A Monday well in the past; the week the tests type into.
inline const QDate kWeek(2026, 11, 2);

// The columns of a weekly grid starting on Monday.
enum TWeekColumn
{
    kMonday = 5,
    kTuesday,
    kWednesday,
    kThursday,
    kFriday,
    kSaturday,
    kSunday,
    kComment
};

class MainWindowTest : public DatabaseTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the window, connects and logs in: as the administrator while security is off, else by
    // the login of the system user (who must be an employee, see AddSystemUser).
    void Open(const std::function<void(TConfig&)>& options = {}, bool security = false);
    // With security on, logs in through the login dialog (see AnswerLoginWith).
    void OpenWithLogin() { Open({}, true); }
    // The administrator (security is off) shows E1's week of kWeek.
    void OpenE1Week(const std::function<void(TConfig&)>& options = {});
    // With security on, logs in automatically as the system user.
    void OpenAsSystemUser(const std::function<void(TConfig&)>& options = {});
    // The user running the tests as an employee of that level.
    static QString SystemUser();
    // Closes the window as the user does; Yes or No answers the save question when one is asked.
    void Close();

    TTimesheetView* View() const;
    TMFStringGrid* Grid() const;
    TMFStringGrid* Totals() const;
    QAction* Command(const char* name) const;
    TLookupCombo* List(const char* name) const;
    QString Status() const;

    // Chooses the week shown through the date picker's calendar.
    void ShowWeek(const QDate& date);
    void ChooseEmployee(const QString& id);
    void ChooseBillingType(int type);
    // Picks the entry with that ID from the list that opens over an account cell.
    void ChooseAccount(int col, int row, const QString& id);
    // Types text into a cell's editor and commits it with Return.
    void Type(int col, int row, const QString& text);
    // Types text into a cell's editor and stays in the cell: the editor is still open.
    QLineEdit* TypeWithoutLeaving(int col, int row, const QString& text);
    void Save();

    void AddEmployee(const QString& id, const QString& level, int type = 0) const;
    void AddTime(const QString& employee, const QDate& day, const QStringList& account, double hours,
                 const QString& comment = {}, int billingType = 0, int submitted = 0, int approved = 0) const;
    void AddHoliday(const QDate& day) const;
    // The stored records of an employee as "date client project task phase action hours comment type",
    // in date and account order.
    QStringList StoredTime(const QString& employee) const;
    // The texts of a grid row from column 0 to the comment column.
    QStringList RowTexts(int row) const;

    // The next login dialog is answered with this ID and password.
    void AnswerLoginWith(const QString& id, const QString& password);

    // The texts of the message boxes shown since the last call.
    QStringList NewMessages();

    // Runs while a login dialog shows, before the scripted login answers it.
    std::function<void()> WhileLoginShows;
    // The names of the dialogs that opened and were cancelled, in order.
    QStringList CancelledDialogs;
    // Looks at a dialog nobody answers just before it is cancelled.
    std::function<void(QDialog&)> BeforeCancelling;

    TRecordingPrompter prompter_;
    std::unique_ptr<TfrmTimeSheet> window_;
    QTimer dialogWatch_;
    qsizetype seenMessages_ = 0;
    QList<std::pair<QString, QString>> scriptedLogins_;
};
