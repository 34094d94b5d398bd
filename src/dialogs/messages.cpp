#include "messages.h"

#include "messagewindow.h"
#include "texttrim.h"
#include "windowutils.h"

namespace {
MessageWindowHook &HookSlot()
{
    static MessageWindowHook hook;
    return hook;
}
} // namespace

void ShowErrorMessage(const QString &text, const QString &caption)
{
    ShowMessageWindow(TrimBlanksAndControls(text), MessageButtonClose, caption);
    FlushKeyboardMessages();
}

bool AskQuestion(const QString &text)
{
    const bool answer =
        ShowMessageWindow(text, MessageButtonYes | MessageButtonNo, QStringLiteral("Frage:"));
    FlushKeyboardMessages();
    return answer;
}

void SetMessageWindowHookForTests(MessageWindowHook hook)
{
    HookSlot() = std::move(hook);
}

const MessageWindowHook &CurrentMessageWindowHook()
{
    return HookSlot();
}
