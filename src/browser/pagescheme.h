#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

class QWebEngineProfile;

// The file that a request of a page given with `folder` names by `requestPath` (the address's
// decoded path), with symbolic links resolved; empty when it is not a file inside the folder or
// below it. A path that steps through ".." is refused, and so is a link that leads out.
QString PageFolderFile(const QString &folder, const QString &requestPath);

// Serves the page the browser view shows from memory, whatever its size (Qt's setHtml refuses
// content over 2 MB), under the program's own scheme "varerad". A page given with a folder
// lives at an address in that folder, so its relative references (a stylesheet, an image)
// resolve there and are read from the disk; nothing outside that folder is served. Every
// document of the scheme is an origin of its own, as a browser treats a local file: a page's
// scripts can show the files beside it but never read them, so nothing they send anywhere
// carries a file's content.
class PageScheme : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    // Makes the scheme known to the engine; must run before the engine starts.
    static void registerScheme();
    // The profile every browser view uses: off the record, with this scheme installed.
    static QWebEngineProfile *browserProfile();
    // The handler of browserProfile().
    static PageScheme *instance();

    explicit PageScheme(QObject *parent = nullptr);

    // Keeps the page as the one to serve and returns its address. `folder` is where relative
    // references resolve; empty for a page that belongs to no file (they then find nothing).
    QUrl publish(const QString &html, const QString &folder);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    QByteArray m_page;
    QString m_pagePath;
    QString m_folder;
    int m_pageNumber = 0;
};
