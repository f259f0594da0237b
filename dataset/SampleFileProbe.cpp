#include "dataset/SampleFileProbe.h"

#include "sample/PageStore.h"
#include "sample/SampleReader.h"

#include <memory>

namespace qins::dataset {

bool HoldsSamples(const std::string& path) {
    // One store for every probe of the thread: a plan may probe thousands of existing outputs.
    thread_local const auto store = std::make_unique<PageStore>();
    // The kind decides only how the characters of a line are read: either kind read whole is
    // a sample file.
    for (const std::int32_t kind : {QINS, QINL}) {
        store->FileKind = kind;
        if (!OpenSampleFile(*store, path))
            return false;
        ReadNextPage(*store);
        const bool sound = store->Damage.Fault == ReadFault::None;
        ReleasePageLists(*store);
        if (sound)
            return true;
    }
    return false;
}

OutputChecks OutputChecksFor(const std::vector<FoundFile>& files) {
    std::vector<std::string> paths;
    paths.reserve(files.size());
    for (const FoundFile& file : files)
        paths.push_back(file.Path);
    return {IdentitiesOf(paths), HoldsSamples};
}

} // namespace qins::dataset
