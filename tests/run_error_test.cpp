/*
 * Checks how run-time failures become numbers, texts and screen steps. The first tests call the
 * text and fault lookups directly; the later ones do a whole run on a fake system whose read-only
 * NUBO.BAT forces error 75, then compare the events it recorded, in which the order counts.
 */
#include <gtest/gtest.h>

#include "fake_platform.h"
#include "report/run_error.h"
#include "texts.h"

namespace nubo {
namespace {

using platform::Fault;
namespace step = fake::step;

TEST(RunError, EveryNumberHasItsText) {
    // Each numbered text carries its own number; a number without one gets the
    // undefined-error text.
    for (int code : {5, 7, 14, 24, 25, 27, 57, 61, 67, 68, 70, 71, 72, 73, 75})
        EXPECT_NE(texts::errorText(static_cast<RunError>(code)).find("(ERR=" + std::to_string(code) + ")"),
                  std::string::npos)
            << code;
    const std::string undefined =
        "\x96\xA2\x92\xE8\x8B`\x82\xCC\x83G\x83\x89\x81[\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD(ERR=?"
        "?)";
    // 6, 62 and 76 lie right beside numbers that have a text, so a lookup by range or by nearest
    // number would fail here.
    for (int code : {1, 2, 6, 62, 76, 255}) EXPECT_EQ(texts::errorText(static_cast<RunError>(code)), undefined) << code;
    EXPECT_EQ(texts::errorText(5), texts::error5);
    EXPECT_EQ(texts::errorText(61), texts::error61);
    EXPECT_EQ(texts::errorText(67), texts::error67);
    EXPECT_EQ(texts::errorText(70), texts::error70);
    EXPECT_EQ(texts::errorText(75), texts::error75);
}

// The code depends on the file and the step as well as on the fault: tooManyOpenFiles at open is
// 67 for the batch file but 75 for the data file, and diskFull is 67 when the batch file is opened
// but 61 when it is written or closed.
TEST(RunError, FaultTable) {
    struct Row {
        Fault fault;
        FileRole role;
        FileStep step;
        RunError code;
    } rows[] = {
        {Fault::sharingViolation, FileRole::dataFile, FileStep::open, 70},
        {Fault::writeProtected, FileRole::batchFile, FileStep::write, 70},
        {Fault::tooManyOpenFiles, FileRole::batchFile, FileStep::open, 67},
        {Fault::tooManyOpenFiles, FileRole::dataFile, FileStep::open, 75},
        {Fault::directoryFull, FileRole::dataFile, FileStep::create, 67},
        {Fault::diskFull, FileRole::batchFile, FileStep::open, 67},
        {Fault::diskFull, FileRole::batchFile, FileStep::write, 61},
        {Fault::diskFull, FileRole::batchFile, FileStep::close, 61},
        {Fault::notReady, FileRole::dataFile, FileStep::read, 71},
        {Fault::unknownUnit, FileRole::dataFile, FileStep::read, 68},
        {Fault::unknownMedia, FileRole::dataFile, FileStep::read, 72},
        {Fault::writeFault, FileRole::batchFile, FileStep::write, 25},
        {Fault::noResponse, FileRole::batchFile, FileStep::write, 24},
        {Fault::outOfPaper, FileRole::batchFile, FileStep::write, 27},
        {Fault::deviceError, FileRole::batchFile, FileStep::write, 57},
        {Fault::unsupported, FileRole::dataFile, FileStep::open, 73},
        {Fault::accessDenied, FileRole::batchFile, FileStep::open, 75},
        {Fault::notFound, FileRole::batchFile, FileStep::open, 75},
        {Fault::otherFailure, FileRole::dataFile, FileStep::read, 75},
    };
    for (const Row& row : rows)
        EXPECT_EQ(runErrorForFault(row.fault, row.role, row.step), row.code) << static_cast<int>(row.fault);
}

TEST(RunError, KeyWaitOnlyWhenBothHandlesAreTheConsole) {
    struct Row {
        bool input, output, waits;
    } rows[] = {{true, true, true}, {false, true, false}, {true, false, false}, {false, false, false}};
    for (const Row& row : rows) {
        fake::System system;
        system.inputIsConsole = row.input;
        system.outputIsConsole = row.output;
        system.cursorAtStart = {24, 1, 25};
        system.files["NUBO.DAT"].bytes = "x\r\n-E\r\nA\r\n\x1a";
        // The run gets past the data file and fails at opening this one, so there is exactly one
        // report, 75 at 0003:0210, before any wait for a key.
        system.files["NUBO.BAT"] = fake::File{"old", true};
        fake::run(system);
        std::string report = texts::report(texts::errorText(75), "0003:0210");
        std::string wait = row.waits ? "\r\n" + texts::pressKey + "\r\n" : "";
        std::string banner = texts::banner;
        EXPECT_EQ(system.output, banner + report + wait);
        // The cursor is put after it all only on a console.
        std::vector<fake::Event> events = {step::startUp, step::prepareDisplay};
        // The wait comes before the cursor is placed. The row {false, true} places the cursor
        // without having waited, and {true, false} does neither.
        if (row.waits) events.push_back(step::waitForKey);
        if (row.output) events.push_back(step::placeCursor(24, 1));
        events.insert(events.end(), {step::restoreDisplay, step::giveBack, step::exit(0)});
        EXPECT_EQ(system.events, events);
        EXPECT_EQ(system.exitCode, 0);
    }
}

// Each line break of the report and of the wait moves the position one row
// down, staying on the last text row (24) once there.
TEST(RunError, ReportLineBreaksMoveThePositionWithoutScrolling) {
    struct Row {
        std::uint8_t bannerRow;
        // The expected rows come from six line breaks: 10 + 6 = 16, while 20 + 6 = 26 is held at
        // 24.
        int endsOnRow;
    } rows[] = {{10, 16}, {20, 24}};
    for (const Row& row : rows) {
        fake::System system;
        system.inputIsConsole = true;
        system.outputIsConsole = true;
        system.cursorAtStart = {row.bannerRow, 1, 25};
        system.files["NUBO.DAT"].bytes = "x\r\n-E\r\nA\r\n\x1a";
        system.files["NUBO.BAT"] = fake::File{"old", true};
        fake::run(system);
        // The placeCursor event carries the row, so comparing the events checks the final position
        // as well as the order.
        EXPECT_EQ(system.events, (std::vector<fake::Event>{step::startUp, step::prepareDisplay, step::waitForKey,
                                                           step::placeCursor(row.endsOnRow, 1), step::restoreDisplay,
                                                           step::giveBack, step::exit(0)}));
    }
}

}  // namespace
}  // namespace nubo
