// The reports window driven as a user drives it: the template tree, the filter panel, and the reports
// it previews, prints, mails and, for invoices, stamps.

#include "billing/report_run.h"
#include "billing/reports_window.h"
#include "config/config.h"
#include "mail/mail.h"
#include "platform/lookup_combo.h"
#include "reportengine/report_preview_window.h"
#include "reportengine/report_printing.h"
#include "reportengine/template_file.h"
#include "tallyhour_db/demo_data.h"
#include "util/launch.h"

#include "support/database_test.h"
#include "support/main_window_test.h"
#include "support/pdf_text.h"
#include "support/recording_desktop.h"
#include "support/recording_prompter.h"
#include "support/smtp_test_server.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <optional>

namespace {

using TPrintType = TfrmReports::TPrintType;

// The shipped template library; the demo, mail and invoice tests run its real templates.
const QString kLibraryFolder = QStringLiteral(TALLYHOUR_SOURCE_DIR "/resources/reports/");
const QDate kFrom(2024, 4, 8);
const QDate kTo(2024, 4, 14);
// The demo's weeks: from the Monday five weeks before its "today" to that day.
const QDate kDemoFirstDay(2024, 3, 4);
// kDemoToday is passed to the demo loader as its today, and kDemoFirstDay starts the period the
// demo tests report on.
const QDate kDemoToday(2024, 4, 10);

// Keeps only the sqlite entry, used for the ReportsTree and main-window suites, which run on that
// backend alone.
std::vector<TestBackend> SqliteBackend()
{
    std::vector<TestBackend> backends = TestBackends();
    std::erase_if(backends, [](const TestBackend& backend) { return backend.Name != "sqlite"; });
    return backends;
}

// Creates missing parent folders first; the default content "x" makes the file exist without being
// a real template, which the tree tests need only by name.
void WriteFile(const QString& path, const QByteArray& contents = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // An assertion in a void helper returns only from the helper; the calling test carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(contents);
}

void WriteTemplate(const QString& path, const QList<std::pair<QString, QString>>& variables)
{
    TReportTemplate report;
    for (const auto& [name, value] : variables)
        report.SetVariable(name, value);
    QDir().mkpath(QFileInfo(path).path());
    WriteReportTemplate(report, path);
}

QStringList ChildTexts(const QTreeWidgetItem* node)
{
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}

// Walks the path one level at a time, matching column-0 text among the children. Once a step finds
// nothing, node stays null and the inner loop's node check skips every later step, so the result
// is nullptr. An empty path returns node itself.
QTreeWidgetItem* FindNode(QTreeWidgetItem* node, const QStringList& path)
{
    for (const QString& text : path) {
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; node && i < node->childCount() && !next; ++i)
            if (node->child(i)->text(0) == text)
                next = node->child(i);
        node = next;
    }
    return node;
}

// The line of the text that starts (after blanks) with the label; empty when none does.
QString LineStartingWith(const QString& text, const QString& label)
{
    for (const QString& line : text.split(u'\n'))
        if (line.trimmed().startsWith(label))
            return line.simplified();
    return {};
}

QString Hours(double value)
{
    QLocale locale;
    // Clearing OmitGroupSeparator keeps grouping, so 1234.5 becomes "1,234.50" in an English
    // locale, matching the report's printed figures.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', 2);
}

// Points TMPDIR at a folder of the test's own while it lives, so the test sees every temporary file.
class TTempFolderGuard
{
public:
    // folder_ is declared first, so it is created in the old temporary folder before TMPDIR is
    // pointed at it.
    TTempFolderGuard() : saved_(qgetenv("TMPDIR")) { qputenv("TMPDIR", folder_.path().toUtf8()); }
    ~TTempFolderGuard()
    {
        // An empty saved value is treated as unset, so the variable is removed rather than set to
        // empty.
        if (saved_.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", saved_);
    }
    TTempFolderGuard(const TTempFolderGuard&) = delete;
    TTempFolderGuard& operator=(const TTempFolderGuard&) = delete;

    QStringList Entries() const
    {
        // Hidden entries are listed too, so a dot-named leftover also counts.
        return QDir(folder_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private:
    // Destroyed after the destructor body has restored TMPDIR, removing the folder and whatever is
    // left in it.
    QTemporaryDir folder_;
    QByteArray saved_;
};

} // namespace

class ReportsWindow : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        Config->LoginID = QStringLiteral("Administrator");
        Config->SecurityLevel = u'A';
        ASSERT_TRUE(reports_.isValid());
        // The trailing separator matters: the missing-folder messages show ReportsPath as it is
        // set.
        Config->ReportsPath = reports_.path() + u'/';
    }

    QString ReportsFolder() const { return reports_.path(); }

    std::unique_ptr<TfrmReports> OpenWindow() const
    {
        // The prompter must be in place before this call, since the window can ask about a missing
        // folder while it opens.
        auto window = std::make_unique<TfrmReports>();
        window->show();
        return window;
    }

