#pragma once

#include <QDialog>

#include <functional>

class GlassButton;
class GradientPanel;
class QKeyEvent;
class QMenu;

// Caption of the program's own windows: "Informationen zu <name> Version <version>".
QString DefaultDialogCaption();

// The keys the program's own dialogs decide themselves, where QDialog would press a default
// button on Enter: Escape rejects `dialog`, Enter calls `enterPressed`. False for other keys.
bool HandleDialogKey(QDialog &dialog, const QKeyEvent *event, const std::function<void()> &enterPressed);

// The frame the message and information windows share: borderless with a 2-pixel frame in the
// look's dark blue, translucent, a gradient bottom panel that drags the window, the context
// menu "ESC - Schließen", Escape to cancel, and a fade-out before the window vanishes.
class BorderlessDialog : public QDialog
{
    Q_OBJECT

public:
    // `alpha` is the window's opacity from 0 to 255.
    explicit BorderlessDialog(int alpha, QWidget *parent = nullptr);

    // Fades the window out, then closes it with `result`; requests made meanwhile are ignored.
    void done(int result) override;
    // True from the first close request on, while the window fades out.
    bool isClosing() const { return m_closing; }

    // Frame around the controls, in pixels.
    static constexpr int FrameWidth = 2;
    // Height of the gradient panel at the bottom.
    static constexpr int BottomPanelHeight = 40;
    // Top edge of the buttons inside the bottom panel.
    static constexpr int ButtonTop = 7;
    // Height of the buttons in the bottom panel.
    static constexpr int ButtonHeight = 25;

protected:
    // Puts `content` above the bottom panel, which drags the window and resets button shines.
    GradientPanel *createBottomPanel(QWidget *content);
    // A hidden glass button in the bottom panel, at the look's top and height.
    GlassButton *createPanelButton(GradientPanel *panel, const QString &name,
                                   const QString &caption, int width);
    // Enter does nothing unless a window gives it a meaning.
    virtual void EnterPressed() {}

    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Context menu of the window and its controls: "ESC - Schließen".
    QMenu *PopupMenu;

private:
    bool m_closing = false;
};
