#pragma once
// The security levels of the employees: "A" administrator, "M" manager, "T" team leader (a manager
// who may not approve leave), anything else an ordinary user.

#include <QChar>

// Levels that see and manage other employees' time: the administrator and both kinds of manager.
inline bool IsManagerClass(QChar level)
{
    return level == u'A' || level == u'M' || level == u'T';
}