    void Select(TfrmReports& window, const QStringList& path) const
    {
        QTreeWidgetItem* node = FindNode(window.RootNode(), path);
        ASSERT_NE(node, nullptr) << path.join('/').toStdString();
        // Changing the current item is what reaches the window's selection handling, such as
        // enabling the filter lists.
        window.TreeView1->setCurrentItem(node);
    }

    QString Text(const QString& sql) const
    {
        QSqlQuery query(DM->Connection());
        EXPECT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
        // First column of the first row, or an empty string when no row comes back.
        return query.next() ? query.value(0).toString() : QString();
    }

    QTemporaryDir reports_;
};

// --- The template tree -----------------------------------------------------------------------------

class ReportsTree : public ReportsWindow
{
};

TEST_P(ReportsTree, ShowsFoldersAndReportFilesByTheirRules)
{
    const QString root = ReportsFolder();
    // Covers hidden files and folders, two names differing only in case, an upper-case extension,
    // a backup after .fr3, a text file, a bare "fr3" and an empty folder.
    WriteFile(root + "/Hours/Weekly.fr3");
    WriteFile(root + "/Hours/.Hidden.fr3");
    WriteFile(root + "/.git/Secret.fr3");
    WriteFile(root + "/report1.fr3");
    WriteFile(root + "/Report1.fr3");
    WriteFile(root + "/Zeta.FR3");
    WriteFile(root + "/a.fr3.bak");
    WriteFile(root + "/notes.txt");
    WriteFile(root + "/fr3");
    QDir().mkpath(root + "/Empty");
    TRecordingPrompter prompter;

    auto window = OpenWindow();

    ASSERT_EQ(window->TreeView1->topLevelItemCount(), 1);
    const QTreeWidgetItem* rootNode = window->RootNode();
    EXPECT_EQ(rootNode->text(0), root) << "the root shows the folder without its trailing separator";
    EXPECT_TRUE(rootNode->isExpanded());
    EXPECT_EQ(ChildTexts(rootNode), (QStringList{"a.fr3", "Empty", "Hours", "Report1", "Zeta"}))
        << "lower-case r, hidden entries and names without .fr3 after the first character stay out";
    EXPECT_EQ(ChildTexts(FindNode(window->RootNode(), {"Hours"})), QStringList{"Weekly"});
    EXPECT_EQ(window->ReportFileOf(FindNode(window->RootNode(), {"Hours", "Weekly"})),
              root + "/Hours/Weekly.fr3");
    EXPECT_TRUE(prompter.Messages().isEmpty()) << prompter.MessageTexts().join('\n').toStdString();

    // ".fr3" inside the name lists the file, but its report file is the name with ".fr3" added.
    prompter.AnswerButton(idOK);
    // The tree lists a.fr3.bak as "a.fr3", so preview looks for a.fr3.fr3 and reports it missing;
    // the queued OK answers that message.
    Select(*window, {"a.fr3"});
    window->btnPreview->click();
    EXPECT_EQ(prompter.MessageTexts(), QStringList{"Missing report file: " + root + "/a.fr3.fr3."});
}

TEST_P(ReportsTree, SaysWhyThereIsNothingToRun)
{
    WriteFile(ReportsFolder() + "/Hours/Weekly.fr3");
    TRecordingPrompter prompter;
    // Three OK answers: no selection, the root folder and a folder node each give the same
    // message.
    prompter.AnswerButton(idOK).AnswerButton(idOK).AnswerButton(idOK);
    auto window = OpenWindow();

    window->TreeView1->setCurrentItem(nullptr);
    window->btnPreview->click();
    window->TreeView1->setCurrentItem(window->RootNode());
    window->btnOK->click();
    Select(*window, {"Hours"});
    window->btnOK->click();
    EXPECT_EQ(prompter.MessageTexts(),
              QStringList({"You must select a report first.", "You must select a report first.",
                           "You must select a report first."}));
}

TEST_P(ReportsTree, AMissingFolderWithoutDefaultIsReported)
{
    // The default folder is never created here, so there is no offer: only a missing-folder
    // message, no node and, on preview, nothing to print.
    Config->ReportsPath = ReportsFolder() + "/missing/";
    TRecordingPrompter prompter;
    prompter.AnswerButton(idOK).AnswerButton(idOK);
    auto window = OpenWindow();

    EXPECT_EQ(window->TreeView1->topLevelItemCount(), 0);
    window->btnPreview->click();
    EXPECT_EQ(prompter.MessageTexts(),
              QStringList({"The report folder: " + ReportsFolder() + "/missing/ does not exist.",
                           "There are no reports to print."}));
}

TEST_P(ReportsTree, AMissingFolderOffersTheDefaultOne)
{
    const QString missing = ReportsFolder() + "/missing/";
    // The default is DataPath plus Reports. Answering No keeps the missing path and shows no node;
    // Yes switches ReportsPath to the default with a trailing separator and shows its report.
    const QString defaultFolder = Config->DataPath + "Reports";
    WriteFile(defaultFolder + "/Default.fr3");
    const struct
    {
        TMsgResult answer;
        QString reportsPath;
        int nodes;
    } cases[] = {{idNo, missing, 0}, {idYes, defaultFolder + "/", 1}};
    for (const auto& c : cases) {
        Config->ReportsPath = missing;
        TRecordingPrompter prompter;
        prompter.AnswerButton(c.answer);
        auto window = OpenWindow();
        EXPECT_EQ(prompter.MessageTexts(),
                  QStringList{"The report folder: " + missing + " does not exist. Use default folder?"});
        EXPECT_EQ(Config->ReportsPath, c.reportsPath);
        EXPECT_EQ(window->TreeView1->topLevelItemCount(), c.nodes);
        if (c.nodes) {
            EXPECT_EQ(ChildTexts(window->RootNode()), QStringList{"Default"});
        }
    }
}

