/*
 * Tests the report expression language. Expressions are compiled against a name resolver and a
 * function registry, then evaluated against a row context. TTestRow is both: it maps case-folded
 * names to slots and gives fixed system values, and it also holds the aggregate accumulators a
 * test feeds. ExpressionTest registers a counting Twice function so the tests can see which
 * operands were evaluated. The cases cover operators and nulls, compile errors with their
 * positions, depth limits and per-row aggregates. They also cover bracketed expression texts and
 * the report functions registered with German locale settings.
 */
#include "reportengine/expression.h"
#include "reportengine/expression_text.h"
#include "reportengine/report_functions.h"

#include <gtest/gtest.h>

#include <QMap>
#include <optional>
#include <ostream>

// Readable values in failure messages.
void PrintTo(const TValue& value, std::ostream* out)
{
    // The array is indexed by the kind's integer value, so its order must follow the order of
    // TValue's kinds.
    static const char* const kinds[] = {"null", "number", "text", "boolean", "date"};
    *out << kinds[int(value.GetKind())] << " " << value.ToText().toStdString();
}

namespace {

// A row of fields and variables by slot, fixed system values and the accumulators of one expression.
class TTestRow : public TNameResolver, public TEvalContext
{
public:
    // Hours, WorkDate and the others are fixed row values. NoDate is an invalid QDate, which the
    // cases expect to compare equal to null. Invoice is the text "true", not a boolean. Time.Hours
    // is one dotted name with its own slot.
    TTestRow()
    {
        Define(QStringLiteral("Hours"), 7.5);
        Define(QStringLiteral("Client"), QStringLiteral("ACME"));
        Define(QStringLiteral("WorkDate"), QDate(2026, 12, 14));
        Define(QStringLiteral("Empty"), TValue());
        Define(QStringLiteral("NoDate"), QDate());
        Define(QStringLiteral("Zero"), 0);
        Define(QStringLiteral("Time.Hours"), 2);
        Define(QStringLiteral("Invoice"), QStringLiteral("true"));
    }

    // A slot is the value's index in values_; keys are upper-cased so lookups ignore case.
    void Define(const QString& name, const TValue& value)
    {
        slotOf_[name.toUpper()] = int(values_.size());
        values_.push_back(value);
    }
    // Only for names already defined, because QMap::value gives slot 0 for an unknown key.
    void Set(const QString& name, const TValue& value) { values_[slotOf_.value(name.toUpper())] = value; }

    // Returning nullopt for an unknown name is what makes Compile report "unknown name".
    std::optional<int> SlotOf(const QString& name) const override
    {
        const auto found = slotOf_.constFind(name.toUpper());
        return found == slotOf_.constEnd() ? std::nullopt : std::optional<int>(*found);
    }
    TValue SlotValue(int slot) const override { return values_[slot]; }
    // Page, TotalPages, Date and Time have fixed values; every other system value, such as Line,
    // gives 17.
    TValue SystemValue(TSystemValue which) const override
    {
        switch (which) {
        case TSystemValue::Page:
            return 2;
        case TSystemValue::TotalPages:
            return 5;
        case TSystemValue::Date:
            return QDate(2026, 12, 1);
        case TSystemValue::Time:
            return QDateTime(QDate(2026, 12, 1), QTime(9, 30));
        default:
            return 17;
        }
    }
    // The index is the aggregate's position in the expression's Aggregates(), so a test must fill
    // accumulators in that same order.
    TValue AggregateValue(int index) const override { return accumulators[index].Value(); }

    std::vector<TAggregateAccumulator> accumulators;

private:
    QMap<QString, int> slotOf_;
    std::vector<TValue> values_;
};

class ExpressionTest : public ::testing::Test
{
protected:
    // Twice takes exactly one argument and counts each call, so tests can check short-circuit
    // evaluation through twiceCalls.
    ExpressionTest()
    {
        functions.Register(QStringLiteral("Twice"), 1, 1,
                           [this](std::span<const TValue> arguments) -> TValue {
                               ++twiceCalls;
                               return arguments[0].ToNumber() * 2;
                           });
    }

    // Compiles and evaluates in one step, with the row serving as both name resolver and
    // evaluation context.
    TValue Eval(const QString& text)
    {
        return TCompiledExpression::Compile(text, row, functions).Evaluate(row);
    }

