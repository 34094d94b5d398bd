#pragma once

#include <QFrame>

#include <functional>

class QLabel;

// The sliding message strip pan_info of the header strip. show() slides it in from the
// right, keeps it for the pause and slides it out again; it returns when the strip has gone.
class StatusMessageStrip : public QFrame
{
    Q_OBJECT

public:
    enum Kind { Plain = 0, Information = 1, Warning = 2 };

    // The strip lies over `header` and takes its width.
    explicit StatusMessageStrip(QWidget *header);

    void showMessage(const QString &text, int kind);

    QString text() const;
    bool isInformationPictureShown() const;
    bool isWarningPictureShown() const;

    // The pause between slide-in and slide-out is the hint-hide pause, 2500 ms. Only tests
    // shorten it.
    void setPauseForTests(int milliseconds) { m_pauseMs = milliseconds; }
    // The warning beep; tests count it instead.
    void setBeepForTests(std::function<void()> beep) { m_beep = std::move(beep); }

private:
    void setPictures(int kind);
    void slideIn();
    void slideOut();

    QWidget *m_header;
    QLabel *m_infoPicture;
    QLabel *m_warningPicture;
    QLabel *m_textLabel;
    int m_pauseMs = 2500;
    std::function<void()> m_beep;
};
