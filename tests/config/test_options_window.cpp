/*
 * Tests drive the options window through its named widgets. Each test opens a fresh window through
 * the shared fixture, edits fields, presses OK or Cancel, and then checks four things: the
 * messages the recording prompter saw, which page is in front, the global configuration, and what
 * reached the database's shared record or the ini files. The fixture installs a security object
 * and an administrator login before each test. It destroys the window before the database goes
 * away. Four fixtures cover the checks OK runs, what saving writes, which pages and controls are
 * shown or enabled, and the default timesheet grid; each is instantiated as parameterized tests
 * through TALLYHOUR_DATABASE_TESTS.
 */
#include "config/config.h"
#include "config/default_timesheet.h"
#include "config/options_window.h"
#include "config/secure.h"
#include "data/data_module.h"
#include "data/sql.h"
#include "platform/ini_file.h"
#include "platform/lookup_combo.h"
#include "platform/mf_string_grid.h"
#include "util/launch.h"

#include "support/database_test.h"
#include "support/recording_desktop.h"
#include "support/recording_prompter.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Shared fixture. prompter_ records every message box and replays queued answers in order, secure_
// owns the object behind the global Secure, and window_ holds the one window a test is looking at.
class OptionsWindow : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Without a working database setup, Config and DM cannot be relied on, so the rest of the
        // setup is skipped.
        if (HasFatalFailure())
            return;
        secure_ = std::make_unique<TSecure>();
        // The global only borrows the pointer; TearDown clears it before the owned object is
        // destroyed, so nothing is left pointing at freed memory.
        Secure = secure_.get();
        // Level A is the one that sees every page (see
        // OnlyAdministratorsSeeMoreThanTheDefaultTimesheetAndNetworkPages).
        Config->SecurityLevel = u'A';
        Config->LoginID = "Administrator";
        // The shared record fetched when the window opens is never newer than this, so the settings a
        // test gives the configuration are the ones the window shows.
        Config->SharedConfigTimeStamp = QDateTime(QDate(9999, 12, 31), QTime(0, 0));
    }

    void TearDown() override
    {
        // The window goes first, while Secure and the database it was built against still exist.
        window_.reset();
        Secure = nullptr;
        secure_.reset();
        DatabaseTest::TearDown();
    }

    TfrmOptions& Open()
    {
        // Replacing window_ destroys any earlier window, so every call starts from the values
        // currently in Config rather than from a previous test case's edits.
        window_ = std::make_unique<TfrmOptions>();
        window_->show();
        return *window_;
    }

    template <class TControl> TControl* Control(const QString& name) const
    {
        // findChild searches all descendants by object name; a missing widget gives a non-fatal
        // failure naming it and a null result.
        auto* control = window_->findChild<TControl*>(name);
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }
    QLineEdit* Edit(const QString& name) const { return Control<QLineEdit>(name); }
    QCheckBox* Check(const QString& name) const { return Control<QCheckBox>(name); }
    QComboBox* Combo(const QString& name) const { return Control<QComboBox>(name); }
    QTabWidget* Pages() const { return Control<QTabWidget>("PageControl1"); }
    TMFStringGrid* Grid() const { return Control<TMFStringGrid>("sgSSheet"); }

    // The item of a radio group, in the group's order.
    QRadioButton* RadioItem(const QString& group, int item) const
    {
        // findChildren returns the buttons in creation order, and QList::value gives nullptr for
        // an index past the end.
        return Control<QGroupBox>(group)->findChildren<QRadioButton*>().value(item);
    }

    void PressOK() const { Control<QPushButton>("btnOK")->click(); }
    // Both conditions are needed: Cancel also hides the window but leaves the result Rejected, and
    // a failed check leaves it visible.
    bool ClosedWithOK() const { return !window_->isVisible() && window_->result() == QDialog::Accepted; }
    QString FrontPage() const { return Pages()->currentWidget()->objectName(); }

    // Moves the keyboard focus as a click elsewhere would, so the field that had it is left.
    void FocusElsewhere() const
    {
        QWidget* other = Control<QPushButton>("btnCancel");
        other->setFocus(Qt::MouseFocusReason);
        // Pending focus events are delivered here so the left field's focus-out handling has run
        // before the caller looks at the result.
        QApplication::processEvents();
    }

    void AddClient(const QString& id, const QString& name) const
    {
        // Bound parameters carry names with quotes, semicolons and non-ASCII letters unchanged,
        // which the grid tests rely on.
        Exec("INSERT INTO Clients (ClientID,Name,Active) VALUES (:id,:name,1)",
             {{":id", id}, {":name", name}});
    }
    void AddProject(const QString& id, const QString& description, const QString& client) const
    {
        Exec("INSERT INTO Projects (ProjectID,Description,ClientID,Active) VALUES "
             "(:id,:description,:client,1)",
             {{":id", id}, {":description", description}, {":client", client}});
    }
    void AddTask(const QString& id, const QString& description, const QString& project) const
    {
        Exec("INSERT INTO Tasks (TaskID,Description,ProjectID,Active) VALUES (:id,:description,:project,1)",
             {{":id", id}, {":description", description}, {":project", project}});
    }

    static QString StoredSharedValue(const QString& section, const QString& key)
    {
        // Reads the shared ini text kept in the Config table and parses it as an ini file.
        TRows rows =
            ::Open(DM->qry1, "SELECT ini FROM Config WHERE DivisionID = :division", {{":division", ""}});
        // The two marker strings let a test tell a record that was never written from one written
        // without this key.
        if (!rows.Next())
            return "<no record>";
        TIniFile ini;
        ini.SetText(rows.Text("ini"));
        return ini.ReadString(section, key, "<missing>");
    }

    static QString DefaultTimeSheetFileName() { return DefaultTimeSheetFile(Config->UserDataPath); }

    // Answers are consumed one per message box, so a test queues as many as the warnings or
    // questions it expects.
    TRecordingPrompter prompter_;
    std::unique_ptr<TSecure> secure_;
    std::unique_ptr<TfrmOptions> window_;
};

