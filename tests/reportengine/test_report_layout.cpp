// Laying bands out into pages: what lands on which page, in what order and at what height, with groups,
// aggregates, page breaks, repeated headers, keep-together groups, stretching texts and detail rows.
#include "reportengine/report_engine.h"
#include "reportengine/template_file.h"
#include "support/qt_printers.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// A template from the bands' XML: A4 portrait, 10 mm margins, so 277 mm of height for bands.
std::shared_ptr<const TReportTemplate> Template(const QString& bands, const QString& variables = QString())
{
    // Wraps the band and variable XML into a whole template whose data set 1 is Master and data
    // set 2 is Detail.
    const QString xml = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<report><page size="A4"/><variables>%1</variables>
<datasets><dataset number="1" name="Master"/><dataset number="2" name="Detail"/></datasets>
<bands>%2</bands></report>)")
                            .arg(variables, bands);
    return std::make_shared<TReportTemplate>(ParseReportTemplate(xml.toUtf8(), QStringLiteral("test.fr3")));
}

// One band holding one text object 100 mm wide, as tall as the band. The text is HTML-escaped so
// expressions holding quotes, '<' or '&' stay valid XML. The extra attributes go into the band
// tag.
QString TextBand(const QString& kind, double height, const QString& text, const QString& extra = QString())
{
    return QStringLiteral(
               R"(<band kind="%1" height="%2" %4><text left="0" top="0" width="100" height="%2">%3</text></band>)")
        .arg(kind)
        .arg(height)
        .arg(text.toHtmlEscaped(), extra);
}

// Client, Hours: rows of clients A (3 rows), B (2 rows), C (1 row).
TReportTable ClientHours()
{
    // Hours add up to 21 over all six rows: 6 for A, 9 for B and 6 for C.
    TReportTable table({QStringLiteral("Client"), QStringLiteral("Hours")});
    const std::vector<std::pair<QString, double>> rows = {{"A", 1}, {"A", 2}, {"A", 3},
                                                          {"B", 4}, {"B", 5}, {"C", 6}};
    for (const auto& [client, hours] : rows)
        table.AddRow({client, hours});
    return table;
}

// One column N holding 1 through count.
TReportTable Numbers(int count)
{
    TReportTable table({QStringLiteral("N")});
    for (int n = 1; n <= count; ++n)
        table.AddRow({n});
    return table;
}

// Owns the registry that input.functions points at, so the pointer stays valid as long as the TRun
// lives. Locale and clock are fixed so the printed texts do not depend on the machine.
struct TRun
{
    TReportInput input;
    TFunctionRegistry functions;

    TRun(std::shared_ptr<const TReportTemplate> report, const TReportDataSource* master)
    {
        input.reportTemplate = std::move(report);
        input.master = master;
        input.functions = &functions;
        input.display.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        input.now = QDateTime(QDate(2026, 12, 14), QTime(9, 30));
    }
    TPreparedReport Prepare() const { return PrepareReport(input); }
};

// Only items of text objects, in the order the engine placed them; this order is what most tests
// compare.
QStringList Texts(const TPreparedPage& page)
{
    QStringList texts;
    for (const TPreparedItem& item : page.items)
        if (std::holds_alternative<TTextObject>(*item.object))
            texts << item.text;
    return texts;
}

QStringList AllTexts(const TPreparedReport& report)
{
    QStringList texts;
    for (const TPreparedPage& page : report.pages)
        texts << Texts(page);
    return texts;
}

// Throws rather than returning a reference to nothing when no item has that text, so the test
// fails with the missing text named.
const TPreparedItem& ItemWithText(const TPreparedPage& page, const QString& text)
{
    for (const TPreparedItem& item : page.items)
        if (item.text == text)
            return item;
    throw std::runtime_error(("no item " + text).toStdString());
}

} // namespace

