/*
 * Runs the modal billing window: it builds its menu, tool buttons, invoice details, filters and
 * three grids, then on first show fills the client list and opens the grids for the chosen client.
 * Clicking an invoice copies its row into the details and shows its time and expense rows in the
 * other two grids. Changes made in code pass through Fill, which raises filling_ so that
 * DetailChanged marks only the user's edits as unsaved. Save checks the client and dates, hands
 * the fields and filter to SaveInvoice, then refreshes and reselects the saved invoice. Every
 * close goes through done, which asks about unsaved changes and stores the grid layouts.
 */
#include "billing/billing_window.h"

#include "billing/reports_window.h"
#include "config/config.h"
#include "config/localizer.h"
#include "data/data_module.h"
#include "masterdata/record_terms.h"
#include "platform/data_grid.h"
#include "platform/date_edit.h"
#include "platform/error_handler.h"
#include "platform/form_kit.h"
#include "platform/lookup_combo.h"
#include "util/messages.h"
#include "util/quor_time.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kHelpContext = 105;
// Caps the length of the invoice number that can be typed into edtInvoice.
constexpr int kInvoiceLength = 10;
// CheckPaidDate treats any paid date up to and including this one as not set, so it skips the
// order check for it.
const QDate kLastUnsetDate(1899, 12, 31);
// The period the report covers when every outstanding row is billed.
const QDate kEarliestReportDate(1980, 1, 1);
// Together with kEarliestReportDate, this replaces the From and To filter dates when All
// outstanding is checked.
const QDate kLatestReportDate(2900, 1, 1);
// File name joined to the configured reports folder; the report is refused when no such file
// exists there.
const QString kInvoiceTemplate = QStringLiteral("Invoice Report.fr3");

