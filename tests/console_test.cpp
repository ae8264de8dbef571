// The line output on a console: where each character lands on the screen.
#include <gtest/gtest.h>

#include "console/console.h"
#include "fake_platform.h"
#include "texts.h"

namespace nubo {
namespace {

namespace step = fake::step;

// A temporary string given here lives to the end of the whole statement, so its bytes stay valid
// while printLine runs.
Bytes view(const std::string& s) { return Bytes(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()); }

// For tests that call the console functions directly under fake::Use, which leaves the screen as
// it was set. fake::run would refill it and lose prepared rows. The dots mark cells that nothing
// has written yet.
struct Screen {
    fake::System system;
    explicit Screen(platform::Cursor at) {
        system.outputIsConsole = true;
        system.cursorAtStart = at;
        system.screen.assign(at.lineCount, std::string(80, '.'));
    }
};

// Screen rows count from 0 and cursor rows from 1, so output starting at row 3 shows in screen[2]
// and screen[3].
TEST(Console, BannerAndMessageAtTheCursor) {
    fake::System system;
    system.outputIsConsole = true;
    system.cursorAtStart = {3, 1, 25};
    system.files["NUBO.DAT"].bytes = "x\r\n";
    fake::run(system);
    EXPECT_EQ(system.screen[2].substr(0, 38), texts::banner.substr(0, 38));
    EXPECT_EQ(system.screen[3].substr(0, 28), texts::noSection.substr(0, 28));
    EXPECT_EQ(system.screen[4], std::string(80, '.'));
    // At the end the cursor is put where the output stands: row 5, column 1.
    EXPECT_EQ(system.events, (std::vector<fake::Event>{step::startUp, step::prepareDisplay, step::placeCursor(5, 1),
                                                       step::restoreDisplay, step::giveBack, step::exit(0)}));
}

// The text is 14 characters of two bytes. From column 60 the eleventh would need columns 80 and
// 81, so it moves to row 11 with the three after it, 8 cells in all. The break that ends the line
// then leaves the cursor on row 12.
TEST(Console, DoubleByteCharactersAreNeverSplit) {
    Screen s({10, 60, 25});
    fake::Use use(s.system);
    prepareScreen();
    printLine(view(texts::noSection.substr(0, 28)));
    // Ten characters fill columns 60 to 79; column 80 keeps what it showed.
    EXPECT_EQ(s.system.screen[9].substr(59), texts::noSection.substr(0, 20) + ".");
    EXPECT_EQ(s.system.screen[10].substr(0, 9), texts::noSection.substr(20, 8) + ".");
    // The fake sets this flag when it is handed a character that does not fit, so the break has to
    // come from the console code beforehand.
    EXPECT_FALSE(s.system.wrotePastColumn80);
    EXPECT_EQ(s.system.cursor.row, 12);
    EXPECT_EQ(s.system.cursor.column, 1);
}

// A full row leaves the cursor past column 80 with no break yet. Breaking at once and again at the
// line's end would put "b" on row 3 instead of row 2.
TEST(Console, EightyColumnsLeaveNoEmptyRow) {
    Screen s({1, 1, 25});
    fake::Use use(s.system);
    prepareScreen();
    printLine(view(std::string(80, 'a')));
    printLine(view("b"));
    EXPECT_EQ(s.system.screen[0], std::string(80, 'a'));
    EXPECT_EQ(s.system.screen[1].substr(0, 2), "b.");
    EXPECT_EQ(s.system.cursor.row, 3);
}

// Column 81 is where a full row leaves the cursor. The break comes before "x", which lands on row
// 5, and the line's own end moves on to row 6.
TEST(Console, ALineBreakFirstWhenPastColumn80) {
    Screen s({4, 81, 25});
    fake::Use use(s.system);
    prepareScreen();
    printLine(view("x"));
    EXPECT_EQ(s.system.screen[4].substr(0, 2), "x.");
    EXPECT_EQ(s.system.cursor.row, 6);
}

// With 25 lines the text area ends at row 24. The break after "banner" scrolls it up to row 23,
// and the cursor stays on row 24.
TEST(Console, TheBottomRowScrollsTheTextAreaOnly) {
    Screen s({24, 1, 25});
    s.system.screen[0] = std::string(80, '1');
    s.system.screen[1] = std::string(80, '2');
    s.system.screen[24] = std::string(80, 'K');  // the key line's row
    fake::Use use(s.system);
    prepareScreen();
    printLine(view("banner"));
    EXPECT_EQ(s.system.screen[0], std::string(80, '1'));  // row 1 stays
    EXPECT_EQ(s.system.screen[1], std::string(80, '.'));  // row 3 moved up into row 2
    EXPECT_EQ(s.system.screen[22].substr(0, 6), "banner");
    // Spaces, not dots: the scroll blanked this row, while dots would mean an old row was moved
    // here.
    EXPECT_EQ(s.system.screen[23], std::string(80, ' '));
    EXPECT_EQ(s.system.screen[24], std::string(80, 'K'));
    EXPECT_EQ(consoleState().row, 24);
}

// The fake adds bytes to the output for console characters too, so only the untouched screen
// proves that nothing was drawn.
TEST(Console, RedirectedOutputIsTheBytesWithCrLf) {
    fake::System system;
    system.files["NUBO.DAT"].bytes = "x\r\n";
    fake::run(system);
    EXPECT_EQ(system.output, texts::banner + texts::noSection);
    EXPECT_EQ(system.screen[0], std::string(80, '.'));
}

// The banner ends on row 6, where the cursor is put before the display is lent. Afterwards the
// console goes on from where the command left it, so the last placing is 24,7, with the command's
// column kept.
TEST(Console, TheScreenIsLentAroundACommand) {
    fake::System system;
    system.outputIsConsole = true;
    system.cursorAtStart = {5, 1, 25};
    system.cursorAfterCommand = platform::Cursor{25, 7, 25};  // a cursor on row L counts as L-1
    system.files["NUBO.DAT"].bytes = "x\r\n-E\r\n-S cls\r\n\x1a";
    fake::run(system);
    EXPECT_EQ(system.events,
              (std::vector<fake::Event>{step::startUp, step::prepareDisplay, step::placeCursor(6, 1), step::lendDisplay,
                                        step::runCommand, step::retakeDisplay, step::placeCursor(24, 7),
                                        step::restoreDisplay, step::giveBack, step::exit(0)}));
}

// The command leaves 20 lines where the run began with 25. The old count is set again, and the
// cursor goes to 1,1 rather than to the command's 10,7.
TEST(Console, ACommandThatSwitchedTheLineCountIsUndone) {
    fake::System system;
    system.outputIsConsole = true;
    system.cursorAtStart = {5, 1, 25};
    system.cursorAfterCommand = platform::Cursor{10, 7, 20};
    system.files["NUBO.DAT"].bytes = "x\r\n-E\r\n-S mode\r\n\x1a";
    fake::run(system);
    EXPECT_EQ(system.events,
              (std::vector<fake::Event>{step::startUp, step::prepareDisplay, step::placeCursor(6, 1), step::lendDisplay,
                                        step::runCommand, step::retakeDisplay, step::setLineCount(25),
                                        step::placeCursor(1, 1), step::restoreDisplay, step::giveBack, step::exit(0)}));
}

}  // namespace
}  // namespace nubo
