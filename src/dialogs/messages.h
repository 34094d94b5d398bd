#pragma once

#include <QString>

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
