#pragma once

#include <QStringList>
#include <QWidget>

#include <array>

class QFontMetrics;

// The status bar: seven panels drawn by the program on light blue, dark-blue text.
class StatusBarPanels : public QWidget
{
    Q_OBJECT

public:
    static constexpr int PanelCount = 7;
    // The panel that shows the caret's line and column.
    static constexpr int CaretPanel = 2;

    explicit StatusBarPanels(QWidget *parent = nullptr);

    void setPanelText(int index, const QString &text);
    QString panelText(int index) const;
    void setPanelWidth(int index, int width);
    int panelWidth(int index) const;
    // The font the panel's current text is drawn in.
    QFont panelFont(int index) const;
    // The summed widths of panels 1 to 6.
    int widthOfPanelsAfterFirst() const;
    // The caret panel's width in that font: its text for line 9999999 of 9999999, column 99999,
    // fits whole.
    static int CaretPanelWidth(const QFontMetrics &metrics);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawPanel(QPainter &painter, int index, const QRect &rect) const;

    std::array<QString, PanelCount> m_texts;
    std::array<int, PanelCount> m_widths;
};