    TTestRow row;
    TFunctionRegistry functions;
    int twiceCalls = 0;
};

struct TCase
{
    const char* expression;
    TValue expected;
};

TEST_F(ExpressionTest, EvaluatesTableOfExpressions)
{
    // Worth noting: a text on either side of + makes the result text ("1 + '2'" gives "12"), and
    // texts compare as texts ("'2' < '10'" is false). Date minus date counts days (December 14
    // minus December 1 gives 13). Null in arithmetic gives null, and dividing by zero also gives
    // null. Twice('abc') gives 0 because the text's number is taken as 0.
    const TCase cases[] = {
        // precedence and arithmetic
        {"1 + 2 * 3", 7},
        {"(1 + 2) * 3", 9},
        {"10 - 4 - 3", 3},
        {"-2 * -3", 6},
        {"7 div 2", 3},
        {"7 mod 4", 3},
        {"2.5e1 / 5", 5},
        {"Hours * 2", 15},
        {"time.hours + 1", 3},
        {"1 + 2 = 3 and not 2 > 3", true},
        {"false or 1 < 2 and false", false},
        {"not false = true", true},
        // text
        {"'Total: ' + Hours", "Total: 7.5"},
        {"1 + '2'", "12"},
        {"\"it's\" + 'x'", "it'sx"},
        {"'a''b'", "a'b"},
        {"Client + Empty", "ACME"},
        {"'1000000' + ''", "1000000"},
        {"'' + 1000000", "1000000"},
        // comparisons of numbers, texts, dates, booleans
        {"2 < 10", true},
        {"'2' < '10'", false},
        {"'abc' = 'abc'", true},
        {"'abc' <> 'ABC'", true},
        {"WorkDate > Date", true},
        {"WorkDate - Date", 13},
        {"Date + 1 = WorkDate - 12", true},
        {"Invoice = 'true'", true},
        {"true = true", true},
        {"Hours >= 7.5", true},
        // nulls
        {"Empty = null", true},
        {"NoDate = null", true},
        {"Empty < 1", false},
        {"Empty > 1", false},
        {"Empty <> 1", true},
        {"Empty + 1", TValue()},
        {"-Empty", TValue()},
        {"1 / Zero", TValue()},
        {"1 mod 0", TValue()},
        // if
        {"if(Hours > 8, 'overtime', 'regular')", "regular"},
        {"IF(Empty, 1, 2)", 2},
        // system values
        {"'Page ' + Page + ' of ' + TotalPages", "Page 2 of 5"},
        {"Line", 17},
        // user functions, case-insensitive
        {"twice(Hours)", 15},
        {"TWICE('3')", 6},
        {"Twice('abc')", 0},
    };
    // The expression is streamed after a failure so the failing table row can be found.
    for (const TCase& c : cases)
        EXPECT_EQ(Eval(QString::fromUtf8(c.expression)), c.expected) << c.expression;
}

TEST_F(ExpressionTest, IfAndLogicEvaluateOnlyWhatIsNeeded)
{
    // The first three expressions each hold a Twice that must be skipped; only the fourth
    // evaluates it, once.
    EXPECT_EQ(Eval(QStringLiteral("if(true, 1, Twice(1))")), TValue(1));
    EXPECT_EQ(Eval(QStringLiteral("false and Twice(1) = 2")), TValue(false));
    EXPECT_EQ(Eval(QStringLiteral("true or Twice(1) = 2")), TValue(true));
    EXPECT_EQ(twiceCalls, 0);
    EXPECT_EQ(Eval(QStringLiteral("if(false, 1, Twice(1))")), TValue(2));
    EXPECT_EQ(twiceCalls, 1);
}

TEST_F(ExpressionTest, CompiledExpressionReadsTheCurrentRow)
{
    const TCompiledExpression expression =
        TCompiledExpression::Compile(QStringLiteral("Hours * 2"), row, functions);
    // Changing the row after compiling shows the compiled expression reads the slot at Evaluate
    // time: 4 * 2 = 8 rather than 7.5 * 2.
    row.Set(QStringLiteral("Hours"), 4);
    EXPECT_EQ(expression.Evaluate(row), TValue(8));
}

struct TErrorCase
{
    const char* expression;
    int position;
    const char* problem;
};

TEST_F(ExpressionTest, CompileErrorsNamePositionAndExpectation)
{
    // Positions are zero-based character offsets. "1 +" ends at 3, "Nobody" starts at 8, and call
    // errors point at the function's name, as with 4 in "1 + Twice()".
    const TErrorCase cases[] = {
        {"1 +", 3, "expected a value, found the end"},
        {"(1 + 2", 6, "expected ')', found the end"},
        {"1 2", 2, "expected an operator or the end of the expression, found '2'"},
        {"Hours + Nobody", 8, "unknown name 'Nobody'"},
        {"Nope(1)", 0, "unknown function 'Nope'"},
        {"1 + Twice()", 4, "expected 1 argument(s) for Twice, found 0"},
        {"Twice(1, 2)", 0, "expected 1 argument(s) for Twice, found 2"},
        {"if(1, 2)", 0, "expected 3 argument(s) for if, found 2"},
        {"COUNT(Hours)", 0, "expected 0 argument(s) for COUNT, found 1"},
        {"SUM(SUM(Hours))", 4, "expected no aggregate inside an aggregate"},
        {"'open", 0, "expected the closing ' of the text"},
        {"Hours # 2", 6, "expected an operand or operator, found '#'"},
        {"Twice(1 2)", 8, "expected ',' or ')', found '2'"},
        {"", 0, "expected a value, found the end"},
    };
    // ADD_FAILURE records a case that compiled without throwing, and the loop then goes on with
    // the next case.
    for (const TErrorCase& c : cases) {
        try {
            TCompiledExpression::Compile(QString::fromUtf8(c.expression), row, functions);
            ADD_FAILURE() << "no error for " << c.expression;
        } catch (const EExpressionError& error) {
            EXPECT_EQ(error.Position(), c.position) << c.expression;
            EXPECT_EQ(error.Problem(), QString::fromUtf8(c.problem)) << c.expression;
        }
    }
}

// Expressions nested or chained beyond reason are compile errors, never a stack overflow; what
// reports really write still compiles and evaluates.
TEST_F(ExpressionTest, DeepExpressionsAreCompileErrorsNotCrashes)
{
    // Builds an input by repeating a piece, as in "(" ten thousand times.
    const auto repeated = [](const char* piece, int times) {
        return QString::fromLatin1(piece).repeated(times);
    };
    struct TDeepCase
    {
        const char* name;
        QString text;
        std::optional<double> result; // no value: a compile error
    };
    // The first seven cases go past the compiler's limits. The last three stay within them and
    // must evaluate, so the limits sit somewhere between the two sizes.
    const TDeepCase cases[] = {
        {"10000 parentheses", repeated("(", 10000) + "1" + repeated(")", 10000), std::nullopt},
        {"100000 nested if", repeated("if(1,", 100000) + "1" + repeated(",0)", 100000), std::nullopt},
        {"100000-term sum", "1" + repeated("+1", 99999), std::nullopt},
        {"100000 and", "true" + repeated(" and true", 99999), std::nullopt},
        {"100000 signs", repeated("-", 100000) + "1", std::nullopt},
        {"100000 not", repeated("not ", 100000) + "true", std::nullopt},
        {"100000 nested calls", repeated("Twice(", 100000) + "1" + repeated(")", 100000), std::nullopt},
        {"150 parentheses", repeated("(", 150) + "1" + repeated(")", 150), 1},
        {"150 nested if", repeated("if(1,", 150) + "1" + repeated(",0)", 150), 1},
        {"1000-term sum", "1" + repeated("+1", 999), 1000},
    };
    // SCOPED_TRACE adds the case's name to any failure. Eval compiles first, so a limit error
    // arrives as EExpressionError before anything is evaluated.
    for (const TDeepCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const TValue value = Eval(c.text);
            ASSERT_TRUE(c.result.has_value()) << "no error";
            EXPECT_EQ(value.ToNumber(), *c.result);
        } catch (const EExpressionError& error) {
            EXPECT_FALSE(c.result.has_value()) << error.what();
            // Every limit error's Problem text begins with "expected at most".
            EXPECT_TRUE(error.Problem().startsWith(QLatin1String("expected at most"))) << error.what();
        }
    }
}

