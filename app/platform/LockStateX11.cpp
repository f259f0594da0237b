#include "app/platform/LockState.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

// Xlib's macros (None, Bool, Status...) clash with Qt's names: include it last.
#include <X11/XKBlib.h>

namespace {

// The bit of the named indicator in the lit mask, or -1 when the keyboard has no such one.
int IndicatorIndex(Display* display, const char* name) {
    const Atom atom = XInternAtom(display, name, True);
    int index = -1;
    if (atom == 0 || !XkbGetNamedIndicator(display, atom, &index, nullptr, nullptr, nullptr) ||
        index < 0 || index >= 32) {
        return -1;
    }
    return index;
}

struct IndicatorIndices {
    int Caps;
    int Num;
    int Scroll;
};

bool Lit(unsigned int litMask, int index) {
    return index >= 0 && ((litMask >> index) & 1U);
}

} // namespace

LockState ReadLockState() {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    unsigned int litMask = 0;
    if (display == nullptr || XkbGetIndicatorState(display, XkbUseCoreKbd, &litMask) != 0) {
        return {};
    }
    // The indicators' places are fixed for the session: ask for them once, so that each look
    // costs a single request.
    static const IndicatorIndices indices{IndicatorIndex(display, "Caps Lock"),
                                          IndicatorIndex(display, "Num Lock"),
                                          IndicatorIndex(display, "Scroll Lock")};
    return {Lit(litMask, indices.Caps), Lit(litMask, indices.Num), Lit(litMask, indices.Scroll)};
}
