// guiapp.h: makes sure a Qt GUI application exists before fonts are used, for tests and tools that
// never created one themselves.
#pragma once

// Creates an off-screen QGuiApplication, kept for the rest of the process, when no Qt application
// exists yet. Raises std::runtime_error when a non-GUI Qt application is already running.
void MakeGuiApplicationIfMissing();
