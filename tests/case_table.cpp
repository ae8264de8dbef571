/*
 * Turns the JSON case table into Case values whose strings are raw bytes, ready to be written to
 * files or compared with them. load first decodes and expands the shared texts, then builds each
 * case through byteString, which needs those texts complete. Keys that a case may leave out get
 * defaults here, while a malformed string, an unknown text or an impossible date throws and stops
 * the whole load.
 */
#include "case_table.h"

#include <chrono>
#include <fstream>
#include <map>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace nubo::cases {
namespace {

using Json = nlohmann::json;
using Texts = std::map<std::string, std::string>;

// Strings of the table hold bytes: each character U+0000..U+00FF is one byte
// (so "\u0082\u00aa" is the Shift-JIS pair 82h AAh); ${NAME} stands for a
// text of the table's "texts".
std::string bytesOf(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        unsigned code;
        if (c < 0x80) {
            code = c;
            i += 1;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            // Joins the five low bits of the lead byte with the six of the next one: C2h AAh gives
            // (02h << 6) | 2Ah = AAh.
            code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            i += 2;
        } else {
            throw std::runtime_error("case table: a character above U+00FF in \"" + utf8 + "\"");
        }
        out.push_back(static_cast<char>(code));
    }
    return out;
}

// Replaces each ${NAME} once. The inserted text is not scanned again, so names inside it stay as
// they are; load repeats the call over the texts for that reason.
std::string expand(const std::string& text, const Texts& texts) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "${") == 0) {
            std::size_t end = text.find('}', i);
            // Without a closing brace the name takes in the rest of the text; the test for npos
            // below throws before end is used as a position.
            std::string name = text.substr(i + 2, end - i - 2);
            auto it = texts.find(name);
            if (end == std::string::npos || it == texts.end())
                throw std::runtime_error("case table: unknown text ${" + name + "}");
            out += it->second;
            i = end + 1;
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

// A byte string: a string, or a list of strings and {"repeat": s, "count": n}.
std::string byteString(const Json& value, const Texts& texts) {
    // Decoding comes before expanding because the texts already hold bytes; the other way round,
    // their bytes from 80h up would be decoded a second time.
    if (value.is_string()) return expand(bytesOf(value.get<std::string>()), texts);
    std::string out;
    for (const Json& piece : value) {
        if (piece.is_string()) {
            out += byteString(piece, texts);
        } else {
            std::string unit = byteString(piece.at("repeat"), texts);
            for (int n = piece.at("count").get<int>(); n > 0; --n) out += unit;
        }
    }
    return out;
}

std::optional<std::string> optionalBytes(const Json& c, const char* key, const Texts& texts) {
    // A missing key and a null both give no value, which is distinct from an empty string.
    if (!c.contains(key) || c.at(key).is_null()) return std::nullopt;
    return byteString(c.at(key), texts);
}

// Reads the date by fixed columns, YYYY-MM-DD, and works out the weekday, with 0 for Sunday:
// 2026-12-21 is a Monday and gives 1.
platform::Today todayOf(const std::string& date) {
    int y = std::stoi(date.substr(0, 4));
    unsigned m = static_cast<unsigned>(std::stoi(date.substr(5, 2)));
    unsigned d = static_cast<unsigned>(std::stoi(date.substr(8, 2)));
    std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
    // Must come before the conversion to days, which would turn a date such as February 30 into
    // some other day.
    if (!ymd.ok()) throw std::runtime_error("case table: no such date " + date);
    std::chrono::weekday wd{std::chrono::sys_days{ymd}};
    return platform::Today{static_cast<std::uint16_t>(y), static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(d),
                           static_cast<std::uint8_t>(wd.c_encoding())};
}

}  // namespace

std::vector<Case> load(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    Json table = Json::parse(in);
    // Texts may use texts: expand them until none is left to expand.
    Texts texts;
    for (auto& [name, value] : table.at("texts").items()) texts[name] = bytesOf(value.get<std::string>());
    // A round resolves at least one level of nesting. The fixed limit makes the loop end even when
    // a text names itself.
    for (int round = 0; round < 8; ++round)
        for (auto& [name, text] : texts)
            if (text.find("${") != std::string::npos) text = expand(text, texts);

    std::vector<Case> all;
    for (const Json& c : table.at("cases")) {
        Case k;
        k.name = c.at("name").get<std::string>();
        k.date = c.value("date", std::string("2026-12-21"));
        k.today = todayOf(k.date);
        k.grph = c.value("grph", false);
        if (c.contains("args"))
            for (const Json& a : c.at("args")) k.args.push_back(bytesOf(a.get<std::string>()));
        k.data = optionalBytes(c, "dat", texts);
        k.batchBefore = optionalBytes(c, "batBefore", texts);
        k.batchReadOnly = c.value("batReadOnly", false);
        k.batch = optionalBytes(c, "bat", texts);
        k.dataAfter = optionalBytes(c, "datAfter", texts);
        k.output = byteString(c.at("stdout"), texts);
        if (c.contains("commands"))
            for (const Json& command : c.at("commands"))
                k.commands.push_back(
                    Command{byteString(command.at("text"), texts), optionalBytes(command, "bat", texts)});
        k.exitCode = c.value("exit", 0);
        all.push_back(std::move(k));
    }
    return all;
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, and no duplicates.
// Names such as "a-b" and "a b" both become "a_b", so case names must differ in more than
// punctuation.
std::string testName(const Case& c) {
    std::string name;
    for (char ch : c.name) name.push_back(std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_');
    return name;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// a failure then shows the case's name.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

}  // namespace nubo::cases
