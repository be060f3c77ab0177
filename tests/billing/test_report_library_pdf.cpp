// The shipped report library as a user receives it: every template run on the demo database, exported
// to PDF and read back as text, its figures checked against sums taken straight from the database.
// Only numbers and texts are checked, never where they stand on the page.

#include "billing/report_run.h"
#include "config/config.h"
#include "reportengine/report_preview_window.h"
#include "reportengine/report_render.h"
#include "tallyhour_db/demo_data.h"
#include "util/quor_time.h"

#include "support/database_test.h"
#include "support/pdf_text.h"
#include "support/recording_prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The paths in kLibrary are joined to this folder by plain concatenation, which is why it ends
// with a slash.
const QString kLibraryFolder = QStringLiteral(TALLYHOUR_SOURCE_DIR "/resources/reports/");

// The demo's weeks: from the Monday five weeks before its "today" to that day.
const QDate kDemoFirstDay(2024, 3, 4);
// The same date serves as the demo's generated "today" (through DemoSize), as the end of
// DemoPeriod and as the print date in kPrintedAt.
const QDate kDemoToday(2024, 4, 10);
const QDateTime kPrintedAt(kDemoToday, QTime(9, 30));

// Sets only the demo's scale. Every expected figure is read back from the database afterwards, so
// changing these sizes does not require changing any expectation.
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

// Only the dates are set and every other choice keeps its default, so the reports are narrowed by
// the period alone.
TReportChoices DemoPeriod()
{
    TReportChoices choices;
    choices.from = kDemoFirstDay;
    choices.to = kDemoToday;
    return choices;
}

// Numbers as the templates show them: "#,##0.00" in the user's locale, and currency amounts held
// to four decimals first, the currency symbol straight before them.
QString Decimal(double value, int decimals = 2)
{
    // A QLocale built with no arguments follows QLocale::setDefault, so a TLocaleGuard changes the
    // separators and digit grouping produced here.
    QLocale locale;
    // Forces group separators to match the "#,##0.00" mask. For example, 1234.5 becomes "1,234.50"
    // in an English locale.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    const double scale = std::pow(10.0, decimals);
    // Rounds to the requested places before formatting. For example, 12.346 with 2 decimals
    // becomes 1234.6, which rounds to 1235 and gives 12.35.
    const double rounded = std::round(value * scale) / scale;
    // A zero result is written as plain 0.0 so that no minus sign appears. For example, -0.004
    // rounds to -0.0 and prints as "0.00".
    return locale.toString(rounded == 0 ? 0.0 : rounded, 'f', decimals);
}

// "1 employee", "2 employees".
QString Counted(int count, const QString& noun)
{
    return QStringLiteral("%1 %2%3").arg(count).arg(noun, count == 1 ? QString() : QStringLiteral("s"));
}

QString Money(double value)
{
    // Rounds to four decimals first, then Decimal rounds to two. In German, 1234.5 becomes
    // "€1.234,50", as the German test asserts.
    return QLocale().currencySymbol() + Decimal(std::round(value * 10000) / 10000);
}

// Fragments that stand together on one line of the text, each as whole words; when onPageWith is
// set, on a page that also shows that text.
struct TExpectedLine
{
    // Each fragment must appear as a whole word on the same text line. Their order on that line is
    // not checked.
    QStringList fragments;
    // When empty, any page will do. Otherwise only pages that contain this text are searched.
    QString onPageWith;
};
using TExpectedLines = std::vector<TExpectedLine>;

// Figures read from the demo database with statements of the test's own, the period bound as
// :from and :to.
class TDemoFigures
{
public:
    // Queries run on this connection at each call, so they see whatever the demo loaded.
    explicit TDemoFigures(const QSqlDatabase& database) : database_(database) {}

