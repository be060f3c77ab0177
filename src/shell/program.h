#pragma once

// Runs the program: application object with the general error handler, the real prompter, the
// splash and the main window, then the message loop. Returns the process exit code.
int RunTallyhour(int argc, char** argv);