// --- the checks of OK ---

class OptionsChecks : public OptionsWindow
{
public:
    void Set(const QString& edit, const QString& text) const { Edit(edit)->setText(text); }
    void SetList(const QString& combo, const QString& text) const { Combo(combo)->setCurrentText(text); }
    void Tick(const QString& box, bool on = true) const { Check(box)->setChecked(on); }
    // The index follows rgRound's button order: item 1 rounds and rejects a factor of 0, item 2
    // turns rounding off, and with item 2 a factor of 0 is accepted.
    void ChooseRound(int item) const { RadioItem("rgRound", item)->setChecked(true); }
};

// One rejected entry: Enter puts the bad value in, Message is the exact warning text, Page is the
// object name of the page expected in front, and Field is the object name of the edit or combo
// expected to hold the selection.
struct TCheckCase
{
    const char* Name;
    std::function<void(OptionsChecks&)> Enter;
    QString Message;
    QString Page;
    QString Field;
};

TEST_P(OptionsChecks, EachCheckStopsOKWithItsMessageItsPageInFrontAndItsFieldSelected)
{
    // Each case changes only what it needs on a window loaded from the configuration, so the check
    // that fires is the one for that field.
    const TCheckCase cases[] = {
        {"language", [](auto& w) { w.SetList("cboLanguage", "Klingon"); }, "Klingon is not a valid language.",
         "tabGeneral", "cboLanguage"},
        {"billing increment not a number", [](auto& w) { w.Set("edtMinBill", "abc"); },
         "abc is not a valid number of hours.", "tabGeneral", "edtMinBill"},
        {"billing increment of 24", [](auto& w) { w.Set("edtMinBill", "24"); },
         "You cannot have a minimum bill time of 24 or more hours.", "tabGeneral", "edtMinBill"},
        {"hours per week not a number", [](auto& w) { w.Set("edtHoursPerWeek", "40h"); },
         "40h is not a valid number of hours.", "tabIntervals", "edtHoursPerWeek"},
        {"hours per week above 168", [](auto& w) { w.Set("edtHoursPerWeek", "168.5"); },
         "You cannot have more than 168 hours in a work week.", "tabIntervals", "edtHoursPerWeek"},
        {"maximum hours empty", [](auto& w) { w.Set("edtMaxHoursPerWeek", ""); },
         " is not a valid number of hours.", "tabIntervals", "edtMaxHoursPerWeek"},
        {"maximum hours above 168", [](auto& w) { w.Set("edtMaxHoursPerWeek", "200"); },
         "You cannot have more than 168 hours in a work week.", "tabIntervals", "edtMaxHoursPerWeek"},
        {"hours per day with a thousands separator", [](auto& w) { w.Set("edtHoursPerDay", "1,000"); },
         "1,000 is not a valid number of hours.", "tabIntervals", "edtHoursPerDay"},
        {"hours per day above 24", [](auto& w) { w.Set("edtHoursPerDay", "24.01"); },
         "You cannot have more than 24 hours in a day.", "tabIntervals", "edtHoursPerDay"},
        {"sick days not whole", [](auto& w) { w.Set("edtMaxSickDays", "3.5"); },
         "3.5 is not a valid number of days.", "tabIntervals", "edtMaxSickDays"},
        {"366 sick days", [](auto& w) { w.Set("edtMaxSickDays", "366"); },
         "You cannot have more than 365 sick days in a year.", "tabIntervals", "edtMaxSickDays"},
        {"rounding by 0",
         [](auto& w) {
             // The zero factor is rejected only because item 1 is chosen; the same 0.000 passes
             // under item 2 in BoundaryValuesAreAccepted.
             w.ChooseRound(1);
             w.Set("edtRound", "0.000");
         },
         "You cannot have have a rounding factor of 0.", "tabReport", "edtRound"},
        {"negative backup interval", [](auto& w) { w.Set("edtTimerInterval", "-5"); },
         "-5 is not a valid number of minutes.", "tabGeneral", "edtTimerInterval"},
        {"reports folder missing", [](auto& w) { w.Set("edtReportsPath", "/no/such/folder"); },
         "/no/such/folder is not a valid reports path.", "tabReport", "edtReportsPath"},
        {"week start", [](auto& w) { w.SetList("cboWeekStart", "Someday"); }, "Someday is not a valid day.",
         "tabTimesheet", "cboWeekStart"},
        {"past entry period empty", [](auto& w) { w.Set("edtPastTimeEntryPeriod", ""); },
         " is not a valid number of weeks.", "tabTimesheet", "edtPastTimeEntryPeriod"},
        {"53 past weeks", [](auto& w) { w.Set("edtPastTimeEntryPeriod", "53"); },
         "You cannot have more than 52 weeks in a year.", "tabTimesheet", "edtPastTimeEntryPeriod"},
        {"timesheet rows in words", [](auto& w) { w.Set("edtTimesheetRows", "ten"); },
         "ten is not a valid number of rows.", "tabTimesheet", "edtTimesheetRows"},
        {"timesheet rows beyond 16 bits", [](auto& w) { w.Set("edtTimesheetRows", "65536"); },
         "65536 is not a valid number of rows.", "tabTimesheet", "edtTimesheetRows"},
        {"column width with exponent", [](auto& w) { w.Set("edtTimesheetAccountColumnWidth", "1e2"); },
         "1e2 is not a valid column width.", "tabTimesheet", "edtTimesheetAccountColumnWidth"},
        {"SMTP port", [](auto& w) { w.Set("edtSMTPPort", "smtp"); }, "smtp is not a valid SMTP port.",
         "tabEMail", "edtSMTPPort"},
        {"SMTP port beyond 16 bits", [](auto& w) { w.Set("edtSMTPPort", "70000"); },
         "70000 is not a valid SMTP port.", "tabEMail", "edtSMTPPort"},
        {"sender without a proper domain",
         [](auto& w) { w.Set("edtDefaultFromEMailAddress", "boss@localhost"); },
         "The entered default email address is not a valid email address.", "tabEMail",
         "edtDefaultFromEMailAddress"},
        {"reminders without SMTP host",
         [](auto& w) {
             // A valid sender is supplied so the check that is reached is the one for the empty
             // host.
             w.Tick("chkSendEmailReminders");
             w.Set("edtSMTPHost", "");
             w.Set("edtDefaultFromEMailAddress", "boss@example.com");
         },
         "You must enter an SMTP mail host.", "tabEMail", "edtSMTPHost"},
        {"approval mails without sender",
         [](auto& w) {
             // With MAPI chosen, the empty host is not what gets reported; the expected message is
             // about the missing sender.
             w.Tick("chkEmailOnApproved");
             w.Tick("chkUseMAPI");
             w.Set("edtSMTPHost", "");
         },
         "You must enter a default from email address.", "tabEMail", "edtDefaultFromEMailAddress"},
        {"server address", [](auto& w) { w.Set("edtIPAddr", "db_server"); },
         "db_server is not a valid IP address.", "tabNetwork", "edtIPAddr"},
        {"server port", [](auto& w) { w.Set("edtServerPort", "54x"); }, "54x is not a valid port number.",
         "tabNetwork", "edtServerPort"},
        {"protocol", [](auto& w) { w.SetList("cboProtocol", "oracle9"); }, "oracle9 is not a valid Protocol.",
         "tabNetwork", "cboProtocol"},
        {"ADO without catalogue",
         [](auto& w) {
             // The connection string names a provider and source but no catalogue, which the ADO
             // check turns down.
             w.SetList("cboProtocol", "ado");
             w.Set("edtDatabase", "Provider=SQLOLEDB;Data Source=db");
         },
         "For ADO connections you must setup the ADO parameters first.", "tabNetwork", "edtDatabase"},
    };
    for (const TCheckCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // One OK answer for the single warning each case expects.
        prompter_.AnswerButton(idOK);
        Open();
        c.Enter(*this);
        // A combo's text is reached through its line edit, so the selection check works the same
        // for edits and editable combos.
        auto* field = window_->findChild<QLineEdit*>(c.Field);
        if (!field)
            field = Combo(c.Field)->lineEdit();
        // Taken before OK because a check may rewrite the field; an empty field has no selection
        // worth comparing.
        const bool entered = !field->text().isEmpty();
        // Counting before the press makes the assertion below demand exactly one new message for
        // this case.
        const qsizetype asked = prompter_.Messages().size();
        PressOK();

        ASSERT_EQ(prompter_.Messages().size(), asked + 1);
        EXPECT_EQ(prompter_.MessageTexts().last(), c.Message);
        // mbIconMask keeps only the icon bits of the flags, so other flag bits do not affect the
        // comparison.
        EXPECT_EQ(prompter_.Messages().last().Flags & mbIconMask, mbIconWarning);
        EXPECT_TRUE(window_->isVisible());
        EXPECT_EQ(FrontPage(), c.Page);
        if (entered) {
            EXPECT_EQ(field->selectedText(), field->text());
        }
    }
}

