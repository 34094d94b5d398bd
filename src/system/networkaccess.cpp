/*
 * Downloads one URL into an already open file under fixed rules. Only https, or http to this
 * machine, is fetched; redirects are followed only to the same scheme, host and port; and no cache
 * is used. DownloadUrlToFile checks the address and the target, then runs a Download, which spins
 * a local event loop until the reply finishes. The reply's signals and two timers all end in stop,
 * the first outcome stop records is final, and later signals find it and do nothing.
 */
#include "system/networkaccess.h"

#include <QEventLoop>
#include <QFileDevice>
#include <QHostAddress>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <optional>

namespace {

// How often a download without data still reports, so that an abort request is seen.
constexpr int QuietReportMilliseconds = 200;
// Qt's cap on the redirect chain; each step must also pass IsAllowedRedirect.
constexpr int MaximumRedirects = 5;

int DefaultPort(const QUrl &url)
{
    return url.port(url.scheme() == u"https" ? 443 : 80);
}

bool IsSuccessStatus(const QNetworkReply *reply)
{
    // The attribute is missing until headers arrive; the status then reads 0, which is no success.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status < 300;
}

int HttpStatus(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

QString HttpStatusReason(const QNetworkReply *reply)
{
    // For example, status 404 with phrase Not Found gives "… HTTP-Status 404 (Not Found)."
    const QString phrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
    const QString status = QString::number(HttpStatus(reply));
    return QStringLiteral("Der Server antwortet mit dem HTTP-Status %1.")
        .arg(phrase.isEmpty() ? status : status + QStringLiteral(" (") + phrase + u')');
}

QString TooLargeReason(const DownloadLimits &limits)
{
    return QStringLiteral("Die Datei ist größer als die erlaubten %1.")
        .arg(QLocale(QLocale::German).formattedDataSize(limits.maximumBytes, 0));
}

QString StallReason(const DownloadLimits &limits)
{
    // 30000 ms shows as 30; a fraction keeps the German decimal comma, so 2500 ms shows as 2,5.
    return QStringLiteral("Der Server hat %1 Sekunden lang keine Daten gesendet.")
        .arg(QLocale(QLocale::German).toString(limits.stallMilliseconds / 1000.0));
}

// One download: the reply's signals decide the outcome, and the first decision holds.
class Download
{
public:
    Download(QNetworkReply *reply, QFileDevice &target, const DownloadLimits &limits, const DownloadProgress &progress)
        : m_reply(reply)
        , m_target(target)
        , m_limits(limits)
        , m_progress(progress)
    {
    }

    DownloadOutcome run(const QUrl &url)
    {
        QEventLoop loop;
        // Connected before the loop's quit, so finish() has decided the outcome by the time exec
        // returns.
        QObject::connect(m_reply, &QNetworkReply::finished, m_reply, [this] { finish(); });
        QObject::connect(m_reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QObject::connect(m_reply, &QNetworkReply::redirected, m_reply, [this, url](const QUrl &to) {
            // With the user-verified redirect policy the reply follows only after redirectAllowed;
            // a refused redirect stops the download instead.
            if (IsAllowedRedirect(url, to))
                Q_EMIT m_reply->redirectAllowed();
            else
                stop(DownloadOutcome::Failed,
                     QStringLiteral("Der Server leitet auf eine andere Adresse weiter (%1), der nicht gefolgt wird.")
                         .arg(to.toDisplayString()));
        });
        QObject::connect(m_reply, &QNetworkReply::metaDataChanged, m_reply, [this] { checkHeaders(); });
        QObject::connect(m_reply, &QNetworkReply::readyRead, m_reply, [this] { store(); });
        // The stall timer restarts with each stored piece, so it fires only after
        // stallMilliseconds without data. The quiet timer keeps calling the progress callback
        // while nothing arrives.
        m_stall.setSingleShot(true);
        m_stall.setInterval(m_limits.stallMilliseconds);
        QObject::connect(&m_stall, &QTimer::timeout, m_reply,
                         [this] { stop(DownloadOutcome::Stalled, StallReason(m_limits)); });
        m_quiet.setInterval(QuietReportMilliseconds);
        QObject::connect(&m_quiet, &QTimer::timeout, m_reply, [this] { report(); });
        m_stall.start();
        m_quiet.start();
        report();
        // The first report may already abort, and then the loop is not entered.
        if (!m_outcome)
            loop.exec();
        if (!m_outcome) // the loop ended before the reply, e.g. because the program quits
            stop(DownloadOutcome::Failed, QStringLiteral("Der Download wurde unterbrochen."));
        return *m_outcome;
    }

    QString failureReason() const { return m_failureReason; }

private:
    // The headers already tell when the answer cannot be what was asked for.
    void checkHeaders()
    {
        const int status = HttpStatus(m_reply);
        if (status == 0 || (status >= 300 && status < 400))
            return; // no status yet, or a redirect: its target answers
        if (!IsSuccessStatus(m_reply)) {
            stop(DownloadOutcome::Failed, HttpStatusReason(m_reply));
            return;
        }
        // A Content-Length above the limit ends the download before any body is stored.
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_limits.maximumBytes)
            stop(DownloadOutcome::TooLarge, TooLargeReason(m_limits));
    }

    void store()
    {
        if (m_outcome)
            return;
        const int status = HttpStatus(m_reply);
        if (status >= 300 && status < 400) { // the body of a redirect
            m_reply->readAll();
            return;
        }
        if (!IsSuccessStatus(m_reply)) {
            stop(DownloadOutcome::Failed, HttpStatusReason(m_reply));
            return;
        }
        const QByteArray data = m_reply->readAll();
        // The count is checked before writing, so the file never exceeds maximumBytes. With a
        // limit of 100, 90 bytes stored and a piece of 20, the total of 110 stops the download and
        // the piece is not written.
        m_received += data.size();
        if (m_received > m_limits.maximumBytes) {
            stop(DownloadOutcome::TooLarge, TooLargeReason(m_limits));
            return;
        }
        if (m_target.write(data) != data.size()) {
            stop(DownloadOutcome::Failed, WriteFailureReason());
            return;
        }
        m_stall.start();
        report();
    }

    // A broken connection also ends with a finished reply, so only a clean 2xx completes.
    void finish()
    {
        // Drains data still buffered in the reply before the end is judged.
        store();
        if (m_outcome)
            return;
        if (m_reply->error() != QNetworkReply::NoError)
            stop(DownloadOutcome::Failed,
                 QStringLiteral("Die Verbindung ist abgebrochen: %1").arg(m_reply->errorString()));
        else if (!IsSuccessStatus(m_reply))
            stop(DownloadOutcome::Failed, HttpStatusReason(m_reply));
        else if (!m_target.flush())
            stop(DownloadOutcome::Failed, WriteFailureReason());
        else
            stop(DownloadOutcome::Complete);
    }

    QString WriteFailureReason() const
    {
        return QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
            .arg(m_target.fileName(), m_target.errorString());
    }

    void report()
    {
        if (m_outcome || !m_progress)
            return;
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        // The total is -1 when the server sends no Content-Length; a false return from the
        // callback aborts.
        if (!m_progress(m_received, length.isValid() ? length.toLongLong() : -1))
            stop(DownloadOutcome::Aborted, QStringLiteral("Abbruch durch Benutzer"));
    }

    void stop(DownloadOutcome outcome, const QString &reason = {})
    {
        // Only the first decision holds; a later call keeps the earlier outcome and reason.
        if (m_outcome)
            return;
        m_outcome = outcome;
        m_failureReason = reason;
        m_stall.stop();
        m_quiet.stop();
        // Both timers are stopped first, so none fires after the decision.
        if (!m_reply->isFinished())
            m_reply->abort();
    }

    QNetworkReply *m_reply;
    QFileDevice &m_target;
    DownloadLimits m_limits;
    const DownloadProgress &m_progress;
    QTimer m_stall;
    QTimer m_quiet;
    qint64 m_received = 0;
    std::optional<DownloadOutcome> m_outcome;
    QString m_failureReason;
};

} // namespace

bool IsLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool IsSafeDownloadUrl(const QUrl &url)
{
    // Addresses with user info or without a host are refused. https may go to any host, http only
    // to this machine.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    if (url.scheme() == u"https")
        return true;
    return url.scheme() == u"http" && IsLoopbackHost(url.host());
}

bool IsAllowedRedirect(const QUrl &from, const QUrl &to)
{
    return IsSafeDownloadUrl(to) && to.scheme() == from.scheme()
        && to.host().compare(from.host(), Qt::CaseInsensitive) == 0 && DefaultPort(to) == DefaultPort(from);
}

bool IsInternetConnected()
{
    // Without a usable network information backend the answer is true; an unknown reachability
    // also counts as connected.
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        return true;
    return QNetworkInformation::instance()->reachability() != QNetworkInformation::Reachability::Disconnected;
}

DownloadOutcome DownloadUrlToFile(const QUrl &url, QFileDevice &target, const DownloadLimits &limits,
                                  const DownloadProgress &progress, QString *failureReason)
{
    const auto refuse = [failureReason](const QString &reason) {
        if (failureReason)
            *failureReason = reason;
        return DownloadOutcome::Failed;
    };
    // Both checks run before any request, so a refused address or an unwritable target causes no
    // network access.
    if (!IsSafeDownloadUrl(url))
        return refuse(QStringLiteral("Die Adresse %1 wird nicht verwendet: erlaubt sind https-Adressen und http nur zu "
                                     "diesem Rechner.").arg(url.toDisplayString()));
    if (!target.isWritable())
        return refuse(QStringLiteral("Die Datei \"%1\" ist nicht zum Schreiben geöffnet.").arg(target.fileName()));
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaximumRedirects);
    // A cached or half-stored copy would defeat the checksum of the new version.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Declared after the manager, the reply is destroyed before it, and the Download declared
    // after the reply goes first of all.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    Download download(reply.get(), target, limits, progress);
    const DownloadOutcome outcome = download.run(url);
    // The Download is destroyed before the reply, so the reply's signals are cut off here and
    // cannot reach its lambdas while the reply is deleted.
    reply->disconnect();
    if (failureReason)
        *failureReason = download.failureReason();
    return outcome;
}
