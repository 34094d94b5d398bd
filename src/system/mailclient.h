#pragma once

#include "system/desktopenvironment.h"

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// A mail prepared for the user's mail program; empty parts stay empty in the compose window.
struct MailFields
{
    QString to;
    QString subject;
    QString body;
    QStringList attachments; // full paths
};

// The mailto: address of a mail (RFC 6068): recipient, subject and body percent-encoded as
// UTF-8, line breaks as %0D%0A. Attachments are not part of it.
QString MailtoUrl(const MailFields &mail);

// True when the desktop names a program for mailto: addresses.
bool MailClientAvailable(const DesktopEnvironment &environment);

// Asks the same without waiting: `answer` gets the result once the desktop has answered
// (false when it cannot be asked), unless `context` is gone by then.
void QueryMailClientAvailable(const DesktopEnvironment &environment, QObject *context,
                              std::function<void(bool)> answer);

// Opens the mail program's compose window for the mail; the program sends nothing itself.
// xdg-email carries the attachments where it is installed; otherwise xdg-open opens the
// mailto: address and the attachments are left out. False when nothing could be started.
bool SendMapiMail(const MailFields &mail, const DesktopEnvironment &environment);