// setDefaultAction makes the button take the action's text and enabled state and trigger it, so
// enabling or disabling an action updates the menu item and the button together.
QToolButton* NewToolButton(QWidget* owner, const QString& name, QAction* action)
{
    auto* button = new QToolButton(owner);
    button->setObjectName(name);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

QAction* NewAction(QObject* owner, const QString& name, const QString& caption)
{
    auto* action = new QAction(caption, owner);
    action->setObjectName(name);
    return action;
}

// A time as the options keep it counts when it is a date after the zero date.
bool IsSetDate(const QDateTime& dateTime)
{
    // An invalid time, or a date not later than kUnpaidDate, counts as unset, so SetFilterDates
    // falls back to the entry period.
    return dateTime.isValid() && dateTime.date() > kUnpaidDate;
}

// Shows the wait cursor for the life of one scope and restores it in the destructor, also when the
// report call throws; copying is deleted so each set is undone exactly once.
class TWaitCursor
{
public:
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

} // namespace

TfrmBilling::TfrmBilling(QWidget* parent) : QDialog(parent)
{
    // The object names match the member names and let the grids and help find each control by
    // name.
    setObjectName(QStringLiteral("frmBilling"));
    setWindowTitle(QStringLiteral("Billing"));
    setModal(true);
    // CreateActions must run before CreateControls, because it creates the window's QVBoxLayout
    // that CreateControls fetches with a static_cast and adds to.
    CreateActions();
    CreateControls();
    ConnectChanges();
}

// ---- building the window ----

void TfrmBilling::CreateActions()
{
    NewInvoice1 = NewAction(this, QStringLiteral("NewInvoice1"), QStringLiteral("&New Invoice"));
    SaveInvoice1 = NewAction(this, QStringLiteral("SaveInvoice1"), QStringLiteral("&Save Invoice"));
    PreviewInvoice1 = NewAction(this, QStringLiteral("PreviewInvoice1"), QStringLiteral("Pre&view Invioce"));
    PrintInvoice1 = NewAction(this, QStringLiteral("PrintInvoice1"), QStringLiteral("&Print Invoice"));
    Close1 = NewAction(this, QStringLiteral("Close1"), QStringLiteral("&Close"));
    EditInvoice1 = NewAction(this, QStringLiteral("EditInvoice1"), QStringLiteral("Ed&it Invoice"));
    DeleteInvoice1 = NewAction(this, QStringLiteral("DeleteInvoice1"), QStringLiteral("&Delete Invoice"));
    Help1 = NewAction(this, QStringLiteral("Help1"), QStringLiteral("&Help"));
    // Save stays off until DetailChanged sees a user edit or a handler turns it on.
    SaveInvoice1->setEnabled(false);

    auto* menuBar = new QMenuBar(this);
    QMenu* file = menuBar->addMenu(QStringLiteral("&File"));
    file->addActions({NewInvoice1, SaveInvoice1, PreviewInvoice1, PrintInvoice1});
    file->addSeparator();
    file->addAction(Close1);
    QMenu* edit = menuBar->addMenu(QStringLiteral("&Edit"));
    edit->addActions({EditInvoice1, DeleteInvoice1});
    menuBar->addAction(Help1);

    btnNew = NewToolButton(this, QStringLiteral("btnNew"), NewInvoice1);
    btnEdit = NewToolButton(this, QStringLiteral("btnEdit"), EditInvoice1);
    btnSave = NewToolButton(this, QStringLiteral("btnSave"), SaveInvoice1);
    btnDelete = NewToolButton(this, QStringLiteral("btnDelete"), DeleteInvoice1);
    btnPreview = NewToolButton(this, QStringLiteral("btnPreview"), PreviewInvoice1);
    btnPrint = NewToolButton(this, QStringLiteral("btnPrint"), PrintInvoice1);
    btnHelp = NewToolButton(this, QStringLiteral("btnHelp"), Help1);
    btnNew->setToolTip(QStringLiteral("New invoice"));
    btnEdit->setToolTip(QStringLiteral("Edit invoice"));
    btnSave->setToolTip(QStringLiteral("Save invoice"));
    btnDelete->setToolTip(QStringLiteral("Delete invoice"));
    btnPreview->setToolTip(QStringLiteral("Preview invoice"));
    btnPrint->setToolTip(QStringLiteral("Print invoice"));
    btnHelp->setToolTip(QStringLiteral("Get help"));

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    auto* toolBar = new QHBoxLayout;
    for (QToolButton* button : {btnNew, btnEdit, btnSave, btnDelete, btnPreview, btnPrint, btnHelp})
        toolBar->addWidget(button);
    toolBar->addStretch(1);
    layout->addLayout(toolBar);

    connect(NewInvoice1, &QAction::triggered, this, [this] { btnNewClick(); });
    connect(EditInvoice1, &QAction::triggered, this, [this] { btnEditClick(); });
    connect(SaveInvoice1, &QAction::triggered, this, [this] { btnSaveClick(); });
    connect(DeleteInvoice1, &QAction::triggered, this, [this] { btnDeleteClick(); });
    connect(PreviewInvoice1, &QAction::triggered, this, [this] { btnPreviewClick(); });
    connect(PrintInvoice1, &QAction::triggered, this, [this] { btnPrintClick(); });
    // Closing with "&Close" is closing with OK.
    connect(Close1, &QAction::triggered, this, &QDialog::accept);
}

QDateEdit* TfrmBilling::NewDate(const QString& name)
{
    // Every picker starts at today, cannot go below kUnpaidDate and starts disabled; the detail
    // pickers are enabled by SetDetailsEditable and the filter pickers by chkAllOutstandingClick.
    auto* picker = new TDateEdit(QDate::currentDate(), this);
    picker->setObjectName(name);
    picker->setMinimumDate(kUnpaidDate);
    picker->setEnabled(false);
    return picker;
}

void TfrmBilling::CreateControls()
{
    auto* details = new QGroupBox(QStringLiteral("Invoice Details"), this);
    details->setObjectName(QStringLiteral("grpInvoiceDetails"));
    cboClient = new TLookupCombo(details);
    cboClient->setObjectName(QStringLiteral("cboClient"));
    edtInvoice = new QLineEdit(details);
    edtInvoice->setObjectName(QStringLiteral("edtInvoice"));
    edtInvoice->setMaxLength(kInvoiceLength);
    edtInvoice->setEnabled(false);
    dtpInvoiceDate = NewDate(QStringLiteral("dtpInvoiceDate"));
    dtpPaidDate = NewDate(QStringLiteral("dtpPaidDate"));
    chkPaid = new QCheckBox(QStringLiteral("Paid"), details);
    chkPaid->setObjectName(QStringLiteral("chkPaid"));
    chkPaid->setEnabled(false);
    auto* detailsForm = new QFormLayout(details);
    lblClient = new QLabel(QStringLiteral("Client ID:"), details);
    lblClient->setObjectName(QStringLiteral("lblClient"));
    detailsForm->addRow(lblClient, cboClient);
    detailsForm->addRow(QStringLiteral("Invoice:"), edtInvoice);
    detailsForm->addRow(QStringLiteral("Invoice Date:"), dtpInvoiceDate);
    detailsForm->addRow(QStringLiteral("Paid Date:"), dtpPaidDate);
    detailsForm->addRow(QString(), chkPaid);

    auto* filters = new QGroupBox(QStringLiteral("Filters"), this);
    filters->setObjectName(QStringLiteral("grpFilters"));
    dedtFrom = NewDate(QStringLiteral("dedtFrom"));
    dedtTo = NewDate(QStringLiteral("dedtTo"));
    lblFrom = new QLabel(QStringLiteral("Date From:"), filters);
    lblFrom->setObjectName(QStringLiteral("lblFrom"));
    lblTo = new QLabel(QStringLiteral("Date To:"), filters);
    lblTo->setObjectName(QStringLiteral("lblTo"));
    chkAllOutstanding = new QCheckBox(QStringLiteral("All outstanding"), filters);
    chkAllOutstanding->setObjectName(QStringLiteral("chkAllOutstanding"));
    // Checked before ConnectChanges connects toggled, so the handler does not run here and the
    // filter dates stay disabled, as All outstanding requires.
    chkAllOutstanding->setChecked(true);
    lblFrom->setEnabled(false);
    lblTo->setEnabled(false);
    auto* filtersForm = new QFormLayout(filters);
    filtersForm->addRow(lblFrom, dedtFrom);
    filtersForm->addRow(lblTo, dedtTo);
    filtersForm->addRow(QString(), chkAllOutstanding);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Each grid becomes a tab; its key column names the field that identifies a row, such as
    // Invoice for the invoice grid.
    const auto newGrid = [this](const QString& name, const QString& page, const QString& key) {
        auto* grid = new TDataGrid(PageControl1);
        grid->setObjectName(name);
        grid->SetKeyColumn(key);
        PageControl1->addTab(grid, page);
        return grid;
    };
    dbgrdInvoices =
        newGrid(QStringLiteral("dbgrdInvoices"), QStringLiteral("Invoices"), QStringLiteral("Invoice"));
    dbgrdTime = newGrid(QStringLiteral("dbgrdTime"), QStringLiteral("Time"), QStringLiteral("ID"));
    dbgrdExpenses =
        newGrid(QStringLiteral("dbgrdExpenses"), QStringLiteral("Expenses"), QStringLiteral("ExpenseID"));
    PopupMenu1 = new QMenu(this);
    Loadinvoice1 = PopupMenu1->addAction(QStringLiteral("&Load invoice"));
    Deleteinvoice2 = PopupMenu1->addAction(QStringLiteral("&Delete invoice"));
    dbgrdInvoices->SetPopupMenu(PopupMenu1);

    auto* top = new QHBoxLayout;
    top->addWidget(details, 1);
    top->addWidget(filters);
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->addLayout(top);
    layout->addWidget(PageControl1, 1);
}

void TfrmBilling::ConnectChanges()
{
    // activated fires only on a user choice and reloads the lists; currentIndexChanged also fires
    // on changes made in code, which is why it goes through DetailChanged and its filling_ check.
    connect(cboClient, &QComboBox::activated, this, [this] { cboClientClick(); });
    connect(cboClient, &QComboBox::currentIndexChanged, this, [this] { DetailChanged(); });
    connect(dtpInvoiceDate, &QDateEdit::dateChanged, this, [this] { DetailChanged(); });
    connect(dtpPaidDate, &QDateEdit::dateChanged, this, [this] { DetailChanged(); });
    connect(chkPaid, &QCheckBox::stateChanged, this, [this] { DetailChanged(); });
    connect(chkAllOutstanding, &QCheckBox::toggled, this, [this] { chkAllOutstandingClick(); });
    // A single click loads the invoice; a double-click loads it and then opens it for editing.
    connect(dbgrdInvoices, &QAbstractItemView::clicked, this, [this] { LoadCurrentInvoice(); });
    connect(dbgrdInvoices, &TDataGrid::rowDoubleClicked, this, [this] { dbgrdInvoicesDblClick(); });
    connect(Loadinvoice1, &QAction::triggered, this, [this] { LoadCurrentInvoice(); });
    connect(Deleteinvoice2, &QAction::triggered, this, [this] { btnDeleteClick(); });
}

// ---- opening ----

void TfrmBilling::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The first show builds the contents; later shows, as when the dialog is reopened, do nothing.
    if (!created_)
        FormCreate();
}

