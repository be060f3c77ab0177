/*
 * Builds ID labels from a configured term, translating "ID:" only in TermID.
 */
#include "masterdata/record_terms.h"

#include "config/localizer.h"

QString TermID(const QString& term)
{
    return term + QLatin1Char(' ') + TranslateMsg(QStringLiteral("ID:"));
}

QString TermSpaceID(const QString& term)
{
    return term + QStringLiteral(" ID:");
}
