#pragma once

#include <functional>

class QWidget;
class TDM;

// Shows the connection settings (the options window on its Network page) over the owner; 1 for OK.
using TConnectionSettingsOffer = std::function<int(QWidget* owner)>;

// Runs the program: application object with the general error handler, the real prompter, the
// splash and the main window, then the message loop. Returns the process exit code.
int RunTallyhour(int argc, char** argv);

// The start-up before the message loop: the splash, the main window, the data module, the
// connection and the main window's initialisation (frmTimeSheet and DM are set). Whatever is thrown
// on the way goes to the general handler (message and error log); when the connection part failed,
// the connection settings are offered and the start-up tried again after OK. False when the user
// gave up that way or the main window could not be made; the caller then ends the program.
bool StartTallyhour(const TConnectionSettingsOffer& offerConnectionSettings);
// Frees the main window and the data module.
void EndTallyhour();

// The data module's reminder timer runs the reminder check.
void ConnectReminders(TDM& dm);
