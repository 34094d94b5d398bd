#pragma once

#include "workbench/files/documentkinds.h"

#include <QString>

#include <array>
#include <optional>

// The rules of the function-key bar: which caption and hint each key shows in which state.

// The eight function-key panels, left to right.
enum class FunctionKey { F1, F2, F3, F6, F7, F8, F9, F10 };
inline constexpr int FunctionKeyCount = 8;

struct FunctionKeyCaption
{
    QString caption;
    QString hint;
    bool operator==(const FunctionKeyCaption &) const = default;
};
using FunctionKeyCaptions = std::array<FunctionKeyCaption, FunctionKeyCount>;

// What the normal captions depend on: the editor with the input focus and the two documents
// a transformation needs.
struct FunctionKeyContext
{
    std::optional<DocumentKind> focusedEditor;
    bool xmlHoldsElement = false;
    bool xslHoldsElement = false;
};

FunctionKeyCaptions DesignFunctionKeyCaptions();
FunctionKeyCaptions NormalFunctionKeyCaptions(const FunctionKeyContext &context);
FunctionKeyCaptions CtrlFunctionKeyCaptions();
FunctionKeyCaptions AltFunctionKeyCaptions();

// The Qt key of a panel (Qt::Key_F1 ...).
int FunctionKeyCode(FunctionKey key);
