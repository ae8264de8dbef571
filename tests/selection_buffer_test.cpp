/*
 * Checks loading NUBO.DAT from a fake system into one 10240-byte buffer, with file sizes on both
 * sides of each limit.
 */
#include <gtest/gtest.h>

#include "fake_platform.h"
#include "selection/selection_buffer.h"

namespace nubo {
namespace {

// Loads one after another into the same buffer: each leaves exactly the
// file's first bytes and zero bytes after them.
TEST(SelectionBuffer, EachLoadHoldsTheFileThenZeroBytes) {
    // Declared outside the loop so that the 100-byte load after the 10241-byte one would expose
    // old letters left behind it.
    SelectionBuffer buffer{};
    struct Row {
        std::size_t size;
        bool loaded;
    } rows[] = {{10241, true}, {100, true}, {2, false}, {10240, true}, {3, true}, {0, false}, {5000, true}};
    for (const Row& row : rows) {
        std::string data(row.size, 'x');
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i % 26);
        fake::System system;
        system.files["NUBO.DAT"].bytes = data;
        fake::Use use(system);
        ASSERT_EQ(loadSelectionBuffer(buffer), row.loaded) << row.size;
        // What a refused load (0 or 2 bytes) leaves in the buffer is not checked.
        if (!row.loaded) continue;
        // For 10241 bytes this gives 10240: the last byte is dropped and the zero tail is empty.
        std::size_t held = row.size < 10240 ? row.size : 10240;
        EXPECT_EQ(std::string(buffer.bytes.begin(), buffer.bytes.begin() + static_cast<std::ptrdiff_t>(held)),
                  data.substr(0, held));
        EXPECT_EQ(std::count(buffer.bytes.begin() + static_cast<std::ptrdiff_t>(held), buffer.bytes.end(), 0),
                  static_cast<std::ptrdiff_t>(10240 - held))
            << row.size;
    }
}

}  // namespace
}  // namespace nubo
