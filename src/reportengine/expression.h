#pragma once
// The report engine's expression compiler.
//
// Grammar (keywords and function names are case-insensitive):
//   expr       := or
//   or         := and { "or" and }
//   and        := not { "and" not }
//   not        := "not" not | comparison
//   comparison := sum [ ("=" | "<>" | "<" | ">" | "<=" | ">=") sum ]
//   sum        := product { ("+" | "-") product }
//   product    := unary { ("*" | "/" | "div" | "mod") unary }
//   unary      := "-" unary | primary
//   primary    := number | 'text' | "text" | "true" | "false" | "null" | name | name "(" [expr {"," expr}]
//   ")"
//                 | "(" expr ")"
//   name       := identifier { "." identifier }     e.g. Hours, Time.Hours
// A quote inside a text literal is written twice. Bare names "Page", "TotalPages", "Date", "Time" and
// "Line" are the system values; every other name is resolved by the host's TNameResolver to a slot when
// the expression is compiled, so evaluating does no name lookup.
//
// Evaluation never throws for data:
// - an arithmetic operation with a null operand gives null; division (/, div, mod) by zero gives null;
// - + joins texts when either side is text (null joins as empty text); date + number adds days,
//   date - date gives days;
// - comparisons compare numbers, texts (case-sensitively), dates and booleans; a number against a text
//   compares numerically; null equals only null and is neither less nor greater than anything;
// - "and"/"or" evaluate the right side only when needed, if(cond, a, b) only the branch taken.
// Aggregates SUM(expr), COUNT(), AVG(expr), MIN(expr), MAX(expr) are not computed by the expression:
// Aggregates() lists them, the host feeds a TAggregateAccumulator per entry with the rows of the band's
// scope and answers TEvalContext::AggregateValue with the accumulator's value. Aggregates do not nest.

#include "reportengine/expression_value.h"
#include "util/errors.h"

#include <QHash>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// A compile error: the character offset in the expression text and what was expected there.
class EExpressionError : public TError
{
public:
    EExpressionError(int position, const QString& problem);
    int Position() const { return position_; }
    const QString& Problem() const { return problem_; }

private:
    int position_;
    QString problem_;
};

enum class TSystemValue
{
    Page,
    TotalPages,
    Date,
    Time,
    Line
};
enum class TAggregateKind
{
    Sum,
    Count,
    Avg,
    Min,
    Max
};

// Answers names of data set fields ("Dataset.Field" or "Field") and variables with a slot number the
// host chooses; std::nullopt for an unknown name.
class TNameResolver
{
public:
    virtual ~TNameResolver() = default;
    virtual std::optional<int> SlotOf(const QString& name) const = 0;
};

// What an expression reads while it is evaluated: the current row's slots, the system values and the
// current values of its aggregates (by their index in TCompiledExpression::Aggregates()).
class TEvalContext
{
public:
    virtual ~TEvalContext() = default;
    virtual TValue SlotValue(int slot) const = 0;
    virtual TValue SystemValue(TSystemValue which) const = 0;
    virtual TValue AggregateValue(int index) const = 0;
};

// A function the host offers to expressions.
struct TUserFunction
{
    QString name;
    int minArguments = 0;
    int maxArguments = 0;
    std::function<TValue(std::span<const TValue>)> call;
};

// The user functions, found by name regardless of case. Compiled expressions point into the registry:
// it must outlive them and may not lose functions while they are used.
class TFunctionRegistry
{
public:
    void Register(const QString& name, int minArguments, int maxArguments,
                  std::function<TValue(std::span<const TValue>)> call);
    const TUserFunction* Find(const QString& name) const;

private:
    QHash<QString, std::shared_ptr<TUserFunction>> functions_;
};

namespace expression_detail {
struct TNode;
}

// One aggregate of an expression: its kind and, except for COUNT(), the expression whose value each row
// adds.
struct TAggregateRef
{
    TAggregateKind kind;
    const expression_detail::TNode* argument = nullptr;
    // The slots the argument reads: the host tells by them which rows feed the aggregate.
    std::vector<int> readSlots;

    // The row's value for the accumulator (null for COUNT()).
    TValue RowValue(const TEvalContext& context) const;
};

class TCompiledExpression
{
public:
    TCompiledExpression();
    TCompiledExpression(TCompiledExpression&&) noexcept;
    TCompiledExpression& operator=(TCompiledExpression&&) noexcept;
    ~TCompiledExpression();

    // Throws EExpressionError on a syntax error, an unknown name or function, or a wrong argument count.
    static TCompiledExpression Compile(const QString& text, const TNameResolver& resolver,
                                       const TFunctionRegistry& functions);

    TValue Evaluate(const TEvalContext& context) const;
    const std::vector<TAggregateRef>& Aggregates() const { return aggregates_; }

private:
    std::unique_ptr<expression_detail::TNode> root_;
    std::vector<TAggregateRef> aggregates_;
};

// Sums, counts, averages or finds the least or greatest of the values a band's rows give. Null values are
// skipped (COUNT() counts every row). With no values SUM and COUNT give 0, AVG, MIN and MAX null.
class TAggregateAccumulator
{
public:
    explicit TAggregateAccumulator(TAggregateKind kind) : kind_(kind) {}
    void Add(const TValue& value);
    void Reset();
    TValue Value() const;

private:
    TAggregateKind kind_;
    int count_ = 0;
    double sum_ = 0;
    TValue extreme_;
};
