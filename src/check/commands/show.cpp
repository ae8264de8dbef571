/*
 * Works out what one run of nubo would do on a given day and prints it as text or as JSON. runShow
 * turns the arguments and the data file into a ShowRequest, preview turns that into a Preview, and
 * showText or showJson only reads the result. preview gets its answer twice: simulate performs the
 * run, and walkSection goes through the chosen section line by line. Only when agrees finds both
 * the same are steps shown with their line numbers; otherwise the run's own results stand alone.
 * The file and the choice are filled in only if the run opened a batch file, and the walk only if
 * a section was chosen.
 */
#include "check/commands/show.h"

#include <cstdio>

#include "app/command_line.h"
#include "check/commands/command.h"
#include "check/model/messages.h"
#include "check/model/shown_text.h"
#include "check/model/words.h"
#include "check/platform/output.h"
#include "report/run_error.h"

namespace nubo::check {
namespace {

// The lines of the batch file or of the console, each without its CR LF.
std::vector<std::string> splitRecords(const std::string& batch) {
    // A closing CR LF adds no empty record, while text after the last CR LF is kept as a record:
    // "A\r\nB" gives A and B, "A\r\n" gives only A, and "\r\n" gives one empty record.
    std::vector<std::string> records;
    std::size_t start = 0;
    while (start < batch.size()) {
        std::size_t end = batch.find("\r\n", start);
        if (end == std::string::npos) {
            records.push_back(batch.substr(start));
            break;
        }
        records.push_back(batch.substr(start, end - start));
        start = end + 2;
    }
    return records;
}

// Where the copy raises its run-time error, as the report shows it.
std::string addressFor(WalkEnd end) {
    // Ends that are not one of these three errors give an empty text. agrees asks for the address
    // only when the run did report an error, so such an end then fails the comparison.
    ErrorSite where{};
    switch (end) {
        case WalkEnd::lineWithoutEnd: where = site::lineWithoutEnd; break;
        case WalkEnd::commentWithoutEnd: where = site::commentWithoutEnd; break;
        case WalkEnd::commandTooLong: where = site::commandTooLong; break;
        default: return "";
    }
    // Four hex digits, a colon, four more digits and the closing zero byte fill the ten places
    // exactly.
    char text[10];
    std::snprintf(text, sizeof text, "%04X:%04X", where.segment, where.offset);
    return text;
}

// Rebuilds from the walk what the run should have produced and compares records, commands and the
// way it ended. A change to the walk that departs from the simulated run shows up here as false,
// and the callers then drop the line-by-line account instead of showing a wrong one.
bool agrees(const Preview& p) {
    if (!p.walk || !p.outcome.batch) return false;
    std::vector<std::string> records;
    // The header belongs to no line of the section, so the walk does not hold it. It has to come
    // first, since the records are compared in order.
    if (p.header) records.push_back(*p.header);
    std::vector<std::string> commands;
    // Comments go into neither list, as they leave no trace in the batch file or among the
    // commands.
    for (const WalkItem& item : p.walk->items) {
        if (item.kind == ItemKind::record) records.push_back(item.bytes);
        if (item.kind == ItemKind::command) commands.push_back(item.bytes);
    }
    if (records != splitRecords(*p.outcome.batch) || commands != p.outcome.commands) return false;
    // Both must fail or both must end well. After this test, an error in the run means that the
    // walk failed too, and its code and address are compared next.
    if (p.walk->failed() != p.outcome.error.has_value()) return false;
    return !p.outcome.error ||
           (p.outcome.error->code == runError::badArgument && p.outcome.error->address == addressFor(p.walk->end));
}

// An index at or past the end of the data has no line to number, so it is named in words before
// lineAt is asked.
std::string lineLabel(const DataFile& file, std::size_t index) {
    if (index >= file.bytes().size()) return tr("the end");
    return fill(tr("line {1}"), {std::to_string(file.lineAt(index).number)});
}

std::string weekdayOfRequest(const ShowRequest& r) { return weekdayWords(weekdayOf(r.date)); }

std::string describeEnd(const Preview& p, bool utf8) {
    const Outcome& o = p.outcome;
    switch (p.end) {
        case RunEnd::invalidData: {
            // The banner, then the message.
            std::vector<std::string> printed = splitRecords(o.console);
            // The message is the second console line, after the banner. With fewer lines it stays
            // empty, so the index never runs past the list.
            std::string message = printed.size() > 1 ? printed[1] : "";
            // The size the system reports goes before the real length, because it is what the run
            // went by; with no data at all it is 0.
            std::uint64_t size = p.request.dataSize.value_or(p.request.data ? p.request.data->size() : 0);
            // The default wording fits a file that really is short. It is replaced when the run
            // created the file, or when the reported size is below the bytes actually read. Each
            // wording gets the same two parts, even where it uses only {2}.
            const char* why =
                tr("the data file holds {1} bytes, fewer than 3: nubo prints {2} and leaves NUBO.BAT untouched");
            if (o.dataCreated)
                why = tr("there is no data file: nubo creates it empty, then prints {2} and leaves NUBO.BAT untouched");
            if (!o.dataCreated && p.request.data && size < p.request.data->size())
                why =
                    tr("the system gives the data file's size as {1} bytes, fewer than 3: nubo prints {2} and leaves "
                       "NUBO.BAT untouched");
            return fill(why, {std::to_string(size), showBytes(message, utf8)});
        }
        case RunEnd::noSection: return tr("no section applies: nubo prints its no-data message and ends");
        case RunEnd::sectionEnd:
            if (p.walk && p.file) {
                const Walk& w = *p.walk;
                return fill(tr("the section {1}"), {endWords(w, *p.file)});
            }
            return tr("the section ends");
        case RunEnd::runError: {
            // preview sets runError only when the outcome holds an error, so o.error can be
            // dereferenced here. The additions below wrap this text by passing it back in as {1}.
            std::string text = fill(tr("run-time error {1} at {2}"), {std::to_string(o.error->code), o.error->address});
            if (!p.request.data && !p.request.dataCreatable)
                text = fill(
                    tr("{1}: NUBO.DAT is a symbolic link to a file that does not exist, and nubo cannot create it"),
                    {text});
            // The walk explains the error only if it matches the run; otherwise its end might
            // belong to another cause, and the bare code and address are all that is said.
            if (p.walk && p.file && p.accountAgrees) {
                switch (p.walk->end) {
                    case WalkEnd::lineWithoutEnd:
                        // An end index beyond the bytes of the file or beyond selectionSize points
                        // at no line a reader could look up, so the text speaks of the end of the
                        // data. An index inside both limits is named by its line number.
                        if (p.walk->endIndex >= p.file->bytes().size() || p.walk->endIndex >= selectionSize)
                            text = fill(tr("{1}: the section runs into the end of the data, whose zero bytes read as "
                                           "a line without CR (the section needs an end mark)"),
                                        {text});
                        else
                            text = fill(tr("{1}: the line at {2} has no CR before the data ends"),
                                        {text, lineLabel(*p.file, p.walk->endIndex)});
                        break;
                    case WalkEnd::commentWithoutEnd:
                        text = fill(tr("{1}: the comment at {2} has no CR before the data ends"),
                                    {text, lineLabel(*p.file, p.walk->endIndex)});
                        break;
                    case WalkEnd::commandTooLong:
                        text = fill(tr("{1}: the command at {2} is longer than 124 bytes"),
                                    {text, lineLabel(*p.file, p.walk->endIndex)});
                        break;
                    default: break;
                }
            }
            return text;
        }
    }
    return "";
}

// These names go into the JSON and are not passed through tr, so a program that reads them sees
// the same words in each language.
const char* endName(RunEnd end) {
    switch (end) {
        case RunEnd::invalidData: return "invalidData";
        case RunEnd::noSection: return "noSection";
        case RunEnd::sectionEnd: return "sectionEnd";
        case RunEnd::runError: return "runError";
    }
    return "";
}

}  // namespace

// Fills a Preview in a fixed order: the simulated run first, because its batch decides whether
// there is a file to look into, then the choice, the walk, and last the comparison, which needs
// all of them.
Preview preview(const ShowRequest& request) {
    Preview p;
    p.request = request;
    Scenario scenario;
    scenario.dataFile = request.data;
    scenario.dataSize = request.dataSize;
    scenario.dataCreatable = request.dataCreatable;
    scenario.today = todayFor(request.date);
    scenario.grph = request.grph;
    scenario.commandTail = request.commandTail;
    p.outcome = simulate(scenario);

    Bytes tail(reinterpret_cast<const std::uint8_t*>(request.commandTail.data()), request.commandTail.size());
    // Derived from the same command tail that the scenario got, so it can be held against the
    // first record of the run. An empty result leaves p.header unset, and agrees then expects no
    // header.
    Bytes header = headerLineFor(commandLineText(tail).view());
    if (!header.empty()) p.header = std::string(header.begin(), header.end());

    // A run that opens the batch file has read a data file of 3 bytes or more.
    if (!p.outcome.batch) {
        // Without a batch file there is either an error or data that was refused. file, choice and
        // walk keep their empty defaults, which is why the printing functions test them before
        // use.
        p.end = p.outcome.error ? RunEnd::runError : RunEnd::invalidData;
        return p;
    }
    p.file.emplace(*request.data);
    // The day and the GRPH state have to be the ones given to simulate, or the keys listed would
    // not be those the run tried.
    p.choice = choose(p.file->buffer(), scenario.today, request.grph);
    // The error is tested first because a run can fail after its section was chosen, and the
    // failure is then the end to report.
    if (p.outcome.error)
        p.end = RunEnd::runError;
    else if (p.choice.start == 0)
        p.end = RunEnd::noSection;
    else
        p.end = RunEnd::sectionEnd;
    if (p.choice.start != 0) p.walk = walkSection(p.file->buffer(), p.choice.start);
    // With no section there is no walk to compare, so the account counts as right only if the run
    // ended for that very reason. An error without a chosen section gives false.
    p.accountAgrees = p.walk ? agrees(p) : p.end == RunEnd::noSection;
    return p;
}

// Prints the request, the keys tried, the run, the console and the end, in that order. The keys
// need p.file and the run needs a batch, so for data that was refused only the first line, the
// console and the end appear.
std::string showText(const Preview& p, const std::string& fileName, bool utf8) {
    std::string out;
    const ShowRequest& r = p.request;
    // The tail is shown up to its CR: "-E\r" appears as -E. Without a CR, find gives npos and
    // substr keeps the whole text.
    std::string tail = r.commandTail.substr(0, r.commandTail.find('\r'));
    out += fill(r.grph ? tr("{1} on {2} ({3}), GRPH held, command line \"{4}\"")
                       : tr("{1} on {2} ({3}), GRPH not held, command line \"{4}\""),
                {fileName, formatDate(r.date), weekdayOfRequest(r), showBytes(tail, utf8)}) +
           "\n";

    if (p.file) {
        out += "\n" + std::string(tr("keys tried:")) + "\n";
        for (const KeyTry& k : p.choice.tried) {
            std::string result = tr("not found");
            // A found position of 0 stands for no hit, so a line is looked up only for other
            // values. The index passed to lineAt is found + 1, here as in showJson.
            if (k.found != 0) {
                const Line& line = p.file->lineAt(static_cast<std::size_t>(k.found + 1));
                result = fill(tr("line {1}, chosen: {2}"), {std::to_string(line.number), sectionWords(k.kind, k.key)});
            }
            out += "  " + padded(k.key, 9) + fill(tr("{1}: {2}"), {keyMeaning(k.key), result}) + "\n";
        }
        if (p.choice.start == 0) out += "  " + std::string(tr("no key found")) + "\n";
    }

    if (p.outcome.batch) {
        out += "\n" + std::string(tr("the run:")) + "\n";
        const std::string write = tr("write"), run = tr("run"), skip = tr("skip");
        if (p.accountAgrees) {
            auto step = [&](const std::string& what, const std::string& where, const std::string& shown) {
                out += "  " + padded(what, 6) + " " + padded(where, 10) + " " + shown + "\n";
            };
            // Records are held without their CR LF; it is put back for display because those two
            // bytes are written as well.
            if (p.header) step(write, tr("header"), showBytes(*p.header + "\r\n", utf8));
            if (p.walk)
                for (const WalkItem& item : p.walk->items) {
                    std::string where = lineLabel(*p.file, item.index);
                    if (item.kind == ItemKind::record) step(write, where, showBytes(item.bytes + "\r\n", utf8));
                    if (item.kind == ItemKind::command) step(run, where, showBytes(item.bytes, utf8));
                    if (item.kind == ItemKind::comment)
                        step(skip, where, fill(tr("{1}  (comment)"), {showBytes(item.bytes, utf8)}));
                }
        } else {
            // The run alone does not tell which line a record or command came from, so this branch
            // has no line column. It also lists the records before the commands, as their true
            // interleaving is not known.
            for (const std::string& record : splitRecords(*p.outcome.batch))
                out += "  " + padded(write, 6) + " " + showBytes(record + "\r\n", utf8) + "\n";
            for (const std::string& command : p.outcome.commands)
                out += "  " + padded(run, 6) + " " + showBytes(command, utf8) + "\n";
        }
        // Counted from the run and not from the walk, so the totals hold in both branches above.
        std::size_t records = splitRecords(*p.outcome.batch).size(), commands = p.outcome.commands.size();
        out += "  " +
               fill(tr("NUBO.BAT: {1}, {2} bytes; {3}"),
                    {fill(trn("{1} record", "{1} records", records), {std::to_string(records)}),
                     std::to_string(p.outcome.batch->size()),
                     fill(trn("{1} command", "{1} commands", commands), {std::to_string(commands)})}) +
               "\n";
    }

    out += "\n" + std::string(tr("console:")) + "\n";
    std::string console = p.outcome.console;
    std::size_t start = 0;
    while (start < console.size()) {
        std::size_t end = console.find("\r\n", start);
        // Text without a closing CR LF still gets its line. For "ab", end becomes 2 and start 4,
        // which is past the size and ends the loop.
        if (end == std::string::npos) end = console.size();
        out += "  " + showBytes(console.substr(start, end - start), utf8) + "\n";
        start = end + 2;
    }
    out +=
        "\n" + fill(tr("end: {1}; exit code {2}"), {describeEnd(p, utf8), std::to_string(p.outcome.exitCode)}) + "\n";
    return out;
}

// Each top-level member is written on every path, with null, false or an empty list where there is
// nothing to tell, so a reader can count on the same shape. Within a key, line and position appear
// only when it was found.
std::string showJson(const Preview& p, const std::string& fileName) {
    const ShowRequest& r = p.request;
    std::string out = "{\n";
    out += "  \"file\": " + jsonText(fileName) + ",\n";
    out += "  \"date\": \"" + formatDate(r.date) + "\",\n";
    out += "  \"weekday\": " + std::to_string(weekdayOf(r.date)) + ",\n";
    out += "  \"grph\": " + std::string(r.grph ? "true" : "false") + ",\n";
    out += "  \"commandTail\": " + jsonBytes(r.commandTail) + ",\n";
    out += "  \"keys\": [";
    for (std::size_t i = 0; i < p.choice.tried.size(); ++i) {
        const KeyTry& k = p.choice.tried[i];
        out += i == 0 ? "\n" : ",\n";
        out += "    {\"key\": " + jsonBytes(k.key) + ", \"kind\": \"" + kindName(k.kind) +
               "\", \"meaning\": " + jsonText(keyMeaning(k.key)) + ", \"found\": ";
        if (k.found == 0)
            out += "false}";
        else
            out += "true, \"line\": " + std::to_string(p.file->lineAt(static_cast<std::size_t>(k.found + 1)).number) +
                   ", \"position\": " + std::to_string(k.found) + "}";
    }
    // An empty list closes on the same line as its opening bracket; a filled one gets its bracket
    // on a new line.
    out += p.choice.tried.empty() ? "],\n" : "\n  ],\n";
    out += "  \"start\": " + std::to_string(p.choice.start) + ",\n";
    out += "  \"steps\": [";
    // As in the text form, steps appear only when the walk matches the run. A reader should look
    // at accountAgrees before taking an empty list to mean that nothing was done.
    if (p.accountAgrees && p.walk) {
        bool first = true;
        for (const WalkItem& item : p.walk->items) {
            const char* what = item.kind == ItemKind::record    ? "write"
                               : item.kind == ItemKind::command ? "run"
                                                                : "skip";
            out += first ? "\n" : ",\n";
            first = false;
            out += "    {\"do\": \"" + std::string(what) +
                   "\", \"line\": " + std::to_string(p.file->lineAt(item.index).number) +
                   ", \"bytes\": " + jsonBytes(item.bytes) + "}";
        }
        if (!first) out += "\n  ";
    }
    out += "],\n";
    out += "  \"accountAgrees\": " + std::string(p.accountAgrees ? "true" : "false") + ",\n";
    out += "  \"batch\": " + (p.outcome.batch ? jsonBytes(*p.outcome.batch) : std::string("null")) + ",\n";
    out += "  \"commands\": [";
    for (std::size_t i = 0; i < p.outcome.commands.size(); ++i)
        out += (i == 0 ? "" : ", ") + jsonBytes(p.outcome.commands[i]);
    out += "],\n";
    out += "  \"console\": " + jsonBytes(p.outcome.console) + ",\n";
    out += "  \"end\": \"" + std::string(endName(p.end)) + "\",\n";
    if (p.outcome.error)
        out += "  \"error\": {\"code\": " + std::to_string(p.outcome.error->code) + ", \"address\": \"" +
               p.outcome.error->address + "\"},\n";
    else
        out += "  \"error\": null,\n";
    out += "  \"dataCreated\": " + std::string(p.outcome.dataCreated ? "true" : "false") + ",\n";
    out += "  \"exitCode\": " + std::to_string(p.outcome.exitCode) + "\n}\n";
    return out;
}

}  // namespace nubo::check

