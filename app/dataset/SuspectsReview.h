#pragma once

class CMainFrame;
class CQINSViewView;
class SuspectsDock;

// Lets the Suspects dock read the window's review and decide with it: the accept and keep keys
// make their decisions as the review's own commands do, on the suspect shown.
void ConnectSuspectsToReview(SuspectsDock& dock, CMainFrame& frame, CQINSViewView& view);
