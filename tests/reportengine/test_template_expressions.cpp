// The expressions of the documented example template compile with the expression compiler, so the
// format reference and the compiler speak the same language.

#include "reportengine/expression_text.h"
#include "reportengine/report_functions.h"
#include "reportengine/template_file.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Every name is a field: the example's data set and variable names.
class TAnyName : public TNameResolver
{
public:
    // Every name resolves to slot 0, so compiling never fails on an unknown name; only the syntax
    // and the function names of an expression are put to the test.
    std::optional<int> SlotOf(const QString&) const override { return 0; }
};

QByteArray DocumentedExample()
{
    QFile reference(TALLYHOUR_SOURCE_DIR "/docs/report-templates.md");
    if (!reference.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = reference.readAll();
    // The opening fence "```xml\n" is seven characters long, so start lands on the first byte of
    // the example; the length handed to mid runs up to the next fence, so only the first xml block
    // counts.
    const qsizetype start = text.indexOf("```xml\n") + 7;
    return text.mid(start, text.indexOf("```", start) - start);
}

TEST(TemplateExpressions, TheDocumentedExampleCompiles)
{
    const TReportTemplate report = ParseReportTemplate(DocumentedExample());
    TFunctionRegistry functions;
    RegisterReportFunctions(functions, {});
    const TAnyName names;
    int compiled = 0;
    // Text objects hold text with bracketed expressions inside and go to TExpressionText;
    // conditions, before-print code and chart expressions are bare expressions for
    // TCompiledExpression. Empty ones are skipped and not counted.
    const auto compile = [&](const QString& expression, bool bracketed) {
        if (expression.isEmpty())
            return;
        SCOPED_TRACE(expression.toStdString());
        if (bracketed)
            EXPECT_NO_THROW(TExpressionText::Compile(expression, names, functions));
        else
            EXPECT_NO_THROW(TCompiledExpression::Compile(expression, names, functions));
        ++compiled;
    };
    for (const TBand& band : report.bands) {
        compile(band.condition, false);
        compile(band.beforePrint, false);
        for (const TReportObject& object : band.objects) {
            if (const auto* text = std::get_if<TTextObject>(&object))
                compile(text->text, true);
            if (const auto* chart = std::get_if<TChartObject>(&object)) {
                compile(chart->categoryExpression, false);
                compile(chart->valueExpression, false);
            }
        }
    }
    // At least eight expressions must have compiled, so an example that yields few or none cannot
    // pass by checking nothing.
    EXPECT_GE(compiled, 8);
}

} // namespace
