#pragma once
// Tests of e-mail addresses and host names typed by users.

#include <QString>

// Strict test of the options window: a plain local part and a domain with at least two characters
// after its first dot, built only of ASCII letters, digits, "-", "." and "_".
bool IsValidEmailAddress(const QString& text);
// Lenient test of the record windows and report mailing; true means the address is rejected.
bool IsInvalidEmailAddress(const QString& text);
// True when the text holds only letters a to z (any case), digits, "-" and "."; empty passes.
bool IsValidHostName(const QString& text);