// --- The filter panel ------------------------------------------------------------------------------

TEST_P(ReportsTree, ListsFollowTheTablesTheStatementMentions)
{
    struct TCase
    {
        const char* sql;
        // division, employee, client, project, task, phase, action, status
        std::array<bool, 8> enabled;
    };
    // Each mask follows the order of the lists array below: EmployeeTime enables all but division,
    // Employees enables division and employee, and Invoices enables client only.
    const TCase cases[] = {
        {"SELECT * FROM EmployeeTime", {false, true, true, true, true, true, true, true}},
        {"SELECT * FROM Employees", {true, true, false, false, false, false, false, false}},
        {"SELECT * FROM Clients", {false, false, true, false, false, false, false, false}},
        {"SELECT * FROM Tasks t JOIN Phases p ON p.TaskID = t.TaskID",
         {false, false, false, true, true, true, false, false}},
        {"SELECT * FROM Actions", {false, false, false, false, false, false, true, false}},
        {"SELECT * FROM Invoices", {false, false, true, false, false, false, false, false}},
    };
    for (int i = 0; i < int(std::size(cases)); ++i)
        WriteTemplate(QStringLiteral("%1/Case%2.fr3").arg(ReportsFolder()).arg(i), {{"SQL", cases[i].sql}});
    TRecordingPrompter prompter;
    auto window = OpenWindow();
    const QWidget* lists[] = {window->cboDivision, window->cboEmployee, window->cboClient, window->cboProject,
                              window->cboTask,     window->cboPhase,    window->cboAction, window->cboStatus};
    for (int i = 0; i < int(std::size(cases)); ++i) {
        Select(*window, {QStringLiteral("Case%1").arg(i)});
        for (int list = 0; list < 8; ++list)
            EXPECT_EQ(lists[list]->isEnabled(), cases[i].enabled[size_t(list)])
                << cases[i].sql << ": " << lists[list]->objectName().toStdString();
    }
    EXPECT_TRUE(prompter.Messages().isEmpty()) << prompter.MessageTexts().join('\n').toStdString();
}

TEST_P(ReportsTree, TheDivisionListIsTheAdministratorsOnly)
{
    WriteTemplate(ReportsFolder() + "/Staff.fr3", {{"SQL", "SELECT * FROM Employees"}});
    // The level stays A from the fixture, yet a login other than Administrator loses the division
    // list.
    Config->LoginID = QStringLiteral("Boss");
    TRecordingPrompter prompter;
    auto window = OpenWindow();
    Select(*window, {"Staff"});
    EXPECT_FALSE(window->cboDivision->isEnabled());
    EXPECT_TRUE(window->cboEmployee->isEnabled());
}

TEST_P(ReportsTree, CustomReportsAreForLevelAOnly)
{
    // No prompter is installed, so opening must ask nothing; only level A enables the custom
    // reports menu.
    for (const QChar level : {u'A', u'M', u'U'}) {
        Config->SecurityLevel = level;
        auto window = OpenWindow();
        EXPECT_EQ(window->mnuCustomReports->isEnabled(), level == u'A') << QString(level).toStdString();
    }
}

TEST_P(ReportsTree, TheDesignerCommandsSaySoUntilThereIsADesigner)
{
    TRecordingPrompter prompter;
    // Three OK answers, one for each designer command, all showing the same message.
    prompter.AnswerButton(idOK).AnswerButton(idOK).AnswerButton(idOK);
    auto window = OpenWindow();
    window->findChild<QAction*>("NewReport1")->trigger();
    window->findChild<QAction*>("EditReport1")->trigger();
    window->btnEdit->click();
    EXPECT_EQ(prompter.MessageTexts(), QStringList(3, "The report designer is not available yet."));
}

// The designer's manual and user guide open from the program's folder when they are installed; the
// missing manual is offered for download (declined here).
TEST_P(ReportsTree, TheDesignerHelpOpensWhatIsInstalled)
{
    // AppPath points at an empty folder, so each help file starts missing.
    QTemporaryDir programFolder;
    Config->AppPath = programFolder.path() + u'/';
    const struct
    {
        const char* command;
        const char* file;
        const char* missing;
        TMsgResult answer;
    } cases[] = {{"Customreporting1", "UserManual-en.pdf",
                  "You need to download the Report Designer manual from the Quorvane web site. This file is "
                  "about 2.87 MB. Connect to the Internet now?",
                  idNo},
                 {"ReportDesigner1", "FRUser.chm", "The Report Designer user guide is not installed.", idOK}};
    // Each case triggers once with the file absent, expecting one message and nothing opened. It
    // then writes the file and triggers again, so Opened holds only the installed file.
    for (const auto& c : cases) {
        TRecordingDesktop desktop;
        TRecordingPrompter prompter;
        prompter.AnswerButton(c.answer);
        auto window = OpenWindow();
        window->findChild<QAction*>(c.command)->trigger();
        EXPECT_EQ(prompter.MessageTexts(), QStringList{c.missing});
        WriteFile(programFolder.filePath(c.file));
        window->findChild<QAction*>(c.command)->trigger();
        EXPECT_EQ(desktop.Opened, QList<QUrl>{QUrl::fromLocalFile(programFolder.filePath(c.file))})
            << c.command;
    }
}