TEST_F(ExpressionTest, AggregatesAreFedPerRowAndReset)
{
    // Five aggregates in text order: SUM, COUNT, AVG, MIN, MAX.
    const TCompiledExpression expression = TCompiledExpression::Compile(
        QStringLiteral("SUM(Hours) + ' h in ' + COUNT() + ', avg ' + AVG(Hours) + ', ' + MIN(Hours) + '-' + "
                       "MAX(Hours)"),
        row, functions);
    ASSERT_EQ(expression.Aggregates().size(), 5u);
    for (const TAggregateRef& aggregate : expression.Aggregates())
        row.accumulators.emplace_back(aggregate.kind);
    // For each fed row, computes every aggregate's argument from the current row and adds it to
    // its accumulator.
    const auto feed = [&](const TValue& hours) {
        row.Set(QStringLiteral("Hours"), hours);
        for (size_t i = 0; i < row.accumulators.size(); ++i)
            row.accumulators[i].Add(expression.Aggregates()[i].RowValue(row));
    };
    feed(2);
    feed(TValue()); // counted as a row, skipped by the others
    feed(6);
    feed(1);
    // Hours 2, null, 6 and 1 give SUM 9 and COUNT 4, since the null is counted as a row. They also
    // give AVG 9 / 3 = 3 over the three non-null values, MIN 1 and MAX 6.
    EXPECT_EQ(expression.Evaluate(row), TValue("9 h in 4, avg 3, 1-6"));

    for (TAggregateAccumulator& accumulator : row.accumulators)
        accumulator.Reset();
    // After Reset, SUM and COUNT give 0 while AVG, MIN and MAX give null, which joins as empty
    // text.
    EXPECT_EQ(expression.Evaluate(row), TValue("0 h in 0, avg , -"));
    feed(4);
    EXPECT_EQ(expression.Evaluate(row), TValue("4 h in 1, avg 4, 4-4"));
}

