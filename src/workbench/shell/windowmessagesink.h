#pragma once

#include "dialogs/messagesink.h"

class StatusMessageStrip;

// The window's own sink: notices slide through the header's message strip, errors and
// questions open the program's message window.
class WindowMessageSink : public MessageSink
{
public:
    explicit WindowMessageSink(StatusMessageStrip *strip);

    void ShowStatusMessage(const QString &text, int kind) override;
    void ShowErrorMessage(const QString &text) override;
    bool AskQuestion(const QString &text) override;
    QuestionAnswer AskQuestionWithCancel(const QString &text) override;

private:
    StatusMessageStrip *m_strip;
};
