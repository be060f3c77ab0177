/*
 * Splits a text into an ordered list of pieces, each either a literal or a compiled [expression],
 * and joins them back into one string. Compile scans the text once and collects literal characters
 * until a "[" opens an expression. ClosingBracket then finds where that expression ends, the
 * inside is compiled with the host's resolver and functions, and scanning resumes after the "]".
 * Evaluate walks the pieces in the same order.
 */
#include "reportengine/expression_text.h"

namespace {

// The index of the "]" that closes the expression starting at from, skipping quoted texts; -1 if none.
int ClosingBracket(const QString& text, int from)
{
    // Holds the open quote character while inside a quoted text and is null otherwise; a doubled
    // quote, as in 'it''s', closes and reopens it, so the text stays quoted.
    QChar quote;
    for (int at = from; at < text.size(); ++at) {
        const QChar c = text[at];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u']') {
            return at;
        }
    }
    return -1;
}

} // namespace

TExpressionText TExpressionText::Compile(const QString& text, const TNameResolver& resolver,
                                         const TFunctionRegistry& functions)
{
    TExpressionText compiled;
    QString literal;
    const auto flushLiteral = [&] {
        if (!literal.isEmpty())
            compiled.pieces_.push_back({literal, std::nullopt, 0});
        literal.clear();
    };
    for (int at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        // This test comes before the '[' test, so that "[[" and "]]" each give one literal
        // character and the loop skips the second one.
        const bool doubled = at + 1 < text.size() && text[at + 1] == c;
        if ((c == u'[' || c == u']') && doubled) {
            literal += c;
            ++at;
            continue;
        }
        if (c != u'[') {
            literal += c;
            continue;
        }
        const int close = ClosingBracket(text, at + 1);
        if (close < 0)
            throw EExpressionError(at, QStringLiteral("expected ']' closing the expression"));
        // The pending literal is flushed before the expression piece is added, so the pieces keep
        // the text's order.
        flushLiteral();
        const QString source = text.mid(at + 1, close - at - 1);
        try {
            compiled.pieces_.push_back(
                {QString(), TCompiledExpression::Compile(source, resolver, functions), at + 1});
        } catch (const EExpressionError& error) {
            // Inner positions count from the expression's start. In "A [x+]" the expression starts
            // at 3, so inner position 2 becomes 5 in the whole text.
            throw EExpressionError(at + 1 + error.Position(), error.Problem());
        }
        // Jumps to the ']'; the loop's increment then steps past it.
        at = close;
    }
    flushLiteral();
    return compiled;
}

QString TExpressionText::Evaluate(const TEvalContext& context,
                                  const std::function<QString(const TValue&)>& format) const
{
    QString result;
    for (const TPiece& piece : pieces_) {
        if (!piece.expression) {
            result += piece.literal;
            continue;
        }
        const TValue value = piece.expression->Evaluate(context);
        // An empty format function falls back to ToText.
        result += format ? format(value) : value.ToText();
    }
    return result;
}