void TfrmBilling::FormCreate()
{
    // Also guarded here because FormCreate is public and may be called before the window is shown.
    if (created_)
        return;
    created_ = true;
    PrepareForm(this, {.HelpContext = kHelpContext, .HelpButton = btnHelp});
    // Filling the combo goes through Fill so that the index changes it makes are not taken as user
    // edits.
    Fill([this] { FillClientList(); });
    try {
        if (Config && !Config->UserIniFile.isEmpty()) {
            for (TDataGrid* grid : {dbgrdInvoices, dbgrdTime, dbgrdExpenses})
                grid->RestoreLayout(Config->UserIniFile);
        }
    } catch (...) {
        HandleUnexpectedError(std::current_exception());
    }
    // The client must be set before RefreshLists, which opens all three grids for cboClient's
    // current ID; an empty Client leaves no choice.
    Fill([this] { cboClient->SetCurrentID(Client); });
    RefreshLists();
    // With invoices, the current one fills the details; otherwise the client is set again so that
    // the combo shows it.
    if (!dbgrdInvoices->IsEmpty())
        LoadCurrentInvoice();
    else
        Fill([this] { cboClient->SetCurrentID(Client); });
    if (Config)
        lblClient->setText(TermID(Config->ClientTerm));
    SetFilterDates();
}

