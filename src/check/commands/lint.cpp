/*
 * Turns the bytes of a data file into findings and prints them as lines or JSON. runLint reads the
 * file and passes its bytes and reported size to lint(), which answers very short or oddly sized
 * files itself and leaves the rest to Linter. Linter::run goes through its checks and sorts what
 * they found by place. The edit command uses the same lint() and formatFinding, so a change to
 * either shows there too.
 */
#include "check/commands/lint.h"

#include <algorithm>

#include "check/commands/command.h"
#include "check/commands/linter.h"
#include "check/model/messages.h"
#include "check/model/words.h"
#include "check/platform/output.h"

namespace nubo::check {

using namespace messages;

// The same parts fill both text and hint, so {1} means the same in both. An empty hint stays
// empty, and formatFinding then leaves it out.
Finding make(const Message& m, int line, int column, std::initializer_list<std::string> parts) {
    return Finding{line,    column,
                   m.error, fill(tr(m.text), parts),
                   m.code,  m.hint[0] == 0 ? std::string() : fill(tr(m.hint), parts)};
}

// The meaning is always looked up from the raw key; shown only replaces the name in front of it.
// Without a meaning the name stands alone, with no brackets.
std::string keyWords(const std::string& key, const std::string& shown) {
    std::string meaning = keyMeaning(key);
    const std::string& name = shown.empty() ? key : shown;
    return meaning.empty() ? name : fill(tr("{1} ({2})"), {name, meaning});
}

std::vector<Finding> Linter::run() {
    lineEnds();
    firstLine();
    cutOff();
    characters();
    for (const KeyLine& key : file_.keys()) keyShape(key);
    chooseDays();
    repeatsAndLosers();
    sectionEnds();
    stackedKeys();
    for (const Line& line : file_.lines())
        if (line.number > 1) lineShape(line);
    // Checks run by topic, not by line. The stable sort puts findings in file order and keeps the
    // order of the checks for those at the same line and column.
    std::stable_sort(found_.begin(), found_.end(), [](const Finding& a, const Finding& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    return found_;
}

namespace {

// The value must already be JSON, quoted or a bare number or null; nothing is escaped here.
void appendJsonField(std::string& out, const char* name, const std::string& value) {
    out += "\"";
    out += name;
    out += "\": ";
    out += value;
}

}  // namespace

std::vector<Finding> lint(std::string_view bytes, const LintOptions& options) {
    std::uint64_t size = options.fileSize.value_or(bytes.size());
    // The system reports fewer than 3 bytes but more were read, say size 0 with 10 bytes. That is
    // the only finding then. Without fileSize both numbers are equal and this cannot happen.
    if (size < 3 && bytes.size() >= 3) return {make(sizeUnknown, 1, 1, {std::to_string(size)})};
    if (bytes.size() < 3)
        return {
            make(shortFile, 1, 1, {fill(trn("{1} byte", "{1} bytes", bytes.size()), {std::to_string(bytes.size())})})};
    return Linter(bytes, options).run();
}

std::vector<Finding> missingDataFile(bool link) { return {make(link ? danglingLink : missing, 0, 0, {})}; }

std::string formatFinding(const std::string& fileName, const Finding& f) {
    std::string place = fileName;
    if (f.line > 0) place += ":" + std::to_string(f.line) + ":" + std::to_string(f.column);
    std::string out = fill(f.error ? tr("{1}: error: {2}") : tr("{1}: warning: {2}"), {place, f.text});
    // TRANSLATORS: a finding, then how to mend it
    if (!f.hint.empty()) out = fill(tr("{1}; {2}"), {out, f.hint});
    return out;
}

std::string findingsJson(const std::string& fileName, const std::vector<Finding>& findings) {
    std::string out = "[";
    for (std::size_t i = 0; i < findings.size(); ++i) {
        const Finding& f = findings[i];
        out += i == 0 ? "\n  {" : ",\n  {";
        appendJsonField(out, "file", jsonText(fileName));
        out += ", ";
        appendJsonField(out, "line", f.line > 0 ? std::to_string(f.line) : "null");
        out += ", ";
        appendJsonField(out, "column", f.line > 0 ? std::to_string(f.column) : "null");
        out += ", ";
        appendJsonField(out, "severity", f.error ? "\"error\"" : "\"warning\"");
        out += ", ";
        appendJsonField(out, "code", jsonText(f.code));
        out += ", ";
        appendJsonField(out, "message", jsonText(f.text));
        out += ", ";
        appendJsonField(out, "hint", jsonText(f.hint));
        out += "}";
    }
    out += findings.empty() ? "]\n" : "\n]\n";
    return out;
}

int runLint(int argc, char** argv) {
    enum Option { json = 1 };
    static const option longOptions[] = {{"json", no_argument, nullptr, json}, {nullptr, 0, nullptr, 0}};
    bool asJson = false;
    OptionReader options(argc, argv, "", longOptions);
    while (options.next() != -1) asJson = true;  // --json, the only option
    const std::vector<std::string> names = options.operands();
    if (names.size() > 1) usageError(fill(tr("{1}: one file at most"), {"lint"}));
    std::string name = names.empty() ? "NUBO.DAT" : names.front();
    DataRead read = readOrExit(name);
    std::vector<Finding> found;
    // With no name given, a missing NUBO.DAT is itself a finding and takes the same way out as the
    // others.
    if (read.state != DataState::read) {
        if (!names.empty()) missingFile(name, read);
        found = missingDataFile(read.state == DataState::danglingLink);
    } else {
        LintOptions lintOptions = lintOptionsHere();
        lintOptions.utf8 = lintOptions.utf8 || asJson;  // JSON is UTF-8 text
        lintOptions.fileSize = read.statSize;
        found = lint(read.bytes, lintOptions);
    }
    if (asJson)
        print(findingsJson(name, found));
    else
        for (const Finding& f : found) print(formatFinding(name, f), "\n");
    // Only errors make the result 1; a file with nothing but warnings gives 0.
    bool error = false;
    for (const Finding& f : found) error = error || f.error;
    return error ? 1 : 0;
}

}  // namespace nubo::check