TEST(AggregateAccumulator, MinAndMaxOrderTextsAndDates)
{
    // Min keeps the earliest date and Max the last text in ordering, showing both compare
    // non-numbers too.
    TAggregateAccumulator earliest(TAggregateKind::Min);
    TAggregateAccumulator last(TAggregateKind::Max);
    for (const TValue& value :
         {TValue(QDate(2026, 3, 1)), TValue(QDate(2025, 1, 9)), TValue(QDate(2026, 1, 2))})
        earliest.Add(value);
    for (const TValue& value : {TValue("Beta"), TValue("Alpha"), TValue("Gamma")})
        last.Add(value);
    EXPECT_EQ(earliest.Value(), TValue(QDate(2025, 1, 9)));
    EXPECT_EQ(last.Value(), TValue("Gamma"));
}

TEST_F(ExpressionTest, TextWithBracketsSplitsIntoPieces)
{
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Total: [SUM(Hours)] h", "Total: 0 h"},
        {"[Client][Hours]", "ACME7.5"},
        {"Page [Page] of [TotalPages]", "Page 2 of 5"},
        {"[[not an expression]]", "[not an expression]"},
        {"[Client + ']']!", "ACME]!"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto& c : cases) {
        const TExpressionText text = TExpressionText::Compile(QString::fromUtf8(c.text), row, functions);
        // Each case gets a fresh SUM accumulator; only the first case has an aggregate, and an
        // empty SUM prints 0.
        row.accumulators.assign(1, TAggregateAccumulator(TAggregateKind::Sum));
        EXPECT_EQ(text.Evaluate(row), QString::fromUtf8(c.expected)) << c.text;
    }
    // "a [Hours] b" splits into text, expression and text. The expression's offset 3 is the index
    // of 'H', just after the '[' at index 2.
    const TExpressionText pieces = TExpressionText::Compile(QStringLiteral("a [Hours] b"), row, functions);
    ASSERT_EQ(pieces.Pieces().size(), 3u);
    EXPECT_EQ(pieces.Pieces()[1].offset, 3);
}

TEST_F(ExpressionTest, TextWithBracketsReportsPositionsInTheWholeText)
{
    const struct
    {
        const char* text;
        int position;
    } cases[] = {{"Sum: [Hours +]", 13}, {"Sum: [Hours", 5}, {"ok [Hours] [Nobody]", 12}};
    for (const auto& c : cases) {
        try {
            TExpressionText::Compile(QString::fromUtf8(c.text), row, functions);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const EExpressionError& error) {
            EXPECT_EQ(error.Position(), c.position) << c.text;
        }
    }
}