    // Returns every row as a list of its column values. A failed prepare or exec is recorded as a
    // test failure, together with the SQL, and the loop then reads no rows.
    std::vector<QVariantList> Rows(const QString& sql, const QVariantMap& params = {}) const
    {
        QSqlQuery query(database_);
        query.setForwardOnly(true);
        EXPECT_TRUE(query.prepare(sql)) << query.lastError().text().toStdString() << "\n"
                                        << sql.toStdString();
        // The period is bound only when ":from" appears. Every statement that names ":from" also
        // names ":to".
        if (sql.contains(QStringLiteral(":from"))) {
            query.bindValue(QStringLiteral(":from"), kDemoFirstDay);
            query.bindValue(QStringLiteral(":to"), kDemoToday);
        }
        // Binds extra named values, such as ":invoice", after the period.
        for (auto it = params.begin(); it != params.end(); ++it)
            query.bindValue(it.key(), it.value());
        EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString() << "\n" << sql.toStdString();
        std::vector<QVariantList> rows;
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i)
                row << query.value(i);
            rows.push_back(row);
        }
        return rows;
    }

    // Returns the first column of the first row. No rows gives 0, and so does a NULL sum, because
    // a null QVariant converts to 0.
    double Number(const QString& sql, const QVariantMap& params = {}) const
    {
        const std::vector<QVariantList> rows = Rows(sql, params);
        return rows.empty() ? 0.0 : rows.front().value(0).toDouble();
    }

private:
    QSqlDatabase database_;
};

// The lines a template must show, from the database and, where the template picks a row itself,
// from the run.
using TExpectations = std::function<TExpectedLines(const TDemoFigures&, const TReportRun&)>;

struct TLibraryCase
{
    // The path under kLibraryFolder. It is also the key LibraryCase searches by.
    const char* file;
    TExpectations expected;
};

// One line per row: a key column, then the values, each shown as the template formats it.
TExpectedLines LinesPerRow(const std::vector<QVariantList>& rows, const QString& label,
                           const std::function<QString(double)>& format)
{
    TExpectedLines lines;
    for (const QVariantList& row : rows) {
        // The label's %1 takes the key column. For example, the row (E1, 37.5) with label "%1" and
        // Hours gives the fragments "E1" and "37.50".
        TExpectedLine line{{label.arg(row.value(0).toString())}, {}};
        for (qsizetype i = 1; i < row.size(); ++i)
            line.fragments << format(row.value(i).toDouble());
        lines.push_back(line);
    }
    return lines;
}

TExpectedLine TotalLine(const QString& label, const QVariantList& values,
                        const std::function<QString(double)>& format)
{
    // The label comes first, then each value in the given format, all of which must stand on one
    // line.
    TExpectedLine line{{label}, {}};
    for (const QVariant& value : values)
        line.fragments << format(value.toDouble());
    return line;
}

QString Hours(double value)
{
    return Decimal(value);
}

QString Count(const TDemoFigures& figures, const QString& sql, const QString& label)
{
    // Rounds the count to an int, so that a count returned as 12.0 prints as "12".
    return label.arg(qRound(figures.Number(sql)));
}

