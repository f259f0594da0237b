#pragma once

class CodeFind;
class CommandActions;
class PageView;
class QMainWindow;

// Binds the Dataset menu: Find, Find next and Find previous (with find), Gallery of this code
// and Suspects of this folder, on the view and the folder of the file it shows; the gallery
// and the dock open over frame.
void BindDatasetCommands(QMainWindow& frame, CommandActions& commands, PageView& view,
                         CodeFind& find);
