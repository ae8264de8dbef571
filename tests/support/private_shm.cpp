// PROGRAM ARG... run with a /dev/shm of its own, as the C++ tests start every
// dated run (run_binary.h), for the tests written in other languages.
#include <unistd.h>

#include <cstdio>

#include "run_binary.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: nubo_private_shm PROGRAM [ARG...]\n", stderr);
        return 2;
    }
    nubo::testing::privateSharedMemory();
    ::execvp(argv[1], argv + 1);
    std::perror(argv[1]);
    return 127;
}
