#pragma once

#include <QString>

#include <functional>

// Shows the trimmed text in the message window with a single "&Schließen" button; a blank
// caption keeps the default title. Pending key events are dropped afterwards.
void ShowErrorMessage(const QString &text, const QString &caption = {});

// Asks a yes/no question (caption "Frage:"); true only when "&Ja" was pressed. Pending key
// events are dropped afterwards.
bool AskQuestion(const QString &text);

// The answers to a question that can be called off.
enum class QuestionAnswer { Yes, No, Cancel };

// Asks a question with the answers "&Ja", "&Nein" and "&Abbrechen" (caption "Frage:"). Escape,
// Enter and the context menu call it off as "&Abbrechen" does: the safe answer, which changes
// nothing. Pending key events are dropped afterwards.
QuestionAnswer AskQuestionWithCancel(const QString &text);

// How a test answers a message window: the button it presses (a MessageButton bit of
// messagewindow.h), or 0 for closing the window without one, as Escape does. A bool answers
// a question: true presses "&Ja", false "&Nein".
struct MessageHookAnswer
{
    MessageHookAnswer(bool yes) : button(yes ? 1 : 2) {}
    MessageHookAnswer(int pressed) : button(pressed) {}
    int button;
};

// Stands in for the message window in tests: receives text, kind and caption as given to
// ShowMessageWindow and returns the answer.
using MessageWindowHook = std::function<MessageHookAnswer(const QString &text, int kind, const QString &caption)>;

// When set, ShowMessageWindow calls the hook instead of showing a window; an empty hook
// restores the window.
void SetMessageWindowHookForTests(MessageWindowHook hook);

// The hook set for tests, empty in the program.
const MessageWindowHook &CurrentMessageWindowHook();
