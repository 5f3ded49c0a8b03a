// Fetching the remote-access program for technical support, and the process's working folder.
#pragma once

#include <QString>

class Prompt;

// Shows "Идет скачивание программы удаленного доступа..." as status, fetches `url` (http or https
// only) with one GET and, when the answer is 200, writes the body under a temporary name beside
// `targetPath` and renames it over `targetPath` once complete. Any other answer, a broken transfer
// or a write failure leaves the target as it was. Returns whether a file exists at `targetPath`.
[[nodiscard]] bool DownloadRemoteAccess(Prompt& prompt, const QString& url, const QString& targetPath);

// Makes `path` the process's current folder. True for an empty path (nothing changes) and on
// success; false when the folder cannot be entered.
[[nodiscard]] bool SetCurDir(const QString& path);