namespace nubo::check {

int runShow(int argc, char** argv) {
    // Codes from 1 to 4 stay clear of the short options, which come back as their own characters
    // E, e and @.
    enum Option { date = 1, grph, json, utf8Text };
    static const option longOptions[] = {{"date", required_argument, nullptr, date},
                                         {"grph", no_argument, nullptr, grph},
                                         {"json", no_argument, nullptr, json},
                                         {"utf8", no_argument, nullptr, utf8Text},
                                         {nullptr, 0, nullptr, 0}};
    ShowRequest request;
    request.date = localToday();
    bool asJson = false, utf8 = terminalIsUtf8();
    OptionReader options(argc, argv, "Ee@", longOptions);
    for (int c; (c = options.next("YYYY-MM-DD")) != -1;) {
        if (c == date) {
            std::optional<Date> day = parseDate(options.value());
            if (!day) usageError(fill(tr("{1}: not a date: {2} (YYYY-MM-DD)"), {"show", options.value()}));
            request.date = *day;
        } else if (c == grph) {
            request.grph = true;
        } else if (c == json) {
            asJson = true;
        } else if (c == utf8Text) {
            utf8 = true;
        } else {
            // Builds the whole tail anew, with the CR that ends it, so of several such options the
            // last one counts.
            request.commandTail = std::string("-") + static_cast<char>(c) + "\r";  // -E, -e, -@
        }
    }
    const std::vector<std::string> names = options.operands();
    if (names.size() > 1) usageError(fill(tr("{1}: one file at most"), {"show"}));
    const bool haveName = !names.empty();
    std::string name = haveName ? names.front() : "NUBO.DAT";
    DataRead read = readOrExit(name);
    // A file named by the user has to be there, but a missing default NUBO.DAT is a case worth
    // showing: the request then goes on without data, and the preview tells what nubo does about
    // it.
    if (read.state != DataState::read && haveName) missingFile(name, read);
    if (read.state == DataState::read) {
        request.data = std::move(read.bytes);
        // Only a reported size smaller than what was read is passed on. With 40 bytes read and a
        // reported size of 0, the preview can then explain why the run saw too little data.
        if (read.statSize < request.data->size()) request.dataSize = read.statSize;
    }
    // Only a dangling link prevents creating the file; a file that is simply missing can be
    // created by the run.
    request.dataCreatable = read.state != DataState::danglingLink;
    Preview p = preview(request);
    print(asJson ? showJson(p, name) : showText(p, name, utf8));
    return 0;
}

}  // namespace nubo::check