TEST_P(ReportsTree, ThePeriodDefaultsByTheEntryPeriodAndIsRememberedForTheRun)
{
    // An entry period of 3 defaults the window to the current calendar month.
    Config->TimesheetEntryPeriod = 3;
    const QDate today = QDate::currentDate();
    {
        auto window = OpenWindow();
        EXPECT_EQ(window->dedtFrom->date(), QDate(today.year(), today.month(), 1));
        EXPECT_EQ(window->dedtTo->date(), QDate(today.year(), today.month(), today.daysInMonth()));
        window->SetPeriod(kFrom, kTo);
        // The period is saved into Config even though the window is closed with reject.
        window->reject();
    }
    EXPECT_EQ(Config->LastReportFromDate.date(), kFrom);
    EXPECT_EQ(Config->LastReportToDate.date(), kTo);
    auto window = OpenWindow();
    EXPECT_EQ(window->dedtFrom->date(), kFrom);
    EXPECT_EQ(window->dedtTo->date(), kTo);
}

TEST_P(ReportsTree, ReversedDatesAreRefused)
{
    WriteTemplate(ReportsFolder() + "/Plain.fr3", {{"SQL", "SELECT * FROM Clients"}});
    TRecordingPrompter prompter;
    auto window = OpenWindow();
    Select(*window, {"Plain"});
    // To earlier than From must stop preview with one message and no preview window.
    window->SetPeriod(kTo, kFrom);
    prompter.AnswerButton(idOK);
    window->btnPreview->click();
    EXPECT_EQ(prompter.MessageTexts(), QStringList{"The From date should be earlier than the To date."});
    EXPECT_EQ(window->Preview(), nullptr);
}

// --- Reports on the demo organisation --------------------------------------------------------------

class ReportsOnDemo : public ReportsWindow
{
protected:
    void SetUp() override
    {
        ReportsWindow::SetUp();
        if (HasFatalFailure())
            return;
        // A small demo whose today is kDemoToday, so its weeks span kDemoFirstDay to kDemoToday.
        TDemoSize size;
        size.Employees = 8;
        size.Weeks = 6;
        size.Projects = 6;
        size.Clients = 3;
        size.Today = kDemoToday;
        try {
            LoadDemoOrganisation(database_->Params(), size);
        } catch (const std::exception& error) {
            // FAIL returns from SetUp, so nothing below runs when the demo did not load.
            FAIL() << "the demo did not load: " << error.what();
        }
        Config->ReportsPath = kLibraryFolder;
        QSqlQuery query(DM->Connection());
        // Finds the clients with time in the period, sorted; at least two are needed so the front
        // one can be chosen and the back one shown absent.
        ASSERT_TRUE(query.prepare("SELECT DISTINCT ClientID FROM EmployeeTime WHERE ClientID IS NOT NULL AND "
                                  "WorkDate BETWEEN :from AND :to ORDER BY ClientID"));
        query.bindValue(":from", kDemoFirstDay);
        query.bindValue(":to", kDemoToday);
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
        while (query.next())
            clients_ << query.value(0).toString();
        ASSERT_GE(clients_.size(), 2) << "the demo bills more than one client in the period";
        client_ = clients_.front();
    }

    std::unique_ptr<TfrmReports> OpenOnHoursByClient()
    {
        auto window = OpenWindow();
        Select(*window, {"Hours", "Hours by Client, Project and Task"});
        window->SetPeriod(kDemoFirstDay, kDemoToday);
        // CurrentID confirms the combo accepted the client rather than keeping its previous entry.
        window->SelectClient(client_);
        EXPECT_EQ(window->cboClient->CurrentID(), client_);
        return window;
    }

    // An independent sum straight from the table to compare with the printed total; no rows give
    // 0.0.
    double ClientHours(const QString& client) const
    {
        QSqlQuery query(DM->Connection());
        EXPECT_TRUE(query.prepare("SELECT SUM(Hours) FROM EmployeeTime WHERE ClientID = :client AND "
                                  "WorkDate BETWEEN :from AND :to"));
        query.bindValue(":client", client);
        query.bindValue(":from", kDemoFirstDay);
        query.bindValue(":to", kDemoToday);
        EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
        return query.next() ? query.value(0).toDouble() : 0.0;
    }

    QStringList clients_;
    QString client_;
};

