/* The floor of a NUBO run: only the system calls that the job needs, and no
 * work between them. It reads NUBO.DAT (10240 bytes at most), opens NUBO.BAT,
 * reads today's zone, cuts the file, writes the bytes behind the first line
 * into it (COUNT of them when given, as many as NUBO wrote), closes it and
 * prints the banner. bench/run builds it with the flags of the package build
 * and compares every NUBO run with it.
 *
 *   floor [COUNT] */
#include <fcntl.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static char data[10240];
static char zone[8192];

int main(int argc, char** argv) {
    size_t count = (size_t)-1;
    if (argc > 1)  /* by hand: strtoul would be one more library function */
        for (const char* digit = argv[1]; *digit >= '0' && *digit <= '9'; ++digit)
            count = (count == (size_t)-1 ? 0 : count * 10) + (size_t)(*digit - '0');

    int file = open("NUBO.DAT", O_RDONLY);
    ssize_t size = file < 0 ? 0 : read(file, data, sizeof data);
    if (file >= 0) close(file);
    if (size < 0) size = 0;

    int batch = open("NUBO.BAT", O_WRONLY | O_CREAT, 0666);
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    int local = open("/etc/localtime", O_RDONLY);
    if (local >= 0) {
        if (read(local, zone, sizeof zone) < 0) zone[0] = 0;
        close(local);
    }
    if (batch >= 0) {
        const char* body = memchr(data, '\n', (size_t)size);
        size_t skip = body == NULL ? (size_t)size : (size_t)(body + 1 - data);
        size_t left = (size_t)size - skip;
        if (ftruncate(batch, 0) == 0 && write(batch, data + skip, count < left ? count : left) < 0) skip = 0;
        close(batch);
    }
    static const char banner[] = "NUBO Ver.1.02 (C) 2026 NUBO developers\r\n";
    return write(STDOUT_FILENO, banner, sizeof banner - 1) < 0;
}
