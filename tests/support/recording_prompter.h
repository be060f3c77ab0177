#pragma once
// A prompter for tests: answers every box and input box from a script and records what was asked.
// It installs itself while it lives and puts the previous prompter back when it goes. A question
// beyond the script fails the test and gets the headless answer (default button, input cancelled).

#include "util/messages.h"

#include <QList>
#include <QQueue>
#include <variant>

class TRecordingPrompter : public TPrompter
{
public:
    TRecordingPrompter();
    ~TRecordingPrompter() override;
    TRecordingPrompter(const TRecordingPrompter&) = delete;
    TRecordingPrompter& operator=(const TRecordingPrompter&) = delete;

    // Scripts the next answer: a button for a message box, a text or a cancel for an input box.
    TRecordingPrompter& AnswerButton(TMsgResult button);
    TRecordingPrompter& AnswerText(const QString& text);
    TRecordingPrompter& CancelInput();

    // Everything asked, in order.
    const QList<TMessageRequest>& Messages() const { return messages_; }
    const QList<TInputRequest>& Inputs() const { return inputs_; }
    // The texts of the message boxes shown, handy for one-line expectations.
    QStringList MessageTexts() const;
    qsizetype UnusedAnswers() const { return answers_.size(); }

    TMsgResult ShowMessage(const TMessageRequest& request) override;
    std::optional<QString> AskText(const TInputRequest& request) override;

private:
    struct TButtonAnswer
    {
        TMsgResult Button;
    };
    struct TTextAnswer
    {
        std::optional<QString> Text; // no value: cancelled
    };
    using TAnswer = std::variant<TButtonAnswer, TTextAnswer>;

    TPrompter* previous_;
    QQueue<TAnswer> answers_;
    QList<TMessageRequest> messages_;
    QList<TInputRequest> inputs_;
};
