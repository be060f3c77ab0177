#pragma once
// Run-time translation of windows and messages from the language files (<Language>.lng).
//
// A language file is an INI file: [Translations] holds "FormName.ControlName.Caption", ".Hint"
// and ".Items" keys for windows, [Messages] maps a complete English message to its translation.
// An empty or missing value keeps the English text.
//
// The file is read and indexed once and kept; it is read again when LanguageFile names another
// file or the file on disk changed (size or time stamps), so an edited language file takes effect
// at the next translation.
//
// The message side needs no widget and lives in the core library; TranslateForm walks Qt widgets
// and is defined in the window library (translate_form.cpp), which every program and test links.

#include <QString>
#include <QStringList>
#include <memory>

class QWidget;
class TIniFile;

class TLocalizer
{
public:
    // Full name of the language file; set by whoever translates next.
    QString LanguageFile;

    // Translates a window's caption, its controls' captions, hints and item lists, and its menu
    // items. Does nothing when LanguageFile does not exist.
    void TranslateForm(QWidget* frm);
    // The [Messages] translation of sText, or sText itself when there is none or no file.
    QString TranslateText(const QString& sText) const;

    // Wraps a list-box item list in quotes so that items may hold blanks: a;b c gives "a";"b c".
    static QString QuoteListItems(const QString& items);
    // Splits a ";"-delimited item list: double quotes group, unquoted items also end at blanks.
    static QStringList ParseItems(const QString& items);

private:
    // The content of LanguageFile, current with the file on disk; null when it names no file.
    std::shared_ptr<const TIniFile> LanguageIni() const;

    struct TLoadedFile;
    mutable std::shared_ptr<const TLoadedFile> loaded_;
};

// The program-wide message translation: the translation when a configuration exists and its
// Language is not "English"; otherwise, and for an empty translation, the text itself.
QString TranslateMsg(const QString& text);

// Turns the process-wide right-to-left layout on for "Arabic" and "Hebrew", off for every other
// language.
void ApplyLayoutDirection(const QString& language);
