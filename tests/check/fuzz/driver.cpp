// Feeds a fuzz target seeded random inputs: random bytes, and the example
// data file cut, spliced and with bytes changed into line ends, dashes, end
// marks and blanks. Usage: nubocheck_fuzz_TARGET_driver COUNT SEED
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

#include "file_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    long count = argc > 1 ? std::atol(argv[1]) : 1000;
    unsigned seed = argc > 2 ? static_cast<unsigned>(std::atol(argv[2])) : 1;
    // Without a readable example file the base is empty, and the edits below work on an empty
    // string just as well.
    const std::string base = nubo::testing::fileBytes(NUBOCHECK_EXAMPLE).value_or("");

    // One generator serves the whole run, so an input depends on all draws before it: to see it
    // again, start over with the same seed.
    std::mt19937 random(seed);
    // Gives an index from 0 to n - 1. For n == 0 the subtraction would wrap around to the largest
    // size_t, so that case gives 0.
    auto pick = [&](std::size_t n) {
        return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    const std::string pieces[] = {"\r\n",
                                  "\n",
                                  "\r",
                                  "-",
                                  "-S",
                                  "-s",
                                  "\x1a",
                                  "'",
                                  " ",
                                  "\t",
                                  "\x81\x40",
                                  "\x82",
                                  "-MD0229",
                                  "-MW0254",
                                  "-D9",
                                  "-E",
                                  "-A",
                                  "\r\n-E\r\n",
                                  std::string(130, 'x')};
    for (long i = 0; i < count; ++i) {
        std::string input;
        if (i % 4 == 0) {
            std::size_t n = pick(200);
            for (std::size_t k = 0; k < n; ++k) input += static_cast<char>(pick(256));
        } else {
            input = base;
            int edits = 1 + static_cast<int>(pick(8));
            for (int e = 0; e < edits; ++e) {
                // The size is read anew, since each edit may change it. The + 1 lets an edit fall
                // at the very end; a larger position would make insert and erase throw.
                std::size_t at = pick(input.size() + 1);
                switch (pick(4)) {
                    case 0: input.insert(at, pieces[pick(std::size(pieces))]); break;
                    case 1: input.erase(at, pick(12)); break;
                    case 2:
                        if (at < input.size()) input[at] = static_cast<char>(pick(256));
                        break;
                    default: input.resize(at); break;
                }
            }
            // Pads past the 10240 bytes that nubo reads: an input of 1234 bytes gets 10300 - 34 =
            // 10266 more and ends at 11500.
            if (i % 50 == 1) input.insert(input.size() / 2, std::string(10300 - input.size() % 100, 'p'));
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    }
    std::cout << "fuzz: " << argv[0] << ": " << count << " inputs, seed " << seed << ", no fault\n";
    return 0;
}
