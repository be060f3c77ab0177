// The report library the program ships: every template reads, its statements run on every backend
// the way the reports window adapts and filters them, and every expression compiles against the
// columns those statements return.

#include "reportengine/expression_text.h"
#include "reportengine/report_functions.h"
#include "reportengine/template_file.h"
#include "tallyhour_db/demo_data.h"
#include "util/quor_sql.h"

#include "support/database_test.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSqlRecord>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// The library is read from the source tree, with the folder fixed at build time by
// TALLYHOUR_SOURCE_DIR, so the tests check the templates as they sit beside the code.
const QString kLibraryFolder = QStringLiteral(TALLYHOUR_SOURCE_DIR "/resources/reports/");

QStringList ShippedTemplates()
{
    QStringList files;
    // Searches subfolders too, so a template in a subfolder is also checked and gets a relative
    // name that includes its folder.
    QDirIterator it(kLibraryFolder, {QStringLiteral("*.fr3")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // QDirIterator gives no fixed order, so sorting keeps the order of templates, and of failures,
    // the same on every platform.
    files.sort();
    return files;
}

QString RelativeName(const QString& file)
{
    // Gives names such as "Invoice Report.fr3" for traces and for the invoice check, where only a
    // file directly in the library folder can match that name.
    return QDir(kLibraryFolder).relativeFilePath(file);
}

// The variables the reports window sets before every run.
const QStringList kProgramVariables = {
    QStringLiteral("varCurrencyStr"),  QStringLiteral("varSystemDate"),  QStringLiteral("varDateFrom"),
    QStringLiteral("varDateTo"),       QStringLiteral("varDateTime"),    QStringLiteral("varFilters"),
    QStringLiteral("varHoursPerWeek"), QStringLiteral("varHoursPerDay"), QStringLiteral("varNumberOfWeeks")};

// The demo's weeks: from the Monday five weeks before its "today" to that day.
const QDate kDemoFirstDay(2024, 3, 4);
const QDate kDemoToday(2024, 4, 10);

// Today is kDemoToday, so the demo's work falls inside the period from kDemoFirstDay to kDemoToday
// that Run binds.
TDemoSize DemoSize()
{
    TDemoSize size;
    size.Employees = 8;
    size.Weeks = 6;
    size.Projects = 6;
    size.Clients = 3;
    size.Today = kDemoToday;
    return size;
}

// Resolves field names of both data sets (bare and qualified, without regard to case) and variables.
class TLibraryResolver : public TNameResolver
{
public:
    // Each field is registered twice, e.g. "Hours" of frxDBDataset1 as "hours" and
    // "frxdbdataset1.hours", so an expression may use either form.
    void AddFields(const QString& dataSet, const QStringList& fields)
    {
        for (const QString& field : fields) {
            Add(field);
            Add(dataSet + u'.' + field);
        }
    }
    // The slot is the map's size before insertion, so slots count up from 0. emplace keeps an
    // existing key, so "A" then "a" leave one entry with slot 0, and the next new name gets slot
    // 1.
    void Add(const QString& name) { slots_.emplace(name.toLower(), int(slots_.size())); }
    // Lookup is lowered like Add, so any spelling matches; an unknown name gives nullopt, which
    // makes the compile of that expression fail.
    std::optional<int> SlotOf(const QString& name) const override
    {
        const auto found = slots_.find(name.toLower());
        return found == slots_.end() ? std::nullopt : std::optional<int>(found->second);
    }

private:
    // Keys are lower-cased names; values are slot numbers.
    std::map<QString, int> slots_;
};

// Every expression of the template, with where it stands, and whether it is bracketed text.
struct TTemplateExpression
{
    // A label such as "band 3 chart value", shown when the expression fails to compile.
    QString where;
    QString text;
    // True for text objects, whose text is compiled as text with embedded expressions rather than
    // as one expression.
    bool bracketed = false;
};

std::vector<TTemplateExpression> ExpressionsOf(const TReportTemplate& report)
{
    std::vector<TTemplateExpression> found;
    // Bands are numbered from 1 in labels. Band conditions and before-print scripts are taken only
    // when non-empty, while each chart always gives both its category and its value expression.
    for (size_t b = 0; b < report.bands.size(); ++b) {
        const TBand& band = report.bands[b];
        const QString where = QStringLiteral("band %1").arg(b + 1);
        if (!band.condition.isEmpty())
            found.push_back({where + QStringLiteral(" condition"), band.condition, false});
        if (!band.beforePrint.isEmpty())
            found.push_back({where + QStringLiteral(" before-print"), band.beforePrint, false});
        for (const TReportObject& object : band.objects) {
            if (const auto* text = std::get_if<TTextObject>(&object))
                found.push_back({where + QStringLiteral(" text"), text->text, true});
            if (const auto* chart = std::get_if<TChartObject>(&object)) {
                found.push_back(
                    {where + QStringLiteral(" chart category"), chart->categoryExpression, false});
                found.push_back({where + QStringLiteral(" chart value"), chart->valueExpression, false});
            }
        }
    }
    return found;
}

// The statement as the reports window runs it: lowered, true and false as 1 and 0. A MariaDB server
// that compares table names with regard to case (lower_case_table_names=0, the default on Linux)
// finds no lowered table, so there the table names keep the spelling of the schema.
QString LoweredStatement(const QString& sql, bool tableNamesKeepCase)
{
    // The true/false swap is done on substrings, case-insensitively, so "Approved = True" becomes
    // "approved = 1", and the swap happens even when case is kept.
    QString lowered = tableNamesKeepCase ? sql : sql.toLower();
    lowered.replace(QStringLiteral("true"), QStringLiteral("1"), Qt::CaseInsensitive);
    lowered.replace(QStringLiteral("false"), QStringLiteral("0"), Qt::CaseInsensitive);
    return lowered;
}

// The period condition the report filter adds for the tables the statement mentions: work dates
// with the time table's alias, invoice and expense dates without one.
QString PeriodCondition(const QString& statement)
{
    // The lowered copy is only for detecting tables; JoinAlias gets the statement as given. A
    // statement mentioning EmployeeTime and Invoices gets both a work-date and an invoice-date
    // condition, combined by AddCondition.
    const QString lowered = statement.toLower();
    QString condition;
    if (lowered.contains(QStringLiteral("employeetime")) || lowered.contains(QStringLiteral("equipmenttime")))
        condition =
            AddCondition(condition, JoinAlias(statement, QStringLiteral("EmployeeTime,EmployeeTimeArchive,"
                                                                        "EquipmentTime")) +
                                        QStringLiteral("WorkDate Between :dateFrom And :dateTo"));
    if (lowered.contains(QStringLiteral("invoices")))
        condition = AddCondition(condition, QStringLiteral("InvoiceDate Between :dateFrom And :dateTo"));
    if (lowered.contains(QStringLiteral("expenses")))
        condition = AddCondition(condition, QStringLiteral("ExpenseDate Between :dateFrom And :dateTo"));
    return condition;
}

QString ParameterField(const QString& beforePrint)
{
    // Captures the field passed to SetParam from the first data set, case-insensitively:
    // "SetParam(frxDBDataset1.ProjectID)" gives "ProjectID". Static, so the pattern is built once.
    static const QRegularExpression setParam(QStringLiteral(R"(SetParam\(\s*frxDBDataset1\.(\w+)\s*\))"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = setParam.match(beforePrint);
    return match.hasMatch() ? match.captured(1) : QString();
}

// The first detail-data band with a before-print script decides; if that script has no SetParam,
// the result is empty even when a later band has one.
QString DetailParameterField(const TReportTemplate& report)
{
    for (const TBand& band : report.bands)
        if (band.kind == TBandKind::DetailData && !band.beforePrint.isEmpty())
            return ParameterField(band.beforePrint);
    return {};
}

// One filter of the report filter panel: applied when the statement mentions any of the tables,
// qualified with the alias of the first listed table the statement joins.
struct TPanelFilter
{
    // Lower-case table names, since MentionsAny lowers only the statement before searching.
    QStringList mentions;
    // Comma-separated tables given to JoinAlias to find the alias that qualifies the condition.
    QString aliasTables;
    QString condition;
};

// Six filters, one per list of the panel. Each is checked on its own, so a statement can take
// several of them.
const TPanelFilter kPanelFilters[] = {
    {{"employeetime", "audit", "employeeprojects", "employees", "employeetasks", "estimates", "expenses"},
     "Audit,EmployeeProjects,Employees,EmployeeTasks,EmployeeTime,EmployeeTimeArchive,Equipment,Estimate,"
     "Expenses,LeaveRequests",
     "EmployeeID = :employee"},
    {{"clients", "employeetime", "equipmenttime", "estimates", "expenses", "invoices", "projects"},
     "Clients,EmployeeTime,EmployeeTimeArchive,EquipmentTime,Estimate,Expenses,Invoices,Projects",
     "ClientID = :client"},
    {{"employeeprojects", "employeetime", "estimates", "expenses", "projects", "tasks"},
     "EmployeeProjects,EmployeeTime,EmployeeTimeArchive,EquipmentTime,Estimate,Expenses,Projects,Tasks",
     "ProjectID = :project"},
    {{"employeetasks", "employeetime", "estimates", "expenses", "tasks"},
     "EmployeeTasks,EmployeeTime,EmployeeTimeArchive,EquipmentTime,Estimate,Expenses,Tasks",
     "TaskID = :task"},
    {{"employeetime", "equipmenttime", "phases"},
     "EmployeeTime,EmployeeTimeArchive,EquipmentTime,Tasks",
     "PhaseID = :phase"},
    {{"employeetime", "equipmenttime", "actions"},
     "Actions,EmployeeTime,EmployeeTimeArchive,EquipmentTime",
     "ActionID = :action"},
};

// A plain substring search, so "employeetime" also matches "EmployeeTimeArchive".
bool MentionsAny(const QString& statement, const QStringList& tables)
{
    const QString lowered = statement.toLower();
    return std::any_of(tables.begin(), tables.end(),
                       [&](const QString& table) { return lowered.contains(table); });
}

// What an administrator's choice of every list and of a timesheet status adds to the statement.
QString EveryPanelFilter(const QString& statement)
{
    // Adds the condition of each filter whose tables the statement mentions. The Approved = 1
    // status condition follows whenever EmployeeTime appears.
    QString condition;
    for (const TPanelFilter& filter : kPanelFilters)
        if (MentionsAny(statement, filter.mentions))
            condition = AddCondition(condition, JoinAlias(statement, filter.aliasTables) + filter.condition);
    if (MentionsAny(statement, {QStringLiteral("employeetime")}))
        condition = AddCondition(condition, QStringLiteral("Approved = 1"));
    return condition;
}

// What an administrator's choice of a division alone adds.
QString DivisionFilter(const QString& statement)
{
    // The first branch qualifies DivisionID by alias. Otherwise, statements about employees'
    // records get a choice of two employees, bound to Alice and Bob by kPanelValues.
    if (MentionsAny(statement, {"employees", "divisions", "holidays", "projects"}))
        return JoinAlias(statement, QStringLiteral("Config,Divisions,Employees,Holidays, Users")) +
               QStringLiteral("DivisionID = :division");
    if (MentionsAny(statement,
                    {"employees", "employeetime", "audit", "employeeprojects", "employeetasks", "expenses"}))
        return QStringLiteral("(EmployeeID = :employee OR EmployeeID = :other)");
    return {};
}

// Values for every placeholder the panel conditions use. A test binds only those its condition
// contains.
const TParams kPanelValues = {{QStringLiteral(":employee"), QStringLiteral("Alice")},
                              {QStringLiteral(":other"), QStringLiteral("Bob")},
                              {QStringLiteral(":client"), QStringLiteral("C1")},
                              {QStringLiteral(":project"), QStringLiteral("P1")},
                              {QStringLiteral(":task"), QStringLiteral("T1")},
                              {QStringLiteral(":phase"), QStringLiteral("H1")},
                              {QStringLiteral(":action"), QStringLiteral("A1")},
                              {QStringLiteral(":division"), QStringLiteral("NORTH")}};

} // namespace

TEST(ReportLibrary, EveryTemplateReadsAndDeclaresItsStatement)
{
    const QStringList files = ShippedTemplates();
    // A floor on the count, so a wrong folder that finds nothing cannot pass by checking no files.
    ASSERT_GE(files.size(), 12);
    bool invoiceAtTop = false;
    for (const QString& file : files) {
        SCOPED_TRACE(RelativeName(file).toStdString());
        TReportTemplate report;
        ASSERT_NO_THROW(report = ReadReportTemplate(file));
        // The report tree hides files whose name begins with a lower-case r.
        EXPECT_TRUE(QFileInfo(file).fileName().at(0).isUpper());
        EXPECT_FALSE(report.Variable(QStringLiteral("SQL")).isEmpty());
        EXPECT_EQ(report.page.sizeName, QStringLiteral("A4"));
        // Only the exact text "true" counts, and it must mark exactly the one invoice template.
        const bool isInvoice = report.Variable(QStringLiteral("Invoice")) == QStringLiteral("true");
        EXPECT_EQ(isInvoice, RelativeName(file) == QStringLiteral("Invoice Report.fr3"));
        invoiceAtTop |= isInvoice;
        // A SubSQL without a SetParam field, or the reverse, fails, since the second data set is
        // opened per master row with that field's value.
        EXPECT_EQ(!report.Variable(QStringLiteral("SubSQL")).isEmpty(),
                  !DetailParameterField(report).isEmpty())
            << "a second data set is opened per master row by SetParam";
    }
    EXPECT_TRUE(invoiceAtTop) << "billing opens \"Invoice Report.fr3\" at the top of the reports folder";
}

class ReportLibraryOnDemo : public DatabaseTest
{
protected:
    // After a fatal failure in the base SetUp, or in FAIL below, the rest of SetUp is skipped and
    // Google Test does not run the test body.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        try {
            LoadDemoOrganisation(database_->Params(), DemoSize());
        } catch (const std::exception& error) {
            FAIL() << GetParam().Name << ": the demo did not load: " << error.what();
        }
        TReportFunctionSettings settings;
        // SetParam gets a callback that does nothing, since here the second data set is opened
        // directly by Run for each master row.
        settings.setParam = [](const QString&) {};
        RegisterReportFunctions(functions_, settings);
        // Only the "mariadb" backend is asked; it keeps table-name case when
        // lower_case_table_names is 0. Every other backend runs lowered statements.
        if (GetParam().Name == "mariadb") {
            TRows rows = Open(DM->qry1, QStringLiteral("SELECT @@lower_case_table_names AS folding"));
            tableNamesKeepCase_ = rows.Next() && rows.Integer(QStringLiteral("folding")) == 0;
        }
    }

    // Field names in the server's spelling, and rows keyed by the lowered field name.
    struct TOpened
    {
        QStringList fields;
        std::vector<QVariantMap> rows;
    };

    // Runs the statement as the reports window would, narrowed to the demo period (and to an invoice).
    TOpened Run(const QString& sql, const TParams& extra, const QString& extraCondition) const
    {
        // The period condition is built from the lowered statement, so JoinAlias finds the alias
        // in the spelling that will be run.
        const QString lowered = LoweredStatement(sql, tableNamesKeepCase_);
        const QString statement = AddWhere(lowered, AddCondition(PeriodCondition(lowered), extraCondition));
        TParams params = extra;
        // Lowered template text carries ":datefrom", while the added period condition carries
        // ":dateFrom", so either form triggers binding of the period.
        if (statement.contains(QStringLiteral(":datefrom")) ||
            statement.contains(QStringLiteral(":dateFrom")))
            params << std::pair{QStringLiteral(":dateFrom"), QVariant(kDemoFirstDay)}
                   << std::pair{QStringLiteral(":dateTo"), QVariant(kDemoToday)};
        TOpened opened;
        TRows rows = Open(DM->qry2, statement, params);
        // The field list comes from the query's record, so a statement that returns no rows still
        // gives its columns to the resolver.
        const QSqlRecord record = DM->qry2.record();
        for (int i = 0; i < record.count(); ++i)
            opened.fields << record.fieldName(i);
        while (rows.Next()) {
            QVariantMap row;
            for (const QString& field : opened.fields)
                row.insert(field.toLower(), rows.Value(field));
            opened.rows.push_back(row);
        }
        return opened;
    }

    QString AnInvoiceOfTheDemo() const
    {
        // Takes the highest invoice number on any time entry; the test body stops at once when
        // this comes back empty.
        TRows rows = Open(DM->qry1, QStringLiteral("SELECT MAX(Invoice) AS inv FROM EmployeeTime"));
        return rows.Next() ? rows.Text(QStringLiteral("inv")) : QString();
    }

    // Filled in SetUp with the report functions that expressions may call during compiling.
    TFunctionRegistry functions_;
    // Stays false unless the "mariadb" server compares table names by case.
    bool tableNamesKeepCase_ = false;
};

TEST_P(ReportLibraryOnDemo, EveryStatementRunsAndEveryExpressionCompiles)
{
    const QString invoice = AnInvoiceOfTheDemo();
    ASSERT_FALSE(invoice.isEmpty());
    for (const QString& file : ShippedTemplates()) {
        SCOPED_TRACE(RelativeName(file).toStdString());
        const TReportTemplate report = ReadReportTemplate(file);
        const bool isInvoice = report.Variable(QStringLiteral("Invoice")) == QStringLiteral("true");
        // Only the invoice template is narrowed to one invoice, in both its statements.
        const QString invoiceCondition = isInvoice ? QStringLiteral("Invoice = :invoice") : QString();
        const TParams invoiceParams = {{QStringLiteral(":invoice"), invoice}};

        TOpened master;
        try {
            master = Run(report.Variable(QStringLiteral("SQL")), isInvoice ? invoiceParams : TParams{},
                         invoiceCondition);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "SQL: " << error.what();
            // After a failed statement, that template's expressions are not compiled, since its
            // columns are unknown.
            continue;
        }
        EXPECT_FALSE(master.rows.empty()) << "the demo has data for every report";

        // Names come from the master columns, the template's own variables and the variables the
        // reports window sets.
        TLibraryResolver resolver;
        resolver.AddFields(QStringLiteral("frxDBDataset1"), master.fields);
        for (const TReportVariable& variable : report.variables)
            resolver.Add(variable.name);
        for (const QString& variable : kProgramVariables)
            resolver.Add(variable);

        const QString subSql = report.Variable(QStringLiteral("SubSQL"));
        if (!subSql.isEmpty()) {
            // Lowered to match the keys that Run gives the master rows.
            const QString parameter = DetailParameterField(report).toLower();
            size_t detailRows = 0;
            TOpened detail;
            try {
                for (const QVariantMap& row : master.rows) {
                    // Each master row's value of the SetParam field is bound as :p1, so the detail
                    // statement runs once per master row.
                    TParams params = {{QStringLiteral(":p1"), row.value(parameter).toString()}};
                    if (isInvoice)
                        params += invoiceParams;
                    // detail is replaced on each run, so the resolver gets the fields of the last
                    // run; detailRows adds up the rows of every run.
                    detail = Run(subSql, params, invoiceCondition);
                    detailRows += detail.rows.size();
                }
            } catch (const std::exception& error) {
                ADD_FAILURE() << "SubSQL: " << error.what();
                continue;
            }
            EXPECT_GT(detailRows, 0u) << "the second data set shows rows of the demo";
            // Detail fields are qualified with frxDBDataset2, and bare names go to the same map,
            // where a name already held by a master field keeps its slot.
            resolver.AddFields(QStringLiteral("frxDBDataset2"), detail.fields);
        }

        for (const TTemplateExpression& expression : ExpressionsOf(report)) {
            try {
                if (expression.bracketed)
                    TExpressionText::Compile(expression.text, resolver, functions_);
                else
                    TCompiledExpression::Compile(expression.text, resolver, functions_);
            } catch (const EExpressionError& error) {
                ADD_FAILURE() << expression.where.toStdString() << ": \"" << expression.text.toStdString()
                              << "\" at " << error.Position() << ": " << error.Problem().toStdString();
            }
        }
    }
}

// Every condition of the filter panel names its column unambiguously in every statement, whatever
// the statement joins.
TEST_P(ReportLibraryOnDemo, EveryStatementTakesTheFilterPanelsConditions)
{
    for (const QString& file : ShippedTemplates()) {
        SCOPED_TRACE(RelativeName(file).toStdString());
        const QString sql = ReadReportTemplate(file).Variable(QStringLiteral("SQL"));
        const QString lowered = LoweredStatement(sql, tableNamesKeepCase_);
        // Two separate runs: every list with a timesheet status, then the division alone. A
        // failure in either is reported without stopping the other.
        for (const QString& condition : {EveryPanelFilter(lowered), DivisionFilter(lowered)}) {
            TParams params;
            // Binds only the placeholders this condition contains, e.g. :employee and :other for
            // the second branch of DivisionFilter.
            for (const auto& value : kPanelValues)
                if (condition.contains(value.first))
                    params << value;
            try {
                (void)Run(sql, params, condition);
            } catch (const std::exception& error) {
                ADD_FAILURE() << error.what();
            }
        }
    }
}

// Registers the parameterised tests; GetParam().Name tells the backends apart inside the fixture.
TALLYHOUR_DATABASE_TESTS(ReportLibraryOnDemo);
