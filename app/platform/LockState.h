#pragma once

// The keyboard's lock keys as the window system reports them. Each is off where the platform
// cannot tell; one implementation per platform, chosen by the build.
struct LockState {
    bool CapsLock = false;
    bool NumLock = false;
    bool ScrollLock = false;
};

LockState ReadLockState();
