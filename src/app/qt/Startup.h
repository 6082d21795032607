#pragma once
// The program's entry on Qt.

// With a command on the line, runs it on the terminal; otherwise starts the window on the data
// folder (see DataFolder.h): refuses a second instance on the same folder
// (bringing the first to the front), opens the settings, prepares the form library, shows the main
// window and runs the window loop. Returns the process exit code.
int startProgram(int argc, char** argv);
