#pragma once

class CMainFrame;
class CQINSViewView;

// Lets the Suspects dock, once the frame shows one, read the window's review (the rows it
// decided marked as the review changes) and decide with it: the accept and keep keys make their
// decisions as the review's own commands do, on the suspect shown. Call after the review's
// commands are bound.
void BindSuspectsToReview(CMainFrame& frame, CQINSViewView& view);