TExpectedLines Concat(TExpectedLines first, const TExpectedLines& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Callers put extra AND clauses at %1. The join to Employees keeps only time entries whose
// employee exists.
const QString kTimePerEmployee =
    QStringLiteral("SELECT et.EmployeeID, SUM(et.Hours) FROM EmployeeTime et "
                   "JOIN Employees e ON e.EmployeeID = et.EmployeeID "
                   "WHERE et.WorkDate BETWEEN :from AND :to %1 GROUP BY et.EmployeeID");

TExpectedLines WaitingTimesheets(const TDemoFigures& figures, const QString& condition)
{
    const QString perEmployee = kTimePerEmployee.arg(condition);
    const std::vector<QVariantList> rows = figures.Rows(perEmployee);
    // The total line shows how many employees have waiting time. For example, rows of 40, 32.5 and
    // 8 give "Total: 3 employees" and "80.50".
    double total = 0;
    for (const QVariantList& row : rows)
        total += row.value(1).toDouble();
    return Concat(LinesPerRow(rows, QStringLiteral("%1"), Hours),
                  {{{QStringLiteral("Total: %1 employees").arg(rows.size()), Hours(total)}, {}}});
}

// One entry per shipped template, with the lines its PDF must show. The main test runs every
// entry, and the German test looks up two of them by path.
const TLibraryCase kLibrary[] = {
    {"Hours/Hours by Client, Project and Task.fr3",
     [](const TDemoFigures& figures, const TReportRun&) {
         // Shared FROM and WHERE text. It ends with a space so that more clauses can be appended.
         const QString time =
             QStringLiteral("FROM EmployeeTime et JOIN Clients c ON c.ClientID = et.ClientID "
                            "WHERE et.WorkDate BETWEEN :from AND :to ");
         // Totals per client and project. Time without a project is left out here, because it has
         // no project total line.
         const TExpectedLines projects =
             LinesPerRow(figures.Rows("SELECT et.ProjectID, SUM(et.Hours) " + time +
                                      "AND et.ProjectID IS NOT NULL GROUP BY et.ClientID, et.ProjectID"),
                         QStringLiteral("Project %1 total"), Hours);
         // Project lines, then client lines, then one grand total. A SUM without GROUP BY always
         // returns one row, so front() is safe.
         return Concat(Concat(projects, LinesPerRow(figures.Rows("SELECT et.ClientID, SUM(et.Hours) " + time +
                                                                 "GROUP BY et.ClientID"),
                                                    QStringLiteral("Client %1 total"), Hours)),
                       {TotalLine(QStringLiteral("Total hours"),
                                  figures.Rows("SELECT SUM(et.Hours) " + time).front(), Hours)});
     }},
    {"Hours/Hours by Employee and Billing Type.fr3",
     [](const TDemoFigures& figures, const TReportRun&) {
         // One sum for each billing type from 0 to 3, plus the overall sum, in that column order.
         // The same text serves each employee (with GROUP BY appended) and the totals.
         const QString sums =
             QStringLiteral("SUM(CASE WHEN et.BillingType = 0 THEN et.Hours ELSE 0 END), "
                            "SUM(CASE WHEN et.BillingType = 1 THEN et.Hours ELSE 0 END), "
                            "SUM(CASE WHEN et.BillingType = 2 THEN et.Hours ELSE 0 END), "
                            "SUM(CASE WHEN et.BillingType = 3 THEN et.Hours ELSE 0 END), SUM(et.Hours) "
                            "FROM EmployeeTime et JOIN Employees e ON e.EmployeeID = et.EmployeeID "
                            "WHERE et.WorkDate BETWEEN :from AND :to");
         return Concat(LinesPerRow(figures.Rows("SELECT et.EmployeeID, " + sums + " GROUP BY et.EmployeeID"),
                                   QStringLiteral("%1"), Hours),
                       {TotalLine(QStringLiteral("Total"), figures.Rows("SELECT " + sums).front(), Hours)});
     }},
    {"Expenses/Expenses by Type.fr3",
     [](const TDemoFigures& figures, const TReportRun&) {
         const QString expenses =
             QStringLiteral("FROM Expenses x WHERE x.ExpenseDate BETWEEN :from AND :to ");
         // Amounts are written with Money, so the currency symbol comes straight before each
         // number.
         return Concat(LinesPerRow(figures.Rows("SELECT x.ExpenseType, SUM(x.Amount) " + expenses +
                                                "GROUP BY x.ExpenseType"),
                                   QStringLiteral("Total %1"), Money),
                       {TotalLine(QStringLiteral("Total expenses"),
                                  figures.Rows("SELECT SUM(x.Amount) " + expenses).front(), Money)});
     }},
    {"Invoice Report.fr3",
     [](const TDemoFigures& figures, const TReportRun&) {
         // One invoice per client and invoice number (the time not yet invoiced is one too), on its own
         // page: its hours, the time at the task's, project's or client's rate, the expenses stamped with
         // its number, and the total.
         const QString perInvoice = QStringLiteral(
             "SELECT c.ClientID, et.Invoice, SUM(et.Hours), SUM(et.Hours * COALESCE(t.Rate, p.Rate, c.Rate, "
             "0)) "
             "FROM EmployeeTime et JOIN Clients c ON c.ClientID = et.ClientID "
             "LEFT JOIN Projects p ON p.ProjectID = et.ProjectID "
             "LEFT JOIN Tasks t ON t.TaskID = et.TaskID WHERE et.WorkDate BETWEEN :from AND :to "
             "GROUP BY c.ClientID, et.Invoice");
         TExpectedLines lines;
         for (const QVariantList& row : figures.Rows(perInvoice)) {
             // A NULL invoice reads as an empty string and stands for time not yet invoiced, which
             // has no stamped expenses.
             const QString invoice = row.value(1).toString();
             const double time = row.value(3).toDouble();
             // Expenses are matched by invoice number alone, with no date limit.
             const double expenses =
                 invoice.isEmpty()
                     ? 0
                     : figures.Number(
                           QStringLiteral("SELECT SUM(Amount) FROM Expenses WHERE Invoice = :invoice"),
                           {{QStringLiteral(":invoice"), invoice}});
             // Each group's lines are searched only on the page that shows its client or invoice
             // heading.
             const QString page = invoice.isEmpty() ? QStringLiteral("Client %1").arg(row.value(0).toString())
                                                    : QStringLiteral("Invoice %1").arg(invoice);
             lines.push_back({{QStringLiteral("Total hours"), Hours(row.value(2).toDouble())}, page});
             lines.push_back({{QStringLiteral("Time"), Money(time)}, page});
             lines.push_back({{QStringLiteral("Expenses"), Money(expenses)}, page});
             lines.push_back({{QStringLiteral("Total excluding tax"), Money(time + expenses)}, page});
         }
         return lines;
     }},
    {"Timesheets/Timesheet.fr3",
     [](const TDemoFigures& figures, const TReportRun&) {
         TExpectedLines lines;
         // No extra condition is added. Each employee's total is looked for on the page that shows
         // "(ID)".
         for (const QVariantList& row : figures.Rows(kTimePerEmployee.arg(QString())))
             lines.push_back({{QStringLiteral("Total hours for the period"), Hours(row.value(1).toDouble())},
                              QStringLiteral("(%1)").arg(row.value(0).toString())});
         // Reads the configured value at run time, so the expectation follows Config.
         lines.push_back(
             {{QStringLiteral("Hours per week expected: %1").arg(Decimal(Config->HoursPerWeek))}, {}});
         return lines;
     }},
    {"Approval/Unsubmitted Timesheets.fr3",
     [](const TDemoFigures& figures, const TReportRun&) {
         return WaitingTimesheets(figures, QStringLiteral("AND et.Submitted = 0"));
     }},
    {"Approval/Unapproved Timesheets.fr3",
     [](const TDemoFigures& figures, const TReportRun&) {
         return WaitingTimesheets(figures, QStringLiteral("AND et.Submitted = 1 AND et.Approved = 0"));
     }},
    {"Leave and balances/Banked and Holiday Balances.fr3",
     [](const TDemoFigures& figures, const TReportRun&) {
         // Hours become days by dividing by this figure. For example, 15 banked hours at 7.5 per
         // day gives "2.00".
         const double perDay = Config->HoursPerDay;
         const std::vector<QVariantList> rows = figures.Rows(QStringLiteral(
             "SELECT e.EmployeeID, e.BankedTime, e.HolidayTime FROM Employees e WHERE e.Active = 1"));
         double banked = 0;
         double holiday = 0;
         for (const QVariantList& row : rows) {
             banked += row.value(1).toDouble();
             holiday += row.value(2).toDouble();
         }
         // Each row's line shows the ID, banked hours and holiday hours. Only the total line adds
         // the two day figures.
         return Concat(LinesPerRow(rows, QStringLiteral("%1"), Hours),
                       {{{QStringLiteral("Total"), Hours(banked), Hours(banked / perDay), Hours(holiday),
                          Hours(holiday / perDay)},
                         {}},
                        {{QStringLiteral("Days are reckoned at %1 hours a day.").arg(Decimal(perDay))}, {}}});
     }},
    {"Leave and balances/Leave Requests.fr3",
     [](const TDemoFigures& figures, const TReportRun&) {
         // Counts only requests whose employee exists, matching the join.
         return TExpectedLines{{{Count(figures,
                                       QStringLiteral("SELECT COUNT(*) FROM LeaveRequests lr "
                                                      "JOIN Employees e ON e.EmployeeID = lr.EmployeeID"),
                                       QStringLiteral("%1 requests"))},
                                {}}};
     }},
    {"Projects/Estimates Against Actual.fr3",
     [](const TDemoFigures& figures, const TReportRun&) {
         // Per estimate, as the report groups them; then summed.
         const std::vector<QVariantList> rows = figures.Rows(QStringLiteral(
             "SELECT es.EstimateID, MAX(es.EstHrs), SUM(et.Hours), SUM(et.Hours * COALESCE(t.Rate, p.Rate, "
             "0)) "
             "FROM Estimates es JOIN EmployeeTime et ON et.ProjectID = es.ProjectID AND et.TaskID = "
             "es.TaskID "
             "LEFT JOIN Tasks t ON t.TaskID = et.TaskID LEFT JOIN Projects p ON p.ProjectID = et.ProjectID "
             "WHERE et.WorkDate BETWEEN :from AND :to GROUP BY es.EstimateID"));
         double estimated = 0;
         double actual = 0;
         double cost = 0;
         for (const QVariantList& row : rows) {
             // The join repeats an estimate's hours on every matching time row. MAX takes them
             // once per estimate, so each estimate is added to the total a single time.
             estimated += row.value(1).toDouble();
             actual += row.value(2).toDouble();
             cost += row.value(3).toDouble();
         }
         // The variance is actual minus estimated. For example, 120 actual against 100 estimated
         // gives "20.00".
         return TExpectedLines{{{QStringLiteral("Total"), Hours(estimated), Hours(actual),
                                 Hours(actual - estimated), Money(cost)},
                                {}}};
     }},
    {"Administration/Employee List.fr3",
     [](const TDemoFigures& figures, const TReportRun&) {
         TExpectedLines lines;
         // One line for each division with active employees, such as "1 employee" or "3
         // employees", then the overall count.
         for (const QVariantList& row : figures.Rows(QStringLiteral(
                  "SELECT COUNT(*) FROM Employees e WHERE e.Active = 1 GROUP BY e.DivisionID")))
             lines.push_back({{Counted(row.value(0).toInt(), QStringLiteral("employee"))}, {}});
         lines.push_back(
             {{Count(figures, QStringLiteral("SELECT COUNT(*) FROM Employees e WHERE e.Active = 1"),
                     QStringLiteral("Total: %1 employees"))},
              {}});
         return lines;
     }},
    {"Administration/Audit Trail.fr3",
     [](const TDemoFigures& figures, const TReportRun&) {
         // The report filter narrows no audit dates: the trail shows every entry.
         return TExpectedLines{
             {{Count(figures, QStringLiteral("SELECT COUNT(*) FROM Audit"), QStringLiteral("%1 entries"))},
              {}}};
     }},
};

// Throws std::invalid_argument when no entry has exactly this path.
const TLibraryCase& LibraryCase(const char* file)
{
    for (const TLibraryCase& libraryCase : kLibrary)
        if (qstrcmp(libraryCase.file, file) == 0)
            return libraryCase;
    throw std::invalid_argument(file);
}

bool LineHoldsAll(const QString& line, const QStringList& fragments)
{
    for (const QString& fragment : fragments) {
        // The fragment is escaped and bounded by whitespace or line ends. This way "2.00" does not
        // match inside "12.00".
        const QRegularExpression word(QStringLiteral("(^|\\s)") + QRegularExpression::escape(fragment) +
                                      QStringLiteral("(\\s|$)"));
        if (!word.match(line).hasMatch())
            return false;
    }
    return true;
}

bool PagesShow(const QStringList& pages, const TExpectedLine& expected)
{
    for (const QString& page : pages) {
        // Pages without the marker are skipped, so a line that appears only under another client
        // does not count.
        if (!expected.onPageWith.isEmpty() && !page.contains(expected.onPageWith))
            continue;
        for (const QString& line : page.split(QLatin1Char('\n')))
            if (LineHoldsAll(line, expected.fragments))
                return true;
    }
    return false;
}

// Bracketed expressions, template names and broken numbers that should never reach the paper.
void ExpectNothingUnevaluated(const QString& text)
{
    // Catches square brackets, dataset names, words that are "var" followed by a capital letter,
    // and nan or inf in any case.
    static const QRegularExpression leftOver(
        QStringLiteral(R"(\[|\]|frxDBDataset|\bvar[A-Z]\w+|\b(nan|inf)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = leftOver.match(text);
    // On a match, the message shows up to 200 characters on each side of it.
    EXPECT_FALSE(match.hasMatch())
        << "left in the output: \"" << match.captured().toStdString() << "\" in\n"
        << text.mid(std::max<qsizetype>(0, match.capturedStart() - 200), 400).toStdString();
}

QString PicturePath(const QString& templateFile)
{
    // Pictures go to the build tree, named after the template's base name.
    return QStringLiteral(TALLYHOUR_BINARY_DIR "/pictures/reports/") +
           QFileInfo(templateFile).completeBaseName() + QStringLiteral(".png");
}

class ReportLibraryPdf : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Stops if the base fixture could not open the database.
        if (HasFatalFailure())
            return;
        try {
            // If the demo fails to load, the test stops with the backend's name and the error.
            LoadDemoOrganisation(database_->Params(), DemoSize());
        } catch (const std::exception& error) {
            FAIL() << GetParam().Name << ": the demo did not load: " << error.what();
        }
        // Runs every template as Administrator at level A, so no login division narrows the data.
        Config->LoginID = QStringLiteral("Administrator");
        Config->SecurityLevel = u'A';
        ASSERT_TRUE(folder_.isValid());
    }

    struct TRendered
    {
        TPreparedReport report;
        QStringList pages;
    };

    // Prepares the report for the demo period, exports it to PDF in the temporary folder and reads
    // the file back as text, one string per page.
    TRendered RenderToText(TReportRun& run, const QString& pdfName)
    {
        TRendered rendered;
        rendered.report = run.Prepare(DemoPeriod(), kPrintedAt);
        // Errors that the run collected from its queries fail the test but do not stop it.
        EXPECT_TRUE(run.DatabaseErrors().isEmpty()) << run.DatabaseErrors().join('\n').toStdString();
        const QString pdf = folder_.filePath(pdfName + QStringLiteral(".pdf"));
        ExportReportPdf(rendered.report, pdf);
        EXPECT_TRUE(QFileInfo(pdf).size() > 0) << pdf.toStdString();
        rendered.pages = PdfPages(pdf);
        return rendered;
    }

    // Deleted along with its files when the fixture goes.
    QTemporaryDir folder_;
    TRecordingPrompter prompter_;
};

// A separate suite so that the instantiation at the end can run it on SQLite only.
class ReportLibraryGerman : public ReportLibraryPdf
{
};

class ReportLibraryPreview : public ReportLibraryPdf
{
};

std::vector<TestBackend> SqliteOnly()
{
    std::vector<TestBackend> backends = TestBackends();
    // Keeps only the backend named "sqlite".
    std::erase_if(backends, [](const TestBackend& backend) { return backend.Name != "sqlite"; });
    return backends;
}

// Puts the process's locale and short date format back when it goes.
class TLocaleGuard
{
public:
    // The current default locale and format are saved before they are replaced. Copying is deleted
    // so that the restore runs exactly once.
    TLocaleGuard(const QLocale& locale, const QString& shortDateFormat)
        : locale_(QLocale()), shortDateFormat_(ShortDateFormat())
    {
        QLocale::setDefault(locale);
        SetShortDateFormat(shortDateFormat);
    }
    ~TLocaleGuard()
    {
        QLocale::setDefault(locale_);
        SetShortDateFormat(shortDateFormat_);
    }
    TLocaleGuard(const TLocaleGuard&) = delete;
    TLocaleGuard& operator=(const TLocaleGuard&) = delete;

private:
    QLocale locale_;
    QString shortDateFormat_;
};

} // namespace

