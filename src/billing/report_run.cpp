/*
 * Drives one report through the engine. The constructor reads the template and registers the user
 * functions. Each Prepare checks the template's statements, limits the choices to what the login
 * may see, and for invoice reports runs the invoice step. It then narrows the statement, sets the
 * report variables and loads the master and detail tables before PrepareReport lays out the pages.
 * The statements, filter, tables and error list are members rewritten by each Prepare, and the
 * detail table is reloaded whenever the template calls SetParam. RunAfterPrinting stands apart: it
 * runs the template's writing statement for administrators.
 */
#include "billing/report_run.h"

#include "billing/report_rows.h"
#include "billing/report_statement.h"
#include "config/localizer.h"
#include "data/dialect.h"
#include "data/read_only_statement.h"
#include "data/report_queries.h"
#include "data/sql.h"
#include "reportengine/report_engine.h"
#include "reportengine/report_functions.h"
#include "reportengine/template_file.h"
#include "util/messages.h"
#include "util/periods.h"
#include "util/quor_sql.h"
#include "util/quor_time.h"

#include <QLocale>

namespace {

// The engine evaluates a variable's value as an expression: texts go in as quoted literals.
QString QuotedText(const QString& text)
{
    // Single quotes inside are doubled, so the text it's becomes 'it''s'.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) +
           QLatin1Char('\'');
}

QString ShortTimeFormat()
{
    return QLocale().timeFormat(QLocale::ShortFormat);
}

const QString kDetailParameter = QStringLiteral(":p1");

} // namespace

// The week starts where PeriodStart puts it for startOfWeek. Two weeks are weekStart plus 13 days,
// which is 14 days counting both ends. Any entry period other than 0, 2 or 3 gets the single week.
TReportPeriod DefaultReportPeriod(int timesheetEntryPeriod, int startOfWeek, const QDate& today)
{
    const QDate weekStart = PeriodStart(TPeriodKind::Weekly, startOfWeek, today);
    switch (timesheetEntryPeriod) {
    case 0:
        return {today, today};
    case 2:
        return {weekStart, weekStart.addDays(13)};
    case 3:
        return {MonthFirstDate(today), MonthLastDate(today.year(), today.month())};
    default:
        return {weekStart, weekStart.addDays(6)};
    }
}

TReportRun::TReportRun(const QSqlDatabase& database, const TConfig& config, const QString& templateFile)
    : database_(database), config_(config), dialect_(DialectFor(config.Protocol)),
      template_(std::make_shared<TReportTemplate>(ReadReportTemplate(templateFile)))
{
    // Registered once here, so the function settings (date and time formats, currency, rounding)
    // are those in force when the run is made.
    RegisterFunctions();
}

TReportRun::~TReportRun() = default;

TPreparedReport TReportRun::Prepare(const TReportChoices& requested, const QDateTime& now)
{
    // Checked before anything else, so a refused statement throws before any row is read.
    ReadStatements();
    // An empty invoice condition is passed, so there is no invoice narrowing.
    return PrepareNarrowed(ChoicesAllowed(requested), QString(), now);
}

std::optional<TPreparedReport> TReportRun::Prepare(const TReportChoices& requested,
                                                   const TInvoiceStep& invoice, const QDateTime& now)
{
    // Before the invoice step: a statement refused must not leave rows stamped.
    ReadStatements();
    const TReportChoices choices = ChoicesAllowed(requested);
    QString invoiceCondition;
    // Only an invoice report goes through the invoice step; any other report is prepared as the
    // first overload prepares it.
    if (IsInvoiceReport()) {
        const std::optional<QString> condition = RunInvoiceStep(choices, invoice);
        if (!condition)
            return std::nullopt;
        invoiceCondition = *condition;
    }
    return PrepareNarrowed(choices, invoiceCondition, now);
}

