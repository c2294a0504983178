#ifndef STARTUP_H
#define STARTUP_H

// The program from start to end: configuration, application, style sheets, device
// layer, main window, event loop and the shutdown in order. Returns the event loop's
// result.
int runCobrin(int argc, char* argv[]);

#endif // STARTUP_H
