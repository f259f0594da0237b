#include "browse/OpenCommand.h"

#include "browse/FileOpening.h"
#include "browse/FolderList.h"
#include "browse/PageRead.h"
#include "browse/PathParts.h"
#include "browse/TitleText.h"
#include "sample/FileKind.h"

namespace qins {

std::optional<std::string> OnFileOpen(PageStore& store, ViewHost& host) {
    std::optional<std::string> path = host.RunOpenDialog();
    if (path && !OpenChosenPath(store, host, *path))
        path.reset();
    return path;
}

bool OpenChosenPath(PageStore& store, ViewHost& host, const std::string& path) {
    // Any other extension keeps the kind browsed before: its pattern lists the folder and the
    // file is read as that kind.
    if (const std::optional<std::int32_t> kind = FileKindFromPath(path))
        store.FileKind = *kind;
    const std::string name(NameOfPath(path));
    store.TitleName = std::string(TitleOfName(name));
    store.FileFolder = FolderOfPath(path);
    ListFolderFiles(store);
    // A file the list does not hold (another extension) is shown under its own name at
    // position 0, and the keys never reach outside the list.
    store.CurrentFileIndex = LocateListedFile(store, name);
    if (!OpenForBrowsing(store, host, path))
        return false;
    ShowFirstPage(store, host, name);
    return true;
}

void ShowFirstPage(PageStore& store, ViewHost& host, std::string_view fileName) {
    ReadPageAtPosition(store, host);
    host.SetTitle(FirstPageTitle(fileName, store));
    host.Repaint();
}

} // namespace qins
