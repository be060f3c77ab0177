#pragma once
// "Billing": the invoices of a client. Saving an invoice stamps the client's outstanding time
// records and expense items with its number; preview and print run the invoice report for it.
//
//     TfrmBilling window(owner);
//     window.Client = cboClient->CurrentID();
//     window.exec();
//
// The invoice report runs through a hidden reports window of the billing window's own, unless
// PrintInvoiceReport is given (tests see the request instead).

#include "data/invoices_store.h"

#include <QDate>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class TfrmReports;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolButton;
class TDataGrid;
class TLookupCombo;

// What the invoice report is run for: the template, the client, the period and the invoice number,
// shown in the preview or sent to the printer.
struct TInvoiceReportRequest
{
    QString TemplateFile;
    QString ClientID;
    QDate From;
    QDate To;
    QString Invoice;
    bool Preview = true;
};

class TfrmBilling : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmBilling(QWidget* parent = nullptr);

    // The client chosen when the window opens.
    QString Client;
    // The number of the invoice loaded; its row is updated when it is saved.
    QString InvoiceID;
    // A detail was changed since the last load or save.
    bool Modified = false;
    // The last load came from a double-click.
    bool DblClicked = false;
    // Runs the invoice report in place of the hidden reports window; the window checks the template and
    // the period first.
    std::function<void(const TInvoiceReportRequest&)> PrintInvoiceReport;

    // Runs once, when the window is first shown: lists, grids, filter dates.
    void FormCreate();
    void LoadCurrentInvoice();
    // True when the invoice was stored; false when the user must correct something or the database
    // refused (the fields then keep what was typed).
    bool Save();
    bool FormClose();
    void done(int result) override;

    void btnNewClick();
    void btnEditClick();
    void btnSaveClick();
    void btnDeleteClick();
    void btnPreviewClick();
    void btnPrintClick();
    void cboClientClick();
    void chkAllOutstandingClick();
    void dbgrdInvoicesDblClick();

    QAction* NewInvoice1 = nullptr;
    QAction* SaveInvoice1 = nullptr;
    QAction* PreviewInvoice1 = nullptr;
    QAction* PrintInvoice1 = nullptr;
    QAction* Close1 = nullptr;
    QAction* EditInvoice1 = nullptr;
    QAction* DeleteInvoice1 = nullptr;
    QAction* Help1 = nullptr;
    QToolButton* btnNew = nullptr;
    QToolButton* btnEdit = nullptr;
    QToolButton* btnSave = nullptr;
    QToolButton* btnDelete = nullptr;
    QToolButton* btnPreview = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnHelp = nullptr;

    TLookupCombo* cboClient = nullptr;
    QLabel* lblClient = nullptr;
    QLineEdit* edtInvoice = nullptr;
    QDateEdit* dtpInvoiceDate = nullptr;
    QDateEdit* dtpPaidDate = nullptr;
    QCheckBox* chkPaid = nullptr;
    QDateEdit* dedtFrom = nullptr;
    QDateEdit* dedtTo = nullptr;
    QLabel* lblFrom = nullptr;
    QLabel* lblTo = nullptr;
    QCheckBox* chkAllOutstanding = nullptr;
    QTabWidget* PageControl1 = nullptr;
    TDataGrid* dbgrdInvoices = nullptr;
    TDataGrid* dbgrdTime = nullptr;
    TDataGrid* dbgrdExpenses = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Loadinvoice1 = nullptr;
    QAction* Deleteinvoice2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateActions();
    void CreateControls();
    QDateEdit* NewDate(const QString& name);
    void ConnectChanges();
    void FillClientList();
    void SetFilterDates();
    void RefreshLists();
    void OpenGrid(TDataGrid* grid, const TSelection& selection);
    void ShowInvoiceRows(const QString& invoice);
    void CopyInvoiceRow();
    void ClearDetails();
    void SetDetailsEditable(bool editable);
    void DetailChanged();
    void Fill(const std::function<void()>& set);
    void SelectInvoice(const QString& invoice);
    bool CheckClient();
    bool CheckPaidDate();
    TInvoice InvoiceOfFields() const;
    TBillingFilter FilterOfFields() const;
    void RunInvoiceReport(bool preview);
    void PrintThroughReportsWindow(const TInvoiceReportRequest& request);
    void CloseGrids();

    QPointer<TfrmReports> reports_; // hidden; made at the first invoice report

    bool created_ = false;
    bool filling_ = false;
};
