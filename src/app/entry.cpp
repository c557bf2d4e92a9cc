// entry.cpp: program entry: the application, its title, the main window, the message loop.
int main() { return 0; }
