// The entry function every fuzz target defines. libFuzzer calls it with its inputs; in the
// normal build replay_main.cpp calls it with every file of the target's seed corpus
// (tests/fuzz_corpus/TARGET/), so the corpus runs in ctest without clang.
//
// A target returns normally on any input the code under test handles soundly, and aborts
// (fuzz_check) when it finds a broken promise; the sanitizers catch the rest.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Optional one-time set-up before the first input.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

// Stops the run with a message when `ok` is false: a fuzz finding, not an ordinary bad input.
inline void fuzz_check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}
