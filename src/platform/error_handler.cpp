#include "platform/error_handler.h"

#include "util/errors.h"
#include "util/log_file.h"
#include "util/messages.h"

namespace {

QString MessageOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return ExceptionText(e);
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

// True while the handler's own box is up: an error raised by the events that box delivers (a
// failing repaint, say) is only logged, or the boxes would pile up without end.
bool showingError = false;

class TShowingError
{
public:
    TShowingError() { showingError = true; }
    ~TShowingError() { showingError = false; }
    TShowingError(const TShowingError&) = delete;
    TShowingError& operator=(const TShowingError&) = delete;
};

} // namespace

void HandleUnexpectedError(std::exception_ptr error)
{
    const QString message = MessageOf(error);
    LogError(message);
    if (showingError) {
        qWarning("Unexpected error while another is shown: %s", qUtf8Printable(message));
        return;
    }
    const TShowingError showing;
    MsgBox(message, mbOK | mbIconError);
}

bool NotifyHandlingErrors(QApplication& app, QObject* receiver, QEvent* event)
{
    try {
        return app.QApplication::notify(receiver, event);
    } catch (...) {
        HandleUnexpectedError(std::current_exception());
        return false;
    }
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    return NotifyHandlingErrors(*this, receiver, event);
}
