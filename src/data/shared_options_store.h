#pragma once
// The shared option record in the database: table Config, one row per division holding the whole
// INI text of the division's options and the time it was saved. The general record, for users
// without a division and for the security switch, has the empty text as DivisionID.
//
// Values are bound, so the text goes to the database exactly as it is: no quote or backslash needs
// doubling on any database kind.
//
// A save replaces the division's row by a delete and an insert in one transaction, so a reader
// never finds the record missing. Config has a unique index on DivisionID: when another computer
// saves the same division at the same moment, one of the two saves fails on that index (or as a
// deadlock or serialisation failure, depending on the database) and is repeated once, so the
// later saver wins and the division keeps one row.

#include "config/shared_options.h"
#include "data/dialect.h"
#include "data/sql.h"

class TDM;
class QSqlError;

class TDatabaseSharedOptions : public TSharedOptionsStore
{
public:
    // Works on the given data module; without one, on the program's data module DM.
    explicit TDatabaseSharedOptions(TDM* dataModule = nullptr) : dataModule_(dataModule) {}

    // The record of the division. Without a connected database holding the tables: an empty text
    // stamped now. A database error is shown as a warning; what was read until then is returned.
    TSharedOptions Read(const QString& divisionID) override;
    // Replaces the record of the division; does nothing without a connected database holding the
    // tables. Database errors reach the caller.
    void Write(const QString& text, const QString& divisionID) override;

private:
    TDM* DataModule() const;
    void ReadRecord(TDM& dm, const QString& divisionID, TSharedOptions& result) const;
    void ReplaceRecord(TDM& dm, const QString& text, const QString& divisionID) const;

    TDM* dataModule_;
};

// The condition that finds a division's record, its value added to params. The general record is
// found by the dialect's test for the empty text: Oracle stores it as NULL.
QString SharedRecordCondition(const TDialect& dialect, const QString& divisionID, TParams& params);

// Whether a statement failed because another connection changed the same rows at the same moment:
// a duplicate in a unique index, a deadlock or a serialisation failure, by the dialect's codes.
bool IsConcurrentWriteConflict(const TDialect& dialect, const QSqlError& error);

// The store the program's data module installs while it is connected.
TDatabaseSharedOptions& ProgramSharedOptions();
