/*
 * Compiles report expression text into a tree and evaluates it for each row. TParser reads one
 * token ahead and descends by precedence: or, and, not, a single comparison, + and -, then * / div
 * mod, unary minus, and finally values, names and calls. Each aggregate it meets is appended to
 * the caller's list together with a pointer to its argument subtree. Evaluate walks the tree
 * against a TEvalContext, which supplies slot, system and aggregate values, and
 * TAggregateAccumulator gathers one aggregate's rows. Null passes through arithmetic, and division
 * by zero gives null.
 */
#include "reportengine/expression.h"

#include <algorithm>

#include <cmath>

namespace expression_detail {

enum class TOp
{
    Constant,
    Slot,
    System,
    Aggregate,
    Call,
    If,
    Negate,
    Not,
    And,
    Or,
    Add,
    Subtract,
    Multiply,
    Divide,
    IntDivide,
    Modulo,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual
};

// One operation of the tree; op decides which of constant, index, function and children are used.
struct TNode
{
    TOp op = TOp::Constant;
    TValue constant;
    int index = 0; // slot, system value or aggregate index
    const TUserFunction* function = nullptr;
    // The node owns its operands. Nodes live on the heap, so a raw pointer to a subtree stays
    // valid when the tree's unique_ptrs are moved.
    std::vector<std::unique_ptr<TNode>> children;
    // The longest path from this node to a leaf, counting both ends: evaluating and freeing the tree
    // go this deep into the stack.
    int height = 1;
};

} // namespace expression_detail

using expression_detail::TNode;
using expression_detail::TOp;

// The position is the character offset into the expression text, counted from 0.
EExpressionError::EExpressionError(int position, const QString& problem)
    : TError(QStringLiteral("Expression error at position %1: %2").arg(position).arg(problem)),
      position_(position), problem_(problem)
{
}

void TFunctionRegistry::Register(const QString& name, int minArguments, int maxArguments,
                                 std::function<TValue(std::span<const TValue>)> call)
{
    // The key is upper-cased so that Find matches a name in any case; the stored TUserFunction
    // keeps the name as it was registered.
    functions_.insert(name.toUpper(), std::make_shared<TUserFunction>(
                                          TUserFunction{name, minArguments, maxArguments, std::move(call)}));
}

const TUserFunction* TFunctionRegistry::Find(const QString& name) const
{
    // Upper-cased as in Register, so a lookup of "round" finds a function registered as "Round".
    const auto found = functions_.constFind(name.toUpper());
    return found == functions_.constEnd() ? nullptr : found->get();
}

namespace {

// -1, 0 or 1; std::nullopt when the values cannot be ordered (null against anything else).
std::optional<int> CompareValues(const TValue& left, const TValue& right)
{
    using Kind = TValue::Kind;
    // Two nulls compare equal. A null against a value has no order, so every ordering test on that
    // pair is false.
    if (left.IsNull() || right.IsNull())
        return left.IsNull() && right.IsNull() ? std::optional<int>(0) : std::nullopt;
    const auto sign = [](auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); };
    // Two texts compare case-sensitively by character code; sign maps QString::compare's negative,
    // zero or positive result to -1, 0 or 1.
    if (left.GetKind() == Kind::Text && right.GetKind() == Kind::Text)
        return sign(QString::compare(left.ToText(), right.ToText(), Qt::CaseSensitive), 0);
    if (left.IsDateTime() && right.IsDateTime())
        return sign(left.ToDateTime(), right.ToDateTime());
    // When only one side is a date, both sides are still converted with ToDateTime.
    if (left.IsDateTime() || right.IsDateTime())
        return sign(left.ToDateTime(), right.ToDateTime());
    // In every other case both sides are compared by ToNumber.
    return sign(left.ToNumber(), right.ToNumber());
}

// Date arithmetic counts a number as days, so this is the scale between a number and a date
// offset.
constexpr qint64 kMsecsPerDay = 24LL * 60 * 60 * 1000;

