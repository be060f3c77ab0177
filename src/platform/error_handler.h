#pragma once
// The general handler: an exception that escapes an event handler is shown in a message box and
// appended to the error log, and the program goes on running.

#include <QApplication>
#include <exception>

// Shows the message of an exception nobody handled and appends it to the error log.
void HandleUnexpectedError(std::exception_ptr error);
// Delivers an event as QApplication::notify does, handing anything thrown to the handler above;
// false when the delivery failed that way.
bool NotifyHandlingErrors(QApplication& app, QObject* receiver, QEvent* event);

// The program's application object, with the general handler around every event.
class TApplication : public QApplication
{
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
