#pragma once
// The version file on the maker's web site: an INI file whose section "Tallyhour" holds the latest
// version under the key "Version", a number with "." as decimal separator.

#include <QString>

// The version of the running program (5.121).
double RunningVersion();

// The version the file announces; the running version when the file has no such key (a missing
// file reads as empty). Throws EConvertError when the value is not a number.
double AnnouncedVersion(const QString& fileName);

enum class TVersionNews
{
    UpToDate,        // not newer than the running version
    NewMajorVersion, // newer, with a greater whole part than 5: announced only
    Update,          // newer within the running major version: offered for installation
};

TVersionNews JudgeVersion(double announced);
