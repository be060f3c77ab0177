#pragma once
// The program's help and the maker's addresses.
//
// The help is a folder of HTML pages beside the program ("Help"): "index.html" is the contents,
// "search.html" the keyword search, and every help context number has its page "topic-<n>.html".
// Pages are handed to the desktop's browser through the replaceable desktop of util/launch.h.

#include <QString>
#include <QUrl>

// The maker's addresses; kept here only, so every window names the same ones.
inline constexpr const char* kProductPageAddress = "https://www.quorvane.example/tallyhour/";
inline constexpr const char* kOnlineHelpAddress = "https://www.quorvane.example/tallyhour/help/";
inline constexpr const char* kMakerHomeAddress = "https://www.quorvane.example/";
inline constexpr const char* kSupportMailAddress = "support@quorvane.example";
// Where the update check and the manual download look by default; the machine file may name others
// (TConfig::VersionFileURL and its neighbours).
inline constexpr const char* kVersionFileAddress = "https://www.quorvane.example/tallyhour/versions.ini";
inline constexpr const char* kSetupProgramAddress = "https://www.quorvane.example/tallyhour/download/";
inline constexpr const char* kManualArchiveAddress =
    "https://www.quorvane.example/tallyhour/UserManual-en.zip";

// The page about the maker's other products, shown when no browser can be started for them.
inline constexpr int kOtherSoftwareHelpContext = 10020;

// The help folder, with a trailing "/": AppPath + "Help/" (the program's folder before the
// configuration knows AppPath).
QString HelpFolder();
QString HelpContentsPage();
QString HelpSearchPage();
// The page of a help context; the contents page when the context has no page of its own.
QString HelpPageFor(int context);

// Open the help in the browser; false, after a "Launch Error" box, when the page could not be
// opened.
bool ShowHelpTopic(int context);
bool ShowHelpContents();
bool ShowHelpSearch();

// The product's web page and its on-line help in the browser.
bool OpenProductPage();
bool OpenOnlineHelp();
// The maker's home page; when no browser can be started, the help topic about the other products.
void OpenOtherSoftware();

// "mailto:" + support address + "?subject=Tallyhour Feedback&Body=" + text, the text
// percent-encoded so that nothing typed can end the body or add other fields to the mail.
QUrl FeedbackMailUrl(const QString& text);
// Opens a new feedback mail in the desktop's mail program; false, after a box, when it could not.
bool OpenFeedbackMail(const QString& text);
// Asks for the message ("Enter Message") and opens the feedback mail when one was typed.
void EmailFeedback();