TEST_P(ReportLibraryPdf, EveryTemplatePrintsTheDatabasesFigures)
{
    const TDemoFigures figures(DM->Connection());
    // Pictures are saved only on the SQLite run, so each template gets one picture.
    const bool savePictures = GetParam().Name == "sqlite";
    for (const TLibraryCase& libraryCase : kLibrary) {
        SCOPED_TRACE(libraryCase.file);
        const QString file = kLibraryFolder + QString::fromUtf8(libraryCase.file);
        TReportRun run(DM->Connection(), *Config, file);
        const TRendered rendered = RenderToText(run, QFileInfo(file).completeBaseName());
        const int pageCount = rendered.report.PageCount();
        ASSERT_GT(pageCount, 0);
        // The PDF must have as many pages as the prepared report. Otherwise the page-by-page
        // checks would compare the wrong pages.
        ASSERT_EQ(rendered.pages.size(), pageCount);
        // Checks the page footer text. For example, index 0 of 3 pages expects "Page 1 of 3".
        for (int page = 0; page < pageCount; ++page)
            EXPECT_TRUE(
                rendered.pages[page].contains(QStringLiteral("Page %1 of %2").arg(page + 1).arg(pageCount)))
                << "page " << page + 1 << ":\n"
                << rendered.pages[page].toStdString();
        // Pages are joined with form feeds for the checks on the whole text and for failure
        // messages.
        const QString text = rendered.pages.join(QLatin1Char('\f'));
        ExpectNothingUnevaluated(text);
        for (const TExpectedLine& expected : libraryCase.expected(figures, run))
            EXPECT_TRUE(PagesShow(rendered.pages, expected))
                << "no line shows \"" << expected.fragments.join(QStringLiteral("\", \"")).toStdString()
                << "\""
                << (expected.onPageWith.isEmpty() ? std::string()
                                                  : " on the page of " + expected.onPageWith.toStdString())
                << " in\n"
                << text.toStdString();
        if (savePictures) {
            QDir().mkpath(QFileInfo(PicturePath(file)).path());
            // Saves the first page as a picture.
            EXPECT_TRUE(RenderReportPage(rendered.report, 0, 100).save(PicturePath(file)));
        }
    }
}

