// nubocheck show against the real nubo: data files generated from a small
// grammar of keys and lines, many days, GRPH and the header options; nubo runs
// under faketime with a recording COMSPEC, nubocheck show --json reads the same
// file, and both must give the same bytes.
#include <filesystem>
#include <random>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "check/model/calendar.h"
#include "run_binary.h"

namespace nubo::check {
namespace {

using testing::BinaryOptions;
using testing::TempFolder;

// The bytes of a JSON string whose characters are U+0000..U+00FF.
std::string bytesOf(const std::string& utf8) {
    std::string out;
    // A byte from 0x80 up arrives as two bytes of UTF-8: C2 93 gives (2 << 6) | 0x13 = 0x93. The
    // second byte is consumed inside the loop body, so the input may hold no character above
    // U+00FF.
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
            out += static_cast<char>(code);
        }
    }
    return out;
}

// nubocheck's standard output, run in the folder.
std::string runCheck(const TempFolder& folder, const std::vector<std::string>& args) {
    BinaryOptions options;
    options.args = args;
    return testing::runProgram(folder, NUBOCHECK_BINARY, options).output;
}

// Builds random data files from one seeded engine. Every choice draws from the same sequence, so
// adding, removing or reordering a draw changes all the cases after it.
class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    // Gives 0 to n - 1, so n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool chance(int percent) { return pick(100) < percent; }

    Date date() {
        // Years 2024 to 2030 take in the leap years 2024 and 2028; the day is drawn last because
        // its range depends on year and month.
        int year = 2024 + pick(7), month = 1 + pick(12);
        return Date{year, month, 1 + pick(daysInMonth(year, month))};
    }

    std::string two(int value) {
        // Holds for 0 to 99 only; a larger value would give a first character that is no digit.
        return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
    }

    std::string key(const Date& today) {
        // Days 1 to 7 are week 1, so the 21st gives 20 / 7 + 1 = 3.
        int weekday = weekdayOf(today), week = (today.day - 1) / 7 + 1;
        // Many of the choices are built from today's date, so that sections often match; purely
        // random keys would nearly always miss. Others name days that may not exist, such as
        // February 31 or weekday 9, or put a blank before the key or write it in small letters.
        switch (pick(12)) {
            case 0:
            case 1: return "-MD" + two(today.month) + two(today.day);
            case 2: return "-MD" + two(1 + pick(12)) + two(1 + pick(31));
            case 3: return "-MW" + two(today.month) + std::to_string(week) + std::to_string(weekday);
            case 4: return "-MW" + two(1 + pick(12)) + std::to_string(1 + pick(5)) + std::to_string(pick(7));
            case 5:
            case 6: return "-D" + std::to_string(chance(60) ? weekday : pick(10));
            case 7:
            case 8: return "-E";
            case 9: return "-A";
            case 10: return std::string(chance(50) ? " " : "\t") + "-D" + std::to_string(weekday);
            default: return chance(50) ? "-md" + two(today.month) + two(today.day) : "-e";
        }
    }

    std::string content(int n) {
        // The running number makes lines distinct, so a line that is dropped or swapped shows up
        // in the comparison.
        switch (pick(16)) {
            case 0: return "";
            case 1: return "  ECHO indented " + std::to_string(n);
            case 2: return "' a comment";
            case 3: return " ' indented comment";
            case 4: return "-S echo command " + std::to_string(n);
            case 5: return "\t -S  spaced command";
            case 6: return "-S";
            case 7: return "-s small s";
            case 8: return "\x1a";
            case 9: return "ECHO \x1a inside";
            case 10:
                return "\x81\x40"
                       "ECHO \x82\xa0\x82\xa2";  // full-width space, then Shift-JIS
            case 11: return "-S " + std::string(124 + pick(3), 'x');
            case 12: return "   ";
            case 13: return "-X next";
            default: return "ECHO line " + std::to_string(n);
        }
    }

    std::string lineEnd() {
        // Of 100 draws, 92 give CR LF, four LF alone and four CR alone.
        int r = pick(100);
        return r < 92 ? "\r\n" : r < 96 ? "\n" : "\r";
    }

    std::string dataFile(const Date& today) {
        // Now and then the file has only 0, 1 or 2 bytes, with no room for a title and a key.
        if (chance(2)) return std::string(static_cast<std::size_t>(pick(3)), 'x');
        // In one file of ten a key stands on the first line, where the title belongs.
        std::string data = chance(10) ? key(today) : "title " + std::to_string(pick(1000));
        data += lineEnd();
        int blocks = 1 + pick(8);
        int n = 0;
        for (int b = 0; b < blocks; ++b) {
            data += key(today);
            if (chance(30)) data += chance(50) ? " rest" : "X";
            data += lineEnd();
            int lines = pick(5);
            for (int l = 0; l < lines; ++l) data += content(++n) + lineEnd();
            if (chance(20)) data += "\x1a\r\n";
        }
        if (chance(60)) data += "\x1a";
        // Some files are padded in steps of ten bytes to a size between 10200 and 10288, on either
        // side of 10240, so that keys and sections come to lie near that limit.
        if (chance(5)) {
            std::string pad;
            while (data.size() + pad.size() < 10200 + static_cast<std::size_t>(pick(80))) pad += "ECHO pad\r\n";
            // The padding goes behind the first LF, which pushes what follows towards the end.
            // Without any LF, npos + 1 wraps to 0 and the padding goes to the front.
            data.insert(data.find('\n') + 1 <= data.size() ? data.find('\n') + 1 : data.size(), pad);
        }
        return data;
    }

