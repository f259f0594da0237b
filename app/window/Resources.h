#pragma once

// Makes the window's pictures (the icon, the toolbar images) reachable under ":/icons". The
// library that holds them is static, so they are registered by hand; once is enough.
void LoadResources();
