// Catches what the program hands the desktop to open (files by their address), so that a test sees it
// and nothing is started.
#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

class OpenedUrls : public QObject {
    Q_OBJECT
public:
    OpenedUrls();
    ~OpenedUrls() override;
    QStringList urls;

public Q_SLOTS:
    void open(const QUrl& url);
};
