#pragma once

#include <QString>
#include <optional>

class QWidget;

// The Open dialog with its one filter for both kinds of sample file, starting in folder; the
// chosen path, or nothing when it was cancelled.
std::optional<QString> RunSampleOpenDialog(QWidget* parent, const QString& folder);
