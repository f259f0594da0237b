#pragma once

#include <QString>

// Names the window keeps from the framework it stands in for, each defined once here.

// The toolbar's object name: the key of its place and visibility in the saved window state.
inline const QString ToolBarName = QStringLiteral("AFX_IDW_TOOLBAR");
// The status bar's object name: the bar that the status bar command shows and hides, found
// by its name as the toolbar is.
inline const QString StatusBarName = QStringLiteral("AFX_IDW_STATUS_BAR");
// The organisation the per-user settings are filed under (the settings file's folder), as the
// program has always kept them.
inline const QString SettingsOrganisation =
    QStringLiteral("Local AppWizard-Generated Applications");
