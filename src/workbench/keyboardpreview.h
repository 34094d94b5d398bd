#pragma once

#include <QEvent>
#include <QObject>

class QWidget;

class TVareRADForm;

// Lets the main window see every key before the control that has the focus: key presses
// and releases for any widget of the window pass the window's key handlers first.
class KeyboardPreview : public QObject
{
    Q_OBJECT

public:
    explicit KeyboardPreview(TVareRADForm *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TVareRADForm *m_window;
    // A key event travels up the parents of its receiver and passes this filter once per
    // parent; the window handles it once.
    bool isPropagationOfLastEvent(const QEvent *event, const QWidget *receiver) const;

    const QEvent *m_lastEvent = nullptr;
    QEvent::Type m_lastType = QEvent::None;
    const QWidget *m_lastReceiver = nullptr;
};
