#pragma once

#include "dialogs/messages.h"

#include <QString>

// Where a command reports to the user: the sliding message strip for short notices and
// refusals, the message window for errors with detail and for yes/no questions. Commands
// hold a sink instead of the window, so tests can record what they say.
class MessageSink
{
public:
    virtual ~MessageSink() = default;

    // Kind 0 plain, 1 information picture, 2 warning picture and a beep.
    virtual void ShowStatusMessage(const QString &text, int kind) = 0;
    virtual void ShowErrorMessage(const QString &text) = 0;
    // True only for "&Ja".
    virtual bool AskQuestion(const QString &text) = 0;
    // "&Ja", "&Nein" or "&Abbrechen"; Escape and Enter call the question off.
    virtual QuestionAnswer AskQuestionWithCancel(const QString &text) = 0;
};
