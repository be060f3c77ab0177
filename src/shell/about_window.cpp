/*
 * Builds the modal about dialog: five labels stacked from top to bottom for the maker, the
 * product, the version, the build and a web link, then an OK button pushed to the right that
 * accepts the dialog. Each control gets an object name equal to its member name.
 */
#include "shell/about_window.h"

#include "masterdata/login_window.h"
#include "platform/help.h"
#include "util/launch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>

namespace {

// A label that looks and acts like a web link; its text may be translated like any caption.
class TLinkLabel : public QLabel
{
public:
    // The link look comes from the palette's link colour and an underlined copy of the inherited
    // font. Clicking does nothing until OnClick is set.
    TLinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
    {
        setCursor(Qt::PointingHandCursor);
        setForegroundRole(QPalette::Link);
        QFont underlined = font();
        underlined.setUnderline(true);
        setFont(underlined);
    }

    std::function<void()> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Fires only for a left-button release inside the label, so a press dragged off the label
        // does nothing. The emptiness check matters because calling an empty std::function throws.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
            OnClick();
        QLabel::mouseReleaseEvent(event);
    }
};

QLabel* NewNamedLabel(const char* name, const QString& caption, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About Quorvane Tallyhour"));
    setModal(true);
    CreateControls();
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::CreateControls()
{
    lblCompany = NewNamedLabel("lblCompany", QStringLiteral("Quorvane®"), this);
    ProductName = NewNamedLabel("ProductName", QStringLiteral("Tallyhour Enterprise"), this);
    QFont productFont = ProductName->font();
    productFont.setBold(true);
    // Half again the inherited point size: for example, 9 pt becomes 13.5 pt.
    productFont.setPointSizeF(productFont.pointSizeF() * 1.5);
    ProductName->setFont(productFont);
    // Fixed-point digits: 5.12 with two decimals gives "Version 5.12", and 5.121 with three gives
    // "Build 5.121".
    Version =
        NewNamedLabel("Version", QStringLiteral("Version ") + QString::number(kProgramVersion, 'f', 2), this);
    lblBuild =
        NewNamedLabel("lblBuild", QStringLiteral("Build ") + QString::number(kProgramBuild, 'f', 3), this);

    const QUrl site(QString::fromLatin1(kMakerHomeAddress));
    // Only the host part of the address is shown, but a click opens the whole address. The lambda
    // captures it by value, so it outlives this method.
    auto* link = new TLinkLabel(site.host(), this);
    link->setObjectName(QStringLiteral("lblWebSite"));
    link->OnClick = [site] { LaunchBrowser(site.toString(), false); };
    lblWebSite = link;

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    auto* layout = new QVBoxLayout(this);
    for (QLabel* label : {lblCompany, ProductName, Version, lblBuild, lblWebSite})
        layout->addWidget(label);
    layout->addSpacing(12);
    layout->addLayout(buttons);
}

void TAboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimized window. Only
    // the program's own show or exec prepares the dialog again.
    if (!event->spontaneous())
        PrepareShownDialog(this);
}

void ShowAboutBox(QWidget* owner)
{
    // The dialog lives on the stack: exec blocks until OK or close, and the dialog is destroyed on
    // return.
    TAboutBox dialog(owner);
    dialog.exec();
}
