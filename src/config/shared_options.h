#pragma once
// The shared option record: one INI text per division, kept in the database so that every computer
// of a division works under the same options. The configuration reads and writes it through these
// two calls; the data layer installs the store that talks to the database.

#include <QDateTime>
#include <QString>

struct TSharedOptions
{
    QString Text;
    QDateTime TimeStamp;
};

class TSharedOptionsStore
{
public:
    virtual ~TSharedOptionsStore() = default;
    virtual TSharedOptions Read(const QString& divisionID) = 0;
    virtual void Write(const QString& text, const QString& divisionID) = 0;
};

// The record of the division. Without a database: an empty text stamped with the current time, so
// that the caller applies whatever transfer file it has on disk.
TSharedOptions ReadSharedOptions(const QString& divisionID);
// Replaces the record of the division. Without a database nothing is written; errors of the store
// reach the caller.
void WriteSharedOptions(const QString& text, const QString& divisionID);

// Installs the store (not owned); nullptr means "no database".
void SetSharedOptionsStore(TSharedOptionsStore* store);
TSharedOptionsStore* SharedOptionsStore();
