#pragma once

#include "workbench/status/functionkeys.h"

#include <QWidget>

#include <array>

class QLabel;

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