TEST_P(OptionsChecks, CorrectionsMadeByTheChecksAreShown)
{
    // Two presses below each raise one warning, so two answers are queued.
    prompter_.AnswerButton(idOK).AnswerButton(idOK);
    Open();
    SetList("cboLanguage", "Klingon");
    SetList("cboWeekStart", "Someday");
    // The language check runs first, resets the combo to English, and stops OK before the week
    // start is looked at.
    PressOK();
    EXPECT_EQ(Combo("cboLanguage")->currentText(), "English");

    // The corrected language now passes, so this press reaches the week-start check, which in turn
    // resets the combo to Sunday.
    PressOK();
    EXPECT_EQ(prompter_.MessageTexts().last(), "Someday is not a valid day.");
    EXPECT_EQ(Combo("cboWeekStart")->currentText(), "Sunday");
}

TEST_P(OptionsChecks, BoundaryValuesAreAccepted)
{
    struct TAccepted
    {
        const char* Name;
        std::function<void(OptionsChecks&)> Enter;
        std::function<void()> Verify;
    };
    // Each value sits on the allowed side of a bound the check cases reject: 23.99 against 24, 365
    // against 366, 52 against 53, and 168 against 168.5.
    const TAccepted cases[] = {
        {"billing increment just below 24", [](auto& w) { w.Set("edtMinBill", "23.99"); },
         [] { EXPECT_DOUBLE_EQ(Config->MinimumBillingIncrement, 23.99); }},
        {"365 sick days", [](auto& w) { w.Set("edtMaxSickDays", "365"); },
         [] { EXPECT_EQ(Config->MaxSickDays, 365); }},
        {"52 past weeks", [](auto& w) { w.Set("edtPastTimeEntryPeriod", "52"); },
         [] { EXPECT_EQ(Config->PastTimeEntryPeriod, 52); }},
        {"no rounding with a factor of 0",
         [](auto& w) {
             w.ChooseRound(2);
             w.Set("edtRound", "0.000");
         },
         [] { EXPECT_FALSE(Config->Rounding); }},
        {"rows in Arabic-Indic digits", [](auto& w) { w.Set("edtTimesheetRows", QString::fromUtf8("١٢")); },
         [] { EXPECT_EQ(Config->TimesheetRows, 12); }},
        {"168 hours a week", [](auto& w) { w.Set("edtHoursPerWeek", "168"); },
         [] { EXPECT_DOUBLE_EQ(Config->HoursPerWeek, 168); }},
    };
    for (const TAccepted& c : cases) {
        SCOPED_TRACE(c.Name);
        // No answers are queued because none of these cases may raise a message; the assertion
        // prints any that were recorded.
        Open();
        c.Enter(*this);
        PressOK();
        ASSERT_TRUE(ClosedWithOK()) << prompter_.MessageTexts().join(" | ").toStdString();
        c.Verify();
    }
}

