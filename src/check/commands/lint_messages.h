// Every finding lint reports, in one table; lint.cpp and the lint_*.cpp
// families fill them in.
#pragma once

namespace nubo::check {

// Every text lint gives, each on one line so that a message can be found here
// by its words; {1}.. are filled in. The code names the kind for scripts.
struct Message {
    // Not unique: variants of one finding share a code, as lfAlone and lfAloneBeforeKey do, so a
    // script sees one kind whichever wording was chosen.
    const char* code;
    // True where the file as a whole cannot work, where a line ends in LF or CR alone, or where
    // the copy stops with a run-time error; sections that are never chosen and text in another
    // encoding have false.
    bool error;
    // The numbers follow the order of the parts given to add or addAt, so reordering the text is
    // harmless but renumbering it means changing the caller too.
    const char* text;
    // Advice on what to do, empty where there is none. It draws on the same parts as the text, as
    // {2} in wideKeyEnds shows.
    const char* hint;
};

// The messages stand in a namespace of their own, clear of the model's names
// (WalkEnd::commandTooLong); lint's sources use it whole.
namespace messages {

// clang-format off
constexpr Message shortFile{"short-file", true, "the file holds {1}, fewer than 3: every run ends with nubo's invalid-file message and NUBO.BAT is not touched", ""};
constexpr Message sizeUnknown{"size-unknown", true, "the system gives the file's size as {1} bytes: nubo takes it for fewer than 3, so every run ends with its invalid-file message", "copy the text into a plain file"};
constexpr Message missing{"missing-file", true, "no such file: nubo would create it empty and end every run with its invalid-file message", ""};
constexpr Message danglingLink{"dangling-link", true, "a symbolic link to a file that does not exist: nubo cannot create it, so every run ends with run-time error 75", "remove the link, or create the file it leads to"};
// Stands for the whole file: lineEnds gives it once, at the first line end, and skips the findings
// for single lines.
constexpr Message lfOnly{"lf-only", true, "lines end in LF alone, not CR LF: nubo finds no key in this file, so every run ends with its no-data message", "convert it with \"nubocheck convert\" or open it with \"nubocheck edit\", which write CR LF"};
constexpr Message crOnly{"cr-only", true, "lines end in CR alone, not CR LF: nubo finds no key in this file, so every run ends with its no-data message", "convert it with \"nubocheck convert\" or open it with \"nubocheck edit\", which write CR LF"};
constexpr Message noLineEnd{"no-line-end", true, "the file has no line end: nubo finds no key in it, so every run ends with its no-data message", ""};
// lineEnds passes the same single part to this text and the next; it is empty here, and no
// placeholder uses it.
constexpr Message lfAlone{"lf-alone", true, "line ends in LF alone: nubo ends no line here, it reads on to the next CR", ""};
constexpr Message lfAloneBeforeKey{"lf-alone", true, "line ends in LF alone: nubo ends no line here, it reads on to the next CR, and the key {1} on the next line is not found", ""};
constexpr Message crAloneAtEnd{"cr-alone", true, "line ends in CR alone: nubo steps over the byte behind it unseen", ""};
// {1} is the first byte of the next line, quoted, which is the one stepped over.
constexpr Message crAlone{"cr-alone", true, "line ends in CR alone: nubo steps over the byte behind it unseen ({1})", ""};
constexpr Message crAloneBeforeKey{"cr-alone", true, "line ends in CR alone: nubo steps over the byte behind it unseen ({1}), and the key {2} on the next line is not found", ""};
// Counts only the lines beyond the first ten, LF and CR together.
constexpr Message moreLineEnds{"more-line-ends", true, "{1} more lines end in LF or CR alone", ""};
constexpr Message keyOnFirstLine{"key-on-first-line", false, "key {1} on the first line is never found: nubo takes the first line as a title", "put a title line in front"};
// {1} is the file size less 10240, so a file of 10241 bytes reports 1.
constexpr Message pastLimit{"past-10240", false, "nubo reads only the first 10240 bytes: from here on ({1} bytes) nothing takes part", ""};
constexpr Message keyPastLimit{"key-past-10240", false, "key {1} lies past byte 10240: nubo never finds it, so its section is never chosen", ""};
constexpr Message indentedKey{"indented-key", false, "indented key {1} is no key line: nubo never finds it", ""};
// {4} is the line without its leading blanks, the form in which it is written as a record.
// lineShape chooses this text over the one above when copiedBy_ names a section that copies the
// line.
constexpr Message indentedKeyInside{"indented-key", false, "indented key {1} is no key line: nubo never finds it; inside the section of {2} (line {3}) it is written to NUBO.BAT as the record {4} and the section goes on", ""};
constexpr Message indentedComment{"indented-comment", false, "indented comment is no comment: nubo writes it to NUBO.BAT as the record {1} (section of {2}, line {3})", ""};
// {2} is the same key in capitals. A line that begins with an ASCII dash ends the section in front
// of it even when it is no key, which is why this text and the next two say so.
constexpr Message smallLetters{"small-letters", false, "{1} is no key: keys are case-sensitive ({2}), so nubo never chooses this section; the line only ends the section in front of it", ""};
constexpr Message blankInside{"blank-in-key", false, "{1} is no key: a blank inside ({2}), so nubo never chooses this section; the line only ends the section in front of it", ""};
// {2} and {3} come from the table in nearMiss, for instance -D and "a weekday digit".
constexpr Message missingDigit{"missing-digit", false, "{1} is no key: {2} needs {3}, so nubo never chooses this section; the line only ends the section in front of it", ""};
// The "ends" and "copied" forms differ only in the first byte: an ASCII dash ends a section,
// whereas a full-width one is no dash to nubo, so the line counts as ordinary text.
constexpr Message wideKeyEnds{"full-width-key", false, "{1} is no key: it holds full-width or look-alike characters ({2} in ASCII), so nubo never chooses this section; the line only ends the section in front of it", "type it again as {2} with the input method's full-width mode off"};
constexpr Message wideKeyCopied{"full-width-key", false, "{1} is no key: it holds full-width or look-alike characters ({2} in ASCII), so nubo never finds it; the line is copied like any other line", "type it again as {2} with the input method's full-width mode off"};
constexpr Message wideSEnds{"full-width-s", false, "{1} is no -S: it holds full-width or look-alike characters, so nubo runs no command here; the line ends the section in front of it", "type it again as -S with the input method's full-width mode off"};
constexpr Message wideSCopied{"full-width-s", false, "{1} is no -S: it holds full-width or look-alike characters, so nubo runs no command here; the line is written to NUBO.BAT as it is", "type it again as -S with the input method's full-width mode off"};
// The key itself still works, so this warns only about what follows: for "-MD0101abc" {1} is
// -MD0101 and {2} shows abc.
constexpr Message gluedText{"glued-text", false, "read as the key {1}: the rest {2} becomes the section's first record", "put a blank behind the key if that is meant"};
constexpr Message noSuchMonth{"no-such-month", false, "{1} never comes: there is no month {2}, so this section is never chosen", ""};
constexpr Message noSuchDay{"no-such-day", false, "{1} never comes: {2} has no day {3}, so this section is never chosen", ""};
// {2} is the configured year if that is a leap year, or else the next one.
constexpr Message leapDay{"leap-day", false, "{1} comes only in leap years (every fourth year, as {2}): in other years this section is not chosen", ""};
constexpr Message noSuchWeek{"no-such-week", false, "{1} never comes: the week of the month is 1 to 5 (days 1-7 to 29-31), so this section is never chosen", ""};
constexpr Message noSuchWeekday{"no-such-weekday", false, "{1} never comes: the weekday is 0 (Sunday) to 6 (Saturday), so this section is never chosen", ""};
// {3} is the sample made by leapYearsWith, such as "e.g. 2004, 2032" for a Sunday.
constexpr Message leapWeek{"leap-week", false, "{1} comes only in leap years whose 29 February is a {2} ({3}): in other years this section is not chosen", ""};
// {6} is month and day as four digits, so the hint forms a complete key, such as -MD0328 for the
// last Friday of March 2025.
constexpr Message fifthWeekNone{"fifth-week", false, "{1} is the fifth {2} of {3}, on days 29-{4} only, not the last one: {3} {5} has none, so in {5} this section is not chosen", "for the last {2} of {3} {5} use its date: -MD{6}"};
// Here {6} is the day alone, read together with the month name in {3}, as in "31 March"; it is not
// the four digits of the text above.
constexpr Message fifthWeekComes{"fifth-week", false, "{1} is the fifth {2} of {3}, on days 29-{4} only, not the last one: in {5} it comes on {6} {3}, but in years whose {3} has four {2}s not at all", "NUBO has no key for the last {2}: use the -MD key of each year's date"};
constexpr Message repeatedKey{"repeated-key", false, "key {1} repeats that of line {2}: nubo always takes the first, so this section is never chosen", ""};
// {2} is the list from winnersOver. Keys whose date cannot come at all are reported by keyShape
// and do not get this text.
constexpr Message neverChosen{"never-chosen", false, "key {1} is never chosen in the whole 400-year cycle of the calendar: on every day it comes, a more specific key wins ({2})", "move its lines to the winning section, or remove it"};
// {3} is the phrase from daysText and stands in the middle of the sentence, so it must begin in
// lower case and carry no full stop.
constexpr Message stackedKey{"stacked-keys", false, "key {1} is directly followed by the key line {2}: its section is empty (a key does not share the lines of the next one), so {3}, NUBO.BAT gets only an empty line", "give {1} its own copy of the lines below {2}"};
constexpr Message runsIntoEnd{"runs-into-end", true, "{1} runs into the end of the data: nubo writes {2}, then stops with run-time error 5", "end the section with an end mark (Ctrl-Z) line"};
// Used instead of runsIntoEnd when the file goes on past the limit, where the missing end may well
// exist in the part that is not read.
constexpr Message runsIntoCut{"runs-into-end", true, "{1} runs into the end of the data (cut at byte 10240): nubo writes {2}, then stops with run-time error 5", "end the section with an end mark (Ctrl-Z) line"};
// {1} counts the command without -S and the blanks around it in front: "-S  DIR" would count as 3.
constexpr Message commandTooLong{"command-too-long", true, "command of {1} bytes, over 124: {2}, nubo stops here with run-time error 5 and does not run it", ""};
// Given only where a chosen section meets the line, because it is found by walking the copy and
// not by reading the file line by line.
constexpr Message smallS{"small-s", false, "'-s' ends {1} here: only a capital -S runs a command, so this line and those behind it are not copied", ""};
constexpr Message utf8Bom{"utf8-bom", false, "the file begins with a UTF-8 byte order mark: it was saved as UTF-8, not as Shift-JIS", "save it as Shift-JIS (CP932), e.g. with \"nubocheck convert\""};
// {1} is the run of characters up to the next ASCII byte, shown as text or as bytes depending on
// the utf8 option.
constexpr Message utf8Text{"utf8-text", false, "UTF-8 text {1}, not Shift-JIS: nubo copies the bytes as they are, and DOS and Windows show them as other characters", "save the file as Shift-JIS (CP932), e.g. with \"nubocheck convert\""};
constexpr Message badShiftJis{"invalid-shift-jis", false, "{1} is no Shift-JIS (CP932) character: DOS and Windows show it as another character or not at all", "type the character again, or save the file as Shift-JIS (CP932)"};
// One count for both kinds, since characters() keeps a single limit for UTF-8 text and bad
// Shift-JIS.
constexpr Message moreText{"more-not-shift-jis", false, "{1} more lines hold text that is not Shift-JIS", ""};
// One finding covers the whole command: {1} lists each such character, separated by commas, and
// the position is that of the first.
constexpr Message backslashTrail{"backslash-byte", false, "the command holds {1}, whose second byte is 5Ch: run by nubo on Linux, the shell reads that byte as a backslash, so the command gets other bytes", "put the text in single quotes, inside which the shell keeps a backslash"};
// clang-format on

}  // namespace messages
}  // namespace nubo::check
