#pragma once
// The options window, "Configuration": every setting of the configuration, the security switch and
// the user's default timesheet rows, on one page per subject. OK checks the pages in a fixed order
// and stops at the first problem with its page in front and its field selected; otherwise it copies
// the pages into the configuration and saves the machine, user and shared options, reconnecting
// when the connection settings changed. Cancel saves nothing.
//
// Config and Secure must exist while the window does. Administrators see every page; everybody
// else only the default timesheet and the network settings.

#include "config/options_settings.h"

#include <QDialog>
#include <QFont>
#include <QList>
#include <functional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TLookupCombo;
class TMFStringGrid;

class TfrmOptions : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kHelpContext = 190;

    explicit TfrmOptions(QWidget* parent = nullptr);

    // Set by OK when the IDs-first choice or the entry period changed: the main window must reload
    // its timesheet.
    bool ReLoadTimeSheet = false;
    // Called by OK after a new language was assigned: the main window translates itself again.
    std::function<void()> LangExec;
    // Called by OK after the week start changed: the main window reloads its timesheet for its
    // current billing type.
    std::function<void()> ReloadForStartOfWeek;

    // Brings the Network page to the front (the connection loop opens the window so).
    void ShowNetworkPage();

protected:
    void showEvent(QShowEvent* event) override;
    // Every way of closing passes here: the window's placement is written to the user file.
    void done(int result) override;

