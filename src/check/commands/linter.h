// The linter's state and its families of findings, each family in a file of
// its own: lint_encoding.cpp (line ends, text that is not Shift-JIS),
// lint_keys.cpp (keys and their dates, lines that look like keys),
// lint_sections.cpp (which sections are chosen and how their copy ends),
// lint_commands.cpp (the -S lines); lint.cpp runs them in turn.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "check/commands/lint.h"
#include "check/commands/lint_messages.h"
#include "check/model/data_file.h"
#include "check/model/section_walk.h"
#include "check/model/shown_text.h"

namespace nubo::check {

// The message's text with {1}.. filled in by parts.
std::string fill(const char* text, std::initializer_list<std::string> parts);
Finding make(const Message& m, int line, int column, std::initializer_list<std::string> parts);
// "1 record", "2 records".
std::string plural(std::size_t n, const char* one, const char* many);

struct Day {
    int month, day, weekday;
};

class Linter {
public:
    Linter(std::string_view bytes, const LintOptions& options) : file_(std::string(bytes)), options_(options) {}

    std::vector<Finding> run();

private:
    DataFile file_;
    LintOptions options_;
    std::vector<Finding> found_;
    // The days on which each lookup result (a section's start) is chosen.
    std::map<std::int32_t, std::vector<Day>> chosen_;
    // Lines (by 0-based start) that a choosable section copies, and by which key.
    std::map<std::size_t, const KeyLine*> copiedBy_;
    // Keys whose date never comes (reported by keyShape).
    std::set<const KeyLine*> neverComes_;

    void add(const Message& m, std::size_t index, std::initializer_list<std::string> parts) {
        found_.push_back(make(m, file_.lineAt(index).number, file_.columnAt(index), parts));
    }
    void addAt(const Message& m, int line, int column, std::initializer_list<std::string> parts) {
        found_.push_back(make(m, line, column, parts));
    }

    std::string quoted(std::string_view bytes) const {
        std::string out = "'";
        out += showBytes(bytes, options_.utf8);
        out += "'";
        return out;
    }

    std::uint64_t fileSize() const { return options_.fileSize.value_or(file_.bytes().size()); }

    // Line ends and text that is not Shift-JIS (lint_encoding.cpp).
    void lineEnds();
    void characters();
    static bool badCharacter(std::string_view text, std::size_t& at, bool& utf8);

    // Keys, their dates, and lines that look like keys (lint_keys.cpp).
    void firstLine();
    void cutOff();
    void lineShape(const Line& line);
    bool lookAlike(const Line& line);
    void nearMiss(const Line& line);
    void keyShape(const KeyLine& key);
    int nextLeapYear() const;
    static std::string leapYearsWith(int weekday);
    void fifthWeek(const KeyLine& key);

    // Which sections are chosen, and how their copy ends (lint_sections.cpp).
    static std::string daysText(const KeyLine& key, const std::vector<Day>& days);
    void chooseDays();
    static bool comesOn(const KeyLine& key, const Day& d);
    std::string winnersOver(const KeyLine& loser) const;
    void repeatsAndLosers();
    void sectionEnds();
    void stackedKeys();

    // The command lines (lint_commands.cpp).
    void backslashBytes(const Line& line, std::string_view command);
    void commandEnd(const Walk& walk, const std::string& section, const std::string& when);
};

}  // namespace nubo::check
