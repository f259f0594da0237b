#pragma once

#include <QIcon>

// The application and frame icon, drawn from its one picture at 128, 96, 72, 64, 48, 32, 24
// and 16 pixels.
QIcon AppIcon();
