#ifndef STARTUP_H
#define STARTUP_H

class CommunicationManager;
class Dravin_MainWindow;
class QWidget;
class VirtualDeviceManager;

// The program from start to end: configuration, application, style sheets, device
// layer, main window, event loop and the shutdown in order. Returns the event loop's
// result; SIGTERM ends the loop with 0.
int runCobrin(int argc, char* argv[]);

// The wiring of start-up, also for tests that build the parts themselves: the
// transport and the device manager to each other (the device manager given the
// configured channel count), then the main window to the device manager.
void connectDeviceLayer(CommunicationManager* transport, VirtualDeviceManager* device);
void connectMainWindow(Dravin_MainWindow* window, VirtualDeviceManager* device);
// Shows the window at its size where that fits the room its screen leaves for windows,
// and maximised where it does not (a small screen, a large scale factor, a panel).
void showMainWindow(QWidget* window);

#endif // STARTUP_H
