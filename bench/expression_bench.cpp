// The report engine's expressions: eight typical text-object expressions evaluated for 100,000 rows,
// the per-row path of a report. Needs no database.

#include "reportengine/expression.h"
#include "reportengine/report_functions.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;

// Five fields of a time row, changed per row, and a group's hour total.
class TBenchRow : public TNameResolver, public TEvalContext
{
public:
    std::optional<int> SlotOf(const QString& name) const override
    {
        // A slot is the field's index in names. An unknown name yields nullopt.
        const int slot = names.indexOf(name);
        return slot < 0 ? std::nullopt : std::optional<int>(slot);
    }
    TValue SlotValue(int slot) const override { return values[slot]; }
    TValue SystemValue(TSystemValue which) const override
    {
        // Line is the 1-based row number set by MoveTo; any other system value is 1.
        return which == TSystemValue::Line ? TValue(line) : TValue(1);
    }
    // The aggregate index is ignored: every aggregate reads the one running sum of hours.
    TValue AggregateValue(int) const override { return total.Value(); }

    void MoveTo(int row)
    {
        line = row + 1;
        // Hours step by quarters from 0 to 9.75, e.g. row 37 gives 9.25. Values above 8 make the
        // if expression take its other branch.
        values[0] = 0.25 * (row % 40);
        values[1] = clients[row % 4];
        values[2] = dates[row % 7];
        values[3] = 80.0 + row % 5;
        // Every third row, starting with row 0, has an empty comment.
        values[4] = row % 3 == 0 ? TValue() : TValue(QStringLiteral("Meeting"));
        // The total is never reset, so it keeps growing across rows and iterations.
        total.Add(values[0]);
    }

    QStringList names{QStringLiteral("Time.Hours"), QStringLiteral("Time.Client"),
                      QStringLiteral("Time.WorkDate"), QStringLiteral("Time.Rate"),
                      QStringLiteral("Time.Comments")};
    std::vector<TValue> values = std::vector<TValue>(5);
    TValue clients[4] = {TValue("ACME"), TValue("Globex"), TValue("Initech"), TValue("Umbrella")};
    TValue dates[7];
    int line = 0;
    TAggregateAccumulator total{TAggregateKind::Sum};

    TBenchRow()
    {
        for (int day = 0; day < 7; ++day)
            dates[day] = QDate(2026, 12, 14).addDays(day);
    }
};

const char* const kExpressions[] = {
    "Time.Hours",
    "Time.Hours * Time.Rate",
    "FormatDec(Time.Hours)",
    "FormatCurr(Time.Hours * Time.Rate)",
    "if(Time.Hours > 8, 'Overtime', 'Regular')",
    "Time.Client + ' / ' + Line",
    "WeekDayName(Time.WorkDate)",
    "SUM(Time.Hours) / 8",
};

TFunctionRegistry ReportFunctions()
{
    TFunctionRegistry functions;
    TReportFunctionSettings settings;
    settings.shortDateFormat = QStringLiteral("dd.MM.yyyy");
    settings.shortTimeFormat = QStringLiteral("HH:mm");
    settings.currencySymbol = QStringLiteral("$");
    RegisterReportFunctions(functions, settings);
    return functions;
}

void EvaluateEightExpressions(benchmark::State& state)
{
    TBenchRow row;
    const TFunctionRegistry functions = ReportFunctions();
    std::vector<TCompiledExpression> compiled;
    // Expressions are compiled once, outside the timed loop; only evaluation is measured.
    for (const char* text : kExpressions)
        compiled.push_back(TCompiledExpression::Compile(QString::fromUtf8(text), row, functions));
    for (auto _ : state) {
        for (int i = 0; i < kRows; ++i) {
            row.MoveTo(i);
            for (const TCompiledExpression& expression : compiled)
                benchmark::DoNotOptimize(expression.Evaluate(row));
        }
    }
    // Items are iterations × 100,000 rows × 8 expressions, so the report gives evaluations per
    // second.
    state.SetItemsProcessed(state.iterations() * kRows * std::size(kExpressions));
}
BENCHMARK(EvaluateEightExpressions)->Unit(benchmark::kMillisecond);

// One of the eight expressions alone, per evaluation.
void EvaluateOneExpression(benchmark::State& state)
{
    TBenchRow row;
    const TFunctionRegistry functions = ReportFunctions();
    // DenseRange passes 0 to 7, one run per entry of kExpressions.
    const char* text = kExpressions[state.range(0)];
    const TCompiledExpression expression =
        TCompiledExpression::Compile(QString::fromUtf8(text), row, functions);
    int i = 0;
    for (auto _ : state) {
        // Rows wrap at kRows, so the inputs repeat the same cycle as in the eight-expression
        // benchmark.
        row.MoveTo(i++ % kRows);
        benchmark::DoNotOptimize(expression.Evaluate(row));
    }
    // The label puts the expression's text beside its time in the report.
    state.SetLabel(text);
}
BENCHMARK(EvaluateOneExpression)
    ->DenseRange(0, int(std::size(kExpressions)) - 1)
    ->Unit(benchmark::kNanosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