TEST_P(OptionsChecks, AnAdministratorOutsideEveryDivisionIsAskedWhetherToGoOn)
{
    // With a division and an employee in it, the Administrator login, which has no employee row
    // here, is outside every division.
    Exec("INSERT INTO Divisions (DivisionID,Description) VALUES ('North','North')");
    Exec("INSERT INTO Employees (EmployeeID,Name,DivisionID,Level,Active) VALUES ('jdoe','J. "
         "Doe','North','U',1)");
    // No keeps the window open and saves nothing; Yes on the second press lets it close and save.
    prompter_.AnswerButton(idNo).AnswerButton(idYes);
    Open();
    Set("edtInvoicePrefix", "INV");

    PressOK();
    ASSERT_EQ(prompter_.Messages().size(), 1);
    EXPECT_EQ(prompter_.Messages()[0].Caption, "Confirmation");
    EXPECT_TRUE(prompter_.MessageTexts()[0].startsWith("You are not in a division"));
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(Config->InvoicePrefix, "");

    PressOK();
    EXPECT_TRUE(ClosedWithOK());
    EXPECT_EQ(Config->InvoicePrefix, "INV");
}

TEST_P(OptionsChecks, WithoutTheDatabaseOnlyTheNetworkPageIsChecked)
{
    // With the connection gone, the database pages are neither checked nor saved: "a lot" passes
    // and HoursPerWeek stays 40.
    DM->Disconnect();
    Config->HoursPerWeek = 40;
    prompter_.AnswerButton(idOK);

    Open();
    Edit("edtHoursPerWeek")->setText("a lot");
    PressOK();
    EXPECT_TRUE(ClosedWithOK()) << prompter_.MessageTexts().join(" | ").toStdString();
    EXPECT_DOUBLE_EQ(Config->HoursPerWeek, 40);

    Open();
    SetList("cboProtocol", "ado");
    Set("edtDatabase", "Provider=SQLOLEDB;Data Source=db");
    PressOK();
    EXPECT_EQ(prompter_.MessageTexts(),
              QStringList{"For ADO connections you must setup the ADO parameters first."});
    EXPECT_EQ(FrontPage(), "tabNetwork");
}

TALLYHOUR_DATABASE_TESTS(OptionsChecks);

// --- saving ---

