// Runs a fuzz target on its seed corpus and then on inputs made by the deterministic mutator, for
// a bounded number of inputs and seconds: what CTest runs on every compiler, libFuzzer or not.
//
//   <driver> [--seed N] [--iterations N] [--seconds S] [--dump N FILE] CORPUS_DIR...
//
// A crash (sanitizer report, abort or signal) writes the input being run to
// fuzz-crash-<seed>-<n>.bin in the working folder; --dump N FILE writes input N without running.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "mutator.h"

// With AddressSanitizer its report comes before any signal, so the input is saved from its
// death callback.
#if defined(__SANITIZE_ADDRESS__)
#define DRIFT_HAVE_SANITIZER_INTERFACE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DRIFT_HAVE_SANITIZER_INTERFACE 1
#endif
#endif
#ifdef DRIFT_HAVE_SANITIZER_INTERFACE
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// The input being run and where it would be saved, kept where a signal handler can reach them.
std::string g_current;
char g_crash_path[256] = {};

void SaveCurrent() {
    // Only async-signal-safe calls: this runs from signal handlers.
    const int fd = ::open(g_crash_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    std::size_t written = 0;
    while (written < g_current.size()) {
        const ssize_t n = ::write(fd, g_current.data() + written, g_current.size() - written);
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

extern "C" void OnFatalSignal(int signal) {
    SaveCurrent();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

std::vector<std::string> ReadCorpus(const std::vector<std::string>& folders) {
    std::vector<std::filesystem::path> files;
    for (const std::string& folder : folders) {
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (it->is_regular_file())
                files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());  // the same order everywhere, for the same inputs
    std::vector<std::string> corpus;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        corpus.push_back(text.str());
    }
    return corpus;
}

void Run(const std::string& input, std::uint64_t seed, long index) {
    g_current = input;
    std::snprintf(g_crash_path, sizeof(g_crash_path), "fuzz-crash-%llu-%ld.bin",
                  static_cast<unsigned long long>(seed), index);
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(g_current.data()),
                           g_current.size());
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t seed = 1;
    long iterations = 10000;
    double seconds = 5;
    long dump = -1;
    std::string dump_path;
    std::vector<std::string> folders;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--iterations" && i + 1 < argc) {
            iterations = std::strtol(argv[++i], nullptr, 10);
        } else if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::strtod(argv[++i], nullptr);
        } else if (arg == "--dump" && i + 2 < argc) {
            dump = std::strtol(argv[++i], nullptr, 10);
            dump_path = argv[++i];
        } else if (!arg.empty() && arg[0] != '-') {
            folders.push_back(arg);
        } else {
            std::fprintf(stderr,
                         "usage: %s [--seed N] [--iterations N] [--seconds S] [--dump N FILE] "
                         "CORPUS_DIR...\n",
                         argv[0]);
            return 2;
        }
    }
    const std::vector<std::string> corpus = ReadCorpus(folders);
    if (corpus.empty()) {
        std::fprintf(stderr, "no corpus files in the folders given\n");
        return 2;
    }
    fuzz::Mutator mutator(seed, corpus);
    if (dump >= 0) {
        std::string input;
        for (long i = 0; i <= dump; ++i)
            input = mutator.Next();
        std::ofstream(dump_path, std::ios::binary) << input;
        return 0;
    }

    for (int s : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(s, OnFatalSignal);
#ifdef DRIFT_HAVE_SANITIZER_INTERFACE
    __sanitizer_set_death_callback(SaveCurrent);
#endif

    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (std::size_t i = 0; i < corpus.size(); ++i)
        Run(corpus[i], seed, -1 - static_cast<long>(i));
    long done = 0;
    while (done < iterations && elapsed() < seconds) {
        Run(mutator.Next(), seed, done);
        ++done;
    }
    std::printf("%zu corpus files and %ld mutated inputs (seed %llu) in %.1f s, no finding\n",
                corpus.size(), done, static_cast<unsigned long long>(seed), elapsed());
    return 0;
}
