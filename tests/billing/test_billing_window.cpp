// The billing window on a real database: saving an invoice numbers it and stamps only the client's
// outstanding rows (never another invoice's), in one transaction that leaves nothing behind when it
// fails; the questions before dropping typed changes; deleting; and what preview and print ask the
// reports window for.

#include "billing/billing_window.h"
#include "reportengine/report_preview_window.h"

#include "config/config.h"
#include "data/data_module.h"
#include "platform/data_grid.h"
#include "platform/lookup_combo.h"

#include "support/database_test.h"
#include "support/qt_printers.h"
#include "support/recording_prompter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// kFrom and kTo bound the billing period typed into From and To. Rows sit on each of these days
// and one day outside them, so a test can see that both ends are included and the days outside are
// not.
const QDate kFrom(2026, 11, 2);
const QDate kTo(2026, 11, 8);

// Fixture for the billing window on a real database. The helpers seed clients, invoices and
// labelled rows with SQL, open one window at a time in window_, and read back what a save wrote.
class BillingWindow : public DatabaseTest
{
protected:
    // Two clients, so each test can show that an invoice for C1 leaves C2's rows alone.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        AddClient("C1");
        AddClient("C2");
    }

    void TearDown() override
    {
        // Nothing unsaved may ask on the way out.
        if (window_)
            window_->SaveInvoice1->setEnabled(false);
        // The window is destroyed before the base teardown runs, after its save action was
        // disabled above.
        window_.reset();
        DatabaseTest::TearDown();
    }

    void AddClient(const QString& id) const
    {
        Exec("INSERT INTO Clients (ClientID, Name, Active) VALUES (:id, :name, 1)",
             {{":id", id}, {":name", id + " name"}});
    }

    void AddInvoice(const QString& invoice, const QString& client, const QDate& date) const
    {
        // Seeds an unpaid invoice: Paid is 0 and PaidDate holds kUnpaidDate.
        Exec("INSERT INTO Invoices (Invoice, ClientID, InvoiceDate, PaidDate, Paid)"
             " VALUES (:invoice, :client, :date, :paidDate, 0)",
             {{":invoice", invoice}, {":client", client}, {":date", date}, {":paidDate", kUnpaidDate}});
    }

    // A time record and an expense item of the client on the date, named label.
    void AddRows(const QString& label, const QString& client, const QDate& date,
                 const QString& invoice = QString()) const
    {
        // Both rows carry the same label, in Comments and in Description, which is how
        // InvoicesOfRows finds them again. When an invoice is given, they start out billed to it.
        Exec("INSERT INTO EmployeeTime (ClientID, WorkDate, Hours, Comments, Invoice)"
             " VALUES (:client, :date, 1, :label, :invoice)",
             {{":client", client}, {":date", date}, {":label", label}, {":invoice", OptionalRef(invoice)}});
        Exec("INSERT INTO Expenses (ClientID, ExpenseDate, Amount, Description, Invoice)"
             " VALUES (:client, :date, 1, :label, :invoice)",
             {{":client", client}, {":date", date}, {":label", label}, {":invoice", OptionalRef(invoice)}});
    }

    // The invoice numbers of the time record and the expense item named label, "" for none.
    std::pair<QString, QString> InvoicesOfRows(const QString& label) const
    {
        TRows time =
            ::Open(DM->qry1, "SELECT Invoice FROM EmployeeTime WHERE Comments = :label", {{":label", label}});
        // A label with no row yields "missing", never "", so a lost row cannot pass for an
        // unstamped one.
        const QString timeInvoice = time.Next() ? time.Text("Invoice").trimmed() : "missing";
        TRows expense =
            ::Open(DM->qry2, "SELECT Invoice FROM Expenses WHERE Description = :label", {{":label", label}});
        const QString expenseInvoice = expense.Next() ? expense.Text("Invoice").trimmed() : "missing";
        return {timeInvoice, expenseInvoice};
    }

    QStringList StoredInvoices() const
    {
        QStringList invoices;
        // Sorted by number, so the lists the tests compare against come out in a fixed order.
        TRows rows = ::Open(DM->qry1, "SELECT Invoice FROM Invoices ORDER BY Invoice");
        while (rows.Next())
            invoices << rows.Text("Invoice").trimmed();
        return invoices;
    }

    // The stored columns of one invoice that the tests check.
    struct TStored
    {
        QString Client;
        QDate InvoiceDate;
        QDate PaidDate;
        bool Paid = false;
    };

    TStored StoredInvoice(const QString& invoice) const
    {
        TRows rows =
            ::Open(DM->qry1, "SELECT * FROM Invoices WHERE Invoice = :invoice", {{":invoice", invoice}});
        // An invoice that is not stored reads as an empty TStored: no client, null dates and Paid
        // false. A check on its client then fails.
        if (!rows.Next())
            return {};
        return {rows.Text("ClientID"), rows.Date("InvoiceDate"), rows.Date("PaidDate"), rows.Flag("Paid")};
    }

    // Only one billing window exists at a time, because the old one is destroyed first. Client is
    // set before show, and the window is then made the active one.
    TfrmBilling* OpenWindow(const QString& client)
    {
        window_.reset();
        window_ = std::make_unique<TfrmBilling>();
        window_->Client = client;
        window_->show();
        QApplication::setActiveWindow(window_.get());
        return window_.get();
    }

    // A new invoice for the client, its rows chosen by the filter, saved.
    void SaveNewInvoice(const QString& client, bool allOutstanding, const QDate& from = kFrom,
                        const QDate& to = kTo)
    {
        // Follows the user's steps: New, then the client, the all-outstanding box and the period.
        // Save must be enabled by then; the ASSERT here leaves only this helper, not the calling
        // test.
        window_->btnNew->click();
        Choose(client);
        window_->chkAllOutstanding->setChecked(allOutstanding);
        window_->dedtFrom->setDate(from);
        window_->dedtTo->setDate(to);
        ASSERT_TRUE(window_->btnSave->isEnabled());
        window_->btnSave->click();
    }

    // Setting the ID alone does not emit activated, which QComboBox sends only when the user picks
    // an item. The signal is emitted here so the window handles the client as if the user had
    // chosen it.
    void Choose(const QString& client) const
    {
        window_->cboClient->SetCurrentID(client);
        emit window_->cboClient->activated(window_->cboClient->currentIndex());
    }

    // Records every message and input question and gives back the queued answers. Tests that need
    // a fresh record for one case make their own TRecordingPrompter and read that one.
    TRecordingPrompter prompter_;
    std::unique_ptr<TfrmBilling> window_;
};

