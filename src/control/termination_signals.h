#pragma once

#include <sys/types.h>

namespace swivelton::TerminationSignals {

// SIGTERM, SIGINT and SIGHUP are held back from the start of the program until the part that answers them has
// taken over; a signal that comes meanwhile waits, it does not end the program unasked.
void holdBack();

// The handler only notes the signal and writes to a descriptor that the event loop (or a wait) watches; then the
// held-back signals come through. Call before any thread or child is started; a second call changes nothing.
void install();

// Readable after a termination signal arrived; what is read there means nothing.
int notifier();

// Whether a termination signal has arrived; walks and waits poll this to stop at once.
bool pending();
// The number of the last termination signal that arrived; 0 when none did.
int last();

// While child is not 0, a termination signal that another process sent here goes on to the child and asks
// nothing of this program; one that the terminal sent to the whole process group has reached the child itself.
void forwardTo(pid_t child);

} // namespace swivelton::TerminationSignals
