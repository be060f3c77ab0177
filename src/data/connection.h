#pragma once
// Opening a connection of our own by protocol, with the dialect's driver options and session
// statement. The data module opens the program's connection this way; the tools and tests open
// theirs the same way.

#include "data/data_module.h"

#include <QSqlDatabase>
#include <QString>

// Opens a connection named connectionName; the caller removes it with
// QSqlDatabase::removeDatabase(connectionName) after use. Throws EDatabaseError with the reason
// when the driver is missing or the database cannot be opened.
QSqlDatabase OpenDatabase(const TConnectionParams& params, const QString& connectionName);