TEST_P(BillingWindow, ANewInvoiceTakesTheFirstNumberAndStampsOnlyTheClientsOutstandingRows)
{
    struct TCase
    {
        const char* what;
        QString prefix;
        bool allOutstanding;
        QString number;
        QStringList stamped;
    };
    // With no prefix and All outstanding, all four C1 rows get 0001, whatever their dates. With
    // prefix INV and the period, only the rows on kFrom and kTo get INV0001. The stored OLD0007
    // does not push the new number past 0001.
    const TCase cases[] = {
        {"all outstanding, no prefix", "", true, "0001", {"before", "from", "to", "after"}},
        {"the period, From and To included, prefix INV", "INV", false, "INV0001", {"from", "to"}},
    };
    const QStringList labels = {"before", "from", "to", "after"};
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.what);
        // Each case starts from empty tables, which is why both cases expect the first number,
        // 0001, with or without the prefix.
        for (const char* table : {"EmployeeTime", "Expenses", "Invoices"})
            Exec(QStringLiteral("DELETE FROM %1").arg(table));
        AddRows("before", "C1", kFrom.addDays(-1));
        AddRows("from", "C1", kFrom);
        AddRows("to", "C1", kTo);
        AddRows("after", "C1", kTo.addDays(1));
        AddRows("other client", "C2", kFrom);
        // An invoice already stored, with a C1 row billed to it. The new save must leave that row
        // on OLD0007.
        AddInvoice("OLD0007", "C1", kFrom);
        AddRows("billed before", "C1", kFrom, "OLD0007");
        Config->InvoicePrefix = test.prefix;

        OpenWindow("C1");
        SaveNewInvoice("C1", test.allOutstanding);

        // An empty message list means the save asked nothing and reported no error.
        EXPECT_EQ(prompter_.MessageTexts(), QStringList());
        EXPECT_EQ(window_->edtInvoice->text(), test.number);
        EXPECT_EQ(window_->InvoiceID, test.number);
        // After the save the invoice is shown read-only: Save is off, Edit is on and Paid is
        // disabled.
        EXPECT_FALSE(window_->btnSave->isEnabled());
        EXPECT_TRUE(window_->btnEdit->isEnabled());
        EXPECT_FALSE(window_->chkPaid->isEnabled());
        EXPECT_EQ(window_->dbgrdInvoices->Value("Invoice").toString().trimmed(), test.number);
        const TStored stored = StoredInvoice(test.number);
        EXPECT_EQ(stored.Client, "C1");
        // The new invoice is dated today, not by the period typed.
        EXPECT_EQ(stored.InvoiceDate, QDate::currentDate());
        EXPECT_FALSE(stored.Paid);
        for (const QString& label : labels) {
            SCOPED_TRACE(label.toStdString());
            // Labels in the stamped list must carry the new number in both tables; the other
            // labels must stay empty.
            const QString expected = test.stamped.contains(label) ? test.number : QString();
            EXPECT_EQ(InvoicesOfRows(label), std::make_pair(expected, expected));
        }
        EXPECT_EQ(InvoicesOfRows("other client"), std::make_pair(QString(), QString()));
        EXPECT_EQ(InvoicesOfRows("billed before"), std::make_pair(QString("OLD0007"), QString("OLD0007")));
        // The time grid lists the rows the invoice now holds: 4 in the first case, 2 in the
        // second.
        EXPECT_EQ(window_->dbgrdTime->RowCount(), test.stamped.size());
    }
}

