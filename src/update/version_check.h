#pragma once
// The main window's "Check for New &Version": fetches the maker's version file into
// "versions.ini" in the machine's data folder, compares the version it announces with the running
// one and tells the user; a newer version of the same major version is offered for installation.

class QWidget;

// Runs the check with the download window over parent. True when the user chose to update: the
// setup program's page is open in the browser and the caller ends the program.
bool CheckForNewVersion(QWidget* parent);
