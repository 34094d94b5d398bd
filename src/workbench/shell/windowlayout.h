#pragma once

#include <QObject>

#include <optional>

class DocumentTabs;
class FunctionKeyBar;
class QSplitter;
class QTabWidget;
class QToolButton;
class QWidget;

// What the layout may touch: the window, the controls it sizes and places, and the tabs that
// get the focus back.
struct WindowLayoutContext
{
    QWidget *window;
    QWidget *header;                    // PanTop: the folded upper pages show just their tabs below it
    QWidget *mainPanel;                 // PanHaupt: the floating buttons keep to its right edge
    QSplitter *splitter;
    QTabWidget *upperPages;             // PCTop
    QTabWidget *lowerPages;             // PCBottom
    QWidget *optionPanel;               // Pan_Schalter
    QToolButton *specialCharsButton;    // btn_spezialchars
    QToolButton *lineColorButton;       // btn_LineColor
    QToolButton *gutterButton;          // btn_Gutter
    QToolButton *foldButton;            // btn_tabbottom
    QToolButton *browserFindButton;     // btn_eWBFindText
    QToolButton *browserPreviewButton;  // btn_eWBPreview
    FunctionKeyBar *functionKeys;       // PanBottom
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