TEST_P(BillingWindow, SavingAnEditedInvoiceUpdatesItAndStampsRowsOutstandingSince)
{
    AddInvoice("0005", "C1", kFrom);
    AddRows("billed", "C1", kFrom, "0005");
    AddRows("new work", "C1", kTo);
    // Billed to 0004, which has no Invoices row. An edit of 0005 must not take this row.
    AddRows("other invoice", "C1", kTo, "0004");
    OpenWindow("C1");
    // Opening on C1 loads its stored invoice 0005, with its client and invoice date.
    ASSERT_EQ(window_->edtInvoice->text(), "0005");
    EXPECT_EQ(window_->cboClient->CurrentID(), "C1");
    EXPECT_EQ(window_->dtpInvoiceDate->date(), kFrom);
    EXPECT_FALSE(window_->btnSave->isEnabled());

    // Edit unlocks the fields, but Save is enabled only once something changes, as the Paid check
    // below does.
    window_->btnEdit->click();
    EXPECT_FALSE(window_->btnEdit->isEnabled());
    EXPECT_FALSE(window_->btnSave->isEnabled());
    window_->dtpPaidDate->setDate(kTo);
    window_->chkPaid->setChecked(true);
    ASSERT_TRUE(window_->btnSave->isEnabled());
    window_->btnSave->click();

    EXPECT_EQ(prompter_.MessageTexts(), QStringList());
    // Still one invoice: saving an edit updates 0005 rather than taking a new number.
    EXPECT_EQ(StoredInvoices(), QStringList{"0005"});
    const TStored stored = StoredInvoice("0005");
    EXPECT_EQ(stored.PaidDate, kTo);
    EXPECT_TRUE(stored.Paid);
    EXPECT_EQ(InvoicesOfRows("billed"), std::make_pair(QString("0005"), QString("0005")));
    // C1's outstanding row is stamped 0005 on this save too, while rows of 0005 and 0004 keep
    // their numbers.
    EXPECT_EQ(InvoicesOfRows("new work"), std::make_pair(QString("0005"), QString("0005")));
    EXPECT_EQ(InvoicesOfRows("other invoice"), std::make_pair(QString("0004"), QString("0004")));
}

TEST_P(BillingWindow, APaidDateBeforeTheInvoiceDateIsRefusedAndTheSameDayAccepted)
{
    const QString warning = "Your invoice date cannot be sooner that the pay date.";
    struct TCase
    {
        const char* what;
        QDate paid;
        bool saved;
    };
    // The paid date may fall on the invoice date, kTo, but not a day before it.
    const TCase cases[] = {
        {"a day before the invoice date", kTo.addDays(-1), false},
        {"on the invoice date", kTo, true},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.what);
        Exec("DELETE FROM Invoices");
        TRecordingPrompter prompter;
        // Only the refused case shows a warning, so only that case gets an OK queued.
        if (!test.saved)
            prompter.AnswerButton(idOK);
        OpenWindow("C1");
        window_->btnNew->click();
        Choose("C1");
        window_->dtpInvoiceDate->setDate(kTo);
        window_->dtpPaidDate->setDate(test.paid);
        window_->btnSave->click();

        EXPECT_EQ(prompter.MessageTexts(), test.saved ? QStringList() : QStringList{warning});
        EXPECT_EQ(StoredInvoices().size(), test.saved ? 1 : 0);
        // A refused save leaves Save enabled so the user can correct the date; an accepted save
        // turns it off.
        EXPECT_EQ(window_->btnSave->isEnabled(), !test.saved);
    }
}

