// The writer, qinstool apply and qinstool diff, each beside a baseline from this run: cp of
// the same file (then synced to the disk, as every output is, and not), a copy of the same
// files (each file synced, on the workers apply takes; cp -r then one sync of the file
// system; cp -r alone), qinstool check of both folders. Every figure is the best of
// several runs. The corrected dataset in one step (apply of a review of a few decisions over
// the whole tree) beside cp -r --reflink=auto of the same tree, and --link beside cp -rl.
//
//   qins_corrections_bench [FILES]   FILES sample files of 20 pages in the corpus (default 1000)
#include "bench/BenchArguments.h"
#include "bench/BenchFolder.h"
#include "bench/ProgramRun.h"
#include "bench/sample/BenchFiles.h"
#include "dataset/engine/OrderedRun.h"
#include "dataset/review/FileDigest.h"
#include "dataset/review/ReviewLog.h"
#include "output/OutputFile.h"
#include "platform/MemoryFileSource.h"
#include "sample/SampleCopy.h"
#include "sample/SampleReader.h"
#include "sample/SampleWriter.h"
#include "tests/support/SampleFixture.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qins::bench {
namespace {

namespace fs = std::filesystem;
constexpr int Repeats = 5;
constexpr int CorpusPages = 20;

double BestSeconds(const std::function<void()>& step, const std::function<void()>& before = {}) {
    return qins::bench::BestSeconds(Repeats, step, before);
}

void Shell(const std::string& command) {
    if (std::system((command + " >/dev/null 2>&1").c_str()) == -1)
        std::printf("cannot run %s\n", command.c_str());
}

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

void Report(const char* what, double seconds, const char* baselineName, double baseline,
            const char* target) {
    std::printf("  %-44s %8.4f s   %-22s %8.4f s   ratio %5.2f (target %s)\n", what, seconds,
                baselineName, baseline, seconds / baseline, target);
}

// Reads every page of the file into a store and, with out, writes each page record again to
// it, one record at a time as a writer of whole files does.
void RewriteEveryPage(const fs::path& path, OutputFile* out) {
    auto store = std::make_unique<PageStore>();
    store->FileKind = QINL;
    std::vector<unsigned char> record;
    OpenSampleFile(*store, path.string());
    if (out) {
        AppendSampleHeader(store->SampleHeader, MinHeaderLength, record);
        out->Write(record.data(), record.size());
    }
    while (store->EndOfFile == 0) {
        ReleasePageLists(*store);
        ReadNextPage(*store);
        if (!out)
            continue;
        record.clear();
        AppendPageRecord(*store, PageLead{}, record);
        out->Write(record.data(), record.size());
    }
    ReleasePageLists(*store);
}

void CompareWriter(const fs::path& scratch) {
    const fs::path file = scratch / "long.qinl";
    fixture::WriteFile(file, LongFileBytes());
    std::printf("the writer on a file of %d pages, %.1f MB\n", LongFilePages,
                static_cast<double>(fs::file_size(file)) / 1e6);
    auto store = std::make_unique<PageStore>();
    store->FileKind = QINL;
    OpenSampleFile(*store, file.string());
    ReplacedPages replaced;
    while (store->EndOfFile == 0) {
        ReleasePageLists(*store);
        ReadNextPage(*store);
        if (store->PageCounter == LongFilePages / 2)
            AppendPageRecord(*store, PageLead{}, replaced[LongFilePages / 2 - 1]);
    }
    const RecordLayout layout = LayoutOfReadFile(*store);
    const fs::path copy = scratch / "copy.qinl";
    const double cp = BestSeconds([&] { Shell("cp " + Quoted(file) + " " + Quoted(copy)); });
    const double written = BestSeconds([&] {
        OutputFile out;
        std::string failure;
        out.Open(copy.string());
        WriteSampleCopy(
            file.string(), store->SampleHeader, layout, replaced,
            [&](const unsigned char* bytes, std::size_t count) { return out.Write(bytes, count); },
            failure);
        out.Commit();
    });
    // The copy is synced to the disk before it is renamed into place; cp syncs nothing.
    const double cpSynced = BestSeconds(
        [&] { Shell("cp " + Quoted(file) + " " + Quoted(copy) + " && sync -f " + Quoted(copy)); });
    Report("a corrected copy, one page written anew", written, "cp, sync -f", cpSynced, "1.5");
    Report("a corrected copy, one page written anew", written, "cp of the file", cp, "-");
    const double rewritten = BestSeconds([&] {
        OutputFile out;
        out.Open(copy.string());
        RewriteEveryPage(file, &out);
        out.Commit();
    });
    Report("every page read and written anew", rewritten, "cp of the file", cp, "-");
    const double read = BestSeconds([&] { RewriteEveryPage(file, nullptr); });
    Report("  of which reading every page", read, "cp of the file", cp, "-");
    Report("  of which writing every page anew", rewritten - read, "cp of the file", cp, "1.5");
    ReleasePageLists(*store);
}

// A corpus of files of 20 pages of two lines of ten characters, and a review of ten relabels
// in each file.
void WriteCorpus(const fs::path& folder, int files) {
    fixture::Sample sample{QINS, 54, {}};
    for (int k = 0; k < CorpusPages; ++k)
        sample.pages.push_back(fixture::MakePage(LongFilePage, k + 1));
    const std::vector<unsigned char> bytes = fixture::Encode(sample);
    fs::create_directories(folder);
    for (int i = 0; i < files; ++i)
        fixture::WriteFile(folder / ("f" + std::to_string(i) + ".qins"), bytes);

    dataset::ReviewEntry relabel;
    relabel.Action = dataset::ReviewAction::Relabel;
    relabel.Sample.Size = bytes.size();
    std::string error;
    dataset::Sha256OfFile((folder / "f0.qins").string(), relabel.Sample.Sha256, error);
    dataset::ReviewLog log;
    log.Open((folder / "review.jsonl").string(), true, error);
    for (int i = 0; i < files; ++i)
        for (int k = 0; k < 10; ++k) {
            const fixture::Char& character = sample.pages[static_cast<std::size_t>(2 * k)]
                                                 .lines[0]
                                                 .chars[static_cast<std::size_t>(k)];
            relabel.Sample.Path = "f" + std::to_string(i) + ".qins";
            relabel.Page = 2 * k + 1;
            relabel.Char = k;
            relabel.Old = {character.code[0], character.code[1]};
            relabel.New = {0xB0, 0xA1};
            log.Append(relabel, error);
        }
}

// Copies every regular file of from into to on as many threads as apply takes, each written
// whole and synced before it is closed, and with renamed under a name of its own first and
// renamed into place: what writing an output whole or not at all costs at the least.
void CopyEachSynced(const fs::path& from, const fs::path& to, bool renamed) {
    fs::create_directories(to);
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(from))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::atomic<std::size_t> next{0};
    const auto copy = [&] {
        for (std::size_t i; (i = next++) < files.size();) {
            std::ifstream in(files[i], std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), {}};
            const fs::path target = to / files[i].filename();
            const fs::path written = renamed ? to / ("." + files[i].filename().string()) : target;
            const int out = ::open(written.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            if (out < 0 ||
                ::write(out, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
                ::fsync(out) != 0)
                std::printf("cannot copy %s\n", files[i].c_str());
            if (out >= 0)
                ::close(out);
            if (renamed && ::rename(written.c_str(), target.c_str()) != 0)
                std::printf("cannot rename %s\n", written.c_str());
        }
    };
    std::vector<std::jthread> threads(dataset::JobCount(0));
    for (std::jthread& thread : threads)
        thread = std::jthread(copy);
}

void CompareApply(const fs::path& scratch, const std::string& qinstool, int files) {
    const fs::path corpus = scratch / "corpus";
    std::printf("qinstool apply of %d decisions over %d files of %d pages (%.1f MB)\n", 10 * files,
                files, CorpusPages,
                static_cast<double>(files) *
                    static_cast<double>(fs::file_size(corpus / "f0.qins")) / 1e6);
    const fs::path out = scratch / "fixed";
    const fs::path copied = scratch / "copied";
    const auto clear = [&] {
        fs::remove_all(out);
        fs::remove_all(copied);
    };
    const double cp =
        BestSeconds([&] { Shell("cp -r " + Quoted(corpus) + " " + Quoted(copied)); }, clear);
    const double synced = BestSeconds([&] { CopyEachSynced(corpus, copied, false); }, clear);
    const double renamed = BestSeconds([&] { CopyEachSynced(corpus, copied, true); }, clear);
    const double cpSynced = BestSeconds(
        [&] {
            Shell("cp -r " + Quoted(corpus) + " " + Quoted(copied) + " && sync -f " +
                  Quoted(copied));
        },
        clear);
    const double apply = BestSeconds(
        [&] {
            Shell(qinstool + " apply -q " + Quoted(corpus / "review.jsonl") + " -o " + Quoted(out));
        },
        clear);
    // Every output is synced and renamed into place, and cp does neither: the fair baseline does
    // both for each file.
    Report("qinstool apply", apply, "each copied, synced, renamed", renamed, "2");
    Report("qinstool apply", apply, "each copied, synced", synced, "-");
    Report("qinstool apply", apply, "cp -r, sync -f", cpSynced, "-");
    Report("qinstool apply", apply, "cp -r of the files", cp, "-");
}

// A review of one relabel in every hundredth file of the corpus, beside review.jsonl: the
// corrected dataset is then mostly samples copied as they are.
void WriteTreeReview(const fs::path& folder, int files) {
    const fs::path sample = folder / "f0.qins";
    fixture::Sample pages{QINS, 54, {}};
    for (int k = 0; k < CorpusPages; ++k)
        pages.pages.push_back(fixture::MakePage(LongFilePage, k + 1));
    dataset::ReviewEntry relabel;
    relabel.Action = dataset::ReviewAction::Relabel;
    relabel.Sample.Size = fs::file_size(sample);
    std::string error;
    dataset::Sha256OfFile(sample.string(), relabel.Sample.Sha256, error);
    const fixture::Char& character = pages.pages[0].lines[0].chars[0];
    relabel.Page = 1;
    relabel.Old = {character.code[0], character.code[1]};
    relabel.New = {0xB0, 0xA1};
    dataset::ReviewLog log;
    log.Open((folder / "tree.jsonl").string(), true, error);
    for (int i = 0; i < files; i += 100) {
        relabel.Sample.Path = "f" + std::to_string(i) + ".qins";
        log.Append(relabel, error);
    }
}

// The corrected dataset in one step beside cp -r of the same tree: with reflinks where the file
// system shares blocks (cp --reflink=auto, then the same sync apply makes of each file), and as
// hard links beside cp -rl.
void CompareTree(const fs::path& scratch, const std::string& qinstool, int files) {
    const fs::path corpus = scratch / "corpus";
    WriteTreeReview(corpus, files);
    std::printf(
        "qinstool apply of the whole tree: %d files (%.1f MB), a relabel in %d of them\n", files,
        static_cast<double>(files) * static_cast<double>(fs::file_size(corpus / "f0.qins")) / 1e6,
        (files + 99) / 100);
    const fs::path out = scratch / "tree";
    const fs::path copied = scratch / "copied";
    const auto clear = [&] {
        fs::remove_all(out);
        fs::remove_all(copied);
    };
    const std::string review = Quoted(corpus / "tree.jsonl");
    const double cp = BestSeconds(
        [&] { Shell("cp -r --reflink=auto " + Quoted(corpus) + " " + Quoted(copied)); }, clear);
    const double cpSynced = BestSeconds(
        [&] {
            Shell("cp -r --reflink=auto " + Quoted(corpus) + " " + Quoted(copied) + " && sync -f " +
                  Quoted(copied));
        },
        clear);
    const double apply =
        BestSeconds([&] { Shell(qinstool + " apply -q " + review + " -o " + Quoted(out)); }, clear);
    const double linked =
        BestSeconds([&] { Shell("cp -rl " + Quoted(corpus) + " " + Quoted(copied)); }, clear);
    const double applyLinked = BestSeconds(
        [&] { Shell(qinstool + " apply -q --link " + review + " -o " + Quoted(out)); }, clear);
    Report("qinstool apply, the whole tree", apply, "cp -r --reflink=auto", cp, "-");
    Report("qinstool apply, the whole tree", apply, "cp -r --reflink=auto, sync", cpSynced, "-");
    Report("qinstool apply --link", applyLinked, "cp -rl", linked, "-");
    clear();
}

void CompareDiff(const fs::path& scratch, const std::string& qinstool, int files) {
    const fs::path before = scratch / "corpus";
    const fs::path after = scratch / "changed";
    fs::remove_all(after);
    fs::copy(before, after);
    fs::remove(after / "review.jsonl");
    // 100 pages changed: one relabel on page 7 of 100 files.
    fixture::Sample sample{QINS, 54, {}};
    for (int k = 0; k < CorpusPages; ++k)
        sample.pages.push_back(fixture::MakePage(LongFilePage, k + 1));
    sample.pages[6].lines[0].chars[3].code[1] ^= 1;
    const std::vector<unsigned char> changed = fixture::Encode(sample);
    for (int i = 0; i < files; i += std::max(1, files / 100))
        fixture::WriteFile(after / ("f" + std::to_string(i) + ".qins"), changed);
    std::printf("qinstool diff of two copies of %d files (%d pages each side), 100 pages changed\n",
                files, files * CorpusPages);
    const double check =
        BestSeconds([&] { Shell(qinstool + " check -q " + Quoted(before) + " " + Quoted(after)); });
    const double diff =
        BestSeconds([&] { Shell(qinstool + " diff -q " + Quoted(before) + " " + Quoted(after)); });
    Report("qinstool diff", diff, "check of both", check, "1.5");
}

} // namespace
} // namespace qins::bench

int main(int argc, char** argv) {
    using namespace qins::bench;
    const int files = CountArgument(argc, argv, 1000);
    const std::string qinstool = (OwnFolder() / "qinstool").string();
    const fs::path& scratch = BenchFolder();
    CompareWriter(scratch);
    WriteCorpus(scratch / "corpus", files);
    CompareApply(scratch, qinstool, files);
    CompareTree(scratch, qinstool, files);
    CompareDiff(scratch, qinstool, files);
    return 0;
}
