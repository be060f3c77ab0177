#pragma once
// The shared option record: one INI text per division, kept in the database so that every computer
// of a division works under the same options. The configuration reads and writes it through these
// two calls; the data layer installs the store that talks to the database.

#include "platform/ini_file.h"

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

// The division's options as a save finds them: the transfer file when one is on disk (an earlier
// fetch or save left it), otherwise the stored record. A save writes its keys into this and keeps
// every other key and section, so keys the program does not write (the security switch, the lock
// entry, keys of other versions) survive it.
TIniFile SharedOptionsToUpdate(const QString& transferFile, const QString& divisionID);

// Installs the store (not owned); nullptr means "no database".
void SetSharedOptionsStore(TSharedOptionsStore* store);
TSharedOptionsStore* SharedOptionsStore();
