#pragma once
// Reading and writing report template files (.fr3): our own XML format, described in
// docs/report-templates.md. A file that cannot be read whole gives a TTemplateFileError naming the
// line and column; no partly read template is ever returned.

#include "reportengine/report_template.h"
#include "util/errors.h"

#include <QByteArray>
#include <QString>

class TTemplateFileError : public TError
{
public:
    TTemplateFileError(const QString& message, qint64 line, qint64 column);
    qint64 Line() const { return line_; }
    qint64 Column() const { return column_; }

private:
    qint64 line_;
    qint64 column_;
};

// Parses a template from the file's bytes; sourceName (the file name) prefixes the error message.
TReportTemplate ParseReportTemplate(const QByteArray& xml, const QString& sourceName = QString());
QByteArray SerializeReportTemplate(const TReportTemplate& report);

// Throws TTemplateFileError for a bad file, TError when the file cannot be opened or written.
TReportTemplate ReadReportTemplate(const QString& fileName);
void WriteReportTemplate(const TReportTemplate& report, const QString& fileName);
