#pragma once
// Cancels every modal dialog that opens while the watch lives and remembers its object name, so a
// test that runs the program's start-up never waits on a dialog nobody answers.

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTimer>

class TDialogWatch
{
public:
    TDialogWatch()
    {
        timer_.setInterval(50);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                Cancelled << dialog->objectName();
                dialog->reject();
            }
        });
        timer_.start();
    }

    // The names of the dialogs cancelled, in order.
    QStringList Cancelled;

private:
    QTimer timer_;
};