TEST(ReportLayout, BandsStackDownThePageInTheirOrder)
{
    const TReportTable rows = ClientHours();
    TRun run(Template(TextBand("report-title", 12, "Title") + TextBand("page-header", 8, "Header") +
                      TextBand("column-header", 6, "Columns") +
                      TextBand("master-data", 5, "[Master.Client] [Master.Hours]") +
                      TextBand("report-summary", 7, "Total [SUM(Master.Hours)]") +
                      TextBand("page-footer", 6, "Page [Page] of [TotalPages]")),
             &rows);
    const TPreparedReport report = run.Prepare();
    ASSERT_EQ(report.PageCount(), 1);
    // The page header prints above the report title on the first page.
    EXPECT_EQ(Texts(report.pages[0]), QStringList({"Header", "Title", "Columns", "A 1", "A 2", "A 3", "B 4",
                                                   "B 5", "C 6", "Total 21", "Page 1 of 1"}));
    const TPreparedPage& page = report.pages[0];
    EXPECT_DOUBLE_EQ(ItemWithText(page, "Header").box.top(), 10);
    // Each band starts where the one above ended: 10 + 8 = 18 for the title, 18 + 12 = 30 for the
    // column header and 30 + 6 = 36 for the first row.
    EXPECT_DOUBLE_EQ(ItemWithText(page, "Title").box.top(), 18);
    EXPECT_DOUBLE_EQ(ItemWithText(page, "Columns").box.top(), 30);
    EXPECT_DOUBLE_EQ(ItemWithText(page, "A 1").box.top(), 36);
    EXPECT_DOUBLE_EQ(ItemWithText(page, "A 2").box.top(), 41);
    // The footer sits on the bottom margin: 297 - 10 = 287.
    EXPECT_DOUBLE_EQ(ItemWithText(page, "Page 1 of 1").box.bottom(), 287);
    EXPECT_DOUBLE_EQ(ItemWithText(page, "A 1").box.left(), 10);
    EXPECT_EQ(report.pageSize, QSizeF(210, 297));
}

TEST(ReportLayout, RowsFlowOntoNewPagesWithHeadersFootersAndPageNumbers)
{
    // 277 mm less header 10 and footer 7 leaves 260 mm: 26 rows of 10 mm a page.
    const TReportTable rows = Numbers(60);
    TRun run(Template(TextBand("page-header", 10, "Header") +
                      TextBand("master-data", 10, "Row [Master.N] line [Line]") +
                      TextBand("page-footer", 7, "Page [Page] of [TotalPages], [SUM(Master.N)]")),
             &rows);
    const TPreparedReport report = run.Prepare();
    ASSERT_EQ(report.PageCount(), 3);
    for (int page = 0; page < 3; ++page) {
        const QStringList texts = Texts(report.pages[size_t(page)]);
        EXPECT_EQ(texts.first(), "Header");
        EXPECT_TRUE(texts.last().startsWith(QStringLiteral("Page %1 of 3,").arg(page + 1)))
            << texts.last().toStdString();
    }
    EXPECT_TRUE(Texts(report.pages[0]).contains("Row 26 line 26"));
    EXPECT_EQ(Texts(report.pages[1])[1], "Row 27 line 27");
    // The page footer sums the rows of its own page only.
    EXPECT_EQ(Texts(report.pages[0]).last(), "Page 1 of 3, 351");
    EXPECT_EQ(Texts(report.pages[2]).last(), "Page 3 of 3, " + QString::number((53 + 60) * 8 / 2));
    // The small tolerance allows for floating-point sums of band heights.
    for (const TPreparedPage& page : report.pages)
        for (const TPreparedItem& item : page.items)
            EXPECT_LE(item.box.bottom(), 287.001);
}

TEST(ReportLayout, ColumnHeadersStandOnlyAbovePagesOfData)
{
    // 26 rows of 10 mm fill page 1 below its 10 mm column header, two rows go to page 2; the summary then
    // does not fit and gets page 3 to itself, without column headers.
    const TReportTable rows = Numbers(28);
    TRun run(Template(TextBand("column-header", 10, "Columns") + TextBand("master-data", 10, "[Master.N]") +
                      TextBand("report-summary", 260, "Summary")),
             &rows);
    const TPreparedReport report = run.Prepare();
    ASSERT_EQ(report.PageCount(), 3);
    EXPECT_EQ(Texts(report.pages[0]).first(), "Columns");
    // Page 2 repeats the column header above its two remaining rows.
    EXPECT_EQ(Texts(report.pages[1]), QStringList({"Columns", "27", "28"}));
    EXPECT_EQ(Texts(report.pages[2]), QStringList({"Summary"}));
}

