#pragma once

#include "dialogs/messagesink.h"

#include <QList>
#include <QStringList>

// A message sink that records what a command says and answers its questions from a queue
// (default "&Nein").
class RecordingSink : public MessageSink
{
public:
    QStringList errors;
    QStringList questions;
    QList<bool> answers;

    void ShowStatusMessage(const QString &, int) override {}
    void ShowErrorMessage(const QString &text) override { errors << text; }
    bool AskQuestion(const QString &text) override
    {
        questions << text;
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    QuestionAnswer AskQuestionWithCancel(const QString &text) override
    {
        return AskQuestion(text) ? QuestionAnswer::Yes : QuestionAnswer::No;
    }
};
