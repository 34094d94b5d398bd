#include "system/mailclient.h"

#include <QPointer>
#include <QProcess>
#include <QUrl>

namespace {

// Everything but the unreserved characters is encoded: RFC 6068 allows a percent-encoded
// form of any character, and mail programs differ in which others they take literally.
QString Encoded(const QString &text, const QByteArray &alsoLiteral = {})
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, alsoLiteral));
}

// Line breaks of a body travel as CR LF, whatever the text holds.
QString WithCrLf(const QString &text)
{
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return normalised.replace(u'\n', QStringLiteral("\r\n"));
}

QStringList MailHandlerQuery()
{
    return {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")};
}

} // namespace

QString MailtoUrl(const MailFields &mail)
{
    QStringList fields;
    if (!mail.subject.isEmpty())
        fields << QStringLiteral("subject=") + Encoded(WithCrLf(mail.subject));
    if (!mail.body.isEmpty())
        fields << QStringLiteral("body=") + Encoded(WithCrLf(mail.body));
    QString url = QStringLiteral("mailto:") + Encoded(mail.to, "@");
    if (!fields.isEmpty())
        url += u'?' + fields.join(u'&');
    return url;
}

bool MailClientAvailable(const DesktopEnvironment &environment)
{
    return !RunDesktopTool(environment, QStringLiteral("xdg-mime"), MailHandlerQuery()).isEmpty();
}

// The query lives on its own and answers only while `context` does, so a window closed early
// never waits for the desktop.
void QueryMailClientAvailable(const DesktopEnvironment &environment, QObject *context, std::function<void(bool)> answer)
{
    const QString executable = FindDesktopTool(environment, QStringLiteral("xdg-mime"));
    if (executable.isEmpty()) {
        answer(false);
        return;
    }
    auto *process = new QProcess;
    process->setProcessEnvironment(environment.processEnvironment);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, context, [process, answer](int exitCode, QProcess::ExitStatus status) {
        answer(status == QProcess::NormalExit && exitCode == 0 && !process->readAllStandardOutput().trimmed().isEmpty());
    });
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::errorOccurred, process, [process, context = QPointer<QObject>(context), answer](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        if (context)
            answer(false);
        process->deleteLater();
    });
    process->start(executable, MailHandlerQuery(), QIODevice::ReadOnly);
}

bool SendMapiMail(const MailFields &mail, const DesktopEnvironment &environment)
{
    const QString url = MailtoUrl(mail);
    if (!FindDesktopTool(environment, QStringLiteral("xdg-email")).isEmpty()) {
        QStringList arguments;
        for (const QString &attachment : mail.attachments)
            arguments << QStringLiteral("--attach") << attachment;
        return StartDesktopTool(environment, QStringLiteral("xdg-email"), arguments << url);
    }
    return StartDesktopTool(environment, QStringLiteral("xdg-open"), {url});
}
