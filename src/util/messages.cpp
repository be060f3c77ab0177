/*
 * Routes every message box and input box through one prompter: the headless one below unless
 * SetPrompter has installed another, kept as an unowned global pointer that every call reads. The
 * MsgBox forms build a TMessageRequest and take the caption from the icon bits when none is given.
 * InputQuery and InputBox turn the prompter's optional answer into a flag or a fallback value.
 */
#include "util/messages.h"

#include <QtGlobal>
#include <utility>

namespace {

// Answers every box with its default button and cancels every input box, telling the log what it
// would have asked, so code run without windows never blocks.
class THeadlessPrompter : public TPrompter
{
public:
    TMsgResult ShowMessage(const TMessageRequest& request) override
    {
        // Nobody can answer, so the box closes with the button DefaultButton picks, for example
        // idYes for mbYesNoCancel.
        const TMsgResult answer = DefaultButton(request.Flags);
        qWarning("Message box \"%s\": %s [answered %d]", qUtf8Printable(request.Caption),
                 qUtf8Printable(request.Text), answer);
        return answer;
    }

    std::optional<QString> AskText(const TInputRequest& request) override
    {
        qWarning("Input box \"%s\": %s [cancelled]", qUtf8Printable(request.Caption),
                 qUtf8Printable(request.Prompt));
        return std::nullopt;
    }
};

THeadlessPrompter headlessPrompter;
TPrompter* currentPrompter = nullptr;

} // namespace

TPrompter& Prompter()
{
    return currentPrompter ? *currentPrompter : headlessPrompter;
}

TPrompter* SetPrompter(TPrompter* prompter)
{
    // Hands back the pointer it replaces, so a caller such as a test can reinstall it afterwards.
    return std::exchange(currentPrompter, prompter);
}

TMsgResult DefaultButton(int flags)
{
    // Icon bits lie above every button bit and never match here; mbAbort | mbRetry | mbIgnore
    // gives idRetry.
    for (const TMsgResult button : {idOK, idYes, idRetry, idNo, idAbort, idIgnore, idCancel}) {
        if (flags & button)
            return button;
    }
    return idOK;
}

QString CaptionForIcon(int flags)
{
    switch (flags & mbIconMask) {
    case mbIconError:
        return QStringLiteral("Stop");
    case mbIconQuestion:
        return QStringLiteral("Question");
    case mbIconWarning:
        return QStringLiteral("Warning");
    case mbIconInformation:
        return QStringLiteral("Information");
    default:
        return QString();
    }
}

TMsgResult MsgBox(const QString& text, int flags)
{
    return MsgBox(text, CaptionForIcon(flags), flags);
}

TMsgResult MsgBox(const QString& text, const QString& caption, int flags)
{
    return Prompter().ShowMessage({caption, text, flags});
}

TMsgResult ConfirmMsg(const QString& text, int buttons)
{
    // Masking drops any icon bits passed in buttons, so only the question icon is shown.
    return MsgBox(text, QStringLiteral("Confirmation"), (buttons & mbButtonMask) | mbIconQuestion);
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    const std::optional<QString> answer = Prompter().AskText({caption, prompt, value});
    if (!answer)
        return false;
    value = *answer;
    return true;
}

QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue)
{
    QString value = defaultValue;
    // With no prompter installed every input box is cancelled, so this returns defaultValue.
    return InputQuery(caption, prompt, value) ? value : defaultValue;
}
