/*
 * Shows a frameless start window and holds the caller in a local event loop until it closes.
 * Showing the window centres it and starts a two-second timer; the timeout or a key press calls
 * close(), and closeEvent() emits the signal that ends the loop.
 */
#include "mainwindow/ui/frmSplash.h"

#include "common/Version.h"
#include "widgets/ui/Pictures.h"

#include <QEventLoop>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace {

const QString kDescription
    = QStringLiteral("Программа для организации питания и учета продуктов в лечебно-профилактических организациях");

QLabel* brandLabel(const QString& name, const QString& text, int points, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font(QStringLiteral("Verdana"), points);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: rgb(0, 60, 132);"));
    return label;
}

} // namespace

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(ApplicationTitle);
    setFocusPolicy(Qt::StrongFocus);

    auto* description = new QLabel(kDescription, this);
    description->setAlignment(Qt::AlignCenter);
    description->setWordWrap(true);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setPixmap(ProgramLogo(100));

    auto* version = brandLabel(QStringLiteral("lblVersion"), Version::text(), 10, this);
    version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->addWidget(description, 0, 0, 1, 2);
    layout->addWidget(picture, 1, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(brandLabel(QStringLiteral("lblProductName"), ApplicationTitle, 20, this), 1, 1, Qt::AlignRight);
    layout->addWidget(brandLabel(QStringLiteral("Label1"), ApplicationTitle, 42, this), 2, 1, Qt::AlignCenter);
    layout->addWidget(version, 3, 0, 1, 2);
    // The width is at least 500 pixels and the height follows the content: a hint of 430 by 260
    // becomes 500 by 260.
    setFixedSize(sizeHint().expandedTo(QSize(500, 0)));

    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(2000);
    connect(m_timer, &QTimer::timeout, this, &QWidget::close);
}

void frmSplash::showAndWait()
{
    QEventLoop loop;
    // Connected before show() so that no close is missed. If the window has already closed by the
    // time show() returns, quit() came before exec() and would have no effect, so the visibility
    // test keeps the loop from waiting forever.
    connect(this, &frmSplash::closed, &loop, &QEventLoop::quit);
    show();
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
}

void frmSplash::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // After a key press the timer is still running; stopping it prevents a second close() later.
    m_timer->stop();
    Q_EMIT closed();
}

void frmSplash::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    activateWindow();
    setFocus();
    m_timer->start();
}

// Any key closes the window early, through the same closeEvent() path as the timeout.
void frmSplash::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    close();
}
