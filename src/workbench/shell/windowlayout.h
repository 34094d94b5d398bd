#pragma once

#include <QObject>

#include <optional>

class DocumentTabs;
class QWidget;
struct FormControls;

// What the layout may touch: the window, its controls, and the tabs that get the focus back.
struct WindowLayoutContext
{
    QWidget *window;
    const FormControls &controls;
    DocumentTabs &tabs;
};

// The window's layout: the floating buttons over the page controls, the splitter between the
// upper and the lower pages, and the minimum size of the normal window state.
class WindowLayout : public QObject
{
    Q_OBJECT

public:
    explicit WindowLayout(WindowLayoutContext context);

    // Places the floating buttons and spreads the function-key panels.
    void RefreshLayout();
    void FormResize();
    // Folds the upper pages to their tab row, or unfolds them.
    void btn_tabbottomClick();
    void SplitterMoved();

    // The height of the upper page control.
    int upperHeight() const;
    void applyUpperHeight(int height);
    // The upper height to apply when the window first shows, once the splitter has its size.
    void setPendingUpperHeight(std::optional<int> height) { m_pendingUpperHeight = height; }
    void applyPendingUpperHeight();
    // In the normal state the window keeps at least 800 by 600 pixels; maximised or
    // minimised it has no minimum.
    void applyWindowConstraints();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowLayoutContext m_context;
    std::optional<int> m_pendingUpperHeight;
};
