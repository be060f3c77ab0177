#pragma once
// A text object's text with [expression] parts, e.g. "Total: [SUM(Hours)] h", compiled once into
// literal pieces and expressions. "[[" stands for a literal "[" and "]]" for a literal "]" outside an
// expression (a single "]" there is taken literally too); inside an expression a "]" within a quoted
// text does not end it.

#include "reportengine/expression.h"

class TExpressionText
{
public:
    // Throws EExpressionError with the position counted in the whole text.
    static TExpressionText Compile(const QString& text, const TNameResolver& resolver,
                                   const TFunctionRegistry& functions);

    // The pieces joined; each expression's value as TValue::ToText() gives it, or through format when
    // given.
    QString Evaluate(const TEvalContext& context,
                     const std::function<QString(const TValue&)>& format = {}) const;

    struct TPiece
    {
        QString literal; // used when expression is empty
        std::optional<TCompiledExpression> expression;
        int offset = 0; // where the expression text starts
    };
    const std::vector<TPiece>& Pieces() const { return pieces_; }

private:
    std::vector<TPiece> pieces_;
};
