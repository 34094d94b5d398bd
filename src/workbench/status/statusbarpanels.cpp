/*
 * Draws seven status panels side by side from two arrays, texts and widths, indexed 0 to 6. The
 * setters repaint only when a value changes, so callers may write the same text every tick;
 * paintEvent lays the panels out left to right with a 2-pixel gap, and drawPanel aligns panels 0
 * and 6 left and centres the rest.
 */
#include "workbench/status/statusbarpanels.h"

#include "dialogs/lookwidgets.h"
#include "workbench/status/headertimer.h"

#include <QPainter>

#include <algorithm>

StatusBarPanels::StatusBarPanels(QWidget *parent)
    : QWidget(parent)
    , m_texts{QStringLiteral(" Programm bereit."), QStringLiteral("Datei bearbeitet"),
              QStringLiteral("Zeile:1 - Spalte: 1"), QStringLiteral("Num"), QStringLiteral("Einfügen"),
              QStringLiteral("CAP"), QStringLiteral("21.01.2007 17:00")}
    , m_widths{340, 100, 160, 50, 80, 50, 60}
{
    setObjectName(QStringLiteral("StatusBar"));
    QFont panelFont(QStringLiteral("Tahoma"));
    panelFont.setPixelSize(11);
    setFont(panelFont);
    setFixedHeight(19);
    // The caret panel is widened whenever the font needs more than its 160 pixels for the longest
    // caret text.
    m_widths[CaretPanel] = std::max(m_widths[CaretPanel], CaretPanelWidth(QFontMetrics(panelFont)));
}

int StatusBarPanels::CaretPanelWidth(const QFontMetrics &metrics)
{
    // Room for a document of millions of lines; the centred text keeps a little air at both ends.
    constexpr int Air = 8;
    return metrics.horizontalAdvance(CaretPanelText(9999999, 9999999, 99999)) + Air;
}

void StatusBarPanels::setPanelText(int index, const QString &text)
{
    // Unchanged values return early, so the timer's rewrites four times a second cause no repaint.
    if (m_texts[size_t(index)] == text)
        return;
    m_texts[size_t(index)] = text;
    update();
}

QString StatusBarPanels::panelText(int index) const
{
    return m_texts[size_t(index)];
}

void StatusBarPanels::setPanelWidth(int index, int width)
{
    if (m_widths[size_t(index)] == width)
        return;
    m_widths[size_t(index)] = width;
    update();
}

int StatusBarPanels::panelWidth(int index) const
{
    return m_widths[size_t(index)];
}

int StatusBarPanels::widthOfPanelsAfterFirst() const
{
    int sum = 0;
    for (int i = 1; i < PanelCount; ++i)
        sum += m_widths[size_t(i)];
    return sum;
}

QFont StatusBarPanels::panelFont(int index) const
{
    QFont textFont = font();
    // Compares against the shared constant, so only the changed text from ChangeStatePanelText
    // turns italic.
    textFont.setItalic(m_texts[size_t(index)] == ChangedPanelText);
    return textFont;
}

void StatusBarPanels::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), LookLightBlue());
    int left = 0;
    // E.g. a widget 900 wide with the start widths: panels 0 to 5 and their gaps end at 792, so
    // panel 6 gets max(60, 108) = 108; other panels clamp a negative width, as a narrow window
    // gives panel 0, to 0.
    for (int i = 0; i < PanelCount; ++i) {
        // The last panel takes what is left, as a status bar's last panel does.
        const int width = i == PanelCount - 1 ? std::max(m_widths[size_t(i)], this->width() - left)
                                              : std::max(0, m_widths[size_t(i)]);
        drawPanel(painter, i, QRect(left, 0, width, height()));
        left += width + 2;
    }
}

void StatusBarPanels::drawPanel(QPainter &painter, int index, const QRect &rect) const
{
    painter.fillRect(rect, LookLightBlue());
    const QString &text = m_texts[size_t(index)];
    painter.setFont(panelFont(index));
    painter.setPen(LookDarkBlue());
    // The clip rectangle is undone by restore, so it cannot cut off the next panel.
    painter.save();
    painter.setClipRect(rect);
    const int top = rect.top();
    if (index == 0 || index == PanelCount - 1) {
        painter.drawText(QRect(rect.left() + 1, top, rect.width() - 1, rect.height()),
                         Qt::AlignLeft | Qt::AlignTop, text);
    } else {
        const QString trimmed = text.trimmed();
        if (!trimmed.isEmpty()) {
            const int textWidth = painter.fontMetrics().horizontalAdvance(trimmed);
            // E.g. panel 1 at left 342, width 100, text 60 wide: x = 342 + 50 - 30 = 362.
            const int x = rect.left() + rect.width() / 2 - textWidth / 2;
            painter.drawText(QRect(x, top, textWidth + 1, rect.height()), Qt::AlignLeft | Qt::AlignTop, trimmed);
        }
    }
    painter.restore();
}
