#pragma once
// Files the program ships beside its executable and installs into the data folder on first run.

#include <QString>

class TConfig;

// Copies every file of sourceFolder and its sub-folders into the same place under targetFolder,
// creating the folders, unless targetFolder already has a file of that name: a file the user has
// changed is never overwritten. Returns the number of files copied.
int CopyMissingFiles(const QString& sourceFolder, const QString& targetFolder);

// Installs the report templates shipped in the "Reports" folder beside the program into the
// configured reports folder. When the configuration fell back to the shipped folder itself (no
// reports folder in the data folder yet), the data folder's "Reports" folder is made and becomes
// the reports folder.
void InstallShippedReports(TConfig& config);