TEST(ReportLayout, GroupsPrintHeadersFootersAndTheirOwnTotals)
{
    const TReportTable rows = ClientHours();
    TRun run(
        Template(TextBand("group-header", 6, "Client [Master.Client]", R"(condition="Master.Client")") +
                 TextBand("master-data", 5, "[Master.Hours]") +
                 TextBand("group-footer", 6,
                          "[Master.Client]: [SUM(Master.Hours)] in [COUNT()] rows, max [MAX(Master.Hours)]") +
                 TextBand("report-summary", 6, "All: [SUM(Master.Hours)], avg [AVG(Master.Hours)]")),
        &rows);
    // Group footer aggregates cover only their own group's rows, while the summary covers all six
    // rows: 21 / 6 = 3.5.
    EXPECT_EQ(AllTexts(run.Prepare()), QStringList({"Client A", "1", "2", "3", "A: 6 in 3 rows, max 3",
                                                    "Client B", "4", "5", "B: 9 in 2 rows, max 5", "Client C",
                                                    "6", "C: 6 in 1 rows, max 6", "All: 21, avg 3.5"}));
}

TEST(ReportLayout, NestedGroupsCloseInnermostFirst)
{
    TReportTable rows({QStringLiteral("Client"), QStringLiteral("Project"), QStringLiteral("Hours")});
    rows.AddRow({"A", "P1", 1});
    rows.AddRow({"A", "P1", 2});
    rows.AddRow({"A", "P2", 3});
    rows.AddRow({"B", "P1", 4});
    TRun run(Template(TextBand("group-header", 6, "[Master.Client]", R"(condition="Master.Client")") +
                      TextBand("group-header", 6, "- [Master.Project]", R"(condition="Master.Project")") +
                      TextBand("master-data", 5, "[Master.Hours]") +
                      TextBand("group-footer", 6, "project [SUM(Master.Hours)]") +
                      TextBand("group-footer", 6, "client [SUM(Master.Hours)]")),
             &rows);
    // The project footer closes before the client footer. Its sum restarts per project, so client
    // A prints project 3 twice and then client 6.
    EXPECT_EQ(AllTexts(run.Prepare()),
              QStringList({"A", "- P1", "1", "2", "project 3", "- P2", "3", "project 3", "client 6", "B",
                           "- P1", "4", "project 4", "client 4"}));
}

TEST(ReportLayout, GroupHeadersRepeatOnTheNextPageWhenAskedTo)
{
    TReportTable rows({QStringLiteral("Client"), QStringLiteral("N")});
    for (int n = 1; n <= 40; ++n)
        rows.AddRow({n <= 35 ? "A" : "B", n});
    for (const bool repeat : {true, false}) {
        TRun run(Template(TextBand("group-header", 10, "Client [Master.Client]",
                                   QStringLiteral(R"(condition="Master.Client" repeat-on-new-page="%1")")
                                       .arg(repeat ? "true" : "false")) +
                          TextBand("master-data", 10, "[Master.N]")),
                 &rows);
        const TPreparedReport report = run.Prepare();
        ASSERT_EQ(report.PageCount(), 2);
        // Page 1: header and 26 rows; page 2 goes on with A's rows.
        EXPECT_EQ(Texts(report.pages[1]).first(), repeat ? "Client A" : "27") << repeat;
        EXPECT_EQ(Texts(report.pages[1]).count("Client A"), repeat ? 1 : 0);
        EXPECT_EQ(Texts(report.pages[1]).count("Client B"), 1);
    }
}