TValue Add(const TValue& left, const TValue& right)
{
    // Text on either side concatenates. This is checked before null, so text joined with a null
    // still gives text.
    if (left.IsText() || right.IsText())
        return left.ToText() + right.ToText();
    if (left.IsNull() || right.IsNull())
        return {};
    // A date plus a number moves the date by that many days, fractions included: adding 0.5 gives
    // twelve hours later, rounded to the millisecond.
    if (left.IsDateTime() && !right.IsDateTime())
        return left.ToDateTime().addMSecs(std::llround(right.ToNumber() * kMsecsPerDay));
    if (right.IsDateTime() && !left.IsDateTime())
        return right.ToDateTime().addMSecs(std::llround(left.ToNumber() * kMsecsPerDay));
    return left.ToNumber() + right.ToNumber();
}

TValue Subtract(const TValue& left, const TValue& right)
{
    if (left.IsNull() || right.IsNull())
        return {};
    // Two dates give the days between them, left minus right. msecsTo measures right minus left,
    // hence the negative divisor: a date two days later minus the earlier one gives 2.
    if (left.IsDateTime() && right.IsDateTime())
        return double(left.ToDateTime().msecsTo(right.ToDateTime())) / -kMsecsPerDay;
    // A date minus a number moves back that many days. A number minus a date falls through to
    // plain numbers.
    if (left.IsDateTime())
        return left.ToDateTime().addMSecs(-std::llround(right.ToNumber() * kMsecsPerDay));
    return left.ToNumber() - right.ToNumber();
}

TValue Arithmetic(TOp op, const TValue& left, const TValue& right)
{
    if (left.IsNull() || right.IsNull())
        return {};
    const double a = left.ToNumber();
    const double b = right.ToNumber();
    switch (op) {
    case TOp::Multiply:
        return a * b;
    case TOp::Divide:
        // Division by zero gives null rather than infinity.
        return b == 0 ? TValue() : TValue(a / b);
    case TOp::IntDivide:
        // div truncates toward zero: -7 div 2 is -3.
        return b == 0 ? TValue() : TValue(std::trunc(a / b));
    default: // Modulo
        // mod keeps the sign of the left side: -7 mod 2 is -1.
        return b == 0 ? TValue() : TValue(std::fmod(a, b));
    }
}

TValue Compare(TOp op, const TValue& left, const TValue& right)
{
    const std::optional<int> order = CompareValues(left, right);
    switch (op) {
    case TOp::Equal:
        // With no order (null against a value), = is false and <> is true.
        return order == 0;
    case TOp::NotEqual:
        return order != 0;
    case TOp::Less:
        return order && *order < 0;
    case TOp::Greater:
        return order && *order > 0;
    case TOp::LessEqual:
        return order && *order <= 0;
    default: // GreaterEqual
        return order && *order >= 0;
    }
}

TValue Evaluate(const TNode& node, const TEvalContext& context);

TValue CallFunction(const TNode& node, const TEvalContext& context)
{
    // Up to eight arguments are held on the stack. More go into the vector, and the span is
    // pointed at it before any value is written.
    TValue arguments[8];
    std::vector<TValue> many;
    std::span<TValue> values(arguments, node.children.size());
    if (node.children.size() > std::size(arguments)) {
        many.resize(node.children.size());
        values = many;
    }
    // Every argument is evaluated, left to right, before the function is called.
    for (size_t i = 0; i < node.children.size(); ++i)
        values[i] = Evaluate(*node.children[i], context);
    return node.function->call(values);
}

TValue Evaluate(const TNode& node, const TEvalContext& context)
{
    // Evaluates a child only when it is asked for, so operands that are not needed are never
    // evaluated.
    const auto child = [&](int i) { return Evaluate(*node.children[i], context); };
    switch (node.op) {
    case TOp::Constant:
        return node.constant;
    case TOp::Slot:
        return context.SlotValue(node.index);
    case TOp::System:
        return context.SystemValue(TSystemValue(node.index));
    case TOp::Aggregate:
        return context.AggregateValue(node.index);
    case TOp::Call:
        return CallFunction(node, context);
    case TOp::If:
        // Only the branch the condition's ToBoolean picks is evaluated.
        return child(0).ToBoolean() ? child(1) : child(2);
    case TOp::Negate: {
        const TValue value = child(0);
        return value.IsNull() ? TValue() : TValue(-value.ToNumber());
    }
    case TOp::Not:
        return !child(0).ToBoolean();
    case TOp::And:
        // The C++ && and || stop early: in "false and X", X is never evaluated. The result is
        // always a boolean.
        return child(0).ToBoolean() && child(1).ToBoolean();
    case TOp::Or:
        return child(0).ToBoolean() || child(1).ToBoolean();
    case TOp::Add:
        return Add(child(0), child(1));
    case TOp::Subtract:
        return Subtract(child(0), child(1));
    case TOp::Multiply:
    case TOp::Divide:
    case TOp::IntDivide:
    case TOp::Modulo:
        return Arithmetic(node.op, child(0), child(1));
    // The remaining ops are the six comparisons.
    default:
        return Compare(node.op, child(0), child(1));
    }
}