bool TReportRun::IsInvoiceReport() const
{
    // The comparison ignores case, so TRUE and True also mark an invoice report; any other value,
    // or none, does not.
    return template_->Variable(QStringLiteral("Invoice"))
               .compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

TPreparedReport TReportRun::PrepareNarrowed(const TReportChoices& choices, const QString& invoiceCondition,
                                            const QDateTime& now)
{
    // The filter is built from the invoice-narrowed statement, because BuildReportFilter reads the
    // statement to find which tables it uses.
    statement_ = AddWhere(templateStatement_, invoiceCondition);
    filter_ = BuildReportFilter(statement_, choices, FilterContext());
    // Must come after the filter is built, because varFilters takes filter_.description.
    SetVariables(choices, now);
    statement_ = AddWhere(statement_, filter_.condition);
    // The detail statement gets the invoice condition but not the filter's condition.
    detailStatement_ = templateDetail_.isEmpty() ? QString() : AddWhere(templateDetail_, invoiceCondition);
    // Cleared before the tables open, so each Prepare warns again about a failure that an earlier
    // Prepare already showed.
    databaseErrors_.clear();
    OpenMaster();
    // The first detail load binds a null string to :p1; the template's SetParam reloads the detail
    // table with a real value later.
    OpenDetail(QVariant(QMetaType(QMetaType::QString)));

    TReportInput input;
    input.reportTemplate = template_;
    input.master = &master_;
    input.detail = &detail_;
    input.functions = &functions_;
    input.display.shortDateFormat = ShortDateFormat();
    input.display.shortTimeFormat = ShortTimeFormat();
    input.display.currencySymbol = QLocale().currencySymbol();
    input.now = now;
    return PrepareReport(input);
}

void TReportRun::ReadStatements()
{
    // The program narrows what a login below administrator level sees by conditions added to the
    // statement; a second SELECT in it would read past them.
    const bool narrowed = config_.SecurityLevel != u'A';
    // Adds the template variable's name to a refusal. An empty statement passes unchecked and
    // stays empty, which later leaves its table empty.
    const auto checked = [this, narrowed](const char* variable, const QString& statement) {
        if (statement.isEmpty())
            return statement;
        try {
            return CheckReadOnlyStatement(database_, statement, narrowed);
        } catch (const EStatementRefused& error) {
            throw EStatementRefused(TranslateMsg(QStringLiteral("The report's statement %1 was not run."))
                                        .arg(QLatin1String(variable)) +
                                    u' ' + error.Message());
        }
    };
    // Only SQL has its date functions and true/false words adapted to the database before the
    // check; SubSQL is checked as written.
    templateStatement_ = checked("SQL", PrepareReportStatement(template_->Variable(QStringLiteral("SQL")),
                                                               dialect_.Class, config_.StartOfWeek));
    templateDetail_ = checked("SubSQL", template_->Variable(QStringLiteral("SubSQL")));
}

void TReportRun::RunAfterPrinting()
{
    const QString statement = template_->Variable(QStringLiteral("varExecSQL"));
    if (statement.isEmpty())
        return;
    // A template's statement that writes is the administrator's tool alone.
    if (config_.SecurityLevel != u'A')
        throw TError(TranslateMsg(
            QStringLiteral("This report's statement after printing (varExecSQL) changes data and is run for "
                           "administrators only: it was not run.")));
    // Runs outside the read-only transaction used for the report's own statements, so it can
    // change data; only the true/false words are replaced, not the date functions.
    QSqlQuery query(database_);
    // Run as written: no placeholders are looked for in the template's own statement.
    if (!query.exec(ReplaceTrueFalseWords(statement)))
        throw EDatabaseError(query.lastError().text(), query.lastError());
}

std::optional<QString> TReportRun::RunInvoiceStep(const TReportChoices& choices, const TInvoiceStep& invoice)
{
    QString number = invoice.number;
    // In design mode an empty number gives an empty condition, so there is no narrowing; a
    // handed-in number narrows the statement without asking or stamping.
    if (invoice.design) {
        if (number.isEmpty())
            return QString();
    } else {
        if (number.isEmpty())
            number = invoice.newNumber();
        // An emptied number would stamp rows with no invoice at all: taken as a cancel.
        if (!InputQuery(TranslateMsg(QStringLiteral("Accept Invoice")),
                        TranslateMsg(QStringLiteral("Accept Invoice or enter new one")), number) ||
            number.trimmed().isEmpty())
            return std::nullopt;
        // Stamping happens only after the number is accepted. The returned condition then selects
        // the rows just stamped together with any rows already on that invoice.
        StampInvoice(choices, number);
    }
    // The number becomes an SQL string literal, so number 1042 narrows the statements to Invoice =
    // '1042'.
    return QStringLiteral("Invoice = ") + SqlTextLiteral(dialect_, number);
}

void TReportRun::StampInvoice(const TReportChoices& choices, const QString& number)
{
    const TReportFilterContext context = FilterContext();
    // The bare table name serves as the statement, so the filter finds that table alone and
    // applies the choices to its own columns.
    const QString timeFilter = BuildReportFilter(QStringLiteral("EmployeeTime"), choices, context).condition;
    const QString expenseFilter = BuildReportFilter(QStringLiteral("Expenses"), choices, context).condition;
    // Both filters are built before the transaction opens, so their division lookups run outside
    // it. The commit follows both stamps, so they are committed together.
    TTransaction transaction(database_);
    StampOutstandingRows(database_, QStringLiteral("EmployeeTime"), number, timeFilter);
    StampOutstandingRows(database_, QStringLiteral("Expenses"), number, expenseFilter);
    transaction.Commit();
}

TReportChoices TReportRun::ChoicesAllowed(const TReportChoices& choices) const
{
    TReportChoices allowed = choices;
    // At every level other than A and M, the employee choice is overwritten with the user's own
    // login, whatever was chosen.
    if (config_.SecurityLevel != u'A' && config_.SecurityLevel != u'M') {
        allowed.employee = config_.LoginID;
    } else if (config_.SecurityLevel == u'M') {
        // A manager with a division sees that division: the filter takes the login's own division
        // for the division choice, and an employee of another one is refused here.
        const QString division = EmployeeDivisionOf(database_, config_.LoginID);
        // The division choice is replaced by the login's own division, even when that is empty.
        // The employee check below applies only when the manager has a division and an employee
        // was chosen.
        allowed.division = division;
        if (!division.isEmpty() && !allowed.employee.isEmpty() &&
            EmployeeDivisionOf(database_, allowed.employee) != division)
            throw TError(TranslateMsg(QStringLiteral("Managers see the time of their own division only: "
                                                     "employee %1 is not in division %2."))
                             .arg(allowed.employee, division));
    }
    return allowed;
}

TReportFilterContext TReportRun::FilterContext() const
{
    TReportFilterContext context;
    context.dialect = dialect_;
    context.securityLevel = config_.SecurityLevel;
    context.login = config_.LoginID;
    // An empty configured value falls back to 1.
    context.sqlTrue = config_.SQLTrue.isEmpty() ? QStringLiteral("1") : config_.SQLTrue;
    // The lambdas capture a copy of the connection handle, not this, so the context holds no
    // pointer to the run.
    const QSqlDatabase database = database_;
    context.loginDivision = [database](const QString& login) { return EmployeeDivisionOf(database, login); };
    context.divisionEmployees = [database](const QString& division) {
        return DivisionEmployeeIDs(database, division);
    };
    return context;
}

void TReportRun::SetVariables(const TReportChoices& choices, const QDateTime& now)
{
    TReportTemplate& report = *template_;
    // Text variables are quoted because the engine evaluates each value as an expression; the
    // number variables below go in as dot-decimal numbers, unquoted.
    report.SetVariable(QStringLiteral("varCurrencyStr"), QuotedText(QLocale().currencySymbol()));
    report.SetVariable(QStringLiteral("varSystemDate"), QuotedText(ShortDateText(now.date())));
    report.SetVariable(QStringLiteral("varDateFrom"), QuotedText(ShortDateText(choices.from)));
    report.SetVariable(QStringLiteral("varDateTo"), QuotedText(ShortDateText(choices.to)));
    report.SetVariable(QStringLiteral("varDateTime"),
                       QuotedText(ShortDateText(now.date()) + QLatin1Char(' ') +
                                  QLocale().toString(now.time(), ShortTimeFormat())));
    report.SetVariable(QStringLiteral("varFilters"), QuotedText(filter_.description));
    report.SetVariable(QStringLiteral("varHoursPerWeek"), FloatToDotText(config_.HoursPerWeek));
    report.SetVariable(QStringLiteral("varHoursPerDay"), FloatToDotText(config_.HoursPerDay));
    // Counts weeks between the two dates without the first day: from a Monday to the Sunday two
    // weeks later is 13 days, and 13/7 is about 1.857.
    report.SetVariable(QStringLiteral("varNumberOfWeeks"),
                       FloatToDotText(choices.from.daysTo(choices.to) / 7.0));
}

void TReportRun::RegisterFunctions()
{
    TReportFunctionSettings settings;
    settings.shortDateFormat = ShortDateFormat();
    settings.shortTimeFormat = ShortTimeFormat();
    settings.currencySymbol = QLocale().currencySymbol();
    settings.rounding = config_.Rounding;
    settings.roundUp = config_.RoundUp;
    settings.roundIncrement = config_.Round;
    // SetParam from the template reloads the detail table for the given parameter; the registry
    // holds this, so it must not outlive the run.
    settings.setParam = [this](const QString& parameter) { OpenDetail(parameter); };
    RegisterReportFunctions(functions_, settings);
}

void TReportRun::OpenMaster()
{
    // Emptied first, so an empty statement or a failed load leaves no rows from the last Prepare.
    master_.Reset({});
    if (statement_.isEmpty())
        return;
    try {
        // Only database errors are caught and shown, and preparing goes on with the master table
        // empty; any other exception propagates.
        LoadReportRows(database_, statement_, {}, master_);
    } catch (const EDatabaseError& error) {
        ReportDatabaseError(error.Message());
    }
}

void TReportRun::OpenDetail(const QVariant& parameter)
{
    detail_.Reset({});
    if (detailStatement_.isEmpty())
        return;
    TParams params;
    // Bound only when the statement mentions :p1 in any case; otherwise no params are passed and
    // the statement runs as written.
    if (detailStatement_.contains(kDetailParameter, Qt::CaseInsensitive))
        params.append({kDetailParameter, parameter});
    try {
        LoadReportRows(database_, detailStatement_, params, detail_);
    } catch (const EDatabaseError& error) {
        ReportDatabaseError(error.Message());
    }
}

// A detail statement runs once per master row: the same failure is shown once.
void TReportRun::ReportDatabaseError(const QString& message)
{
    // Messages are compared as whole texts, so each distinct failure gets one warning per Prepare.
    if (databaseErrors_.contains(message))
        return;
    databaseErrors_ << message;
    MsgBox(message, mbOK | mbIconWarning);
}
