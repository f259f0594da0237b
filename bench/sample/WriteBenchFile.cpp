/*
 * Writes the long benchmark file to the path given as the only argument.
 */
#include "bench/sample/BenchFiles.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: qins_write_bench_file OUT.qinl\n";
        return 2;
    }
    qins::fixture::WriteFile(argv[1], qins::bench::LongFileBytes());
    return 0;
}
