#include "reportengine/report_engine.h"

// Being written: layout of bands into pages.
TPreparedReport PrepareReport(const TReportInput& input)
{
    TPreparedReport report;
    report.source = input.reportTemplate;
    report.pageSize = QSizeF(input.reportTemplate->page.width, input.reportTemplate->page.height);
    report.pages.resize(1);
    return report;
}

QString FormatDisplayValue(const TValue& value, const TDisplayFormat&, const TDisplaySettings&)
{
    return value.ToText();
}
