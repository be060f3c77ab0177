/*
 * Prepares a report by resolving names, compiling the template and laying it out. When any text
 * mentions TotalPages, a first pass without items counts the pages for the second pass.
 */
#include "reportengine/report_engine.h"

#include "reportengine/report_layout.h"

TPreparedReport PrepareReport(const TReportInput& input)
{
    const TFunctionRegistry noFunctions;
    const TFunctionRegistry& functions = input.functions ? *input.functions : noFunctions;
    TSlotTable slotTable(input, functions);
    TCompiledReport compiled = CompileReport(*input.reportTemplate, slotTable, functions);
    TReportLayout layout(input, slotTable, compiled);
    int totalPages = 0;
    if (compiled.usesTotalPages)
        totalPages = layout.Run(false, 0).PageCount();
    return layout.Run(true, totalPages);
}
