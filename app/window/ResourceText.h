#pragma once

#include <QString>

// The string-table entry of an id as a QString.
QString ResourceString(int id);

// A command's status-bar prompt (its entry before the "\n") and its tooltip (after it). Both
// empty for a command with no entry.
QString CommandPrompt(int id);
QString CommandToolTip(int id);
