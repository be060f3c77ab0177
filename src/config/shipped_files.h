#pragma once
// Files the program ships beside its executable and installs into the data folder on first run.

#include <QString>
#include <QStringList>

class TConfig;

// Copies every file of sourceFolder and its sub-folders (only those matching nameFilters, when given)
// into the same place under targetFolder, creating the folders, unless targetFolder already has a file
// of that name: a file the user has changed is never overwritten. Returns the number of files copied.
int CopyMissingFiles(const QString& sourceFolder, const QString& targetFolder,
                     const QStringList& nameFilters = {});

// Installs the language files shipped in the "Languages" folder beside the program into the data
// folder's "Languages" folder, where the options window offers them.
void InstallShippedLanguages(const TConfig& config);

// Installs the report templates shipped in the "Reports" folder beside the program into the
// configured reports folder. When the configuration fell back to the shipped folder itself (no
// reports folder in the data folder yet), the data folder's "Reports" folder is made and becomes
// the reports folder.
void InstallShippedReports(TConfig& config);