TEST_P(ReportsOnDemo, PreviewOpensWithPages)
{
    TRecordingPrompter prompter;
    auto window = OpenOnHoursByClient();
    window->btnPreview->click();
    EXPECT_TRUE(prompter.Messages().isEmpty()) << prompter.MessageTexts().join('\n').toStdString();
    ASSERT_NE(window->Preview(), nullptr);
    EXPECT_TRUE(window->Preview()->isVisible());
    EXPECT_FALSE(window->Preview()->isModal());
    // The page spin box reads "1 of N" once pages exist.
    EXPECT_TRUE(window->Preview()->findChild<QSpinBox*>("spnPageNumber")->text().startsWith("1 of "));
}

TEST_P(ReportsOnDemo, PrintedReportShowsTheChosenClientsSums)
{
    TRecordingPrompter prompter;
    QTemporaryDir folder;
    const QString pdf = folder.filePath("printed.pdf");
    auto window = OpenOnHoursByClient();
    // The printer callback writes the prepared report to a PDF in a temporary folder, whose text
    // PdfText reads back.
    window->SetPagePrinter([&](const TPreparedReport& report) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return PrintPreparedReport(report, printer);
    });
    window->btnOK->click();
    EXPECT_TRUE(prompter.Messages().isEmpty()) << prompter.MessageTexts().join('\n').toStdString();

    const QString text = PdfText(pdf);
    const QString hours = Hours(ClientHours(client_));
    // The last word on the chosen client's total line must equal the database sum, formatted as
    // the report prints it.
    EXPECT_EQ(LineStartingWith(text, "Client " + client_ + " total").section(' ', -1), hours)
        << text.toStdString();
    EXPECT_EQ(LineStartingWith(text, "Total hours").section(' ', -1), hours) << text.toStdString();
    const QString other = clients_.back();
    EXPECT_TRUE(LineStartingWith(text, "Client " + other + " total").isEmpty())
        << "the client filter applies";
}

TALLYHOUR_DATABASE_TESTS(ReportsOnDemo);

// --- E-mail ------------------------------------------------------------------------------------------

class ReportsByMail : public ReportsWindow
{
protected:
    void SetUp() override
    {
        ReportsWindow::SetUp();
        if (HasFatalFailure())
            return;
        Exec("INSERT INTO Employees (EmployeeID, Name) VALUES ('E1', 'Erin')");
        // The library's Employee List is copied into the test folder so it shows at the top of the
        // tree; E1 with a name gives it a row.
        QFile::copy(kLibraryFolder + "Administration/Employee List.fr3",
                    ReportsFolder() + "/Employee List.fr3");
        // Loopback host; each test sets the port of its own test server.
        Config->Mail->HostAddress = "127.0.0.1";
        Config->Mail->From = "office@example.com";
    }
};

TEST_P(ReportsByMail, ThePdfArrivesAttachedAndNoFileIsLeft)
{
    TSmtpTestServer server;
    Config->Mail->SMTPPort = server.Port();
    TTempFolderGuard temp;
    TRecordingPrompter prompter;
    // An invalid address is answered first; its error message takes the OK, and the second prompt
    // gets the valid address.
    prompter.AnswerText("not an address").AnswerButton(idOK).AnswerText("boss@example.com");
    auto window = OpenWindow();
    Select(*window, {"Employee List"});
    window->findChild<QAction*>("EMailReport1")->trigger();

    EXPECT_EQ(prompter.MessageTexts(), QStringList{"not an address is not a valid email address."});
    ASSERT_EQ(prompter.Inputs().size(), 2);
    EXPECT_EQ(prompter.Inputs()[0].Caption, "Enter EMail");
    EXPECT_EQ(prompter.Inputs()[0].Prompt, "Enter email address of person report is to be sent to.");
    // Only the second address reaches the server as a recipient.
    EXPECT_EQ(server.CommandsStartingWith("RCPT"), QList<QByteArray>{"RCPT TO:<boss@example.com>"});
    const QByteArray message = server.Only().Data;
    EXPECT_TRUE(message.contains("Subject: Report for your review")) << message.left(2000).toStdString();
    EXPECT_TRUE(message.contains("Find attached a time report in PDF format for your review."));
    EXPECT_TRUE(message.contains("Employee List.pdf")) << "the attachment keeps the report's name";
    EXPECT_TRUE(message.contains("JVBERi0")) << "the attachment is a PDF (base64 of %PDF-)";
    // The PDF written for the attachment is gone once the message is sent, and Attachment is
    // cleared.
    EXPECT_TRUE(temp.Entries().isEmpty()) << temp.Entries().join(' ').toStdString();
    EXPECT_TRUE(Config->Mail->Attachment.isEmpty());
}

TEST_P(ReportsByMail, AFailedSendIsReportedAndNoFileIsLeft)
{
    quint16 closedPort = 0;
    {
        // The server is started and destroyed only to obtain a port that nothing listens on.
        TSmtpTestServer gone;
        closedPort = gone.Port();
    }
    Config->Mail->SMTPPort = closedPort;
    TTempFolderGuard temp;
    TRecordingPrompter prompter;
    prompter.AnswerText("boss@example.com").AnswerButton(idOK);
    auto window = OpenWindow();
    Select(*window, {"Employee List"});
    window->findChild<QAction*>("EMailReport1")->trigger();

    ASSERT_EQ(prompter.Messages().size(), 1);
    EXPECT_FALSE(LastMailError().isEmpty());
    // The single message shown is the mail error itself.
    EXPECT_EQ(prompter.Messages()[0].Text, LastMailError());
    EXPECT_TRUE(temp.Entries().isEmpty()) << temp.Entries().join(' ').toStdString();
    EXPECT_TRUE(Config->Mail->Attachment.isEmpty());
}