class ReportFunctionsTest : public ExpressionTest
{
protected:
    // German locale, numeric date and time formats and a euro symbol. Rounding is off unless asked
    // for, and SetParam's text is collected into params.
    void Register(bool rounding = false, bool roundUp = false, double increment = 0)
    {
        TReportFunctionSettings settings;
        settings.locale = QLocale(QLocale::German, QLocale::Germany);
        settings.shortDateFormat = QStringLiteral("dd.MM.yyyy");
        settings.shortTimeFormat = QStringLiteral("HH:mm");
        settings.currencySymbol = QStringLiteral("€");
        settings.rounding = rounding;
        settings.roundUp = roundUp;
        settings.roundIncrement = increment;
        settings.setParam = [this](const QString& value) { params.push_back(value); };
        RegisterReportFunctions(functions, settings);
    }
    QStringList params;
};

TEST_F(ReportFunctionsTest, FormatInTheGivenLocale)
{
    Register();
    // FormatCurr(-0.004) shows no minus sign. WeekDayName gives English day names although the
    // locale is German, and it also accepts an ISO date text. With rounding off, FracRound returns
    // its argument unchanged.
    const TCase cases[] = {
        {"FormatCurr(1234.5)", "€1.234,50"},
        {"FormatCurr(-0.004)", "€0,00"},
        {"FormatCurr(0.00499)", "€0,01"}, // held to four decimals first: 0.0050
        {"FormatCurr(2.345)", "€2,35"},
        {"FormatDec(1234567.891)", "1.234.567,89"},
        {"FormatDec(Hours)", "7,50"},
        {"FormatDec('abc')", "0,00"},
        {"FormatDecF(1234.5678)", "1.234,57"},
        {"FormatDecF(1234.5678, 3)", "1.234,568"},
        {"FormatDecF(1234.5678, 0)", "1.235"},
        {"FormatDate(WorkDate)", "14.12.2026"},
        {"FormatTime(Time)", "09:30"},
        {"WeekDayName(WorkDate)", "Monday"},
        {"WeekDayName(WorkDate - 1)", "Sunday"},
        {"weekdayname('2026-12-19')", "Saturday"},
        {"FracRound(7.3)", 7.3},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Eval(QString::fromUtf8(c.expression)), c.expected) << c.expression;
}

TEST_F(ReportFunctionsTest, FracRoundFollowsTheRoundingOptions)
{
    const struct
    {
        bool roundUp;
        double increment;
        const char* expression;
        double expected;
    } cases[] = {
        {false, 0.25, "FracRound(7.3)", 7.25},
        {false, 0.25, "FracRound(7.375)", 7.5}, // half goes to the even neighbour
        {true, 0.25, "FracRound(7.3)", 7.5},
        {false, 0, "FracRound(7.3)", 0},
    };
    for (const auto& c : cases) {
        // A fresh registry for each case, so registering the functions again starts from empty.
        functions = TFunctionRegistry();
        Register(true, c.roundUp, c.increment);
        EXPECT_EQ(Eval(QString::fromUtf8(c.expression)), TValue(c.expected)) << c.expression << c.increment;
    }
}

TEST_F(ReportFunctionsTest, SetParamHandsTheTextToTheHostAndPrintsNothing)
{
    Register();
    const TExpressionText text =
        TExpressionText::Compile(QStringLiteral("[SetParam(Client)]x"), row, functions);
    // SetParam contributes no text, so only the literal "x" is printed while the host receives the
    // client's name.
    EXPECT_EQ(text.Evaluate(row), QStringLiteral("x"));
    EXPECT_EQ(params, QStringList{QStringLiteral("ACME")});
}

TEST_F(ReportFunctionsTest, WrongArgumentCountsAreCompileErrors)
{
    Register();
    // Argument counts of report functions are checked when compiling, as they are for Twice.
    for (const char* expression : {"FormatDecF()", "FormatDecF(1, 2, 3)", "SetParam()", "FormatCurr(1, 2)"})
        EXPECT_THROW(TCompiledExpression::Compile(QString::fromUtf8(expression), row, functions),
                     EExpressionError)
            << expression;
}

} // namespace
