/*
 * Shows message requests and text requests as application-modal Qt dialogs, parented to the active
 * window. For a message, the request's flags choose the icon, the buttons (in the fixed kButtons
 * order) and the default button. The pressed button is then mapped back to a TMsgResult. Each
 * dialog shows an arrow cursor for as long as it is open, through a scoped guard.
 */
#include "platform/qt_prompter.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <utility>

namespace {

// While a box is up, a busy cursor set for long work would hide that the program waits for the
// user; the arrow is shown until the box closes.
class TArrowCursorWhileAsking
{
public:
    // An arrow is pushed only when an override cursor was already set, so the destructor pops
    // exactly what was pushed and the override stack stays balanced.
    TArrowCursorWhileAsking() : active_(QGuiApplication::overrideCursor() != nullptr)
    {
        if (active_)
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~TArrowCursorWhileAsking()
    {
        if (active_)
            QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor twice.
    TArrowCursorWhileAsking(const TArrowCursorWhileAsking&) = delete;
    TArrowCursorWhileAsking& operator=(const TArrowCursorWhileAsking&) = delete;

private:
    bool active_;
};

QMessageBox::Icon IconOf(int flags)
{
    switch (flags & mbIconMask) {
    case mbIconError:
        return QMessageBox::Critical;
    case mbIconQuestion:
        return QMessageBox::Question;
    case mbIconWarning:
        return QMessageBox::Warning;
    case mbIconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Our buttons in the order the boxes have always shown them.
constexpr std::pair<TMsgResult, QMessageBox::StandardButton> kButtons[] = {
    {idOK, QMessageBox::Ok},         {idYes, QMessageBox::Yes},     {idNo, QMessageBox::No},
    {idAbort, QMessageBox::Abort},   {idRetry, QMessageBox::Retry}, {idIgnore, QMessageBox::Ignore},
    {idCancel, QMessageBox::Cancel},
};

QMessageBox::StandardButton ButtonOf(TMsgResult id)
{
    for (const auto& [ours, button] : kButtons) {
        if (ours == id)
            return button;
    }
    return QMessageBox::NoButton;
}

void AddButtons(QMessageBox& box, int flags)
{
    // Each result id is tested as a bit of the flags; with no button bits at all, a lone OK is
    // shown.
    const int buttons = (flags & mbButtonMask) ? flags : mbOK;
    for (const auto& [id, button] : kButtons) {
        if (buttons & id)
            box.addButton(button);
    }
    // An id that is not in kButtons gives NoButton, and then the box has no default button.
    box.setDefaultButton(ButtonOf(DefaultButton(flags)));
}

TMsgResult ResultOf(QMessageBox::StandardButton pressed, int flags)
{
    for (const auto& [id, button] : kButtons) {
        if (button == pressed)
            return id;
    }
    // Closed without a button (Escape, window close): the box's cancelling answer.
    if (flags & mbCancel)
        return idCancel;
    // For example, a Yes/No box closed with Escape answers idNo.
    if (flags & mbNo)
        return idNo;
    return DefaultButton(flags);
}

} // namespace

TMsgResult TQtPrompter::ShowMessage(const TMessageRequest& request)
{
    TArrowCursorWhileAsking arrow;
    QMessageBox box(IconOf(request.Flags), request.Caption, request.Text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    AddButtons(box, request.Flags);
    box.exec();
    // When the box closed without a click, the button passed on matches no entry of kButtons, so
    // ResultOf falls back to the cancelling answer.
    return ResultOf(box.standardButton(box.clickedButton()), request.Flags);
}

std::optional<QString> TQtPrompter::AskText(const TInputRequest& request)
{
    TArrowCursorWhileAsking arrow;
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setWindowTitle(request.Caption);
    dialog.setLabelText(request.Prompt);
    dialog.setTextValue(request.Value);
    dialog.setTextEchoMode(request.Password ? QLineEdit::Password : QLineEdit::Normal);
    // Cancelling or closing the dialog gives nullopt, which stays distinct from an accepted empty
    // text.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}
