/*
 * Carries out the steps PrepareForm picks, and each step can also be called alone. Placement is
 * kept in the user's option file, in a section named after the window's object name, under the
 * keys Width, Height, Left, Top and Maximized. A TPlacementKeeper event filter owned by the window
 * restores the placement on the first Show and saves it on each Hide after that. The translation,
 * font and placement steps return without effect when Config is null. The placement steps also
 * return when there is no option file or the window has no object name.
 */
#include "platform/form_kit.h"

#include "config/config.h"
#include "config/localizer.h"
#include "platform/help.h"
#include "platform/ini_file.h"
#include "util/errors.h"
#include "util/messages.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QWidget>

namespace {

const QString kEnglish = QStringLiteral("English");

// Restores the placement at the first showing and saves it at every hiding.
class TPlacementKeeper : public QObject
{
public:
    // Parented to the form, so it is deleted with it.
    explicit TPlacementKeeper(QWidget* form) : QObject(form) { form->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* form = static_cast<QWidget*>(watched);
        // A Hide before any Show saves nothing, so a window hidden before it was placed does not
        // overwrite what was saved.
        if (event->type() == QEvent::Show && !restored_) {
            restored_ = true;
            RestorePlacement(form);
        } else if (event->type() == QEvent::Hide && restored_) {
            SavePlacement(form);
        }
        // The form still handles the event itself.
        return false;
    }

private:
    bool restored_ = false;
};

// The saved rectangle, moved inside the screen when the screen has become smaller since.
QRect FittedOnScreen(QRect place, const QWidget* form)
{
    // Without any screen the rectangle is kept as saved.
    const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return place;
    const QRect available = screen->availableGeometry();
    // Bottom and right are moved first, then top and left, so a rectangle larger than the screen
    // keeps its top-left corner visible. Only the position changes: with an available area from 0
    // to 1919 across, a 400-wide window saved at left 1800 has right 2199 and moves to left 1520.
    if (place.bottom() > available.bottom())
        place.moveBottom(available.bottom());
    if (place.right() > available.right())
        place.moveRight(available.right());
    if (place.top() < available.top())
        place.moveTop(available.top());
    if (place.left() < available.left())
        place.moveLeft(available.left());
    return place;
}

} // namespace

void PrepareForm(QWidget* form, const TFormPreparation& preparation)
{
    if (preparation.Translate)
        TranslateWhenNotEnglish(form);
    if (preparation.Font)
        ApplyConfiguredFont(form);
    if (preparation.KeepPlacement)
        new TPlacementKeeper(form);
    // A context of 0 or less connects neither the button nor F1.
    if (preparation.HelpContext > 0)
        ConnectHelp(form, preparation.HelpContext, preparation.HelpButton);
}

void TranslateWhenNotEnglish(QWidget* form)
{
    if (!Config || Config->Language == kEnglish)
        return;
    Config->PointTranslatorAtLanguage();
    Config->Localizer->TranslateForm(form);
}

void ApplyConfiguredFont(QWidget* form)
{
    if (!Config || Config->Font.Name.isEmpty())
        return;
    QFont font(Config->Font.Name);
    // A size of 0 or less keeps QFont's default point size.
    if (Config->Font.Size > 0)
        font.setPointSize(Config->Font.Size);
    form->setFont(font);
}

void RestorePlacement(QWidget* form)
{
    if (!Config || Config->UserIniFile.isEmpty() || form->objectName().isEmpty())
        return;
    const TIniFile ini(Config->UserIniFile);
    const QString section = form->objectName();
    const int width = ini.ReadInteger(section, QStringLiteral("Width"), -1);
    const int height = ini.ReadInteger(section, QStringLiteral("Height"), -1);
    const int left = ini.ReadInteger(section, QStringLiteral("Left"), -1);
    const int top = ini.ReadInteger(section, QStringLiteral("Top"), -1);
    // A maximized window is shown maximized, and its saved rectangle is not applied.
    if (ini.ReadBool(section, QStringLiteral("Maximized"), false)) {
        form->showMaximized();
        return;
    }
    // All four values must be present. A window saved at a position left of or above 0 is not
    // restored.
    if (width > 0 && height > 0 && left >= 0 && top >= 0)
        form->setGeometry(FittedOnScreen(QRect(left, top, width, height), form));
}

void SavePlacement(const QWidget* form)
{
    if (!Config || Config->UserIniFile.isEmpty() || form->objectName().isEmpty())
        return;
    try {
        TIniFile ini(Config->UserIniFile);
        const QString section = form->objectName();
        // The normal geometry is saved while the window is maximized, so it un-maximizes to its
        // last normal size next time.
        const QRect place = form->isMaximized() ? form->normalGeometry() : form->geometry();
        ini.WriteInteger(section, QStringLiteral("Height"), place.height());
        ini.WriteInteger(section, QStringLiteral("Left"), place.left());
        ini.WriteInteger(section, QStringLiteral("Top"), place.top());
        ini.WriteInteger(section, QStringLiteral("Width"), place.width());
        ini.WriteBool(section, QStringLiteral("Maximized"), form->isMaximized());
        ini.UpdateFile();
    } catch (const std::exception& error) {
        // The error is shown here rather than thrown out of the Hide event.
        MsgBox(ExceptionText(error), mbOK | mbIconWarning);
    }
}

void ConnectHelp(QWidget* form, int helpContext, QAbstractButton* helpButton)
{
    const auto showHelp = [helpContext] { ShowHelpTopic(helpContext); };
    if (helpButton)
        QObject::connect(helpButton, &QAbstractButton::clicked, form, showHelp);
    // The standard help key, active while the form's window is active.
    auto* f1 = new QShortcut(QKeySequence::HelpContents, form);
    QObject::connect(f1, &QShortcut::activated, form, showHelp);
}
