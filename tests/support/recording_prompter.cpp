/*
 * Implements the scripted prompter. The constructor installs it with SetPrompter and keeps the
 * previous prompter, and the destructor puts that one back. AnswerButton, AnswerText and
 * CancelInput all add to one queue. ShowMessage and AskText each record the request and then take
 * the front answer, so a script must list button and text answers in the exact order the code
 * under test asks.
 */
#include "recording_prompter.h"

#include <gtest/gtest.h>

TRecordingPrompter::TRecordingPrompter() : previous_(SetPrompter(this)) {}

TRecordingPrompter::~TRecordingPrompter()
{
    SetPrompter(previous_);
}

TRecordingPrompter& TRecordingPrompter::AnswerButton(TMsgResult button)
{
    answers_.enqueue(TButtonAnswer{button});
    return *this;
}

TRecordingPrompter& TRecordingPrompter::AnswerText(const QString& text)
{
    answers_.enqueue(TTextAnswer{text});
    return *this;
}

TRecordingPrompter& TRecordingPrompter::CancelInput()
{
    answers_.enqueue(TTextAnswer{std::nullopt});
    return *this;
}

QStringList TRecordingPrompter::MessageTexts() const
{
    QStringList texts;
    for (const TMessageRequest& request : messages_)
        texts.append(request.Text);
    return texts;
}

TMsgResult TRecordingPrompter::ShowMessage(const TMessageRequest& request)
{
    messages_.append(request);
    // The default button for these flags is worked out first. It is returned both when nothing is
    // scripted and when a text answer stands where a button was due.
    const TMsgResult fallback = DefaultButton(request.Flags);
    if (answers_.isEmpty()) {
        ADD_FAILURE() << "Unscripted message box \"" << request.Caption.toStdString()
                      << "\": " << request.Text.toStdString();
        return fallback;
    }
    // An answer of the wrong kind is still taken off the queue, so later questions stay matched
    // with later script entries.
    const TAnswer answer = answers_.dequeue();
    if (const auto* button = std::get_if<TButtonAnswer>(&answer))
        return button->Button;
    ADD_FAILURE() << "Message box \"" << request.Caption.toStdString() << "\" (" << request.Text.toStdString()
                  << ") was asked where the script expected an input box";
    return fallback;
}

std::optional<QString> TRecordingPrompter::AskText(const TInputRequest& request)
{
    inputs_.append(request);
    if (answers_.isEmpty()) {
        ADD_FAILURE() << "Unscripted input box \"" << request.Caption.toStdString()
                      << "\": " << request.Prompt.toStdString();
        return std::nullopt;
    }
    const TAnswer answer = answers_.dequeue();
    if (const auto* text = std::get_if<TTextAnswer>(&answer))
        return text->Text;
    ADD_FAILURE() << "Input box \"" << request.Caption.toStdString() << "\" (" << request.Prompt.toStdString()
                  << ") was asked where the script expected a message box";
    return std::nullopt;
}