TEST_P(BillingWindow, SavingWithoutAClientIsRefusedAndStampsNothing)
{
    AddRows("work", "C1", kFrom);
    AddRows("other work", "C2", kFrom);
    prompter_.AnswerButton(idOK);
    // Opened with an empty client, so no client is chosen when New is clicked.
    OpenWindow("");
    window_->btnNew->click();
    window_->dtpInvoiceDate->setDate(kTo);
    // Save is enabled without a client; the client is checked only when Save is clicked.
    ASSERT_TRUE(window_->btnSave->isEnabled());
    window_->btnSave->click();

    EXPECT_EQ(prompter_.MessageTexts(), QStringList{"Choose the client to bill."});
    EXPECT_EQ(StoredInvoices(), QStringList());
    // Neither client's rows were stamped by the refused save.
    EXPECT_EQ(InvoicesOfRows("work"), std::make_pair(QString(), QString()));
    EXPECT_EQ(InvoicesOfRows("other work"), std::make_pair(QString(), QString()));
    EXPECT_TRUE(window_->btnSave->isEnabled());
}

TEST_P(BillingWindow, AFailingSaveLeavesNoInvoiceBehindAndKeepsTheFields)
{
    // Another computer removes the client while the invoice is typed: writing it to the new
    // number's row fails, after the number was taken.
    AddClient("GONE");
    AddRows("work", "C1", kFrom);
    prompter_.AnswerButton(idOK);
    OpenWindow("C1");
    window_->btnNew->click();
    Choose("GONE");
    Exec("DELETE FROM Clients WHERE ClientID = 'GONE'");
    window_->dtpInvoiceDate->setDate(kTo);
    // Paid is checked so the test can see that the typed fields survive the failure.
    window_->chkPaid->setChecked(true);
    window_->btnSave->click();

    // Exactly one message, shown with the error icon.
    ASSERT_EQ(prompter_.Messages().size(), 1);
    EXPECT_TRUE(prompter_.Messages()[0].Flags & mbIconError);
    // Neither the invoice row nor the row stamps remain: the number taken and the writes after it
    // are undone together.
    EXPECT_EQ(StoredInvoices(), QStringList());
    EXPECT_EQ(InvoicesOfRows("work"), std::make_pair(QString(), QString()));
    // No number is shown, since none was kept. The typed client, date and Paid stay, and Save and
    // Paid stay enabled for another try.
    EXPECT_EQ(window_->edtInvoice->text(), "");
    EXPECT_EQ(window_->cboClient->CurrentID(), "GONE");
    EXPECT_EQ(window_->dtpInvoiceDate->date(), kTo);
    EXPECT_TRUE(window_->chkPaid->isChecked());
    EXPECT_TRUE(window_->btnSave->isEnabled());
    EXPECT_TRUE(window_->chkPaid->isEnabled());
}

TEST_P(BillingWindow, DeleteAsksTwiceAndTheBilledRowsKeepTheirNumber)
{
    const QString unsaved = "You have not saved changes made to this record. Do you still want to delete?";
    const QString sure = "Are you sure you want to delete this record?";
    AddInvoice("0001", "C1", kFrom);
    AddInvoice("0002", "C1", kTo);
    AddRows("billed", "C1", kFrom, "0001");
    OpenWindow("C1");
    ASSERT_EQ(window_->edtInvoice->text(), "0001");
    {
        SCOPED_TRACE("unsaved changes, not deleted");
        TRecordingPrompter prompter;
        prompter.AnswerButton(idNo);
        // Edit plus a Paid change leaves unsaved changes, so Delete first asks about them; No ends
        // it there.
        window_->btnEdit->click();
        window_->chkPaid->setChecked(true);
        window_->btnDelete->click();
        EXPECT_EQ(prompter.MessageTexts(), QStringList{unsaved});
        EXPECT_EQ(StoredInvoices(), (QStringList{"0001", "0002"}));
    }
    {
        SCOPED_TRACE("unsaved changes, then not sure");
        TRecordingPrompter prompter;
        // The change is still pending, so the first question comes again. Yes passes it, and No to
        // the second question keeps both invoices.
        prompter.AnswerButton(idYes).AnswerButton(idNo);
        window_->btnDelete->click();
        EXPECT_EQ(prompter.MessageTexts(), (QStringList{unsaved, sure}));
        EXPECT_EQ(StoredInvoices(), (QStringList{"0001", "0002"}));
    }
    {
        SCOPED_TRACE("deleted");
        TRecordingPrompter prompter;
        prompter.AnswerButton(idYes).AnswerButton(idYes);
        window_->btnDelete->click();
        EXPECT_EQ(prompter.MessageTexts(), (QStringList{unsaved, sure}));
        // Only 0001 goes. Its billed row keeps the number 0001, and the window moves on to 0002,
        // shown read-only.
        EXPECT_EQ(StoredInvoices(), QStringList{"0002"});
        EXPECT_EQ(InvoicesOfRows("billed"), std::make_pair(QString("0001"), QString("0001")));
        EXPECT_EQ(window_->edtInvoice->text(), "0002");
        EXPECT_FALSE(window_->btnSave->isEnabled());
        EXPECT_TRUE(window_->btnEdit->isEnabled());
        EXPECT_FALSE(window_->chkPaid->isEnabled());
    }
}

