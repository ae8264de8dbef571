// nubocheck's texts in the user's language. The code writes each text in
// English, marked for xgettext (tr, trn, marked); po/ holds the translations,
// which the build compiles in.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace nubo::check {

enum class Language : std::uint8_t { english, japanese };

// The language of every text from here on (English until it is set).
void useLanguage(Language language);
Language currentLanguage();
const char* languageCode(Language language);  // "en", "ja"

// The text in the current language (the English text itself when the
// catalogue has none for it).
const char* tr(const char* english);
// The form for n: one or many in English; Japanese has one form.
const char* trn(const char* one, const char* many, unsigned long long n);
// Marks a text for the catalogue where it stands in a table; tr() it where it is shown.
constexpr const char* marked(const char* english) { return english; }

// The text with {1}, {2}, .. replaced by the parts (a translation may put
// them in another order).
std::string fill(std::string_view text, std::initializer_list<std::string> parts);

// The columns a UTF-8 text takes on a terminal: two for a CJK or full-width
// character, one for any other.
std::size_t columns(std::string_view text);
// The text with blanks behind it up to that many columns.
std::string padded(std::string_view text, std::size_t width);

}  // namespace nubo::check