TEST(ReportLayout, AKeepTogetherGroupMovesWholeToTheNextPage)
{
    // Group A fills 20 rows; group B (header + 8 rows + footer = 100 mm) does not fit in the 50 mm left.
    TReportTable rows({QStringLiteral("Client"), QStringLiteral("N")});
    // With the 7 mm page footer, 270 mm is left for bands. Group A uses 10 + 200 + 10 = 220 mm.
    for (int n = 1; n <= 28; ++n)
        rows.AddRow({n <= 20 ? "A" : "B", n});
    for (const bool keep : {true, false}) {
        TRun run(Template(TextBand("group-header", 10, "Client [Master.Client]",
                                   QStringLiteral(R"(condition="Master.Client" keep-together="%1")")
                                       .arg(keep ? "true" : "false")) +
                          TextBand("master-data", 10, "[Master.N]") +
                          TextBand("group-footer", 10, "end [Master.Client]") +
                          TextBand("page-footer", 7, "Page [Page]")),
                 &rows);
        const TPreparedReport report = run.Prepare();
        ASSERT_EQ(report.PageCount(), 2) << keep;
        const QStringList second = Texts(report.pages[1]);
        if (keep) {
            EXPECT_EQ(second, QStringList({"Client B", "21", "22", "23", "24", "25", "26", "27", "28",
                                           "end B", "Page 2"}));
            // The moved group starts at the top margin of page 2.
            EXPECT_DOUBLE_EQ(ItemWithText(report.pages[1], "Client B").box.top(), 10);
            EXPECT_EQ(Texts(report.pages[0]).last(), "Page 1");
            EXPECT_FALSE(Texts(report.pages[0]).contains("Client B"));
        } else {
            // Without keep-together, B's header stays at the bottom of page 1.
            EXPECT_TRUE(Texts(report.pages[0]).contains("Client B"));
        }
    }
}

TEST(ReportLayout, AKeepTogetherGroupLongerThanAPageBreaksWhereItMust)
{
    // A short group A, then group B of 60 rows: B could never fit on one page, so it starts right below A
    // instead of leaving the rest of page 1 empty.
    TReportTable rows({QStringLiteral("Client"), QStringLiteral("N")});
    for (int n = 1; n <= 65; ++n)
        rows.AddRow({n <= 5 ? "A" : "B", n});
    TRun run(Template(TextBand("group-header", 10, "Client [Master.Client]",
                               R"(condition="Master.Client" keep-together="true")") +
                      TextBand("master-data", 10, "[Master.N]")),
             &rows);
    const TPreparedReport report = run.Prepare();
    ASSERT_EQ(report.PageCount(), 3);
    // Page 1 holds 27 texts of 10 mm each, 270 mm. A's header, A's five rows, B's header and
    // twenty of B's rows add up to 27.
    EXPECT_EQ(Texts(report.pages[0]).mid(0, 7),
              QStringList({"Client A", "1", "2", "3", "4", "5", "Client B"}));
    EXPECT_EQ(Texts(report.pages[0]).size(), 27);
    // 65 rows plus two group headers make 67 texts, so B's header is not repeated on later pages.
    EXPECT_EQ(AllTexts(report).size(), 67);
}

TEST(ReportLayout, PageBreaksBeforeAndAfterBands)
{
    const TReportTable rows = ClientHours();
    TRun before(Template(TextBand("report-title", 10, "Title") +
                         TextBand("group-header", 6, "Client [Master.Client]",
                                  R"(condition="Master.Client" page-break-before="true")") +
                         TextBand("master-data", 5, "[Master.Hours]")),
                &rows);
    const TPreparedReport grouped = before.Prepare();
    // The first group header follows the title on page 1 without a break before it; each later
    // group starts a new page, giving one page per client.
    ASSERT_EQ(grouped.PageCount(), 3);
    EXPECT_EQ(Texts(grouped.pages[0]), QStringList({"Title", "Client A", "1", "2", "3"}));
    EXPECT_EQ(Texts(grouped.pages[2]), QStringList({"Client C", "6"}));

    TRun after(
        Template(TextBand("group-footer", 6, "end", R"(page-break-after="true")") +
                 TextBand("group-header", 6, "Client [Master.Client]", R"(condition="Master.Client")") +
                 TextBand("master-data", 5, "[Master.Hours]")),
        &rows);
    // No empty page after the last group.
    EXPECT_EQ(after.Prepare().PageCount(), 3);
}

