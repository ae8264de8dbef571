// The section copy beyond the shared table: blank stripping, failing
// commands, the output blocks.
#include <gtest/gtest.h>

#include "fake_platform.h"
#include "report/run_error.h"
#include "selection/section_copy.h"
#include "texts.h"

namespace nubo {
namespace {

namespace step = fake::step;

std::string stripped(const std::string& s) {
    Bytes out = stripLeadingBlanks(Bytes(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()));
    return std::string(out.begin(), out.end());
}

TEST(StripLeadingBlanks, AnyMixOfTabSpaceAndFullWidthSpace) {
    struct Row {
        std::string in, out;
    } rows[] = {
        {"", ""},          {"ECHO", "ECHO"},           {"\t \x81\x40\tECHO", "ECHO"}, {"\x81\x40\x81\x40 \t\t x", "x"},
        {" \t \t", ""},    {"a b ", "a b "},                                        // blanks inside and at the end stay
        {"\x81", "\x81"},                                                           // half a pair is no blank
        {" \x81", "\x81"}, {"\x81\x41x", "\x81\x41x"}, {"\x0b\x0cx", "\x0b\x0cx"},  // other control bytes are no blanks
    };
    for (const Row& row : rows) EXPECT_EQ(stripped(row.in), row.out) << row.in;
}

TEST(SectionCopy, InterpreterThatCannotStart) {
    struct Row {
        platform::CommandStatus status;
        RunError code;
    } rows[] = {{platform::CommandStatus::noMemory, 7}, {platform::CommandStatus::notStarted, 5}};
    for (const Row& row : rows) {
        fake::System system;
        system.commandStatus = row.status;
        system.files["NUBO.DAT"].bytes = "x\r\n-E\r\nbefore\r\n-S cmd\r\nafter\r\n\x1a";
        fake::run(system);
        EXPECT_EQ(system.output, texts::banner + texts::report(texts::errorText(row.code), "0004:0340"));
        EXPECT_EQ(system.file("NUBO.BAT"), "\r\nbefore\r\n");
        ASSERT_EQ(system.commands.size(), 1u);
        // The screen is taken back before the report.
        EXPECT_EQ(system.events,
                  (std::vector<fake::Event>{step::startUp, step::prepareDisplay, step::lendDisplay, step::runCommand,
                                            step::retakeDisplay, step::restoreDisplay, step::giveBack, step::exit(0)}));
    }
}

// A memory chain found damaged, or a memory request refused otherwise, around
// the command: the fatal report alone, the files closed, nothing else given back.
TEST(SectionCopy, MemoryFaultAroundACommandEndsAtOnce) {
    struct Row {
        platform::CommandStatus status;
        RunError code;
    } rows[] = {{platform::CommandStatus::memoryChainDamaged, 0x9803},
                {platform::CommandStatus::memoryRequestFailed, 0x9804}};
    for (const Row& row : rows) {
        fake::System system;
        system.commandStatus = row.status;
        system.files["NUBO.DAT"].bytes = "x\r\n-E\r\nbefore\r\n-S cmd\r\nafter\r\n\x1a";
        fake::run(system);
        EXPECT_EQ(system.output, texts::banner + "\r\n" + texts::errorText(row.code) + "\r\n");
        EXPECT_EQ(system.file("NUBO.BAT"), "\r\nbefore\r\n");
        EXPECT_EQ(system.events, (std::vector<fake::Event>{step::startUp, step::prepareDisplay, step::lendDisplay,
                                                           step::runCommand, step::retakeDisplay, step::exit(0)}));
    }
}

TEST(SectionCopy, ATooLongCommandHandsNothingBack) {
    fake::System system;
    system.files["NUBO.DAT"].bytes = "x\r\n-E\r\n-S" + std::string(125, 'c') + "\r\n\x1a";
    fake::run(system);
    EXPECT_TRUE(system.commands.empty());
    EXPECT_EQ(system.events, (std::vector<fake::Event>{step::startUp, step::prepareDisplay, step::restoreDisplay,
                                                       step::giveBack, step::exit(0)}));
}

TEST(SectionCopy, ExactlyOneBlockIsWrittenOnlyAtTheEnd) {
    // 512 bytes of output fill the buffer without writing it; the command
    // still sees the old file.
    fake::System system;
    system.files["NUBO.DAT"].bytes = "x\r\n-E\r\n" + std::string(508, 'z') + "\r\n-S look\r\n\x1a";
    system.files["NUBO.BAT"].bytes = "old";
    fake::run(system);
    ASSERT_EQ(system.commands.size(), 1u);
    EXPECT_EQ(system.commands[0].batchOnDisk, "old");
    EXPECT_EQ(system.file("NUBO.BAT"), "\r\n" + std::string(508, 'z') + "\r\n");
}

}  // namespace
}  // namespace nubo