// The desktop's mail program reads the file after it has started: the file stays for it, and a start
// a day later removes it.
TEST_P(ReportsByMail, TheMailProgramFindsItsAttachment)
{
    // UseMAPI routes the report to the desktop's mail program; StartsPrograms makes the recording
    // desktop report that start as successful.
    Config->Mail->UseMAPI = true;
    TTempFolderGuard temp;
    TRecordingDesktop desktop;
    desktop.StartsPrograms = true;
    TRecordingPrompter prompter;
    prompter.AnswerText("boss@example.com");
    auto window = OpenWindow();
    Select(*window, {"Employee List"});
    window->findChild<QAction*>("EMailReport1")->trigger();

    ASSERT_EQ(desktop.Started.size(), 1);
    const QStringList arguments = desktop.Started[0].second;
    const qsizetype attach = arguments.indexOf("--attach");
    ASSERT_GE(attach, 0);
    // The PDF path is the argument that follows --attach.
    const QString pdf = arguments.value(attach + 1);
    EXPECT_TRUE(pdf.endsWith("/Employee List.pdf")) << pdf.toStdString();
    EXPECT_TRUE(QFileInfo::exists(pdf));
    EXPECT_TRUE(Config->Mail->Attachment.isEmpty());

    // A cutoff an hour ahead keeps the file; a cutoff two days ahead removes it and leaves the
    // temporary folder empty.
    RemoveOldMailFiles(QDateTime::currentDateTime().addSecs(3600));
    EXPECT_TRUE(QFileInfo::exists(pdf)) << "an hour later the mail program may still need it";
    RemoveOldMailFiles(QDateTime::currentDateTime().addDays(2));
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_TRUE(temp.Entries().isEmpty()) << temp.Entries().join(' ').toStdString();
}

TEST_P(ReportsByMail, CancellingTheAddressSendsNothing)
{
    TSmtpTestServer server;
    Config->Mail->SMTPPort = server.Port();
    TRecordingPrompter prompter;
    // Cancelling the address prompt must send nothing and show no message.
    prompter.CancelInput();
    auto window = OpenWindow();
    Select(*window, {"Employee List"});
    window->findChild<QAction*>("EMailReport1")->trigger();
    EXPECT_TRUE(server.Conversations().isEmpty());
    EXPECT_TRUE(prompter.Messages().isEmpty());
}

TALLYHOUR_DATABASE_TESTS(ReportsByMail);

// --- Invoices and statements after printing ---------------------------------------------------------

class ReportsInvoice : public ReportsWindow
{
protected:
    void SetUp() override
    {
        ReportsWindow::SetUp();
        if (HasFatalFailure())
            return;
        // With prefix INV the first number handed out is INV0001.
        Config->InvoicePrefix = "INV";
        Exec("INSERT INTO Clients (ClientID, Name) VALUES ('C1', 'One')");
        Exec("INSERT INTO Clients (ClientID, Name) VALUES ('C2', 'Two')");
        Exec("INSERT INTO Employees (EmployeeID, Name) VALUES ('E1', 'Erin')");
        Exec("INSERT INTO Invoices (Invoice, ClientID) VALUES ('OLD1', 'C1')");
        // Hours tell the rows apart: 1 outstanding (NULL), 2 outstanding (''), 4 on another invoice,
        // 8 another client, 16 outside the period.
        AddTime("C1", kFrom, 1, NullText());
        AddTime("C1", kTo, 2, "");
        AddTime("C1", kFrom, 4, "OLD1");
        AddTime("C2", kFrom, 8, NullText());
        AddTime("C1", kTo.addDays(1), 16, NullText());
        // Expenses: 10 outstanding for C1, 20 already on OLD1, 40 for C2.
        AddExpense("C1", 10, NullText());
        AddExpense("C1", 20, "OLD1");
        AddExpense("C2", 40, NullText());
        invoiceReport_ = kLibraryFolder + "Invoice Report.fr3";
        printed_ = 0;
    }

    // Every row belongs to E1 and is told apart by client and hours. Invoice is a QVariant so that
    // NULL and empty text can both be stored.
    void AddTime(const QString& client, const QDate& day, double hours, const QVariant& invoice) const
    {
        Exec("INSERT INTO EmployeeTime (EmployeeID, ClientID, WorkDate, Hours, Invoice) "
             "VALUES ('E1', :client, :day, :hours, :invoice)",
             {{":client", client}, {":day", day}, {":hours", hours}, {":invoice", invoice}});
    }
    void AddExpense(const QString& client, double amount, const QVariant& invoice) const
    {
        Exec("INSERT INTO Expenses (EmployeeID, ClientID, ExpenseDate, Amount, Invoice) "
             "VALUES ('E1', :client, :day, :amount, :invoice)",
             {{":client", client}, {":day", kFrom}, {":amount", amount}, {":invoice", invoice}});
    }