void TfrmBilling::FillClientList()
{
    if (!DM)
        return;
    TLookupList& list = *cboClient->List();
    DM->FillClientCombo(list, false, true);
    list.SetColumnWidth(list.IdColumn(), 80);
    // Column 1 is squeezed to one pixel, leaving the ID and name columns visible at 80 and 175.
    list.SetColumnWidth(1, 1);
    list.SetColumnWidth(list.NameColumn(), 175);
}

void TfrmBilling::SetFilterDates()
{
    if (!Config)
        return;
    // The period of the last report is used only when both its ends are set; otherwise the entry
    // period decides.
    if (IsSetDate(Config->LastReportFromDate) && IsSetDate(Config->LastReportToDate)) {
        dedtFrom->setDate(Config->LastReportFromDate.date());
        dedtTo->setDate(Config->LastReportToDate.date());
        return;
    }
    const QDate today = QDate::currentDate();
    // For period 1 the filter covers weekStart to weekStart plus 6 days, for period 2 plus 13
    // days; period 3 covers the current month from its first to its last day, such as 1 to 30 in a
    // 30-day month, and any other value gives today alone.
    const QDate weekStart = WeekStartDate(Config->StartOfWeek + 1, today);
    switch (Config->TimesheetEntryPeriod) {
    case 1:
        dedtFrom->setDate(weekStart);
        dedtTo->setDate(weekStart.addDays(6));
        break;
    case 2:
        dedtFrom->setDate(weekStart);
        dedtTo->setDate(weekStart.addDays(13));
        break;
    case 3:
        dedtFrom->setDate(QDate(today.year(), today.month(), 1));
        dedtTo->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
        break;
    default:
        dedtFrom->setDate(today);
        dedtTo->setDate(today);
        break;
    }
}

// ---- the lists ----

void TfrmBilling::OpenGrid(TDataGrid* grid, const TSelection& selection)
{
    try {
        // A failed open is reported and the caller goes on, so the other grids are still opened.
        grid->Open(DM->Connection(), selection.Sql, selection.Params);
    } catch (...) {
        HandleUnexpectedError(std::current_exception());
    }
}