class OptionsSaving : public OptionsWindow
{
};

TEST_P(OptionsSaving, AnEmptySMTPPortIsSavedAs25)
{
    // A non-default port makes the later 25 come from the empty-field rule, not from the old
    // setting.
    Config->Mail->SMTPPort = 587;
    Open();
    Edit("edtSMTPPort")->clear();
    PressOK();

    ASSERT_TRUE(ClosedWithOK()) << prompter_.MessageTexts().join(" | ").toStdString();
    // The edit itself is rewritten to 25 as well as the configuration and the shared record.
    EXPECT_EQ(Edit("edtSMTPPort")->text(), "25");
    EXPECT_EQ(Config->Mail->SMTPPort, 25);
    EXPECT_EQ(StoredSharedValue("MailOptions", "SMTPPort"), "25");
}

TEST_P(OptionsSaving, OnlyAChangedConnectionOtherThanThePasswordReconnects)
{
    struct TCase
    {
        const char* Field;
        QString Value;
        // Pointer to the TConfig member the field is saved into, read through .* below.
        QString TConfig::*Setting;
        bool Reconnects;
    };
    const TCase cases[] = {
        {"edtPassword", "new secret", &TConfig::DBPassword, false},
        {"edtUserName", "someone", &TConfig::DBUserName, true},
        {"edtDatabase", "elsewhere", &TConfig::DataBaseName, true},
        {"edtServerPort", "1", &TConfig::ServerPort, true},
        {"edtIPAddr", "127.0.0.2", &TConfig::IPAddress, true},
        {"cboProtocol", "postgresql-8", &TConfig::Protocol, true},
    };
    // Each case restores these parameters and reconnects first, so exactly one connection setting
    // differs when OK is pressed.
    const TConnectionParams original = DM->Params();
    int connectionWindows = 0;
    // Counts connection windows and returns 0 at once, so a reconnection to the bogus values never
    // waits on a dialog.
    DM->ShowConnectionWindow = [&] { return ++connectionWindows, 0; };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Field);
        ApplyConnectionParams(*Config, original);
        ASSERT_TRUE(DM->ConnectToDB());
        // A reconnection starts the shared statements afresh; OK itself never touches qry3.
        DM->qry3.prepare("SELECT ini FROM Config");

        Open();
        if (auto* edit = window_->findChild<QLineEdit*>(c.Field))
            edit->setText(c.Value);
        else
            Combo(c.Field)->setCurrentText(c.Value);
        PressOK();

        ASSERT_TRUE(ClosedWithOK()) << prompter_.MessageTexts().join(" | ").toStdString();
        // An empty lastQuery means qry3 was started afresh by a reconnection; a non-empty one
        // means the connection was kept.
        EXPECT_EQ(DM->qry3.lastQuery().isEmpty(), c.Reconnects);
        EXPECT_EQ((*Config).*c.Setting, c.Value);
        if (!c.Reconnects) {
            // After a password-only change the existing connection is still usable.
            EXPECT_TRUE(DatabaseReady());
        }
    }
}

