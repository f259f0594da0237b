#pragma once

class CMainFrame;
class CQINSViewView;

// Binds the Dataset menu: Find, Find next and Find previous, Gallery of this code and
// Suspects of this folder, on the view and the folder of the file it shows.
void BindDatasetCommands(CMainFrame& frame, CQINSViewView& view);
