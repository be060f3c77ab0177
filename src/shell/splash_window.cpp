/*
 * Builds a frameless splash window with a white background and the product name in large bold
 * type. It is sized 420 by 220 and centred on the primary screen. WA_DeleteOnClose makes Qt delete
 * it once it is closed.
 */
#include "shell/splash_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TfrmSplash::TfrmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Loading Quorvane Tallyhour"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);

    auto* productName = new QLabel(QStringLiteral("Tallyhour"), this);
    QFont font = productName->font();
    font.setPointSize(36);
    font.setBold(true);
    productName->setFont(font);
    productName->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(productName);

    resize(420, 220);
    // Subtracting the window's own centre from the screen's centre makes the two centres meet.
    // With no primary screen, the window keeps the position Qt gives it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