// ---- Parsing ----

enum class TToken
{
    End,
    Number,
    Text,
    Name,
    LeftParen,
    RightParen,
    Comma,
    Operator
};

// Keeps one token of lookahead. Next reads the token at pos_ into token_, tokenText_ and
// tokenNumber_, and tokenStart_ marks where that token begins, for error positions.
class TParser
{
public:
    TParser(const QString& text, const TNameResolver& resolver, const TFunctionRegistry& functions,
            std::vector<TAggregateRef>& aggregates)
        : text_(text), resolver_(resolver), functions_(functions), aggregates_(aggregates)
    {
        // Reads the first token, so every Parse method finds its token already current.
        Next();
    }

    // Parsing goes one level deeper into the stack for every nested parenthesis, argument list, sign
    // and "not"; evaluating and freeing the tree for every operation on the longest path. Bounded
    // well below what the stack holds, so a template cannot crash the program.
    static constexpr int kMaxNesting = 200;
    static constexpr int kMaxHeight = 2000;

    std::unique_ptr<TNode> ParseWhole()
    {
        auto root = ParseOr();
        // Anything left over is refused. In "1 2", parsing stops after 1 and fails at '2'.
        if (token_ != TToken::End)
            Fail(QStringLiteral("an operator or the end of the expression"));
        return root;
    }

private:
    const QString& text_;
    const TNameResolver& resolver_;
    const TFunctionRegistry& functions_;
    std::vector<TAggregateRef>& aggregates_;
    int pos_ = 0;
    int tokenStart_ = 0;
    TToken token_ = TToken::End;
    QString tokenText_;
    double tokenNumber_ = 0;
    bool insideAggregate_ = false;
    // The slots named inside the aggregate being parsed; they are copied into its TAggregateRef.
    std::vector<int> aggregateSlots_;
    int nesting_ = 0;

    // One nesting level while it lives.
    class TNested
    {
    public:
        explicit TNested(TParser& parser) : parser_(parser)
        {
            // Counted on entry. The destructor undoes it, also when an exception leaves the scope.
            if (++parser_.nesting_ > kMaxNesting)
                throw EExpressionError(
                    parser_.tokenStart_,
                    QStringLiteral("expected at most %1 nested parentheses, function calls, "
                                   "signs and \"not\", found more")
                        .arg(kMaxNesting));
        }
        ~TNested() { --parser_.nesting_; }
        TNested(const TNested&) = delete;
        TNested& operator=(const TNested&) = delete;

    private:
        TParser& parser_;
    };

    // Sets the node's height from its children's; refuses a tree deeper than kMaxHeight.
    std::unique_ptr<TNode> Measured(std::unique_ptr<TNode> node, int start) const
    {
        // Leaves keep height 1. In a+b*c, the product has height 2 and the sum 3.
        int height = 0;
        for (const auto& child : node->children)
            height = std::max(height, child->height);
        node->height = height + 1;
        if (node->height > kMaxHeight)
            throw EExpressionError(start,
                                   QStringLiteral("expected at most %1 operations one inside the other, "
                                                  "found more: split the expression")
                                       .arg(kMaxHeight));
        return node;
    }

    [[noreturn]] void Fail(const QString& expected) const
    {
        const QString found =
            token_ == TToken::End ? QStringLiteral("the end") : QStringLiteral("'%1'").arg(tokenText_);
        throw EExpressionError(tokenStart_, QStringLiteral("expected %1, found %2").arg(expected, found));
    }

