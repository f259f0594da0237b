#include "app/platform/LockState.h"

// Where the build has no window system that reports the lock keys, all show as off.
LockState ReadLockState() {
    return {};
}
