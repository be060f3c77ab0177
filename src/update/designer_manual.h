#pragma once
// The report designer's manual, "UserManual-en.pdf" ("&Custom reporting" in the reports window's
// Help menu). It lives in the program's folder, or in the data folder when the program's folder
// cannot be written. When it is in neither, the user is offered to download it: the maker's zip
// archive is fetched with the download window and extracted (libzip is built in, so there is no zip
// library file to look for). Then the manual is opened.

#include <QString>

class QWidget;

inline constexpr const char* kDesignerManualName = "UserManual-en.pdf";

// The installed manual's full name; empty when it is not installed.
QString InstalledDesignerManual();
// The folder the manual is extracted into: the program's folder when it can be written, else the
// data folder.
QString DesignerManualFolder();

// Offers the download when the manual is missing, then opens the manual when it is there.
void OpenDesignerManual(QWidget* parent);
