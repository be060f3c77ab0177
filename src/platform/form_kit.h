#pragma once
// The one place that prepares a window the way every window of the program is prepared: translated
// when the configured language is not English, in the configured font, at the place the user left
// it, and with its help button and F1 opening its help page.
//
//     PrepareForm(this, {.HelpContext = 120, .HelpButton = btnHelp});
//
// Everything reads the configuration of the running program (Config); without one the window is
// left as it is.

class QAbstractButton;
class QWidget;

struct TFormPreparation
{
    bool Translate = true;
    bool Font = true;
    // Restore the saved placement when the window is first shown and save it whenever it is hidden,
    // under a section named after the window's object name in the user's option file.
    bool KeepPlacement = true;
    // The help page the help button and F1 open; 0 for none.
    int HelpContext = 0;
    QAbstractButton* HelpButton = nullptr;
};

void PrepareForm(QWidget* form, const TFormPreparation& preparation = {});

// The single steps, for windows that take them at other moments (the main window re-translates
// itself when the language changes, and restores its placement when it is activated).
void TranslateWhenNotEnglish(QWidget* form);
void ApplyConfiguredFont(QWidget* form);
void RestorePlacement(QWidget* form);
// Writes the window's normal geometry and whether it is maximized; errors are shown as a warning.
void SavePlacement(const QWidget* form);
void ConnectHelp(QWidget* form, int helpContext, QAbstractButton* helpButton);