    static bool IsNameStart(QChar c) { return c.isLetter() || c == u'_'; }
    static bool IsNamePart(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

    void Next()
    {
        while (pos_ < text_.size() && text_[pos_].isSpace())
            ++pos_;
        tokenStart_ = pos_;
        if (pos_ >= text_.size()) {
            token_ = TToken::End;
            tokenText_.clear();
            return;
        }
        const QChar c = text_[pos_];
        // A number starts with a digit, or with a point followed by a digit, as in ".5".
        if (c.isDigit() || (c == u'.' && pos_ + 1 < text_.size() && text_[pos_ + 1].isDigit()))
            return ReadNumber();
        if (c == u'\'' || c == u'"')
            return ReadText(c);
        if (IsNameStart(c))
            return ReadName();
        ReadSymbol(c);
    }

    void ReadNumber()
    {
        int end = pos_;
        while (end < text_.size() && (text_[end].isDigit() || text_[end] == u'.'))
            ++end;
        // An exponent is taken only when digits follow it. "1e5" is one number, while in "1e" the
        // "e" is left to be read as a name.
        if (end < text_.size() && (text_[end] == u'e' || text_[end] == u'E')) {
            int exponent = end + 1;
            if (exponent < text_.size() && (text_[exponent] == u'+' || text_[exponent] == u'-'))
                ++exponent;
            if (exponent < text_.size() && text_[exponent].isDigit()) {
                end = exponent;
                while (end < text_.size() && text_[end].isDigit())
                    ++end;
            }
        }
        tokenText_ = text_.mid(pos_, end - pos_);
        bool ok = false;
        tokenNumber_ = tokenText_.toDouble(&ok);
        pos_ = end;
        if (!ok)
            throw EExpressionError(tokenStart_,
                                   QStringLiteral("expected a number, found '%1'").arg(tokenText_));
        token_ = TToken::Number;
    }

    void ReadText(QChar quote)
    {
        QString value;
        int at = pos_ + 1;
        for (;;) {
            // An unclosed text is reported at its opening quote.
            if (at >= text_.size())
                throw EExpressionError(tokenStart_,
                                       QStringLiteral("expected the closing %1 of the text").arg(quote));
            if (text_[at] == quote) {
                // A doubled quote inside the text stands for one: 'it''s' reads as it's. Only the
                // opening kind of quote ends the text, so "it's" needs no doubling.
                if (at + 1 < text_.size() && text_[at + 1] == quote) {
                    value += quote;
                    at += 2;
                    continue;
                }
                break;
            }
            value += text_[at++];
        }
        pos_ = at + 1;
        token_ = TToken::Text;
        tokenText_ = value;
    }

    void ReadName()
    {
        int end = pos_;
        for (;;) {
            while (end < text_.size() && IsNamePart(text_[end]))
                ++end;
            // A point followed by a name start joins the name, so Orders.Total is one token. In
            // "a.5" the name stops before the point, and ".5" is then read as a number.
            if (end + 1 < text_.size() && text_[end] == u'.' && IsNameStart(text_[end + 1]))
                ++end;
            else
                break;
        }
        tokenText_ = text_.mid(pos_, end - pos_);
        pos_ = end;
        token_ = TToken::Name;
    }

    void ReadSymbol(QChar c)
    {
        static const QString twoCharacter[] = {QStringLiteral("<>"), QStringLiteral("<="),
                                               QStringLiteral(">=")};
        for (const QString& symbol : twoCharacter) {
            // The two-character operators are tried first, so "<=" is not read as "<" followed by
            // "=".
            if (QStringView(text_).mid(pos_, 2) == symbol) {
                tokenText_ = symbol;
                pos_ += 2;
                token_ = TToken::Operator;
                return;
            }
        }
        tokenText_ = QString(c);
        ++pos_;
        if (c == u'(')
            token_ = TToken::LeftParen;
        else if (c == u')')
            token_ = TToken::RightParen;
        else if (c == u',')
            token_ = TToken::Comma;
        else if (QStringLiteral("+-*/=<>").contains(c))
            token_ = TToken::Operator;
        else
            throw EExpressionError(tokenStart_,
                                   QStringLiteral("expected an operand or operator, found '%1'").arg(c));
    }

    bool AtOperator(const char* symbol) const
    {
        return token_ == TToken::Operator && tokenText_ == QLatin1String(symbol);
    }
    bool AtKeyword(const char* keyword) const
    {
        // Keywords are names compared without regard to case, so AND, and and And all match.
        return token_ == TToken::Name && tokenText_.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
    }

    std::unique_ptr<TNode> MakeNode(TOp op, std::unique_ptr<TNode> left, std::unique_ptr<TNode> right = {})
    {
        auto node = std::make_unique<TNode>();
        node->op = op;
        node->children.push_back(std::move(left));
        if (right)
            node->children.push_back(std::move(right));
        // An over-deep tree is reported at the token reached after the right operand.
        return Measured(std::move(node), tokenStart_);
    }

    std::unique_ptr<TNode> ParseOr()
    {
        auto left = ParseAnd();
        // Each pass nests the tree so far on the left: a or b or c groups as (a or b) or c.
        while (AtKeyword("or")) {
            Next();
            left = MakeNode(TOp::Or, std::move(left), ParseAnd());
        }
        return left;
    }

    std::unique_ptr<TNode> ParseAnd()
    {
        auto left = ParseNot();
        while (AtKeyword("and")) {
            Next();
            left = MakeNode(TOp::And, std::move(left), ParseNot());
        }
        return left;
    }

    std::unique_ptr<TNode> ParseNot()
    {
        // "not" binds looser than comparisons, so not a = b means not (a = b).
        if (AtKeyword("not")) {
            const TNested nested(*this);
            Next();
            return MakeNode(TOp::Not, ParseNot());
        }
        return ParseComparison();
    }

    std::unique_ptr<TNode> ParseComparison()
    {
        static const std::pair<const char*, TOp> comparisons[] = {
            {"=", TOp::Equal},   {"<>", TOp::NotEqual},  {"<", TOp::Less},
            {">", TOp::Greater}, {"<=", TOp::LessEqual}, {">=", TOp::GreaterEqual}};
        auto left = ParseSum();
        // At most one comparison is taken. In a < b < c the second "<" is left over, and
        // ParseWhole refuses it.
        for (const auto& [symbol, op] : comparisons) {
            if (AtOperator(symbol)) {
                Next();
                return MakeNode(op, std::move(left), ParseSum());
            }
        }
        return left;
    }

    std::unique_ptr<TNode> ParseSum()
    {
        auto left = ParseProduct();
        // Left-associative: 10 - 3 - 2 is (10 - 3) - 2 = 5.
        while (AtOperator("+") || AtOperator("-")) {
            const TOp op = AtOperator("+") ? TOp::Add : TOp::Subtract;
            Next();
            left = MakeNode(op, std::move(left), ParseProduct());
        }
        return left;
    }

    std::optional<TOp> ProductOperator() const
    {
        if (AtOperator("*"))
            return TOp::Multiply;
        if (AtOperator("/"))
            return TOp::Divide;
        // div and mod are names, so they are matched as keywords.
        if (AtKeyword("div"))
            return TOp::IntDivide;
        if (AtKeyword("mod"))
            return TOp::Modulo;
        return std::nullopt;
    }

    std::unique_ptr<TNode> ParseProduct()
    {
        auto left = ParseUnary();
        while (const std::optional<TOp> op = ProductOperator()) {
            Next();
            left = MakeNode(*op, std::move(left), ParseUnary());
        }
        return left;
    }

    std::unique_ptr<TNode> ParseUnary()
    {
        // Unary minus binds tighter than *, so -2 * 3 is (-2) * 3, and repeated signs recurse.
        // There is no unary plus: "+1" fails with "expected a value".
        if (AtOperator("-")) {
            const TNested nested(*this);
            Next();
            return MakeNode(TOp::Negate, ParseUnary());
        }
        return ParsePrimary();
    }

    // The op stays Constant and the height stays 1.
    static std::unique_ptr<TNode> MakeConstant(const TValue& value)
    {
        auto node = std::make_unique<TNode>();
        node->constant = value;
        return node;
    }

    std::unique_ptr<TNode> ParsePrimary()
    {
        switch (token_) {
        case TToken::Number: {
            auto node = MakeConstant(tokenNumber_);
            Next();
            return node;
        }
        case TToken::Text: {
            auto node = MakeConstant(tokenText_);
            Next();
            return node;
        }
        case TToken::LeftParen: {
            const TNested nested(*this);
            Next();
            // Parentheses make no node of their own. TNested counts them, but the tree's height
            // does not.
            auto inner = ParseOr();
            Expect(TToken::RightParen, QStringLiteral("')'"));
            return inner;
        }
        case TToken::Name:
            return ParseName();
        default:
            Fail(QStringLiteral("a value"));
        }
    }

    void Expect(TToken token, const QString& what)
    {
        if (token_ != token)
            Fail(what);
        Next();
    }

    std::unique_ptr<TNode> ParseName()
    {
        const QString name = tokenText_;
        const int start = tokenStart_;
        Next();
        // A name followed by "(" is a call. Otherwise the name is tried as true, false or null,
        // then as a system value, then as a resolver slot, so a slot named Date or Page is never
        // reached by its name.
        if (token_ == TToken::LeftParen)
            return ParseCall(name, start);
        if (auto constant = NamedConstant(name))
            return MakeConstant(*constant);
        if (auto system = SystemValueNamed(name)) {
            auto node = std::make_unique<TNode>();
            node->op = TOp::System;
            node->index = int(*system);
            return node;
        }
        if (const std::optional<int> slot = resolver_.SlotOf(name)) {
            // Slots read within an aggregate's argument are recorded for its TAggregateRef.
            if (insideAggregate_)
                aggregateSlots_.push_back(*slot);
            auto node = std::make_unique<TNode>();
            node->op = TOp::Slot;
            node->index = *slot;
            return node;
        }
        throw EExpressionError(start, QStringLiteral("unknown name '%1'").arg(name));
    }

    static std::optional<TValue> NamedConstant(const QString& name)
    {
        if (name.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return TValue(true);
        if (name.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return TValue(false);
        if (name.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
            return TValue();
        return std::nullopt;
    }

    static std::optional<TSystemValue> SystemValueNamed(const QString& name)
    {
        static const std::pair<const char*, TSystemValue> names[] = {{"Page", TSystemValue::Page},
                                                                     {"TotalPages", TSystemValue::TotalPages},
                                                                     {"Date", TSystemValue::Date},
                                                                     {"Time", TSystemValue::Time},
                                                                     {"Line", TSystemValue::Line}};
        for (const auto& [systemName, which] : names) {
            if (name.compare(QLatin1String(systemName), Qt::CaseInsensitive) == 0)
                return which;
        }
        return std::nullopt;
    }

    static std::optional<TAggregateKind> AggregateNamed(const QString& name)
    {
        static const std::pair<const char*, TAggregateKind> names[] = {{"SUM", TAggregateKind::Sum},
                                                                       {"COUNT", TAggregateKind::Count},
                                                                       {"AVG", TAggregateKind::Avg},
                                                                       {"MIN", TAggregateKind::Min},
                                                                       {"MAX", TAggregateKind::Max}};
        for (const auto& [aggregateName, kind] : names) {
            if (name.compare(QLatin1String(aggregateName), Qt::CaseInsensitive) == 0)
                return kind;
        }
        return std::nullopt;
    }

    std::vector<std::unique_ptr<TNode>> ParseArguments()
    {
        const TNested nested(*this);
        std::vector<std::unique_ptr<TNode>> arguments;
        // The current token is the "(" that ParseName stopped at. An empty list, as in f(), gives
        // no arguments.
        Next(); // the opening parenthesis
        if (token_ == TToken::RightParen) {
            Next();
            return arguments;
        }
        for (;;) {
            arguments.push_back(ParseOr());
            if (token_ == TToken::Comma) {
                Next();
                continue;
            }
            Expect(TToken::RightParen, QStringLiteral("',' or ')'"));
            return arguments;
        }
    }

    static void CheckCount(const QString& name, int start, size_t count, int minimum, int maximum)
    {
        if (int(count) >= minimum && int(count) <= maximum)
            return;
        // For example: "expected 3 argument(s) for if, found 2".
        const QString wanted = minimum == maximum ? QString::number(minimum)
                                                  : QStringLiteral("%1 to %2").arg(minimum).arg(maximum);
        throw EExpressionError(
            start, QStringLiteral("expected %1 argument(s) for %2, found %3").arg(wanted, name).arg(count));
    }

    std::unique_ptr<TNode> ParseCall(const QString& name, int start)
    {
        // Aggregate names come before registered functions, so a function registered as SUM is
        // never called.
        if (const std::optional<TAggregateKind> kind = AggregateNamed(name))
            return ParseAggregate(*kind, name, start);
        auto node = std::make_unique<TNode>();
        // if is built in: it takes exactly three arguments, and Evaluate evaluates only the branch
        // it picks.
        if (name.compare(QLatin1String("if"), Qt::CaseInsensitive) == 0) {
            node->op = TOp::If;
            node->children = ParseArguments();
            CheckCount(name, start, node->children.size(), 3, 3);
            return Measured(std::move(node), start);
        }
        node->function = functions_.Find(name);
        if (!node->function)
            throw EExpressionError(start, QStringLiteral("unknown function '%1'").arg(name));
        node->op = TOp::Call;
        node->children = ParseArguments();
        CheckCount(name, start, node->children.size(), node->function->minArguments,
                   node->function->maxArguments);
        return Measured(std::move(node), start);
    }

    std::unique_ptr<TNode> ParseAggregate(TAggregateKind kind, const QString& name, int start)
    {
        // Aggregates do not nest: SUM(MAX(x)) is refused at MAX.
        if (insideAggregate_)
            throw EExpressionError(start, QStringLiteral("expected no aggregate inside an aggregate"));
        insideAggregate_ = true;
        aggregateSlots_.clear();
        auto node = std::make_unique<TNode>();
        node->op = TOp::Aggregate;
        node->children = ParseArguments();
        insideAggregate_ = false;
        // COUNT() takes no argument and counts rows; SUM, AVG, MIN and MAX take exactly one.
        const int wanted = kind == TAggregateKind::Count ? 0 : 1;
        CheckCount(name, start, node->children.size(), wanted, wanted);
        node->index = int(aggregates_.size());
        // index is this aggregate's position in the caller's list. The stored argument pointer
        // points into the node's children, which stay where they are when the node moves into the
        // tree.
        aggregates_.push_back({kind, wanted ? node->children.front().get() : nullptr, aggregateSlots_});
        return Measured(std::move(node), start);
    }
};

} // namespace

TValue TAggregateRef::RowValue(const TEvalContext& context) const
{
    // COUNT has no argument, so each row gives null.
    return argument ? Evaluate(*argument, context) : TValue();
}

TCompiledExpression::TCompiledExpression() = default;
TCompiledExpression::TCompiledExpression(TCompiledExpression&&) noexcept = default;
TCompiledExpression& TCompiledExpression::operator=(TCompiledExpression&&) noexcept = default;
TCompiledExpression::~TCompiledExpression() = default;

TCompiledExpression TCompiledExpression::Compile(const QString& text, const TNameResolver& resolver,
                                                 const TFunctionRegistry& functions)
{
    TCompiledExpression compiled;
    // The parser appends aggregates straight into compiled; when parsing throws, compiled is
    // dropped with them.
    TParser parser(text, resolver, functions, compiled.aggregates_);
    compiled.root_ = parser.ParseWhole();
    return compiled;
}

TValue TCompiledExpression::Evaluate(const TEvalContext& context) const
{
    // A default-constructed expression has no tree and gives null.
    return root_ ? ::Evaluate(*root_, context) : TValue();
}

void TAggregateAccumulator::Add(const TValue& value)
{
    // COUNT counts every row, nulls included; the other kinds skip nulls.
    if (kind_ == TAggregateKind::Count) {
        ++count_;
        return;
    }
    if (value.IsNull())
        return;
    ++count_;
    sum_ += value.ToNumber();
    // The first non-null value becomes the extreme. A later one replaces it only when
    // CompareValues puts it strictly below (MIN) or above (MAX); a pair with no order changes
    // nothing.
    if (extreme_.IsNull()) {
        extreme_ = value;
        return;
    }
    const std::optional<int> order = CompareValues(value, extreme_);
    if (order &&
        ((kind_ == TAggregateKind::Min && *order < 0) || (kind_ == TAggregateKind::Max && *order > 0)))
        extreme_ = value;
}

void TAggregateAccumulator::Reset()
{
    // Back to the empty state: SUM and COUNT give 0, and the other kinds give null.
    count_ = 0;
    sum_ = 0;
    extreme_ = TValue();
}

TValue TAggregateAccumulator::Value() const
{
    switch (kind_) {
    case TAggregateKind::Sum:
        return sum_;
    case TAggregateKind::Count:
        return count_;
    case TAggregateKind::Avg:
        // AVG over no non-null rows is null, where SUM over none is 0.
        return count_ == 0 ? TValue() : TValue(sum_ / count_);
    default:
        return extreme_;
    }
}
