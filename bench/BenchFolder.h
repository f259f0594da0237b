// The one temporary folder of a benchmark program, where its files and corpora go.
#pragma once

#include <filesystem>
#include <string>

namespace qins::bench {

// The running program's temporary folder, made on first use under the system's temporary folder
// (TMPDIR names another root, a build folder or the disk to measure), and removed with
// everything in it when the program ends: by a return from main, by exit, or by an exception no
// one caught, so that a failed benchmark leaves no corpus behind.
const std::filesystem::path& BenchFolder();

// The folder name inside it, made when missing.
std::filesystem::path BenchSubfolder(const std::string& name);

} // namespace qins::bench