    std::unique_ptr<TfrmReports> OpenForClient(const QString& client)
    {
        auto window = OpenWindow();
        window->SetPeriod(kFrom, kTo);
        window->SelectClient(client);
        // Records the page count and every item's text, counts prints, and reports success as if
        // the pages had printed.
        window->SetPagePrinter([this](const TPreparedReport& report) {
            pages_ = report.PageCount();
            printedText_.clear();
            for (const TPreparedPage& page : report.pages)
                for (const TPreparedItem& item : page.items)
                    printedText_ << item.text;
            ++printed_;
            return true;
        });
        return window;
    }

    // The rows of a table on the invoice, by their hours or amounts, as "1+2".
    QString RowsOn(const QString& table, const QString& column, const QString& invoice) const
    {
        QSqlQuery query(DM->Connection());
        EXPECT_TRUE(query.prepare(
            QStringLiteral("SELECT %1 FROM %2 WHERE Invoice = :invoice ORDER BY %1").arg(column, table)));
        query.bindValue(":invoice", invoice);
        EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
        QStringList values;
        while (query.next())
            values << QString::number(query.value(0).toDouble());
        return values.join('+');
    }
    QString TimeOn(const QString& invoice) const { return RowsOn("EmployeeTime", "Hours", invoice); }
    QString ExpensesOn(const QString& invoice) const { return RowsOn("Expenses", "Amount", invoice); }
    int InvoiceRows(const QString& invoice) const
    {
        // The number is spliced into the statement as a quoted literal; the tests pass only plain
        // numbers here.
        return Text("SELECT COUNT(*) FROM Invoices WHERE Invoice = '" + invoice + "'").toInt();
    }

    QString invoiceReport_;
    int printed_ = 0;
    int pages_ = 0;
    QStringList printedText_;
};

TEST_P(ReportsInvoice, ANewNumberIsMadeBeforeTheQuestionAndCancelStampsNothing)
{
    TRecordingPrompter prompter;
    // Cancel answers the invoice-number prompt, which offers INV0001.
    prompter.CancelInput();
    auto window = OpenForClient("C1");
    window->PrintReport(invoiceReport_, TPrintType::ptPrint);

    ASSERT_EQ(prompter.Inputs().size(), 1);
    EXPECT_EQ(prompter.Inputs()[0].Caption, "Accept Invoice");
    EXPECT_EQ(prompter.Inputs()[0].Prompt, "Accept Invoice or enter new one");
    EXPECT_EQ(prompter.Inputs()[0].Value, "INV0001");
    // The Invoices row is made before asking and is not removed by the cancel.
    EXPECT_EQ(InvoiceRows("INV0001"), 1) << "the number's row was made before asking and stays";
    EXPECT_EQ(TimeOn("INV0001"), "");
    EXPECT_EQ(ExpensesOn("INV0001"), "");
    EXPECT_EQ(printed_, 0) << "a cancelled invoice prints nothing";
}

TEST_P(ReportsInvoice, StampsOnlyTheOutstandingRowsTheFilterSelects)
{
    TRecordingPrompter prompter;
    prompter.AnswerText("INV0001");
    auto window = OpenForClient("C1");
    window->PrintReport(invoiceReport_, TPrintType::ptPrint);

    EXPECT_TRUE(prompter.Messages().isEmpty()) << prompter.MessageTexts().join('\n').toStdString();
    // Only 1 and 2 are taken, outstanding C1 rows in the period, whether Invoice is NULL or empty.
    // 4 is already on OLD1, 8 belongs to C2 and 16 lies after kTo.
    EXPECT_EQ(TimeOn("INV0001"), "1+2");
    EXPECT_EQ(ExpensesOn("INV0001"), "10");
    EXPECT_EQ(TimeOn("OLD1"), "4") << "a row of another invoice stays there";
    EXPECT_EQ(ExpensesOn("OLD1"), "20");
    EXPECT_EQ(printed_, 1);
    EXPECT_GT(pages_, 0);
}

TEST_P(ReportsInvoice, AHandedInInvoiceTakesOutstandingRowsAndKeepsItsOwn)
{
    TRecordingPrompter prompter;
    prompter.AnswerText("OLD1");
    auto window = OpenForClient("C1");
    // A handed-in number is offered at the prompt instead of a new one.
    window->Invoice = "OLD1";
    window->PrintReport(invoiceReport_, TPrintType::ptPrint);

    EXPECT_EQ(prompter.Inputs().value(0).Value, "OLD1");
    // The outstanding 1 and 2 join the 4 already on OLD1, and expense 10 joins 20.
    EXPECT_EQ(TimeOn("OLD1"), "1+2+4");
    EXPECT_EQ(ExpensesOn("OLD1"), "10+20");
    EXPECT_EQ(Text("SELECT COUNT(*) FROM Invoices"), "1") << "no new invoice for a handed-in number";
}

