#pragma once
// Message boxes, confirmations and input boxes of the whole program.
//
// Every question the program asks goes through one replaceable prompter, so the layers below the
// windows can ask without knowing Qt Widgets, and tests can answer and inspect every question.
// The window layer installs the real prompter (QMessageBox, QInputDialog) at start-up.

#include <QString>
#include <optional>

// Buttons and icons are combined into the flags of MsgBox, as the program has always done.
enum TMsgFlag : int
{
    mbOK = 0x0001,
    mbCancel = 0x0002,
    mbYes = 0x0004,
    mbNo = 0x0008,
    mbAbort = 0x0010,
    mbRetry = 0x0020,
    mbIgnore = 0x0040,
    mbOKCancel = mbOK | mbCancel,
    mbYesNo = mbYes | mbNo,
    mbYesNoCancel = mbYes | mbNo | mbCancel,
    mbButtonMask = 0x00FF,

    mbIconError = 0x0100,
    mbIconQuestion = 0x0200,
    mbIconWarning = 0x0400,
    mbIconInformation = 0x0800,
    mbIconMask = 0x0F00,
};

// The button a user pressed; the values are the single-button flags above.
using TMsgResult = int;
constexpr TMsgResult idOK = mbOK, idCancel = mbCancel, idYes = mbYes, idNo = mbNo, idAbort = mbAbort,
                     idRetry = mbRetry, idIgnore = mbIgnore;

struct TMessageRequest
{
    QString Caption;
    QString Text;
    int Flags = mbOK; // buttons | icon
};

struct TInputRequest
{
    QString Caption;
    QString Prompt;
    QString Value; // the text the box starts with
    bool Password = false;
};

class TPrompter
{
public:
    virtual ~TPrompter() = default;
    // Shows a message box and returns the button pressed (one of the id* values).
    virtual TMsgResult ShowMessage(const TMessageRequest& request) = 0;
    // Shows an input box; no value when the user cancelled.
    virtual std::optional<QString> AskText(const TInputRequest& request) = 0;
};

// The prompter in use. Without one installed, every box answers with its default button
// (the first of OK, Yes, Retry) and every input box is cancelled, so code below the window layer
// never blocks when run headless.
TPrompter& Prompter();
// Installs a prompter (not owned); nullptr restores the headless default. Returns the prompter
// installed before, nullptr for the headless default.
TPrompter* SetPrompter(TPrompter* prompter);
// The button a box closes with when nobody answers: the first of OK, Yes and Retry among the flags,
// else the first button shown (No, Abort, Ignore, Cancel), else OK.
TMsgResult DefaultButton(int flags);

// Caption named after the icon: "Stop", "Question", "Warning", "Information", or empty.
QString CaptionForIcon(int flags);

// Application-modal message box; the caption names its icon and is not translated.
TMsgResult MsgBox(const QString& text, int flags);
// Message box with an explicit caption (the failure boxes of the configuration, "Launch Error"...).
TMsgResult MsgBox(const QString& text, const QString& caption, int flags);
// Question box captioned "Confirmation" with the question icon added to the given buttons.
TMsgResult ConfirmMsg(const QString& text, int buttons);
// Input box; true and the new value when the user pressed OK. A password box is asked through
// Prompter().AskText with Password set.
bool InputQuery(const QString& caption, const QString& prompt, QString& value);
// Input box returning the typed text, or the default when cancelled.
QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue);
