#pragma once
// Running a report template on the database, widget-free: the reports window and the
// tallyhour-report tool share it. A run reads the template, adapts its statement to the database,
// narrows it with the filter of the user's choices, sets the report variables, opens the two data
// sets and lets the engine lay out the pages. Printing, previewing and exporting the pages are the
// caller's.

#include "billing/report_filter.h"
#include "config/config.h"
#include "reportengine/expression.h"
#include "reportengine/prepared_report.h"
#include "reportengine/report_data.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <functional>
#include <memory>
#include <optional>

// The period a report shows when none is remembered, by the timesheet entry period: today alone
// (daily), the current week (weekly), two weeks from the current week's start (bi-weekly) or the
// current month. startOfWeek: 0 = Sunday.
struct TReportPeriod
{
    QDate from;
    QDate to;
};
TReportPeriod DefaultReportPeriod(int timesheetEntryPeriod, int startOfWeek, const QDate& today);

// How a run treats a template marked as an invoice report (its variable Invoice is "true").
struct TInvoiceStep
{
    // The invoice handed in by the billing window; empty for a new one.
    QString number;
    // Hands out a new invoice number with its Invoices row made.
    std::function<QString()> newNumber;
    // The template is opened for designing: nothing is asked and no data changes, so no number is
    // handed out and no row stamped; a handed-in number still narrows the statement.
    bool design = false;
};

class TReportRun
{
public:
    // Reads the template; throws TTemplateFileError for a bad file and TError for one that cannot
    // be read. The configuration gives the login, its level and the user's settings; it and the
    // database must outlive the run.
    TReportRun(const QSqlDatabase& database, const TConfig& config, const QString& templateFile);
    ~TReportRun();
    TReportRun(const TReportRun&) = delete;
    TReportRun& operator=(const TReportRun&) = delete;

    // Prepares the report for the choices. The template's statements are refused before anything
    // runs (EStatementRefused, naming the variable) unless each is one SELECT (or WITH ... SELECT);
    // they then run read-only. A statement the database refuses is shown as a warning
    // and kept in DatabaseErrors(); the report is then prepared with that data set empty. Users at
    // levels other than A and M see only their own time: their employee choice is their login. A
    // manager (M) with a division sees that division: choosing an employee of another one throws
    // TError.
    // Throws EReportError for a template mistake found while laying out, TError for an unknown status.
    TPreparedReport Prepare(const TReportChoices& choices,
                            const QDateTime& now = QDateTime::currentDateTime());

    // As Prepare, and for an invoice report first the invoice step: the number (handed in or new)
    // is offered for editing ("Accept Invoice"), the outstanding time records and expenses the
    // filter selects are stamped with it in one transaction, and the statements are narrowed to it.
    // No value when the user cancelled the question (a new number's Invoices row stays). Rows
    // already on another invoice are never moved. Throws EDatabaseError when the stamping fails.
    std::optional<TPreparedReport> Prepare(const TReportChoices& choices, const TInvoiceStep& invoice,
                                           const QDateTime& now = QDateTime::currentDateTime());

    bool IsInvoiceReport() const;

    // Runs the template's varExecSQL, once the report has been printed, for level A only (it may
    // write anything); throws TError for other levels without running it. Throws EDatabaseError.
    void RunAfterPrinting();

    // What the last Prepare did.
    const TReportTemplate& Template() const { return *template_; }
    const QString& Statement() const { return statement_; }
    const TReportFilter& Filter() const { return filter_; }
    const TReportTable& MasterData() const { return master_; }
    const TReportTable& DetailData() const { return detail_; }
    const QStringList& DatabaseErrors() const { return databaseErrors_; }
    // The user functions the run offers the template (SetParam reopens DetailData()).
    const TFunctionRegistry& Functions() const { return functions_; }

private:
    TPreparedReport PrepareNarrowed(const TReportChoices& choices, const QString& invoiceCondition,
                                    const QDateTime& now);
    // The invoice condition; no value when the user cancelled.
    std::optional<QString> RunInvoiceStep(const TReportChoices& choices, const TInvoiceStep& invoice);
    void StampInvoice(const TReportChoices& choices, const QString& number);
    // The template's SQL (adapted to the database) and SubSQL, each checked to be one SELECT and
    // cut after its last word. Throws EStatementRefused.
    void ReadStatements();
    TReportChoices ChoicesAllowed(const TReportChoices& choices) const;
    TReportFilterContext FilterContext() const;
    void SetVariables(const TReportChoices& choices, const QDateTime& now);
    void RegisterFunctions();
    void OpenMaster();
    void OpenDetail(const QVariant& parameter);
    void ReportDatabaseError(const QString& message);

    QSqlDatabase database_;
    const TConfig& config_;
    TDialect dialect_;
    std::shared_ptr<TReportTemplate> template_;
    QString templateStatement_;
    QString templateDetail_;
    QString statement_;
    QString detailStatement_;
    TReportFilter filter_;
    TReportTable master_;
    TReportTable detail_;
    TFunctionRegistry functions_;
    QStringList databaseErrors_;
};
