#include "tests/app/support/SampleFolder.h"

#include <QFile>

namespace qins::apptest {

QString SampleFolder::Write(const QString& name, const fixture::Sample& sample) {
    QString path = Folder.filePath(name);
    fixture::WriteFile(QFile::encodeName(path).toStdString(), fixture::Encode(sample));
    return path;
}

fixture::Sample SmallSample(std::int32_t kind, int pages, std::int32_t first) {
    fixture::Sample sample;
    sample.kind = kind;
    for (int page = 0; page < pages; ++page) {
        fixture::Page content;
        content.number = first + page;
        // Two characters side by side, each of one zigzag stroke, on one line well down the
        // sheet (the drawing places ink high on the sheet above the window's top at scale 1.5).
        content.strokes = {{{{100, 2100}, {300, 2400}, {500, 2100}}},
                           {{{700, 2100}, {900, 2400}, {1100, 2100}}}};
        fixture::Line line;
        line.strokes = {0, 1};
        line.chars = {{{0xB0, 0xA1}, {0}}, {{0xFF, 0xFF}, {1}}};
        content.lines = {line};
        sample.pages.push_back(content);
    }
    return sample;
}

} // namespace qins::apptest