TEST_P(BillingWindow, TypedChangesAreNotDroppedWithoutTheQuestion)
{
    AddInvoice("0001", "C1", kFrom);
    AddInvoice("0002", "C1", kTo);
    OpenWindow("C1");
    ASSERT_EQ(window_->edtInvoice->text(), "0001");
    {
        SCOPED_TRACE("loading another invoice: Yes saves the first, then loads the one chosen");
        TRecordingPrompter prompter;
        prompter.AnswerButton(idYes);
        window_->btnEdit->click();
        window_->chkPaid->setChecked(true);
        // Row 1 of the invoice grid is 0002 here, as the check below shows.
        window_->dbgrdInvoices->SetCurrentRow(1);
        // Loading with a pending change asks "Save changes?". Yes stores Paid on 0001 before 0002
        // is shown.
        window_->Loadinvoice1->trigger();
        EXPECT_EQ(prompter.MessageTexts(), QStringList{"Save changes?"});
        EXPECT_TRUE(StoredInvoice("0001").Paid);
        EXPECT_EQ(window_->edtInvoice->text(), "0002");
        EXPECT_FALSE(window_->chkPaid->isChecked());
    }
    {
        SCOPED_TRACE("loading another invoice: No drops the change");
        TRecordingPrompter prompter;
        prompter.AnswerButton(idNo);
        window_->btnEdit->click();
        window_->chkPaid->setChecked(true);
        window_->dbgrdInvoices->SetCurrentRow(0);
        // No loads 0001 without writing Paid to 0002, and Save turns off.
        window_->Loadinvoice1->trigger();
        EXPECT_EQ(prompter.MessageTexts(), QStringList{"Save changes?"});
        EXPECT_FALSE(StoredInvoice("0002").Paid);
        EXPECT_EQ(window_->edtInvoice->text(), "0001");
        EXPECT_FALSE(window_->btnSave->isEnabled());
    }
    {
        SCOPED_TRACE("closing: Cancel keeps the window open, Yes saves and closes");
        TRecordingPrompter prompter;
        // Two answers for two close attempts: Cancel for the first, Yes for the second.
        prompter.AnswerButton(idCancel).AnswerButton(idYes);
        window_->btnEdit->click();
        window_->dtpPaidDate->setDate(kTo);
        window_->Close1->trigger();
        EXPECT_TRUE(window_->isVisible());
        window_->Close1->trigger();
        EXPECT_EQ(prompter.MessageTexts(), (QStringList{"Save changes?", "Save changes?"}));
        EXPECT_FALSE(window_->isVisible());
        // A close that saved accepts the dialog, and the new paid date is stored on 0001.
        EXPECT_EQ(window_->result(), QDialog::Accepted);
        EXPECT_EQ(StoredInvoice("0001").PaidDate, kTo);
    }
}

