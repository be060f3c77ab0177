#pragma once
// The prompter of the running program: message boxes and input boxes as Qt dialogs, modal to the
// whole application. The window layer installs it with SetPrompter at start-up.

#include "util/messages.h"

class TQtPrompter : public TPrompter
{
public:
    TMsgResult ShowMessage(const TMessageRequest& request) override;
    std::optional<QString> AskText(const TInputRequest& request) override;
};