void TfrmBilling::RefreshLists()
{
    if (!DM)
        return;
    // The invoice grid lists the client's invoices, while the time and expense grids list the
    // client's billable rows rather than those of one invoice.
    const QString client = cboClient->CurrentID();
    OpenGrid(dbgrdInvoices, InvoicesOf(client));
    OpenGrid(dbgrdTime, BillableRowsOf(QStringLiteral("EmployeeTime"), client));
    OpenGrid(dbgrdExpenses, BillableRowsOf(QStringLiteral("Expenses"), client));
}

void TfrmBilling::ShowInvoiceRows(const QString& invoice)
{
    // Replaces the client's billable rows with the rows stamped with this invoice number, so after
    // a load both grids show only the invoice's own rows.
    OpenGrid(dbgrdTime, RowsOfInvoice(QStringLiteral("EmployeeTime"), invoice));
    OpenGrid(dbgrdExpenses, RowsOfInvoice(QStringLiteral("Expenses"), invoice));
}

void TfrmBilling::SelectInvoice(const QString& invoice)
{
    const int column = dbgrdInvoices->ColumnIndex(QStringLiteral("Invoice"));
    if (column < 0)
        return;
    for (int row = 0; row < dbgrdInvoices->RowCount(); ++row) {
        // Grid values are trimmed before comparing, as is the number kept in InvoiceID; when
        // nothing matches, the current row stays where it was.
        if (dbgrdInvoices->ValueAt(row, column).toString().trimmed() == invoice) {
            dbgrdInvoices->SetCurrentRow(row);
            return;
        }
    }
}

void TfrmBilling::CloseGrids()
{
    try {
        if (Config && !Config->UserIniFile.isEmpty()) {
            for (TDataGrid* grid : {dbgrdInvoices, dbgrdTime, dbgrdExpenses})
                grid->SaveLayout(Config->UserIniFile);
        }
    } catch (const std::exception& error) {
        // Only std::exception is caught and shown as a warning; the grids are closed afterwards in
        // either case.
        MsgBox(ExceptionText(error), mbOK | mbIconWarning);
    }
    for (TDataGrid* grid : {dbgrdInvoices, dbgrdTime, dbgrdExpenses})
        grid->Close();
}

// ---- the details ----

void TfrmBilling::Fill(const std::function<void()>& set)
{
    // The rollback resets filling_ to its previous value when set returns or throws, so nested
    // Fill calls keep it raised until the outermost one ends.
    const QScopedValueRollback filling(filling_, true);
    set();
}

void TfrmBilling::DetailChanged()
{
    // Changes count only while the details are editable, which chkPaid's enabled state stands for,
    // and only when they are not made by code.
    if (filling_ || !chkPaid->isEnabled())
        return;
    Modified = true;
    SaveInvoice1->setEnabled(true);
}

void TfrmBilling::SetDetailsEditable(bool editable)
{
    edtInvoice->setReadOnly(!editable);
    chkPaid->setEnabled(editable);
    dtpInvoiceDate->setEnabled(editable);
    dtpPaidDate->setEnabled(editable);
}

void TfrmBilling::ClearDetails()
{
    Fill([this] {
        edtInvoice->clear();
        // A partly checked box reads as not paid in InvoiceOfFields, which counts only a full
        // check.
        chkPaid->setTristate(true);
        chkPaid->setCheckState(Qt::PartiallyChecked);
        cboClient->ClearChoice();
        dtpInvoiceDate->setDate(QDate::currentDate());
        dtpPaidDate->setDate(QDate::currentDate());
    });
    // Without a loaded invoice, Edit and Delete are off until LoadCurrentInvoice turns them on
    // again.
    EditInvoice1->setEnabled(false);
    DeleteInvoice1->setEnabled(false);
}

