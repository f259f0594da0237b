#pragma once

#include "tests/support/SampleFixture.h"

#include <QString>
#include <QTemporaryDir>

namespace qins::apptest {

// A temporary folder of sample files for the window tests.
class SampleFolder {
public:
    QString Write(const QString& name, const fixture::Sample& sample);
    QString Path(const QString& name) const { return Folder.filePath(name); }

private:
    QTemporaryDir Folder;
};

// A sample of pages numbered first, first + 1, ...: each page one line of two characters.
fixture::Sample SmallSample(std::int32_t kind, int pages, std::int32_t first = 1);

} // namespace qins::apptest
