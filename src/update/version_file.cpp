/*
 * Reads the version the web site's INI file announces and sorts it against the running version,
 * which is the compiled-in TALLYHOUR_VERSION text.
 */
#include "update/version_file.h"

#include "platform/ini_file.h"
#include "util/quor_time.h"

#include <cmath>

double RunningVersion()
{
    return DotTextToFloat(QStringLiteral(TALLYHOUR_VERSION));
}

double AnnouncedVersion(const QString& fileName)
{
    const TIniFile versions(fileName);
    const QString section = QStringLiteral("Tallyhour");
    const QString key = QStringLiteral("Version");
    if (!versions.ValueExists(section, key))
        return RunningVersion();
    return DotTextToFloat(versions.ReadString(section, key, {}).trimmed());
}

TVersionNews JudgeVersion(double announced)
{
    const double running = RunningVersion();
    // Written as a negated comparison, so a value that compares false both ways, such as NaN, also
    // counts as up to date.
    if (!(announced > running))
        return TVersionNews::UpToDate;
    // Whole parts decide: 6.0 against 5.121 is a new major version, while 5.2 against 5.121 is an
    // update.
    return std::trunc(announced) > std::trunc(running) ? TVersionNews::NewMajorVersion : TVersionNews::Update;
}