private:
    std::mt19937 random_;
};

TEST(ShowAgreesWithNubo, GeneratedCases) {
    // The fixed seed repeats the same cases in each run of the same build, so a failing case
    // number can be looked up again.
    Generator gen(20261221);
    int runErrors = 0, noSection = 0, commands = 0;
    for (int i = 0; i < 250; ++i) {
        Date today = gen.date();
        TempFolder folder;
        TempFolder record;
        std::string data = gen.dataFile(today);
        folder.write("NUBO.DAT", data);
        bool grph = gen.chance(10);
        int option = gen.pick(4);
        // Two of the four entries are null, so about half the cases run without a header option.
        const char* options[] = {nullptr, "-E", "-@", nullptr};

        BinaryOptions run;
        run.date = formatDate(today);
        // The recorder stands in for the command interpreter, so the commands are written down in
        // a folder of their own and the data folder holds only what nubo itself leaves.
        run.env["COMSPEC"] = NUBO_RECORDER;
        run.env["NUBO_RECORD"] = record.path();
        if (grph) run.env["NUBO_GRPH"] = "1";
        if (options[option]) run.args.push_back(options[option]);
        testing::BinaryRun real = testing::runNubo(folder, run);

        std::vector<std::string> args = {"show", "--json", "--date", formatDate(today)};
        if (grph) args.push_back("--grph");
        if (options[option]) args.push_back(options[option]);
        // nubocheck reads the same file from elsewhere, so that nothing nubo
        // leaves behind can be seen.
        TempFolder copy;
        copy.write("NUBO.DAT", data);
        args.push_back(copy / "NUBO.DAT");
        nlohmann::json shown = nlohmann::json::parse(runCheck(copy, args));

        // Any failure below prints the case, the date and the file's bytes, which is enough to
        // repeat it by hand.
        SCOPED_TRACE("case " + std::to_string(i) + " on " + formatDate(today) + (grph ? " GRPH" : "") + "\n" +
                     ::testing::PrintToString(data));
        EXPECT_EQ(bytesOf(shown["console"]), real.output);
        EXPECT_EQ(shown["exitCode"], real.exitCode);
        std::optional<std::string> batch = folder.read("NUBO.BAT");
        // A null batch claims that nubo writes no NUBO.BAT, so the file must be absent, not merely
        // empty.
        if (shown["batch"].is_null())
            EXPECT_FALSE(batch.has_value());
        else
            EXPECT_EQ(bytesOf(shown["batch"]), batch.value_or("(no NUBO.BAT)"));
        std::vector<std::string> ran;
        // The recorded commands are numbered from 0, and the first missing number ends the list.
        // The order counts in the comparison.
        for (std::size_t n = 0; std::filesystem::exists(record / (std::to_string(n) + ".text")); ++n)
            ran.push_back(record.read(std::to_string(n) + ".text").value());
        std::vector<std::string> expected;
        for (const auto& c : shown["commands"]) expected.push_back(bytesOf(c));
        EXPECT_EQ(expected, ran);
        // The line-by-line account agrees with the run wherever a section was copied.
        if (shown["start"] != 0) {
            EXPECT_TRUE(shown["accountAgrees"].get<bool>());
        }
        runErrors += shown["end"] == "runError";
        noSection += shown["end"] == "noSection";
        commands += !ran.empty();
    }
    // The grammar reaches every kind of end.
    EXPECT_GT(runErrors, 10);
    // Without these lower limits a change to the grammar could leave a kind of end untested while
    // all comparisons still pass.
    EXPECT_GT(noSection, 10);
    EXPECT_GT(commands, 10);
}

// Files that nubo meets otherwise than their bytes say: a NUBO.DAT link to
// nothing (nubo cannot create it) and a file whose size the system gives as 0.
TEST(ShowAgreesWithNubo, WhatTheSystemSaysOfTheFile) {
    struct Row {
        const char* name;
        const char* linkTo;
        const char* end;
        const char* says;
    } rows[] = {
        {"dangling link", "missing.dat", "runError", "run-time error 75 at 0002:0120: NUBO.DAT is a symbolic link"},
        {"size 0", "/proc/self/stat", "invalidData", "the system gives the data file's size as 0 bytes"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        std::filesystem::create_symlink(row.linkTo, folder / "NUBO.DAT");
        // Both nubocheck runs come before nubo and use the same folder, so they meet the link as
        // nubo will, before nubo has run there.
        nlohmann::json shown = nlohmann::json::parse(runCheck(folder, {"show", "--json"}));
        std::string text = runCheck(folder, {"show"});
        testing::BinaryRun real = testing::runNubo(folder, BinaryOptions{});
        EXPECT_EQ(shown["end"], row.end);
        EXPECT_EQ(bytesOf(shown["console"]), real.output);
        EXPECT_EQ(shown["exitCode"], real.exitCode);
        EXPECT_NE(text.find(row.says), std::string::npos) << text;
        // Neither file gets as far as a section, so no batch file may have been written.
        EXPECT_FALSE(folder.read("NUBO.BAT").has_value());
    }
}

}  // namespace
}  // namespace nubo::check
