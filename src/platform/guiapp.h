// guiapp.h: makes sure a Qt GUI application exists before fonts are used, and runs its event loop,
// for tests and tools that never created one themselves.
#pragma once

// Creates an off-screen QGuiApplication, kept for the rest of the process, when no Qt application
// exists yet. Raises std::runtime_error when a non-GUI Qt application is already running.
void MakeGuiApplicationIfMissing();

// Runs the application's event loop until QuitEventLoop is called from inside it; returns the code
// given there. Needs a Qt application.
int RunEventLoop();
// Ends the running event loop once the event at hand has been handled; exitCode is what
// RunEventLoop returns.
void QuitEventLoop(int exitCode = 0);
