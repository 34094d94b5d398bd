#include "browser/pagescheme.h"

#include "system/fileaccess.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace {

const QByteArray kScheme = QByteArrayLiteral("varerad");
const QString kHost = QStringLiteral("page");

// The folder written as the start of the paths inside it.
QString AsPrefix(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// Scripts of a page may show the files beside it but not read them: a request of a script
// for an address of the scheme is blocked (the opaque origins refuse it too).
class ScriptReadGuard : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (info.requestUrl().scheme().toLatin1() == kScheme
            && info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeXhr)
            info.block(true);
    }
};

} // namespace

QString PageFolderFile(const QString &folder, const QString &requestPath)
{
    if (folder.isEmpty() || !requestPath.startsWith(u'/') || requestPath.split(u'/').contains(QStringLiteral("..")))
        return QString();
    if (!QDir::cleanPath(requestPath).startsWith(AsPrefix(QDir::cleanPath(folder))))
        return QString();
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    const QString realFile = QFileInfo(requestPath).canonicalFilePath();
    if (realFolder.isEmpty() || !realFile.startsWith(AsPrefix(realFolder)))
        return QString();
    return realFile;
}

void PageScheme::registerScheme()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Every document of the scheme is an opaque origin of its own, as a browser treats a local
    // file, so a page's scripts cannot read another address of the scheme (a frame, the rules of
    // a stylesheet, the pixels of an image). Not a local scheme: a page may still load a
    // stylesheet or an image from a web server, but no file: address.
    scheme.setFlags(QWebEngineUrlScheme::NoAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QWebEngineProfile *PageScheme::browserProfile()
{
    static QWebEngineProfile *profile = nullptr;
    if (!profile) {
        registerScheme();
        profile = new QWebEngineProfile(QCoreApplication::instance());
        auto *handler = new PageScheme(profile);
        handler->setObjectName(QStringLiteral("pageScheme"));
        profile->installUrlSchemeHandler(kScheme, handler);
        profile->setUrlRequestInterceptor(new ScriptReadGuard(profile));
    }
    return profile;
}

PageScheme *PageScheme::instance()
{
    return browserProfile()->findChild<PageScheme *>(QStringLiteral("pageScheme"));
}

PageScheme::PageScheme(QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
{
}

QUrl PageScheme::publish(const QString &html, const QString &folder)
{
    m_page = html.toUtf8();
    m_folder = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
    // A new address for every page, so that the view never shows an older one from its cache.
    m_pagePath = AsPrefix(m_folder) + QStringLiteral(".varerad-page-%1.html").arg(++m_pageNumber);
    QUrl url;
    url.setScheme(QString::fromLatin1(kScheme));
    url.setHost(kHost);
    url.setPath(m_pagePath);
    return url;
}

void PageScheme::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    const QString path = url.path(QUrl::FullyDecoded);
    if (url.host() != kHost) {
        job->fail(QWebEngineUrlRequestJob::UrlInvalid);
        return;
    }
    auto *content = new QBuffer(job);
    QByteArray type;
    if (path == m_pagePath) {
        // The charset of the reply outweighs a charset the page itself declares: the text
        // is Unicode already, whatever encoding its file had.
        content->setData(m_page);
        type = QByteArrayLiteral("text/html;charset=utf-8");
    } else {
        const QString file = PageFolderFile(m_folder, path);
        QByteArray bytes;
        QString reason;
        if (file.isEmpty() || !ReadRegularFile(file, bytes, reason)) {
            delete content;
            job->fail(file.isEmpty() ? QWebEngineUrlRequestJob::RequestDenied : QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        content->setData(bytes);
        type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toLatin1();
    }
    job->reply(type, content);
}
