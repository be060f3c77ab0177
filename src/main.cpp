// Program entry. Until the timesheet window arrives, the program loads its configuration and shows
// an empty main window.
#include "shell/program.h"

int main(int argc, char** argv)
{
    return RunTallyhour(argc, argv);
}
