// Waiting for the mail program as a modal window waits: the program's windows go on painting
// and its timers go on running, while what the user does to them is dropped until the wait
// ends.
#pragma once

#include <sys/types.h>

namespace platform::mapi {

// Returns once the child `child` has ended, without reaping it. On the thread of the
// program's event loop the events are handled meanwhile, except the user's input to its
// windows and their close box, which are dropped as a modal window drops them. Anywhere else
// (no event loop, another thread) it returns at once and the caller waits as it would.
void HandleEventsUntilEnded(pid_t child);

}  // namespace platform::mapi
