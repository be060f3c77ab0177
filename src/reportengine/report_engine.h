#pragma once
// Lays out a report: a template, its data sets, report variables and user functions in, pages out.
// Knows nothing of timesheets or databases; the host opens the data and registers the functions.
//
// Variables are the template's own (the host sets its values on its copy before preparing). A
// variable named in an expression is evaluated as an expression itself (the host quotes text values);
// a value that does not compile is taken as plain text.

#include "reportengine/expression.h"
#include "reportengine/prepared_report.h"
#include "reportengine/report_data.h"

#include <QLocale>

// How values are shown in text objects with a display format.
struct TDisplaySettings
{
    QLocale locale;
    QString shortDateFormat = QStringLiteral("dd/MM/yyyy"); // a QLocale date format
    QString shortTimeFormat = QStringLiteral("HH:mm");
    QString currencySymbol;
};

struct TReportInput
{
    std::shared_ptr<const TReportTemplate> reportTemplate;
    // Data set 1 and 2; null or empty: the bands of that data set print no rows. The detail source may
    // be refilled by a user function (SetParam) while the report is prepared: the engine reads its rows
    // again after each master row's before-print expression.
    const TReportDataSource* master = nullptr;
    const TReportDataSource* detail = nullptr;
    const TFunctionRegistry* functions = nullptr; // may be null: no user functions
    TDisplaySettings display;
    // Date and Time as the report shows them; a fixed moment keeps tests and reprints stable.
    QDateTime now = QDateTime::currentDateTime();
};

// A mistake in the template found while preparing: which band and object, and what was wrong
// ("Master data band, text \"Memo1\": position 12: unknown name Hourz").
class EReportError : public TError
{
public:
    using TError::TError;
};

// Throws EReportError for an expression that does not compile.
TPreparedReport PrepareReport(const TReportInput& input);