void TfrmBilling::CopyInvoiceRow()
{
    // Values are read from the grid's current row before Fill, because filling the combo may
    // change the grid's selection through its signals.
    const QString invoice = dbgrdInvoices->Value(QStringLiteral("Invoice")).toString().trimmed();
    const QDate invoiceDate = dbgrdInvoices->Value(QStringLiteral("InvoiceDate")).toDate();
    const QDate paidDate = dbgrdInvoices->Value(QStringLiteral("PaidDate")).toDate();
    InvoiceID = invoice;
    Fill([&] {
        edtInvoice->setText(invoice);
        cboClient->SetCurrentID(dbgrdInvoices->Value(QStringLiteral("ClientID")).toString());
        // A null invoice date falls back to today and a null paid date to kUnpaidDate, the date
        // that counts as unset.
        dtpInvoiceDate->setDate(invoiceDate.isValid() ? invoiceDate : QDate::currentDate());
        dtpPaidDate->setDate(paidDate.isValid() ? paidDate : kUnpaidDate);
        // Turns off the tri-state that ClearDetails set, so the box shows a plain paid or not-paid
        // flag.
        chkPaid->setTristate(false);
        chkPaid->setChecked(FlagOf(dbgrdInvoices->Value(QStringLiteral("Paid"))));
    });
    // The fields now match the stored row, so there is nothing to save.
    Modified = false;
    SaveInvoice1->setEnabled(false);
}

void TfrmBilling::LoadCurrentInvoice()
{
    // Without an open grid or a current row nothing is loaded, as after a delete that leaves the
    // grid empty.
    if (!dbgrdInvoices->IsOpen() || dbgrdInvoices->CurrentRow() < 0)
        return;
    // A load started by a double-click does not enable Edit and Delete itself, since
    // dbgrdInvoicesDblClick goes on into editing at once.
    if (DblClicked) {
        DblClicked = false;
    } else {
        EditInvoice1->setEnabled(true);
        DeleteInvoice1->setEnabled(true);
    }
    if (SaveInvoice1->isEnabled() && Modified) {
        // Saving moves the grid to the saved invoice; the user chose another one.
        const QVariant chosen = dbgrdInvoices->Value(QStringLiteral("Invoice"));
        // Only Yes saves; a failed save returns and keeps the typed details, while No and Cancel
        // both drop the edits when the chosen row is copied below.
        if (ConfirmMsg(TranslateMsg(QStringLiteral("Save changes?")), mbYesNoCancel) == idYes) {
            if (!Save())
                return;
            SelectInvoice(chosen.toString().trimmed());
        }
        EditInvoice1->setEnabled(true);
        SaveInvoice1->setEnabled(false);
    }
    // A loaded invoice is shown read-only until Edit is chosen.
    SetDetailsEditable(false);
    try {
        CopyInvoiceRow();
    } catch (...) {
        HandleUnexpectedError(std::current_exception());
    }
    // InvoiceID was just set by CopyInvoiceRow; if that threw, the rows of the previous number are
    // shown.
    ShowInvoiceRows(InvoiceID);
}

// ---- saving ----

bool TfrmBilling::CheckClient()
{
    if (!cboClient->CurrentID().isEmpty())
        return true;
    MsgBox(TranslateMsg(QStringLiteral("Choose the client to bill.")), mbOK | mbIconWarning);
    cboClient->setFocus();
    return false;
}

bool TfrmBilling::CheckPaidDate()
{
    const QDate paid = dtpPaidDate->date();
    // Example: an invoice date of the 10th with a paid date of the 5th of the same month is
    // refused, while a paid date of the 10th or later, or an unset one, passes.
    if (paid <= kLastUnsetDate || paid >= dtpInvoiceDate->date())
        return true;
    // The wording is the program's own, kept as users know it.
    MsgBox(TranslateMsg(QStringLiteral("Your invoice date cannot be sooner that the pay date.")),
           mbOK | mbIconWarning);
    dtpInvoiceDate->setFocus();
    return false;
}

TInvoice TfrmBilling::InvoiceOfFields() const
{
    TInvoice invoice;
    invoice.Invoice = edtInvoice->text().trimmed();
    invoice.ClientID = cboClient->CurrentID();
    invoice.InvoiceDate = dtpInvoiceDate->date();
    invoice.PaidDate = dtpPaidDate->date();
    // Paid is true only for a full check, so the partial state left by ClearDetails saves as not
    // paid.
    invoice.Paid = chkPaid->checkState() == Qt::Checked;
    return invoice;
}

TBillingFilter TfrmBilling::FilterOfFields() const
{
    // The filter carries the client, the All outstanding choice and both dates, whether or not
    // those dates are enabled.
    return {cboClient->CurrentID(), chkAllOutstanding->isChecked(), dedtFrom->date(), dedtTo->date()};
}

