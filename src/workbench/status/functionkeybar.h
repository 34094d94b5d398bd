#pragma once

#include "workbench/files/documentkinds.h"

#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class QLabel;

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

// The function-key bar PanBottom: white bold captions on dark blue, evenly spread.
class FunctionKeyBar : public QWidget
{
    Q_OBJECT

public:
    explicit FunctionKeyBar(QWidget *parent = nullptr);

    void setCaptions(const FunctionKeyCaptions &captions);
    FunctionKeyCaptions captions() const;
    QWidget *panel(FunctionKey key) const;

    // Spreads the panels over the bar's width, each width / 8 wide, without gaps.
    void spreadPanels();

Q_SIGNALS:
    void panelClicked(FunctionKey key);
    void panelHovered(const QString &hint);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::array<QLabel *, FunctionKeyCount> m_panels{};
    FunctionKeyCaptions m_captions;
};