TEST(ReportLayout, StretchingTextsGrowTheirBand)
{
    TReportTable rows({QStringLiteral("Memo")});
    rows.AddRow({QString("short")});
    rows.AddRow(
        {QString("a long memo that needs several lines in a narrow box, and then some more words to wrap")});
    rows.AddRow({QString("last")});
    const QString band = R"(<band kind="master-data" height="5" stretch="true">
        <text left="0" top="0" width="30" height="5" stretch="true">[Master.Memo]</text></band>)";
    TRun run(Template(band), &rows);
    const TPreparedPage page = run.Prepare().pages[0];
    const TPreparedItem& shortText = ItemWithText(page, "short");
    const TPreparedItem& longText = page.items[1];
    const TPreparedItem& last = ItemWithText(page, "last");
    EXPECT_DOUBLE_EQ(shortText.box.height(), 5);
    EXPECT_GT(longText.box.height(), 15);
    EXPECT_DOUBLE_EQ(last.box.top(), longText.box.bottom());
}

TEST(ReportLayout, DetailRowsFollowEachMasterRowAfterItsBeforePrint)
{
    // Each aggregate adds up the rows of the data set it reads, even when one text holds both kinds.
    TReportTable employees({QStringLiteral("EmployeeID"), QStringLiteral("Rate")});
    employees.AddRow({"E1", 10});
    employees.AddRow({"E2", 20});
    employees.AddRow({"E3", 30});
    TReportTable days({QStringLiteral("Day"), QStringLiteral("Hours")});
    // The master band is 0 mm high with empty text, which gives the "" items between each employee
    // and its days.
    TRun run(Template(TextBand("group-header", 6, "[Master.EmployeeID]", R"(condition="Master.EmployeeID")") +
                      TextBand("master-data", 0, "") +
                      TextBand("detail-data", 5, "[Detail.Day] [Detail.Hours]",
                               R"x(before-print="SetParam(Master.EmployeeID)")x") +
                      TextBand("group-footer", 6, "total [SUM(Detail.Hours)] in [COUNT()] master rows") +
                      TextBand("report-summary", 6, "all [SUM(Detail.Hours) + SUM(Master.Rate)]")),
             &employees);
    run.input.detail = &days;
    // The host's SetParam reopens the detail rows: E1 has two days, E2 none, E3 one.
    run.functions.Register("SetParam", 1, 1, [&days](std::span<const TValue> arguments) -> TValue {
        days.Reset({QStringLiteral("Day"), QStringLiteral("Hours")});
        if (arguments[0].ToText() == "E1") {
            days.AddRow({"Mon", 8});
            days.AddRow({"Tue", 7.5});
        } else if (arguments[0].ToText() == "E3") {
            days.AddRow({"Wed", 4});
        }
        return {};
    });
    EXPECT_EQ(
        AllTexts(run.Prepare()),
        QStringList({"E1", "", "Mon 8", "Tue 7.5", "total 15.5 in 1 master rows", "E2", "",
                     "total 0 in 1 master rows", "E3", "", "Wed 4", "total 4 in 1 master rows", "all 79.5"}));
}

TEST(ReportLayout, DisplayFormatsFollowTheLocale)
{
    TReportTable rows(
        {QStringLiteral("Amount"), QStringLiteral("Day"), QStringLiteral("Started"), QStringLiteral("Id")});
    rows.AddRow({1234.5, QString("2026-12-01"), QDateTime(QDate(2026, 12, 1), QTime(8, 5)), 2026});
    // Number patterns and currency use German separators. The date format applies to a text field
    // holding an ISO date, and a pattern can name the month. A text with no format prints numbers
    // without grouping and dates and times in the short formats. Variables are expressions:
    // 'O''Neill' is a text with a doubled quote, and varRate * 2 gives 5.
    const QString band = R"(<band kind="master-data" height="5">
        <text left="0" top="0" width="30" height="5" format="number" pattern="#,##0.00">[Master.Amount]</text>
        <text left="0" top="0" width="30" height="5" format="currency">[Master.Amount]</text>
        <text left="0" top="0" width="30" height="5" format="number" pattern="0.0">[Master.Amount]</text>
        <text left="0" top="0" width="30" height="5" format="date">[Master.Day]</text>
        <text left="0" top="0" width="30" height="5" format="date" pattern="d MMM yyyy">[Master.Day]</text>
        <text left="0" top="0" width="30" height="5" format="time">[Master.Started]</text>
        <text left="0" top="0" width="30" height="5">[Master.Id] [Master.Amount] [Master.Started] [varName] [varRate * 2]</text>
        </band>)";
    TRun run(
        Template(band,
                 R"(<variable name="varName">'O''Neill'</variable><variable name="varRate">2.5</variable>)"),
        &rows);
    run.input.display.locale = QLocale(QLocale::German, QLocale::Germany);
    run.input.display.shortDateFormat = "dd.MM.yyyy";
    run.input.display.shortTimeFormat = "HH:mm";
    run.input.display.currencySymbol = QString::fromUtf8("€");
    EXPECT_EQ(AllTexts(run.Prepare()),
              QStringList({"1.234,50", QString::fromUtf8("€1.234,50"), "1234,5", "01.12.2026", "1 Dez. 2026",
                           "08:05", "2026 1234,5 01.12.2026 08:05 O'Neill 5"}));
}

