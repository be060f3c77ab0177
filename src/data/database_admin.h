#pragma once
// Making and removing whole databases: the tallyhour-db tool and the database tests use it. The
// program itself never creates a database; the creation script does, through this.

#include "data/connection.h"
#include "data/data_module.h"

// Creates an empty database named by the parameters (an SQLite file; a database on a PostgreSQL
// or MariaDB/MySQL server, through the server's maintenance database; a Firebird database file,
// through Firebird's isql tool) and runs the creation script of its kind in it; other kinds must
// exist already. An existing database is refused, except an empty SQLite file. Throws
// TError/EDatabaseError with the reason.
void CreateDatabase(const TConnectionParams& params);
// Removes the database again (the file, or DROP DATABASE on the server or through isql). Throws on
// failure.
void DropDatabase(const TConnectionParams& params);
