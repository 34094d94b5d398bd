#pragma once

#include <QString>

#include <functional>

class QFileDevice;
class QUrl;

// True for a host name or address of this machine's loopback interface.
bool IsLoopbackHost(const QString &host);

// Addresses the program downloads from: https, or plain http to a loopback host only.
bool IsSafeDownloadUrl(const QUrl &url);

// A redirect is followed only to the scheme, host and port of the address it came from.
bool IsAllowedRedirect(const QUrl &from, const QUrl &to);

// False only when the system reports that it has no network connection; a system that cannot
// tell counts as connected, and the download itself finds out.
bool IsInternetConnected();

// What a download may cost: its size, and how long the server may send nothing.
struct DownloadLimits
{
    qint64 maximumBytes = 0;
    int stallMilliseconds = 15000;
};

enum class DownloadOutcome
{
    Complete,
    Failed,   // refused address or redirect, HTTP error, broken connection, write error
    Aborted,  // the progress report asked to stop
    TooLarge, // announced or received more than the limit
    Stalled,  // no data for the stall time
};

// Reports the bytes received so far and the announced total (-1 when unknown), at the start,
// with every piece of data and a few times a second while nothing arrives; returning false
// aborts the download.
using DownloadProgress = std::function<bool(qint64 received, qint64 total)>;

// Downloads the address into the open file, processing window events meanwhile (so the
// caller's windows stay alive and other commands may run). Nothing but a successful (2xx)
// answer is written. On any outcome but Complete the file's content is incomplete and the
// caller deletes it; `failureReason`, when given, then receives why, as one German sentence.
DownloadOutcome DownloadUrlToFile(const QUrl &url, QFileDevice &target, const DownloadLimits &limits,
                                  const DownloadProgress &progress = {}, QString *failureReason = nullptr);