// The invoice writes its amounts with FormatCurr and its period from the report variables; the
// expenses report through the display formats of its text objects.
TEST_P(ReportLibraryGerman, AmountsNumbersAndDatesFollowTheUsersSettings)
{
    // Restores the locale and the date format when the test ends, even on failure.
    const TLocaleGuard german(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("dd.MM.yyyy"));
    // First checks that the helpers themselves format for Germany, so that later failures point at
    // the report.
    ASSERT_EQ(Money(1234.5), QStringLiteral("€1.234,50")) << "the expected texts follow the German locale";
    const TDemoFigures figures(DM->Connection());
    // The earliest expense in the period. It must be shown as dd.MM.yyyy on the expense pages.
    const QDate firstExpense = figures
                                   .Rows(QStringLiteral("SELECT MIN(ExpenseDate) FROM Expenses "
                                                        "WHERE ExpenseDate BETWEEN :from AND :to"))
                                   .front()
                                   .value(0)
                                   .toDate();
    ASSERT_TRUE(firstExpense.isValid());
    const auto pagesInGerman = [&](const char* file) {
        SCOPED_TRACE(file);
        TReportRun run(DM->Connection(), *Config, kLibraryFolder + QString::fromUtf8(file));
        const TRendered rendered = RenderToText(run, QFileInfo(QString::fromUtf8(file)).completeBaseName());
        const QString text = rendered.pages.join(QLatin1Char('\f'));
        ExpectNothingUnevaluated(text);
        for (const TExpectedLine& line : LibraryCase(file).expected(figures, run))
            EXPECT_TRUE(PagesShow(rendered.pages, line))
                << "no line shows \"" << line.fragments.join(QStringLiteral("\", \"")).toStdString()
                << "\" in\n"
                << text.toStdString();
        // The period and the print stamp must use the German date format set above.
        EXPECT_TRUE(text.contains(QStringLiteral("For period 04.03.2024 to 10.04.2024")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("10.04.2024 09:30"))) << text.toStdString();
        // Every date is written day, month, year.
        static const QRegularExpression otherDate(
            QStringLiteral(R"(\b\d{4}-\d\d-\d\d\b|\b\d{1,2}/\d{1,2}/\d{2,4}\b|\b\d{1,2} \d\d \d{4}\b)"));
        EXPECT_FALSE(otherDate.match(text).hasMatch()) << otherDate.match(text).captured().toStdString();
        return rendered.pages;
    };
    pagesInGerman("Invoice Report.fr3");
    const QStringList expensePages = pagesInGerman("Expenses/Expenses by Type.fr3");
    EXPECT_TRUE(PagesShow(expensePages, {{firstExpense.toString(QStringLiteral("dd.MM.yyyy"))}, {}}))
        << expensePages.join(QLatin1Char('\f')).toStdString();
}