TEST_P(BillingWindow, PreviewAndPrintHandTheReportTheInvoiceAndItsPeriod)
{
    QTemporaryDir reports;
    // Reports are looked up in an empty temporary folder, so the template is absent at first.
    Config->ReportsPath = reports.path() + "/";
    AddInvoice("0003", "C1", kFrom);
    OpenWindow("C1");
    std::optional<TInvoiceReportRequest> asked;
    // Once PrintInvoiceReport is assigned, preview and print hand their request to this lambda,
    // which keeps it in asked.
    window_->PrintInvoiceReport = [&](const TInvoiceReportRequest& request) { asked = request; };
    {
        SCOPED_TRACE("no template");
        TRecordingPrompter prompter;
        prompter.AnswerButton(idOK);
        window_->btnPreview->click();
        EXPECT_EQ(prompter.MessageTexts(),
                  QStringList{"Cannot find report: Invoice Report.fr3 in " + Config->ReportsPath});
        EXPECT_FALSE(asked);
    }
    // An empty file with the template's name is enough for the requests below to be made.
    QFile templateFile(reports.filePath("Invoice Report.fr3"));
    ASSERT_TRUE(templateFile.open(QIODevice::WriteOnly));
    templateFile.close();
    {
        SCOPED_TRACE("reversed dates");
        TRecordingPrompter prompter;
        prompter.AnswerButton(idOK);
        // From after To is refused before any request is made, even with the template present.
        window_->dedtFrom->setDate(kTo);
        window_->dedtTo->setDate(kFrom);
        window_->btnPrint->click();
        EXPECT_EQ(prompter.MessageTexts(), QStringList{"The From date should be earlier than the To date."});
        EXPECT_FALSE(asked);
    }
    struct TCase
    {
        const char* what;
        bool allOutstanding;
        QToolButton* button;
        QDate from;
        QDate to;
        bool preview;
    };
    // All outstanding sends the fixed span in this table whatever From and To hold; the period
    // sends kFrom and kTo as typed. Preview is true only for the preview button.
    const TCase cases[] = {
        {"preview of all outstanding", true, window_->btnPreview, QDate(1980, 1, 1), QDate(2900, 1, 1), true},
        {"print of the period", false, window_->btnPrint, kFrom, kTo, false},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.what);
        // Reset so that each case proves its own request was made.
        asked.reset();
        window_->dedtFrom->setDate(kFrom);
        window_->dedtTo->setDate(kTo);
        window_->chkAllOutstanding->setChecked(test.allOutstanding);
        test.button->click();
        ASSERT_TRUE(asked);
        EXPECT_EQ(asked->TemplateFile, reports.filePath("Invoice Report.fr3"));
        EXPECT_EQ(asked->ClientID, "C1");
        EXPECT_EQ(asked->Invoice, "0003");
        EXPECT_EQ(asked->From, test.from);
        EXPECT_EQ(asked->To, test.to);
        EXPECT_EQ(asked->Preview, test.preview);
    }
}

} // namespace

// Without a seam the invoice report runs through the billing window's own hidden reports window: the
// shipped invoice template is previewed with the invoice's own rows, and nothing more is stamped.
TEST_P(BillingWindow, ThePreviewShowsTheSavedInvoiceThroughTheReportsWindow)
{
    // The invoice template from the source tree, so the real report runs.
    Config->ReportsPath = QStringLiteral(TALLYHOUR_SOURCE_DIR "/resources/reports/");
    AddRows("billed", "C1", kFrom);
    AddRows("other client", "C2", kFrom);
    OpenWindow("C1");
    SaveNewInvoice("C1", true);
    ASSERT_EQ(window_->edtInvoice->text(), "0001");

    TRecordingPrompter prompter;
    // One input question is expected from the reports window; its recorded value must be the
    // invoice on screen.
    prompter.AnswerText("0001");
    window_->btnPreview->click();
    ASSERT_EQ(prompter.Inputs().size(), 1) << prompter.MessageTexts().join('\n').toStdString();
    EXPECT_EQ(prompter.Inputs()[0].Value, "0001") << "the reports window is handed the invoice shown";
    EXPECT_TRUE(prompter.Messages().isEmpty()) << prompter.MessageTexts().join('\n').toStdString();

    // The preview is found among the billing window's children.
    auto* preview = window_->findChild<TReportPreviewWindow*>();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    // A page counter starting with "1 of " shows that the report produced at least one page.
    EXPECT_TRUE(preview->findChild<QSpinBox*>("spnPageNumber")->text().startsWith("1 of "));
    // Previewing after the save leaves the stamps as the save made them: C1's row on 0001, C2's
    // row untouched, and no second invoice.
    EXPECT_EQ(InvoicesOfRows("billed"), std::make_pair(QString("0001"), QString("0001")));
    EXPECT_EQ(InvoicesOfRows("other client"), std::make_pair(QString(), QString()));
    EXPECT_EQ(StoredInvoices(), QStringList{"0001"}) << "no second invoice was made";
}

// TEST_P tests need an instantiation of their suite; the file leaves that to this macro.
TALLYHOUR_DATABASE_TESTS(BillingWindow);
