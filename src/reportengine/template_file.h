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

// What a template may hold, so that a damaged or hostile file is refused with a message instead of
// taking minutes and gigabytes to lay out. Far above what any report needs.
inline constexpr qsizetype kMaxTemplateBytes = 64 * 1024 * 1024;
inline constexpr size_t kMaxTemplateBands = 1000;
inline constexpr size_t kMaxTemplateObjects = 20000;

// Parses a template from the file's bytes; sourceName (the file name) prefixes the error message.
// A file beyond the limits above is refused with TTemplateFileError.
TReportTemplate ParseReportTemplate(const QByteArray& xml, const QString& sourceName = QString());
QByteArray SerializeReportTemplate(const TReportTemplate& report);

// Throws TTemplateFileError for a bad file, TError when the file cannot be opened or written.
TReportTemplate ReadReportTemplate(const QString& fileName);
void WriteReportTemplate(const TReportTemplate& report, const QString& fileName);
