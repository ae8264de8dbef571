// What a fuzz target checks: a broken promise aborts, so that libFuzzer and
// the bounded driver both report the input.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace nubo::check::fuzz {

inline void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "nubocheck fuzz: %s\n", what);
    std::abort();
}

}  // namespace nubo::check::fuzz
