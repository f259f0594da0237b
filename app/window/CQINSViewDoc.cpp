/*
 * Stores the document title, with every change going through SetTitle, which signals it.
 */
#include "app/window/CQINSViewDoc.h"

#include "app/window/ResourceText.h"
#include "res/ResourceIds.h"

CQINSViewDoc::CQINSViewDoc(QObject* parent) : QObject(parent) {
    // No receiver is connected yet, so the first title must be read through GetTitle.
    OnNewDocument();
}

void CQINSViewDoc::SetTitle(const QString& title) {
    Title = title;
    emit titleChanged(Title);
}

bool CQINSViewDoc::OnNewDocument() {
    SetTitle(ResourceString(qins::res::IDS_UNTITLED));
    return true;
}
