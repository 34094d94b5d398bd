#include "networkaccess.h"

#include <QEventLoop>
#include <QFileDevice>
#include <QHostAddress>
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
constexpr int MaximumRedirects = 5;

int DefaultPort(const QUrl &url)
{
    return url.port(url.scheme() == u"https" ? 443 : 80);
}

bool IsSuccessStatus(const QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status < 300;
}

int HttpStatus(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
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
        QObject::connect(m_reply, &QNetworkReply::finished, m_reply, [this] { finish(); });
        QObject::connect(m_reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QObject::connect(m_reply, &QNetworkReply::redirected, m_reply, [this, url](const QUrl &to) {
            if (IsAllowedRedirect(url, to))
                Q_EMIT m_reply->redirectAllowed();
            else
                stop(DownloadOutcome::Failed);
        });
        QObject::connect(m_reply, &QNetworkReply::metaDataChanged, m_reply, [this] { checkHeaders(); });
        QObject::connect(m_reply, &QNetworkReply::readyRead, m_reply, [this] { store(); });
        m_stall.setSingleShot(true);
        m_stall.setInterval(m_limits.stallMilliseconds);
        QObject::connect(&m_stall, &QTimer::timeout, m_reply, [this] { stop(DownloadOutcome::Stalled); });
        m_quiet.setInterval(QuietReportMilliseconds);
        QObject::connect(&m_quiet, &QTimer::timeout, m_reply, [this] { report(); });
        m_stall.start();
        m_quiet.start();
        report();
        if (!m_outcome)
            loop.exec();
        if (!m_outcome) // the loop ended before the reply, e.g. because the program quits
            stop(DownloadOutcome::Failed);
        return *m_outcome;
    }

private:
    // The headers already tell when the answer cannot be what was asked for.
    void checkHeaders()
    {
        const int status = HttpStatus(m_reply);
        if (status == 0 || (status >= 300 && status < 400))
            return; // no status yet, or a redirect: its target answers
        if (!IsSuccessStatus(m_reply)) {
            stop(DownloadOutcome::Failed);
            return;
        }
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_limits.maximumBytes)
            stop(DownloadOutcome::TooLarge);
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
            stop(DownloadOutcome::Failed);
            return;
        }
        const QByteArray data = m_reply->readAll();
        m_received += data.size();
        if (m_received > m_limits.maximumBytes) {
            stop(DownloadOutcome::TooLarge);
            return;
        }
        if (m_target.write(data) != data.size()) {
            stop(DownloadOutcome::Failed);
            return;
        }
        m_stall.start();
        report();
    }

    // A broken connection also ends with a finished reply, so only a clean 2xx completes.
    void finish()
    {
        store();
        if (m_outcome)
            return;
        const bool complete = m_reply->error() == QNetworkReply::NoError && IsSuccessStatus(m_reply) && m_target.flush();
        stop(complete ? DownloadOutcome::Complete : DownloadOutcome::Failed);
    }

    void report()
    {
        if (m_outcome || !m_progress)
            return;
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (!m_progress(m_received, length.isValid() ? length.toLongLong() : -1))
            stop(DownloadOutcome::Aborted);
    }

    void stop(DownloadOutcome outcome)
    {
        if (m_outcome)
            return;
        m_outcome = outcome;
        m_stall.stop();
        m_quiet.stop();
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
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        return true;
    return QNetworkInformation::instance()->reachability() != QNetworkInformation::Reachability::Disconnected;
}

DownloadOutcome DownloadUrlToFile(const QUrl &url, QFileDevice &target, const DownloadLimits &limits,
                                  const DownloadProgress &progress)
{
    if (!IsSafeDownloadUrl(url) || !target.isWritable())
        return DownloadOutcome::Failed;
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaximumRedirects);
    // A cached or half-stored copy would defeat the checksum of the new version.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    const DownloadOutcome outcome = Download(reply.get(), target, limits, progress).run(url);
    reply->disconnect();
    return outcome;
}