bool TfrmBilling::Save()
{
    if (!CheckClient() || !CheckPaidDate())
        return false;
    QString number;
    try {
        // The current InvoiceID goes along with the fields, and the returned number replaces what
        // edtInvoice showed; the prefix is empty when there is no configuration.
        number = SaveInvoice(*DM, InvoiceOfFields(), InvoiceID, FilterOfFields(),
                             Config ? Config->InvoicePrefix : QString(), QDate::currentDate());
    } catch (...) {
        // On failure nothing below runs, so the fields keep what was typed and Save remains
        // available.
        HandleUnexpectedError(std::current_exception());
        return false;
    }
    // Set inside Fill so that writing the returned number is not taken as a new edit.
    Fill([&] { edtInvoice->setText(number); });
    InvoiceID = number;
    Modified = false;
    try {
        // Refreshing moves the grid, which is why SelectInvoice then puts it back on the saved
        // number before its rows are shown.
        dbgrdInvoices->Refresh();
    } catch (...) {
        HandleUnexpectedError(std::current_exception());
    }
    SelectInvoice(number);
    ShowInvoiceRows(number);
    EditInvoice1->setEnabled(true);
    DeleteInvoice1->setEnabled(true);
    SaveInvoice1->setEnabled(false);
    SetDetailsEditable(false);
    return true;
}

// ---- the handlers ----

void TfrmBilling::btnNewClick()
{
    // ClearDetails leaves InvoiceID unchanged, so the previously loaded number is what Save passes
    // to SaveInvoice for a new invoice.
    ClearDetails();
    SetDetailsEditable(true);
    // The paid date starts unset rather than today, so CheckPaidDate passes until a paid date is
    // chosen.
    Fill([this] { dtpPaidDate->setDate(kUnpaidDate); });
    Modified = false;
    SaveInvoice1->setEnabled(false);
}

void TfrmBilling::btnEditClick()
{
    SetDetailsEditable(true);
    EditInvoice1->setEnabled(false);
    // Save stays off until a field actually changes; once the details are editable, DetailChanged
    // turns it on.
    SaveInvoice1->setEnabled(false);
}

void TfrmBilling::btnSaveClick()
{
    Save();
}

void TfrmBilling::btnDeleteClick()
{
    // Unsaved changes need a first confirmation; both questions must be answered Yes to go on.
    if (SaveInvoice1->isEnabled() &&
        ConfirmMsg(TranslateMsg(QStringLiteral(
                       "You have not saved changes made to this record. Do you still want to delete?")),
                   mbYesNo) != idYes)
        return;
    if (ConfirmMsg(TranslateMsg(QStringLiteral("Are you sure you want to delete this record?")), mbYesNo) !=
        idYes)
        return;
    const QString invoice = edtInvoice->text().trimmed();
    // With no number in the field nothing is deleted from the database, but the window is still
    // reset below.
    if (!invoice.isEmpty()) {
        try {
            DeleteInvoice(*DM, invoice);
        } catch (...) {
            HandleUnexpectedError(std::current_exception());
            return;
        }
    }
    Modified = false;
    SaveInvoice1->setEnabled(false);
    try {
        dbgrdInvoices->Refresh();
    } catch (...) {
        HandleUnexpectedError(std::current_exception());
    }
    // When no invoice is left, the details are cleared while the chosen client is kept, so that
    // the combo still names whose lists are shown.
    if (dbgrdInvoices->IsEmpty()) {
        const QString client = cboClient->CurrentID();
        ClearDetails();
        Fill([&] { cboClient->SetCurrentID(client); });
        InvoiceID.clear();
    }
    // Loads whichever row the refreshed grid is on; with an empty grid this returns at once.
    LoadCurrentInvoice();
    EditInvoice1->setEnabled(!dbgrdInvoices->IsEmpty());
    SetDetailsEditable(false);
}

void TfrmBilling::cboClientClick()
{
    // Reloads only while browsing; while a new invoice is being entered, with details editable and
    // Edit off, choosing a client keeps the lists and the typed details.
    if (EditInvoice1->isEnabled() || !chkPaid->isEnabled()) {
        // Browsing: the lists follow the client chosen.
        const QString client = cboClient->CurrentID();
        RefreshLists();
        if (!dbgrdInvoices->IsEmpty()) {
            LoadCurrentInvoice();
        } else {
            ClearDetails();
            Fill([&] { cboClient->SetCurrentID(client); });
            InvoiceID.clear();
        }
    }
}

