// Keys read out in words, in both languages, from their fields: every kind of
// key, the fifth week's years, the dates that never come, what is no key.
#include <gtest/gtest.h>

#include "check/model/messages.h"
#include "check/model/words.h"

namespace nubo::check {
namespace {

// The words of one line in a language, English again afterwards.
std::string meaningIn(Language language, const std::string& line) {
    // The words follow a language set for the whole program, not passed to keyMeaning, so they are
    // fetched before the switch back. Leaving Japanese set would break later checks that expect
    // English without asking for it.
    useLanguage(language);
    std::string words = keyMeaning(line);
    useLanguage(Language::english);
    return words;
}

// A key is judged by its opening characters alone: "-MD0101 ECHO x" reads as 1 January. An unknown
// key such as "-X" still gets words, while a line that is no key, such as "-S echo" or "ECHO
// -MD1225", gives an empty string.
TEST(Words, EachKeyInBothLanguages) {
    // In -MW rows the digits are month, week and weekday. The fifth week starts at day 29, so
    // -MW0550 needs a Sunday on 29, 30 or 31 May, which puts 1 May on a Sunday, Saturday or
    // Friday. April ends at 30 and leaves two weekdays; February has only the 29th, hence the leap
    // year.
    struct Row {
        const char* line;
        const char* english;
        const char* japanese;
    } rows[] = {
        {"-MD1225", "25 December", "12月25日"},
        {"-MD0101 ECHO x", "1 January", "1月1日"},
        {"-MD0229", "29 February, in leap years only", "2月29日 (うるう年だけ)"},
        {"-MW0520", "the second Sunday of May", "5月の第2日曜日"},
        {"-MW1146", "the fourth Saturday of November", "11月の第4土曜日"},
        {"-MW0550",
         "the fifth Sunday of May, in the years that have one (whose May begins on a Friday, Saturday or Sunday)",
         "5月の第5日曜日 (ある年だけ: 5月1日が金曜日、土曜日、日曜日のいずれかの年)"},
        {"-MW0453",
         "the fifth Wednesday of April, in the years that have one (whose April begins on a Tuesday or Wednesday)",
         "4月の第5水曜日 (ある年だけ: 4月1日が火曜日、水曜日のいずれかの年)"},
        {"-MW0250", "the fifth Sunday of February, in the leap years whose February begins on a Sunday",
         "2月の第5日曜日 (2月1日が日曜日のうるう年だけ)"},
        {"-D1", "every Monday", "毎週月曜日"},
        {"-D0", "every Sunday", "毎週日曜日"},
        {"-E", "any other day", "ほかのすべての日"},
        {"-A", "while GRPH (Alt) is held at start", "GRPH (Alt) キーを押して起動したとき"},
        {"-MD1332", "a date that never comes: there is no month 13", "来ることのない日付: 13月という月はありません"},
        {"-MD0230", "a date that never comes: February has no day 30", "来ることのない日付: 2月に30日はありません"},
        {"-MD0400", "a date that never comes: April has no day 0", "来ることのない日付: 4月に0日はありません"},
        {"-MW0561", "a date that never comes: there is no week 6 in a month (weeks 1 to 5: days 1-7 to 29-31)",
         "来ることのない日付: 月に第6週はありません (週は 1 から 5 まで: 1〜7日から 29〜31日)"},
        {"-MW0517", "a date that never comes: there is no weekday 7 (0 Sunday to 6 Saturday)",
         "来ることのない日付: 曜日 7 はありません (0 が日曜日、6 が土曜日)"},
        {"-D9", "a date that never comes: there is no weekday 9 (0 Sunday to 6 Saturday)",
         "来ることのない日付: 曜日 9 はありません (0 が日曜日、6 が土曜日)"},
        {"-X", "not a key nubo knows; it ends the section before it, and no day chooses it",
         "nubo の知らないキー: 前のセクションをここで終わらせ、どの日にも選ばれません"},
        {"-md1225", "not a key nubo knows; it ends the section before it, and no day chooses it",
         "nubo の知らないキー: 前のセクションをここで終わらせ、どの日にも選ばれません"},
        {"-MD12", "not a key nubo knows; it ends the section before it, and no day chooses it",
         "nubo の知らないキー: 前のセクションをここで終わらせ、どの日にも選ばれません"},
        {"-S echo", "", ""},
        {"ECHO -MD1225", "", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(meaningIn(Language::english, row.line), row.english) << row.line;
        EXPECT_EQ(meaningIn(Language::japanese, row.line), row.japanese) << row.line;
    }
}

// Only the repeated row shows its line number, 6; the other rows pass 0 and their words name no
// line. The list in the beaten row holds the winning keys with their lines, and the words keep its
// order.
TEST(Words, WhyNoDayChoosesAKey) {
    struct Row {
        Never never;
        const char* english;
        const char* japanese;
    } rows[] = {
        {{NeverWhy::dateNeverComes, "-MD0231", 0, {}}, "February has no day 31", "2月に31日はありません"},
        {{NeverWhy::repeated, "-D1", 6, {}},
         "line 6 has the same key and comes first",
         "同じキーが先に 6 行目にあります"},
        {{NeverWhy::beaten, "-E", 0, {{"-D1", 4}, {"-MD0229", 9}}},
         "a more specific key wins each of its days: -D1 (line 4), -MD0229 (line 9)",
         "どの日もより細かいキーが選ばれます: -D1 (4 行目)、-MD0229 (9 行目)"},
        {{NeverWhy::pastLimit, "-E", 0, {}},
         "it lies past byte 10240, which nubo never reads",
         "10240 バイトより後ろにあり、nubo はそこを読みません"},
    };
    // The first check sets no language and relies on English being current. EXPECT_EQ goes on
    // after a mismatch, so English is restored even then; an ASSERT_EQ could leave the test with
    // Japanese still set.
    for (const Row& row : rows) {
        EXPECT_EQ(neverWords(row.never), row.english);
        useLanguage(Language::japanese);
        EXPECT_EQ(neverWords(row.never), row.japanese);
        useLanguage(Language::english);
    }
}

// Terminal columns, for the views that line Japanese text up.
TEST(Words, Columns) {
    // Columns differ from both bytes and characters: "12 行目" is three narrow characters and two
    // wide ones, 3 + 4 = 7. Half-width kana count one each, full-width letters two, and a byte
    // that is not valid UTF-8 counts one.
    struct Row {
        const char* text;
        std::size_t columns;
    } rows[] = {
        {"line 12", 7},          {"12 行目", 7},          {"月", 2},   {"ｱｲ", 2}, {"ＡＢ", 4},
        {"\xE2\x90\x9A end", 5}, {"\xF0\x9F\x8E\x89", 2}, {"\xff", 1},
    };
    for (const Row& row : rows) EXPECT_EQ(columns(row.text), row.columns) << row.text;
    // The two characters take 4 columns, so two spaces follow. They are also 6 bytes in UTF-8, so
    // padding by bytes would add nothing.
    EXPECT_EQ(padded("曜日", 6), "曜日  ");
}

}  // namespace
}  // namespace nubo::check
