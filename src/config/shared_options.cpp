#include "config/shared_options.h"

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

void SetSharedOptionsStore(TSharedOptionsStore* store)
{
    currentStore = store;
}

TSharedOptionsStore* SharedOptionsStore()
{
    return currentStore;
}