void TfrmBilling::chkAllOutstandingClick()
{
    // The From and To dates and their labels are in use only when All outstanding is off.
    const bool datesUsed = !chkAllOutstanding->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(dedtFrom), static_cast<QWidget*>(dedtTo),
                             static_cast<QWidget*>(lblFrom), static_cast<QWidget*>(lblTo)})
        control->setEnabled(datesUsed);
}

void TfrmBilling::dbgrdInvoicesDblClick()
{
    // Tells LoadCurrentInvoice not to enable Edit and Delete; btnEditClick then makes the details
    // editable.
    DblClicked = true;
    LoadCurrentInvoice();
    btnEditClick();
}

void TfrmBilling::RunInvoiceReport(bool preview)
{
    const QString folder = Config ? Config->ReportsPath : QString();
    const QString templateFile = QDir(folder).filePath(kInvoiceTemplate);
    if (!QFileInfo::exists(templateFile)) {
        MsgBox(QStringList{TranslateMsg(QStringLiteral("Cannot find report:")), kInvoiceTemplate,
                           TranslateMsg(QStringLiteral("in")), folder}
                   .join(QLatin1Char(' ')),
               mbOK | mbIconWarning);
        return;
    }
    // The order of the dates is checked before the All outstanding choice is considered.
    if (dedtFrom->date() > dedtTo->date()) {
        MsgBox(TranslateMsg(QStringLiteral("The From date should be earlier than the To date.")),
               mbOK | mbIconWarning);
        return;
    }
    TInvoiceReportRequest request;
    request.TemplateFile = templateFile;
    request.ClientID = cboClient->CurrentID();
    // All outstanding widens the period to kEarliestReportDate through kLatestReportDate, so the
    // report covers every unbilled row.
    request.From = chkAllOutstanding->isChecked() ? kEarliestReportDate : dedtFrom->date();
    request.To = chkAllOutstanding->isChecked() ? kLatestReportDate : dedtTo->date();
    request.Invoice = edtInvoice->text().trimmed();
    request.Preview = preview;
    // The wait cursor is shown during the report call and restored when this method returns.
    const TWaitCursor waiting;
    // When PrintInvoiceReport is set, the request goes there and the reports window is never made.
    if (PrintInvoiceReport)
        PrintInvoiceReport(request);
    else
        PrintThroughReportsWindow(request);
}

// The reports window runs the invoice template with this invoice, client and period, as it runs any
// report; it stays hidden and lives as long as this window.
void TfrmBilling::PrintThroughReportsWindow(const TInvoiceReportRequest& request)
{
    // QPointer turns null if the reports window has been destroyed, so a new one is made then.
    if (!reports_)
        reports_ = new TfrmReports(this);
    reports_->SelectClient(request.ClientID);
    reports_->SetPeriod(request.From, request.To);
    reports_->Invoice = request.Invoice;
    reports_->PrintReport(request.TemplateFile, request.Preview ? TfrmReports::TPrintType::ptPreview
                                                                : TfrmReports::TPrintType::ptPrint);
}

void TfrmBilling::btnPreviewClick()
{
    RunInvoiceReport(true);
}

void TfrmBilling::btnPrintClick()
{
    RunInvoiceReport(false);
}

// ---- closing ----

bool TfrmBilling::FormClose()
{
    // Save enabled stands for unsaved changes; without them the window may close.
    if (!SaveInvoice1->isEnabled())
        return true;
    switch (ConfirmMsg(TranslateMsg(QStringLiteral("Save changes?")), mbYesNoCancel)) {
    case idYes:
        // A save that fails keeps the window open with the typed details.
        return Save();
    case idNo:
        return true;
    default:
        // Cancel, or any other answer, keeps the window open.
        return false;
    }
}

void TfrmBilling::done(int result)
{
    // Returning without QDialog::done keeps the dialog open; layouts are saved and grids closed
    // only when closing goes ahead.
    if (!FormClose())
        return;
    CloseGrids();
    QDialog::done(result);
}