TEST_P(OptionsSaving, TheConnectionIsSavedToTheMachineFileWithThePasswordShifted)
{
    Open();
    Edit("edtPassword")->setText("s3cret");
    // Six typed characters show as six asterisks, so the password edit does not echo its text.
    EXPECT_EQ(Edit("edtPassword")->displayText(), "******");
    PressOK();

    ASSERT_TRUE(ClosedWithOK());
    const TIniFile machine(Config->MachineIniFile);
    // The stored value must be present and differ from the typed text; its exact encoding is not
    // asserted.
    EXPECT_NE(machine.ReadString("Options", "DBPassword", ""), "");
    EXPECT_NE(machine.ReadString("Options", "DBPassword", ""), "s3cret");
    // The machine file must not be readable by group or others.
    EXPECT_EQ(QFile::permissions(Config->MachineIniFile) & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST_P(OptionsSaving, ChangesOthersMustActOnAreReported)
{
    // Settings chosen so the first OK, with nothing changed, has nothing to report.
    Config->IDsInFirstColumn = false;
    Config->StartOfWeek = 1;
    int weekStartReloads = 0;
    Open();
    // The hook is installed after Open because Open builds a new window with its own hook.
    window_->ReloadForStartOfWeek = [&] { ++weekStartReloads; };
    PressOK();
    ASSERT_TRUE(ClosedWithOK());
    // An unchanged OK neither asks for a timesheet reload nor calls the week-start hook.
    EXPECT_FALSE(window_->ReLoadTimeSheet);
    EXPECT_EQ(weekStartReloads, 0);

    Open();
    window_->ReloadForStartOfWeek = [&] { ++weekStartReloads; };
    Check("chkIDInPullDowns")->setChecked(true);
    // Index 0 is saved as StartOfWeek 0; together with the IDs box this sets ReLoadTimeSheet and
    // calls the hook once.
    Combo("cboWeekStart")->setCurrentIndex(0);
    PressOK();
    ASSERT_TRUE(ClosedWithOK());
    EXPECT_TRUE(window_->ReLoadTimeSheet);
    EXPECT_EQ(weekStartReloads, 1);
    EXPECT_TRUE(Config->IDsInFirstColumn);
    EXPECT_EQ(Config->StartOfWeek, 0);
}

TEST_P(OptionsSaving, EmptiedTermsTakeTheirDefaultWords)
{
    // A non-default term shows that an emptied field falls back to the default word, not to the
    // previous setting.
    Config->ClientTerm = "Customer";
    Open();
    Edit("edtClient")->clear();
    Edit("edtTask")->setText("Job");
    PressOK();
    ASSERT_TRUE(ClosedWithOK());
    EXPECT_EQ(Config->ClientTerm, "Client");
    EXPECT_EQ(Config->TaskTerm, "Job");
    EXPECT_EQ(StoredSharedValue("Options", "TaskTerm"), "Job");
}

TEST_P(OptionsSaving, CancelSavesNothingButThePlacement)
{
    Open();
    Edit("edtInvoicePrefix")->setText("XYZ");
    Control<QPushButton>("btnCancel")->click();

    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(Config->InvoicePrefix, "");
    // Cancel writes no shared record at all, not even one without the prefix.
    EXPECT_EQ(StoredSharedValue("Options", "InvoicePrefix"), "<no record>");
    const TIniFile user(Config->UserIniFile);
    // The window's size and maximized state go to the user's file under frmOptions even on Cancel.
    EXPECT_TRUE(user.ValueExists("frmOptions", "Width"));
    EXPECT_TRUE(user.ValueExists("frmOptions", "Maximized"));
}

// The handheld's folder belongs to the user at the desktop: an ordinary user sets it on the Network
// page, and it is kept in his own options file, not in the computer's.
TEST_P(OptionsSaving, TheHandheldFolderIsKeptInTheUsersFile)
{
    // An ordinary user, who sees only the default timesheet and network pages.
    Config->SecurityLevel = u'U';
    Config->LoginID = "E1";
    Open();
    Pages()->setCurrentWidget(Control<QWidget>("tabNetwork"));
    ASSERT_TRUE(Edit("edtHandheldFolder")->isVisible());
    // Leading and trailing spaces are trimmed when saved.
    Edit("edtHandheldFolder")->setText(" /media/e1/Pocket PC ");
    PressOK();

    ASSERT_TRUE(ClosedWithOK()) << prompter_.MessageTexts().join(" | ").toStdString();
    EXPECT_EQ(Config->HandheldFolder, "/media/e1/Pocket PC");
    EXPECT_EQ(TIniFile(Config->UserIniFile).ReadString("Options", "HandheldFolder", ""),
              "/media/e1/Pocket PC");
    EXPECT_FALSE(TIniFile(Config->MachineIniFile).ValueExists("Options", "HandheldFolder"));
    // Clearing and reloading from the user's file shows that the value comes back from that file
    // into a new window.
    Config->HandheldFolder.clear();
    Config->LoadUserOptions();
    Open();
    EXPECT_EQ(Edit("edtHandheldFolder")->text(), "/media/e1/Pocket PC");
}

TALLYHOUR_DATABASE_TESTS(OptionsSaving);

// --- pages and controls ---

class OptionsPages : public OptionsWindow
{
};

TEST_P(OptionsPages, OnlyAdministratorsSeeMoreThanTheDefaultTimesheetAndNetworkPages)
{
    struct TCase
    {
        QChar Level;
        QStringList Visible;
        QString Front;
    };
    // Each security level with the pages expected visible, in tab order, and the page expected in
    // front.
    const TCase cases[] = {
        {u'A',
         {"tabGeneral", "tabIntervals", "tabReport", "tabTimesheet", "tabDefaultTimeSheet", "tabTerms",
          "tabEMail", "tabNetwork"},
         "tabGeneral"},
        {u'M', {"tabDefaultTimeSheet", "tabNetwork"}, "tabDefaultTimeSheet"},
        {u'U', {"tabDefaultTimeSheet", "tabNetwork"}, "tabDefaultTimeSheet"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(QString(c.Level).toStdString());
        Config->SecurityLevel = c.Level;
        Open();
        QStringList visible;
        // count() includes hidden tabs, so visibility is checked tab by tab.
        for (int i = 0; i < Pages()->count(); ++i)
            if (Pages()->isTabVisible(i))
                visible.append(Pages()->widget(i)->objectName());
        EXPECT_EQ(visible, c.Visible);
        EXPECT_EQ(FrontPage(), c.Front);
        // The backup box is enabled only for level A, and the data path edit is enabled for none.
        EXPECT_EQ(Check("chkBackup")->isEnabled(), c.Level == u'A');
        EXPECT_FALSE(Edit("dedtDataPath")->isEnabled());
    }
}

TEST_P(OptionsPages, TheConnectionLoopOpensTheNetworkPage)
{
    // An empty level; ShowNetworkPage before show still brings the network page to the front.
    Config->SecurityLevel = QChar();
    window_ = std::make_unique<TfrmOptions>();
    window_->ShowNetworkPage();
    window_->show();
    EXPECT_EQ(FrontPage(), "tabNetwork");
}

TEST_P(OptionsPages, BoxesEnableTheControlsThatDependOnThem)
{
    Open();
    // Security off disables Windows login, and security on enables user reporting.
    Check("chkSecurity")->setChecked(false);
    EXPECT_FALSE(Check("chkUseWindowsLogin")->isEnabled());
    Check("chkSecurity")->setChecked(true);
    EXPECT_TRUE(Check("chkAllowUserReporting")->isEnabled());

    // Defaulting to the previous week's timesheet enables the include-data box and disables the
    // grid.
    Check("chkDefaultToPreviousWeeksTimesheet")->setChecked(true);
    EXPECT_TRUE(Check("chkIncludePreviousData")->isEnabled());
    EXPECT_FALSE(Grid()->isEnabled());

    // With both mail boxes off, neither the host nor the sender can be edited.
    Check("chkSendEmailReminders")->setChecked(false);
    Check("chkEmailOnApproved")->setChecked(false);
    EXPECT_FALSE(Edit("edtSMTPHost")->isEnabled());
    EXPECT_FALSE(Edit("edtDefaultFromEMailAddress")->isEnabled());
    // Approval mails over SMTP enable the host; login and password follow the authentication box.
    Check("chkEmailOnApproved")->setChecked(true);
    Check("chkUseMAPI")->setChecked(false);
    Check("chkAuthentication")->setChecked(false);
    EXPECT_TRUE(Edit("edtSMTPHost")->isEnabled());
    EXPECT_FALSE(Edit("edtEmailLoginID")->isEnabled());
    Check("chkAuthentication")->setChecked(true);
    EXPECT_TRUE(Edit("edtEmailPassword")->isEnabled());
    // Turning on MAPI disables the SMTP host and password but keeps the sender editable.
    Check("chkUseMAPI")->setChecked(true);
    EXPECT_FALSE(Edit("edtSMTPHost")->isEnabled());
    EXPECT_FALSE(Edit("edtEmailPassword")->isEnabled());
    EXPECT_TRUE(Edit("edtDefaultFromEMailAddress")->isEnabled());

    // Turning rounding off (item 2) disables the factor; item 0 enables it again.
    RadioItem("rgRound", 2)->setChecked(true);
    EXPECT_FALSE(Edit("edtRound")->isEnabled());
    RadioItem("rgRound", 0)->setChecked(true);
    EXPECT_TRUE(Edit("edtRound")->isEnabled());

    // The ADO parameters button is enabled only while the protocol is ado.
    Combo("cboProtocol")->setCurrentText("ado");
    EXPECT_TRUE(Control<QPushButton>("btnADO")->isEnabled());
    Combo("cboProtocol")->setCurrentText("mysql");
    EXPECT_FALSE(Control<QPushButton>("btnADO")->isEnabled());
}

TEST_P(OptionsPages, RestoreDefaultsGivesEachTermItsOwnWord)
{
    Open();
    Control<QPushButton>("btnRestoreDefaults")->click();
    EXPECT_EQ(Edit("edtEmployee")->text(), "Employee");
    EXPECT_EQ(Edit("edtClient")->text(), "Client");
    EXPECT_EQ(Edit("edtProject")->text(), "Project");
    EXPECT_EQ(Edit("edtTask")->text(), "Task");
    EXPECT_EQ(Edit("edtAction")->text(), "Action");
    EXPECT_EQ(Edit("edtPhase")->text(), "Phase");
}

TEST_P(OptionsPages, TheLanguageListHoldsTheLanguageFilesOfTheDataFolder)
{
    QDir().mkpath(Config->DataPath + "Languages");
    // Two .lng files and one other file in the data folder's Languages subfolder.
    for (const char* name : {"French.lng", "German.lng", "notes.txt"}) {
        QFile file(Config->DataPath + "Languages/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    Open();
    QStringList items;
    for (int i = 0; i < Combo("cboLanguage")->count(); ++i)
        items.append(Combo("cboLanguage")->itemText(i));
    // English comes first, followed by the base names of the .lng files; notes.txt is left out.
    EXPECT_EQ(items, (QStringList{"English", "French", "German"}));
}

TEST_P(OptionsPages, ViewLogOpensTheMailLogOfTheDataFolderOnlyWhenThereIsOne)
{
    // Records the URLs the window asks to open instead of opening them.
    TRecordingDesktop desktop;
    Open();
    Check("chkSendEmailReminders")->setChecked(true);
    auto* viewLog = Control<QPushButton>("btnViewEmailErrorLog");
    viewLog->click();
    // With no log file in the data folder, clicking opens nothing.
    EXPECT_TRUE(desktop.Opened.isEmpty());

    const QString mailLog = Config->DataPath + "QvMail.log";
    QFile file(mailLog);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    viewLog->click();
    // Once the file exists, exactly that file is opened, as a local file URL.
    EXPECT_EQ(desktop.Opened, QList<QUrl>{QUrl::fromLocalFile(mailLog)});
}

TALLYHOUR_DATABASE_TESTS(OptionsPages);

// --- the default timesheet grid ---

class DefaultTimeSheetGrid : public OptionsWindow
{
protected:
    void SetUp() override
    {
        OptionsWindow::SetUp();
        if (HasFatalFailure())
            return;
        // Names with quotes, semicolons and non-ASCII letters check that the stored file keeps
        // them intact.
        AddClient("C1", "O'Brien; Sons");
        AddClient("C2", "Ångström AB");
        AddProject("P1", "Roof \"repair\"", "C1");
        AddTask("T1", "Survey", "P1");
        // Three timesheet rows give a grid of four: a header row plus rows 1 to 3.
        Config->TimesheetRows = 3;
    }

    // Opens the list over a cell, chooses the item showing text and leaves the list.
    void Pick(int col, int row, const QString& text) const
    {
        Pages()->setCurrentWidget(Control<QWidget>("tabDefaultTimeSheet"));
        // The window is made active and waited for, because the focus changes used to close the
        // list only reach widgets of an active window.
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        Grid()->SetCurrentCell(col, row);
        // Column 0 opens the client list, column 1 the project list, and any other column the task
        // list.
        auto* list = Control<TLookupCombo>(col == 0 ? "cboClient" : col == 1 ? "cboProject" : "cboTask");
        ASSERT_TRUE(list->isVisible());
        const int item = list->findText(text);
        ASSERT_GE(item, 0) << text.toStdString();
        list->setCurrentIndex(item);
        // Leaving the list commits the chosen item to the cell and hides the list.
        FocusElsewhere();
        ASSERT_FALSE(list->isVisible());
    }
};

TEST_P(DefaultTimeSheetGrid, NamesPickedInTheGridAreStoredAsTheirIDs)
{
    Config->IDsInFirstColumn = false;
    Open();
    ASSERT_EQ(Grid()->RowCount(), 4);
    Pick(0, 1, "O'Brien; Sons");
    Pick(1, 1, "Roof \"repair\"");
    Pick(2, 1, "Survey");
    Pick(0, 3, "Ångström AB");
    // Column 3 holds the free-text comment, quotes and semicolons included.
    Grid()->SetCells(3, 1, "call \"Bob\"; then leave");
    // With IDs not first, the cell shows the client's name while the ID is what gets stored.
    EXPECT_EQ(Grid()->Cells(0, 1), "O'Brien; Sons");

    PressOK();
    ASSERT_TRUE(ClosedWithOK()) << prompter_.MessageTexts().join(" | ").toStdString();
    // Grid rows 1 to 3 become stored rows 0 to 2: IDs and comment, an empty row, then the client
    // alone.
    const QList<TDefaultTimeSheetRow> expected = {
        {"C1", "P1", "T1", "call \"Bob\"; then leave"}, {}, {"C2", "", "", ""}};
    EXPECT_EQ(ReadDefaultTimeSheet(DefaultTimeSheetFileName()), expected);
}

TEST_P(DefaultTimeSheetGrid, WithIDsFirstTheGridShowsAndStoresIDs)
{
    Config->IDsInFirstColumn = true;
    Open();
    Pick(0, 2, "O'Brien; Sons");
    // With IDs first, the picked client shows as its ID in the cell.
    EXPECT_EQ(Grid()->Cells(0, 2), "C1");

    PressOK();
    ASSERT_TRUE(ClosedWithOK());
    // Stored row 1 is grid row 2.
    EXPECT_EQ(ReadDefaultTimeSheet(DefaultTimeSheetFileName()).value(1).ClientID, "C1");
}

TEST_P(DefaultTimeSheetGrid, StoredRowsAreShownByNameAndCutToTheTimesheetRows)
{
    Config->IDsInFirstColumn = false;
    // Four stored rows against three timesheet rows; the fourth is dropped and the unknown client
    // C9 shows as an empty cell.
    WriteDefaultTimeSheet(DefaultTimeSheetFileName(), {{"C1", "P1", "T1", "first"},
                                                       {"C9", "", "", "unknown client"},
                                                       {"C2", "", "", ""},
                                                       {"C1", "", "", "beyond the rows"}});
    Open();
    ASSERT_EQ(Grid()->RowCount(), 4);
    EXPECT_EQ(Grid()->Cells(0, 1), "O'Brien; Sons");
    EXPECT_EQ(Grid()->Cells(1, 1), "Roof \"repair\"");
    EXPECT_EQ(Grid()->Cells(2, 1), "Survey");
    EXPECT_EQ(Grid()->Cells(3, 1), "first");
    EXPECT_EQ(Grid()->Cells(0, 2), "");
    EXPECT_EQ(Grid()->Cells(0, 3), "Ångström AB");
    // Row 0 is the header, showing the configured client term and Comment.
    EXPECT_EQ(Grid()->Cells(0, 0), Config->ClientTerm);
    EXPECT_EQ(Grid()->Cells(3, 0), "Comment");
}

TALLYHOUR_DATABASE_TESTS(DefaultTimeSheetGrid);

} // namespace
