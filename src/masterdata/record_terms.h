#pragma once
// Labels built from the configured terms ("Employee", "Job"...), with their fixed words translated.

#include <QString>

// The term, a space and the translation of "ID:": "Job ID:".
QString TermID(const QString& term);
// The term followed by " ID:" untranslated, as the grid-form windows label their lists.
QString TermSpaceID(const QString& term);