TEST(ReportLayout, ChartsSumTheirDataSetByCategory)
{
    const TReportTable rows = ClientHours();
    const QString band = R"(<band kind="report-summary" height="60">
        <chart left="0" top="0" width="100" height="60" dataset="1" category="Master.Client" value="Master.Hours" kind="pie"/></band>)";
    TRun run(Template(TextBand("master-data", 5, "[Master.Hours]") + band), &rows);
    const TPreparedReport report = run.Prepare();
    ASSERT_EQ(report.charts.size(), 1u);
    EXPECT_EQ(report.charts[0].kind, TChartKind::Pie);
    // The pie sums Hours per client in the order the clients first appear.
    const std::vector<std::pair<QString, double>> expected = {{"A", 6}, {"B", 9}, {"C", 6}};
    EXPECT_EQ(report.charts[0].values, expected);
    // The chart's item refers to entry 0 in report.charts.
    EXPECT_EQ(report.pages.back().items.back().chart, 0);
}

TEST(ReportLayout, AClosedDataSetPrintsEmptyFieldsAndNoRows)
{
    TRun run(Template(TextBand("report-title", 10, "Title [Master.Client]|") +
                      TextBand("master-data", 5, "[Master.Hours]") +
                      TextBand("report-summary", 5, "Total [SUM(Master.Hours)]")),
             nullptr);
    // With no master data set, fields print empty, the master band prints no rows and SUM gives 0.
    EXPECT_EQ(AllTexts(run.Prepare()), QStringList({"Title |", "Total 0"}));
}

TEST(ReportLayout, ExpressionErrorsNameTheBandTheObjectAndThePosition)
{
    const TReportTable rows = ClientHours();
    struct TCase
    {
        QString bands;
        QString message;
    };
    // The message names the band and then the object, by name or by one-based index. Its number is
    // one more than the zero-based offset: "Master.Hourz" starts at 8 and the message says 9, and
    // "Nope" starts at 1 with the message saying 2.
    const std::vector<TCase> cases = {
        {TextBand("master-data", 5, "Hours: [Master.Hourz]"), "Master data band, text 1: position 9"},
        {R"(<band kind="group-header" height="5" name="ByClient" condition="Master.Client +"/>)",
         "Group header band \"ByClient\", condition: position"},
        {R"(<band kind="master-data" height="5"><text name="Memo1" left="0" top="0" width="9" height="5">[Nope(1)]</text></band>)",
         "Master data band, text \"Memo1\": position 2"},
    };
    for (const TCase& test : cases) {
        TRun run(Template(test.bands), &rows);
        try {
            run.Prepare();
            ADD_FAILURE() << test.bands.toStdString();
        } catch (const EReportError& error) {
            EXPECT_TRUE(error.Message().startsWith(test.message)) << error.Message().toStdString();
        }
    }
}

TEST(ReportLayout, FieldNamesAreFoundRegardlessOfCase)
{
    TReportTable rows({QStringLiteral("clientname"), QStringLiteral("hours")});
    rows.AddRow({"Acme", 2});
    // Field names match whatever their case, and [Hours] without a data set name also finds the
    // master's field.
    TRun run(Template(TextBand("master-data", 5, "[Master.ClientName] [Hours]")), &rows);
    EXPECT_EQ(AllTexts(run.Prepare()), QStringList({"Acme 2"}));
}
