#pragma once
// Where the operating system keeps the folders the configuration builds on.
//
// On Linux there is no all-users documents folder a user can write to, so the per-machine files go
// to the user's data folder (~/.local/share); files of older versions are looked for in the
// configuration folder (~/.config). Every folder text ends with "/"; an empty text means the
// system could not name the folder.

#include <QString>
#include <functional>

struct TSpecialFolders
{
    QString Documents;       // the user's documents folder
    QString CommonDocuments; // the folder shared by every user of the computer
    QString AppData;         // the user's application-data folder
    QString FallbackRoot;    // where "Quorvane" goes when the documents folder is unknown
};

using TFolderLookup = std::function<TSpecialFolders()>;

// The folders as QStandardPaths names them.
TSpecialFolders SystemSpecialFolders();

// The folder with exactly one trailing "/"; empty stays empty.
QString WithTrailingSlash(const QString& folder);
