/* Paired wall times of two programs: A and B run in turn, RUNS times each,
 * each in its own folder, without arguments, their output thrown away; the ratio
 * A/B is taken pair by pair, so that a drift of the machine's speed during
 * the runs moves both sides alike. Prints the medians of A's and B's times in
 * milliseconds and of the ratios.
 *
 *   paired RUNS FOLDER_A A FOLDER_B B [B's ARGUMENT] */
#define _GNU_SOURCE  // posix_spawn_file_actions_addchdir_np
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static double now(void) {
    struct timespec clock;
    clock_gettime(CLOCK_MONOTONIC, &clock);
    return (double)clock.tv_sec + (double)clock.tv_nsec / 1e9;
}

static double timed(const char* folder, const char* program, const char* argument) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {(char*)program, (char*)argument, NULL};
    double start = now();
    pid_t child;
    if (posix_spawn(&child, program, &actions, NULL, argv, environ) != 0) {
        perror(program);
        exit(1);
    }
    int status;
    waitpid(child, &status, 0);
    double seconds = now() - start;
    posix_spawn_file_actions_destroy(&actions);
    return seconds;
}

static int byValue(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static double median(double* values, int count) {
    qsort(values, (size_t)count, sizeof *values, byValue);
    return count % 2 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2;
}

int main(int argc, char** argv) {
    if (argc < 6 || argc > 7 || atoi(argv[1]) < 1) {
        fprintf(stderr, "usage: paired RUNS FOLDER_A A FOLDER_B B [B's ARGUMENT]\n");
        return 2;
    }
    int runs = atoi(argv[1]);
    double* a = calloc((size_t)runs, sizeof *a);
    double* b = calloc((size_t)runs, sizeof *b);
    double* ratio = calloc((size_t)runs, sizeof *ratio);
    const char* argument = argc > 6 ? argv[6] : NULL;
    timed(argv[2], argv[3], NULL);  // once each unmeasured: the files in the page cache
    timed(argv[4], argv[5], argument);
    for (int i = 0; i < runs; ++i) {
        a[i] = timed(argv[2], argv[3], NULL);
        b[i] = timed(argv[4], argv[5], argument);
        ratio[i] = a[i] / b[i];
    }
    printf("%.3f %.3f %.3f\n", median(a, runs) * 1000, median(b, runs) * 1000, median(ratio, runs));
    return 0;
}
