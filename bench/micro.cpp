// Micro-benchmarks of the two loops over the selection buffer: the section
// lookup and the section copy, on full 10240-byte buffers like those of
// bench/run. For finding regressions; the figures are never checked.
#include <benchmark/benchmark.h>

#include <csetjmp>
#include <string>

#include "bench_platform.h"
#include "selection/batch_file.h"
#include "selection/section_copy.h"
#include "selection/section_lookup.h"
#include "selection/selection_buffer.h"

namespace nubo {
namespace {

// Sections that never apply: month 13, weekdays 7 to 9.
std::string filler(std::size_t size) {
    static const char* const keys[] = {"-MD13", "-MW13", "-D7", "-D8", "-D9"};
    std::string text;
    for (int n = 0; text.size() < size; ++n) {
        text += keys[n % 5];
        if (n % 5 < 2) {
            const int day = n % 28 + 1;
            text += static_cast<char>('0' + day / 10);
            text += static_cast<char>('0' + day % 10);
        }
        text += "\r\nECHO section " + std::to_string(n) + " is for a day that never comes\r\n";
        text += "COPY C:\\WORK\\FILE" + std::to_string(n) + ".TXT A:\\BACKUP\r\n";
    }
    return text;
}

SelectionBuffer bufferOf(std::string text) {
    text += "\x1a\r\n";
    if (text.size() + 3 <= selectionSize) {
        text.push_back('\'');
        text.append(selectionSize - text.size() - 2, '.');
        text += "\r\n";
    }
    SelectionBuffer buffer{};
    for (std::size_t i = 0; i < buffer.bytes.size() && i < text.size(); ++i)
        buffer.bytes[i] = static_cast<std::uint8_t>(text[i]);
    return buffer;
}

// The default section is the last one and holds about half of the buffer.
SelectionBuffer lastSectionBuffer() {
    std::string text = "NUBO.DAT for the benchmark\r\n" + filler(selectionSize / 2 - 200) + "-E\r\n";
    for (int n = 0; text.size() < selectionSize - 100; ++n)
        text += "ECHO line " + std::to_string(n) + " of the default section, written to NUBO.BAT\r\n";
    return bufferOf(text);
}

SelectionBuffer noMatchBuffer() { return bufferOf("NUBO.DAT for the benchmark\r\n" + filler(selectionSize - 200)); }

void lookup(benchmark::State& state, const SelectionBuffer& buffer, std::uint8_t keys) {
    bench::heldKeys = keys;
    for (auto _ : state) benchmark::DoNotOptimize(findSection(buffer));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * selectionSize);
}

void lookupLastSection(benchmark::State& state) { lookup(state, lastSectionBuffer(), 0); }
void lookupNoMatch(benchmark::State& state) { lookup(state, noMatchBuffer(), 0); }
void lookupAlternateNoMatch(benchmark::State& state) { lookup(state, noMatchBuffer(), platform::grphKeyMask); }

// Globals, so that nothing the copy changes lives in a frame that the jump
// back from its end leaves.
SelectionBuffer copied;
BatchFile batch;

void copyLastSection(benchmark::State& state) {
    copied = lastSectionBuffer();
    bench::heldKeys = 0;
    const std::int32_t position = findSection(copied);
    if (position == 0) {
        state.SkipWithError("no section found");
        return;
    }
    bench::bytesWritten = 0;
    for (auto _ : state) {
        openBatchFile(batch);
        if (setjmp(bench::exitPoint) == 0) copySection(copied, position, batch);
        closeBatchFile(batch);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bench::bytesWritten));
}

BENCHMARK(lookupLastSection);
BENCHMARK(lookupNoMatch);
BENCHMARK(lookupAlternateNoMatch);
BENCHMARK(copyLastSection);

}  // namespace
}  // namespace nubo

BENCHMARK_MAIN();
