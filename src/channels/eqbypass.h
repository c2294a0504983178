#ifndef EQBYPASS_H
#define EQBYPASS_H

#include <functional>

class PushButtonSwitch;

// Puts value on a channel page's EQ bypass switch without its signal, then lets the
// page's EQ editor, the switch's parent, send the page's bypass write.
void sendEqBypass(PushButtonSwitch* passSwitch, int value);

// The pause after each bypass write copied to another channel of a link group, so
// that the device takes them one at a time.
constexpr int EQ_BYPASS_COPY_PAUSE_MS = 40;

// Copies value to the bypass of every page linked to current (current itself and
// pages without a switch left out), pausing after each write.
void copyEqBypassToLinkedPages(int current, int value, const std::function<PushButtonSwitch*(int page)>& switchOf);

#endif // EQBYPASS_H
