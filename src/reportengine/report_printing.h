#pragma once
// Printing prepared reports through QPrinter, and the one printer the program keeps between Print
// Setup and Print so the paper and printer chosen once stay chosen.

#include "reportengine/prepared_report.h"

class QPrinter;
class QWidget;

// Prints the pages in the printer's page range (all when none is set) as many times as its copy
// count asks; each page fills the printer's whole paper, as the template holds its own margins.
// False when the printer could not be started.
bool PrintPreparedReport(const TPreparedReport& report, QPrinter& printer);

// The program's printer, made on first use and kept until the program ends.
QPrinter& ReportPrinter();

// Print Setup: the page setup dialog on the kept printer. True when the user accepted.
bool ShowReportPrintSetup(QWidget* parent);

// The print dialog on the kept printer, its page range limited to the report's pages, then the
// printing. True when printed.
bool PrintReportWithDialog(const TPreparedReport& report, QWidget* parent);
