/*
 * Holds the About box as constant data and hands out a reference to it. Box only views the
 * Controls array, so both have static storage.
 */
#include "res/AboutBoxResource.h"

#include "res/ResourceIds.h"
#include "version/Version.h"

namespace qins::res {

namespace {

// Positions are relative to the box: the button ends at 178 + 50 = 228, seven units short of the
// width of 235.
constexpr DialogControl Controls[] = {
    {ControlKind::Icon, -1, 11, 17, 20, 20, ""},
    {ControlKind::Text, -1, 40, 10, 119, 8, AboutVersionLine},
    {ControlKind::Text, -1, 40, 25, 119, 8, "Online handwriting sample viewer"},
    {ControlKind::DefaultButton, IDOK, 178, 7, 50, 16, "OK"},
};

constexpr DialogTemplate Box{235, 55, "About QINSView", 8, Controls};

} // namespace

const DialogTemplate& AboutBox() {
    return Box;
}

} // namespace qins::res
