/*
 * Routes the sink's calls: status notices go to the strip given at construction, while errors and
 * both kinds of question go to the program's global message functions, which return their answers
 * unchanged.
 */
#include "workbench/shell/windowmessagesink.h"

#include "dialogs/messages.h"
#include "workbench/status/statusmessagestrip.h"

WindowMessageSink::WindowMessageSink(StatusMessageStrip *strip)
    : m_strip(strip)
{
}

void WindowMessageSink::ShowStatusMessage(const QString &text, int kind)
{
    m_strip->showMessage(text, kind);
}

void WindowMessageSink::ShowErrorMessage(const QString &text)
{
    ::ShowErrorMessage(text);
}

bool WindowMessageSink::AskQuestion(const QString &text)
{
    return ::AskQuestion(text);
}

QuestionAnswer WindowMessageSink::AskQuestionWithCancel(const QString &text)
{
    return ::AskQuestionWithCancel(text);
}