// The preview of a shipped timesheet: a user looks for an employee and lands on that employee's page.
TEST_P(ReportLibraryPreview, ThePreviewOfATimesheetFindsAnEmployeesPage)
{
    TReportRun run(DM->Connection(), *Config, kLibraryFolder + QStringLiteral("Timesheets/Timesheet.fr3"));
    TPreparedReport report = run.Prepare(DemoPeriod(), kPrintedAt);
    const QString employee = QStringLiteral("Brian");
    int employeesPage = -1;
    // Scans the prepared items for the first page that mentions the employee. The outer loop stops
    // once a page is found.
    for (int page = 0; page < report.PageCount() && employeesPage < 0; ++page)
        for (const TPreparedItem& item : report.pages[size_t(page)].items)
            if (item.text.contains(employee))
                employeesPage = page;
    // The page must come after the first one, otherwise finding it would not show the view moving.
    ASSERT_GT(employeesPage, 0) << "the demo's second employee is on a later page";
    const int pageCount = report.PageCount();

    // QPointer becomes null when the window is deleted, which the final check relies on.
    QPointer<TReportPreviewWindow> window =
        new TReportPreviewWindow(std::move(report), QStringLiteral("Timesheet"));
    window->show();
    // The page spin box starts on page one, for example "1 of 12".
    EXPECT_EQ(window->findChild<QSpinBox*>(QStringLiteral("spnPageNumber"))->text(),
              QStringLiteral("1 of %1").arg(pageCount));
    window->findChild<QLineEdit*>(QStringLiteral("edtFind"))->setText(employee);
    // Clicking "find next" should move the view to the first page holding the text.
    window->findChild<QToolButton*>(QStringLiteral("btnFindNext"))->click();
    EXPECT_EQ(window->CurrentPage(), employeesPage);
    QDir().mkpath(QFileInfo(PicturePath(QStringLiteral("Timesheet preview"))).path());
    EXPECT_TRUE(window->grab().save(PicturePath(QStringLiteral("Timesheet preview"))));
    window->close();
    // Delivers pending deferred deletions now, so that a window that deletes itself on close is
    // gone before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "the preview deletes itself when closed";
}

// The first suite is instantiated through the project's database-test macro. The other two use
// only the SQLite backend.
TALLYHOUR_DATABASE_TESTS(ReportLibraryPdf);
INSTANTIATE_TEST_SUITE_P(Sqlite, ReportLibraryGerman, testing::ValuesIn(SqliteOnly()), BackendName);
INSTANTIATE_TEST_SUITE_P(Sqlite, ReportLibraryPreview, testing::ValuesIn(SqliteOnly()), BackendName);