// The number typed narrows the report's statement as a literal: quotes and backslashes included.
TEST_P(ReportsInvoice, AnotherNumberTypedLeavesOtherInvoicesAlone)
{
    // An apostrophe and a backslash in the typed number must reach the statement as a literal and
    // be stored as typed.
    const QString typed = "N'7\\x";
    TRecordingPrompter prompter;
    prompter.AnswerText(typed);
    auto window = OpenForClient("C2");
    window->PrintReport(invoiceReport_, TPrintType::ptPrint);

    EXPECT_TRUE(prompter.Messages().isEmpty()) << prompter.MessageTexts().join('\n').toStdString();
    // For C2 only its 8 hours and 40 expense are stamped with the typed number.
    EXPECT_EQ(TimeOn(typed), "8");
    EXPECT_EQ(ExpensesOn(typed), "40");
    EXPECT_TRUE(printedText_.contains("Two"))
        << "the invoice shows its client: " << printedText_.join('|').toStdString();
    EXPECT_EQ(TimeOn("OLD1"), "4");
    EXPECT_EQ(TimeOn("INV0001"), "") << "the offered number was not taken";
}

// Opening an invoice template for designing asks nothing and changes nothing.
TEST_P(ReportsInvoice, TheDesignerPathChangesNoData)
{
    TRecordingPrompter prompter;
    // Two passes, one without and one with a handed-in number; newNumber fails the test if the
    // designer path asks for a number.
    for (const QString& handedIn : {QString(), QStringLiteral("OLD1")}) {
        TReportRun run(DM->Connection(), *Config, invoiceReport_);
        TInvoiceStep invoice;
        invoice.number = handedIn;
        invoice.design = true;
        invoice.newNumber = [] {
            ADD_FAILURE() << "no number is handed out for the designer";
            return QString();
        };
        TReportChoices choices;
        choices.client = "C1";
        choices.from = kFrom;
        choices.to = kTo;
        EXPECT_TRUE(run.Prepare(choices, invoice).has_value());
        // Only a handed-in number narrows the statement to its own invoice.
        EXPECT_EQ(run.Statement().contains("Invoice = 'OLD1'"), !handedIn.isEmpty())
            << run.Statement().toStdString();
    }
    // Neither pass prompts, adds an invoice or restamps OLD1's rows.
    EXPECT_TRUE(prompter.Inputs().isEmpty());
    EXPECT_EQ(Text("SELECT COUNT(*) FROM Invoices"), "1");
    EXPECT_EQ(TimeOn("OLD1"), "4");
    EXPECT_EQ(ExpensesOn("OLD1"), "20");
}

TEST_P(ReportsInvoice, TheStatementAfterPrintingRunsOnlyWhenPrinted)
{
    // varExecSQL deactivates C1, which shows whether the after-printing statement ran.
    WriteTemplate(ReportsFolder() + "/Close.fr3",
                  {{"SQL", "SELECT ClientID FROM Clients"},
                   {"varExecSQL", "UPDATE Clients SET Active = False WHERE ClientID = 'C1'"}});
    for (const bool printed : {false, true}) {
        TRecordingPrompter prompter;
        auto window = OpenForClient("C1");
        // The callback's return value stands for whether printing happened; the statement must run
        // only when it returns true.
        window->SetPagePrinter([&](const TPreparedReport&) { return printed; });
        Select(*window, {"Close"});
        window->btnOK->click();
        EXPECT_TRUE(prompter.Messages().isEmpty()) << prompter.MessageTexts().join('\n').toStdString();
        EXPECT_EQ(Text("SELECT Active FROM Clients WHERE ClientID = 'C1'").toInt(), printed ? 0 : 1)
            << (printed ? "printed" : "print cancelled");
    }
}

// The tree and filter tests run on SQLite alone.
INSTANTIATE_TEST_SUITE_P(Sqlite, ReportsTree, testing::ValuesIn(SqliteBackend()), BackendName);
TALLYHOUR_DATABASE_TESTS(ReportsInvoice);

// --- Opening from the main window --------------------------------------------------------------------

class ReportsFromMainWindow : public MainWindowTest
{
};

TEST_P(ReportsFromMainWindow, TheReportsCommandAndToolButtonOpenTheWindow)
{
    Open();
    Config->ReportsPath = kLibraryFolder;
    QAction* reports = Command("report1");
    ASSERT_TRUE(reports->isEnabled());
    QStringList opened;
    // Queues a zero-delay timer that fires inside the modal loop which the trigger or click
    // starts, records the window's title and closes it. A single shot fires once, so it is armed
    // again before each open.
    const auto closeWhenShown = [&opened] {
        QTimer::singleShot(0, [&opened] {
            if (auto* window = qobject_cast<TfrmReports*>(QApplication::activeModalWidget())) {
                opened << window->windowTitle();
                window->reject();
            }
        });
    };
    closeWhenShown();
    reports->trigger();
    closeWhenShown();
    window_->findChild<QToolButton*>("btnReports")->click();
    // Both the command and the tool button must open the reports window, each once.
    EXPECT_EQ(opened, QStringList({"Time Reporting", "Time Reporting"}));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, ReportsFromMainWindow, testing::ValuesIn(SqliteBackend()), BackendName);
