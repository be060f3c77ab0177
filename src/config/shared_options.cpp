/*
 * Routes reads and writes of the shared records to the installed store, the one piece of state
 * these calls share; with none installed, reads return an empty text and writes do nothing.
 */
#include "config/shared_options.h"

#include <QFileInfo>

namespace {

TSharedOptionsStore* currentStore = nullptr;

} // namespace

TSharedOptions ReadSharedOptions(const QString& divisionID)
{
    if (currentStore)
        return currentStore->Read(divisionID);
    return {QString(), QDateTime::currentDateTime()};
}

void WriteSharedOptions(const QString& text, const QString& divisionID)
{
    if (currentStore)
        currentStore->Write(text, divisionID);
}

TIniFile SharedOptionsToUpdate(const QString& transferFile, const QString& divisionID)
{
    if (QFileInfo::exists(transferFile))
        return TIniFile(transferFile);
    // Reached only when no transfer file exists; the text comes from ReadSharedOptions, which is
    // empty without a store.
    TIniFile stored;
    stored.SetText(ReadSharedOptions(divisionID).Text);
    return stored;
}

void SetSharedOptionsStore(TSharedOptionsStore* store)
{
    currentStore = store;
}

TSharedOptionsStore* SharedOptionsStore()
{
    return currentStore;
}
