#pragma once

#include <QString>

#include <functional>

// Shows the trimmed text in the message window with a single "&Schließen" button; a blank
// caption keeps the default title. Pending key events are dropped afterwards.
void ShowErrorMessage(const QString &text, const QString &caption = {});

// Asks a yes/no question (caption "Frage:"); true only when "&Ja" was pressed. Pending key
// events are dropped afterwards.
bool AskQuestion(const QString &text);

// Stands in for the message window in tests: receives text, kind and caption as given to
// ShowMessageWindow and returns the answer.
using MessageWindowHook = std::function<bool(const QString &text, int kind, const QString &caption)>;

// When set, ShowMessageWindow calls the hook instead of showing a window; an empty hook
// restores the window.
void SetMessageWindowHookForTests(MessageWindowHook hook);

// The hook set for tests, empty in the program.
const MessageWindowHook &CurrentMessageWindowHook();