private:
    struct TFlagBinding
    {
        QCheckBox* Box;
        bool TOptionsSettings::*Field;
    };
    struct TTextBinding
    {
        QLineEdit* Edit;
        QString TOptionsSettings::*Field;
    };

    // --- building the window
    void CreateControls();
    QWidget* CreateGeneralPage();
    QWidget* CreateIntervalsPage();
    QWidget* CreateReportPage();
    QWidget* CreateTimesheetPage();
    QWidget* CreateDefaultTimeSheetPage();
    QWidget* CreateTermsPage();
    QWidget* CreateEMailPage();
    QWidget* CreateDataPage();
    QWidget* CreateNetworkPage();
    // The device folder of the handheld synchronisation, on the Network page.
    QGroupBox* CreateHandheldGroup();
    QLayout* CreateButtons();
    QCheckBox* NewCheck(const QString& name, const QString& caption, bool TOptionsSettings::*field);
    QLineEdit* NewEdit(const QString& name, QString TOptionsSettings::*field);
    TLookupCombo* NewCellEditor(const QString& name);
    void ConnectHandlers();

    // --- the window's events
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormClose();
    void sgSSheetSelectCell(int col, int row);
    void CellEditorExit(TLookupCombo* combo);
    void chkDefaultToPreviousWeeksTimesheetClick();
    void chkSecurityClick();
    void MailOptionsClick();
    void rgRoundClick();
    void cboProtocolChange();
    void btnADOClick();
    void btnRestoreDefaultsClick();
    void btnViewEmailErrorLogClick();
    void spdbtnFontClick();
    void FontDialogApply(const QFont& font);
    void btnOKClick();

    // --- moving values between the controls and the settings
    void LoadControls();
    void ShowSettings(const TOptionsSettings& settings);
    TOptionsSettings EnteredSettings() const;
    void ShowCorrections(const TOptionsSettings& settings);
    void HideDataPage();
    void ShowPagesForLevel();

    // --- the default timesheet grid
    void LoadDefaultTimeSheet();
    void SaveDefaultTimeSheet();
    QString ShownText(int col, const QString& id) const;
    QString StoredID(int col, const QString& text) const;
    void FillCellEditors();
    void SetGridHeaders();
    TLookupCombo* CellEditor(int col) const;

    // --- OK
    bool ContinueWithoutDivision() const;
    void ShowProblem(const TOptionsProblem& problem);
    QWidget* FieldWidget(TOptionsField field) const;
    void SaveSettings(const TOptionsSettings& settings, bool databaseReady);

    TOptionsSettings loaded_;
    QList<TFlagBinding> flags_;
    QList<TTextBinding> texts_;
    int editedCol_ = -1;
    int editedRow_ = -1;
    bool activated_ = false;

    QTabWidget* PageControl1 = nullptr;
    QWidget* tabGeneral = nullptr;
    QWidget* tabIntervals = nullptr;
    QWidget* tabReport = nullptr;
    QWidget* tabTimesheet = nullptr;
    QWidget* tabDefaultTimeSheet = nullptr;
    QWidget* tabTerms = nullptr;
    QWidget* tabEMail = nullptr;
    QWidget* tabData = nullptr;
    QWidget* tabNetwork = nullptr;

    QLineEdit* edtMinBill = nullptr;
    QLineEdit* edtFont = nullptr;
    QPushButton* spdbtnFont = nullptr;
    QComboBox* cboLanguage = nullptr;
    QCheckBox* chkSecurity = nullptr;
    QCheckBox* chkUseWindowsLogin = nullptr;
    QCheckBox* chkAllowUserReporting = nullptr;
    QCheckBox* chkUserCanChangeAccounts = nullptr;

    QLineEdit* edtHoursPerWeek = nullptr;
    QLineEdit* edtMaxHoursPerWeek = nullptr;
    QLineEdit* edtHoursPerDay = nullptr;
    QLineEdit* edtMaxSickDays = nullptr;

    QButtonGroup* rgRoundButtons = nullptr;
    QLineEdit* edtRound = nullptr;
    QLineEdit* edtInvoicePrefix = nullptr;
    QLineEdit* edtReportsPath = nullptr;

    QComboBox* cboWeekStart = nullptr;
    QLineEdit* edtPastTimeEntryPeriod = nullptr;
    QLineEdit* edtTimesheetRows = nullptr;
    QLineEdit* edtTimesheetAccountColumnWidth = nullptr;
    QButtonGroup* rgTimesheetEntryPeriodButtons = nullptr;

    QCheckBox* chkDefaultToPreviousWeeksTimesheet = nullptr;
    QCheckBox* chkIncludePreviousData = nullptr;
    TMFStringGrid* sgSSheet = nullptr;
    TLookupCombo* cboClient = nullptr;
    TLookupCombo* cboProject = nullptr;
    TLookupCombo* cboTask = nullptr;

    QLineEdit* edtEmployee = nullptr;
    QLineEdit* edtClient = nullptr;
    QLineEdit* edtProject = nullptr;
    QLineEdit* edtTask = nullptr;
    QLineEdit* edtAction = nullptr;
    QLineEdit* edtPhase = nullptr;

    QCheckBox* chkSendEmailReminders = nullptr;
    QCheckBox* chkEmailOnApproved = nullptr;
    QCheckBox* chkUseMAPI = nullptr;
    QCheckBox* chkAuthentication = nullptr;
    QCheckBox* chkUseSSL = nullptr;
    QLabel* lblEmailLoginID = nullptr;
    QLineEdit* edtEmailLoginID = nullptr;
    QLabel* lblEmailPassword = nullptr;
    QLineEdit* edtEmailPassword = nullptr;
    QLabel* lblSMTPHost = nullptr;
    QLineEdit* edtSMTPHost = nullptr;
    QLabel* lblSMTPPort = nullptr;
    QLineEdit* edtSMTPPort = nullptr;
    QLabel* lblDefaultFromEMailAddress = nullptr;
    QLineEdit* edtDefaultFromEMailAddress = nullptr;
    QPushButton* btnViewEmailErrorLog = nullptr;

    QLineEdit* dedtDataPath = nullptr;
    QCheckBox* chkBackup = nullptr;
    QLineEdit* edtTimerInterval = nullptr;

    QLineEdit* edtIPAddr = nullptr;
    QComboBox* cboProtocol = nullptr;
    QPushButton* btnADO = nullptr;
    QLineEdit* edtServerPort = nullptr;
    QLineEdit* edtDatabase = nullptr;
    QLineEdit* edtUserName = nullptr;
    QLineEdit* edtPassword = nullptr;
    QLabel* lblCompressionLevel = nullptr;
    QSpinBox* seCompressionLevel = nullptr;
    QLineEdit* edtHandheldFolder = nullptr;

    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;
};

// What the main window passes to the options window for the moments it must act.
struct TOptionsHooks
{
    std::function<void()> LangExec;
    std::function<void()> ReloadForStartOfWeek;
};

struct TOptionsOutcome
{
    bool OK = false;
    bool ReLoadTimeSheet = false;
};

// Opens the options window modally from the main window's options command.
TOptionsOutcome ShowOptions(QWidget* owner, const TOptionsHooks& hooks = {});
// Opens the options window modally on its Network page, for the connection loop of the data module:
// 1 when it was closed with OK, 0 otherwise.
int ShowConnectionOptions(QWidget* owner);
