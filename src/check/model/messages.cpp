/*
 * Finds texts in the chosen language and fits them to a terminal's columns. The language is one
 * shared value read at each lookup, so a pointer fetched before useLanguage keeps the text of the
 * earlier language.
 */
#include "check/model/messages.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "check/model/catalogue.h"
#include "check/model/shown_text.h"

namespace nubo::check {
namespace {

Language chosen = Language::english;

// Both the sort and the search use this order; if they differed, lower_bound would miss entries.
bool before(const CatalogueEntry* a, const CatalogueEntry* b) { return std::strcmp(a->english, b->english) < 0; }

// The catalogue sorted by its English texts, made on first use.
const std::vector<const CatalogueEntry*>& japaneseIndex() {
    static const std::vector<const CatalogueEntry*> index = [] {
        std::vector<const CatalogueEntry*> entries;
        for (std::size_t i = 0; i < japaneseCatalogueSize; ++i) entries.push_back(&japaneseCatalogue[i]);
        std::sort(entries.begin(), entries.end(), before);
        return entries;
    }();
    return index;
}

}  // namespace

void useLanguage(Language language) { chosen = language; }

Language currentLanguage() { return chosen; }

const char* languageCode(Language language) { return language == Language::japanese ? "ja" : "en"; }

const char* tr(const char* english) {
    if (chosen == Language::english) return english;
    const std::vector<const CatalogueEntry*>& index = japaneseIndex();
    // Only the English text of the key is compared, so its null translation is never read.
    CatalogueEntry key{english, nullptr};
    auto found = std::lower_bound(index.begin(), index.end(), &key, before);
    // lower_bound gives the first entry not below the key, which may be a different text or the
    // end, hence both tests.
    return found != index.end() && std::strcmp((*found)->english, english) == 0 ? (*found)->translated : english;
}

const char* trn(const char* one, const char* many, unsigned long long n) {
    if (chosen == Language::english) return n == 1 ? one : many;
    return tr(one);
}

std::string fill(std::string_view text, std::initializer_list<std::string> parts) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "{2} of {1}" with parts "a" and "b" gives "b of a". A number without a part vanishes,
        // other braces are copied, and inserted parts are not searched for markers.
        if (text[i] == '{' && i + 2 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9' && text[i + 2] == '}') {
            std::size_t n = static_cast<std::size_t>(text[i + 1] - '1');
            if (n < parts.size()) out.append(parts.begin()[n]);
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::size_t columns(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = utf8Length(text.substr(i));
        if (length == 0) length = 1;
        char32_t c = 0;
        // Only three-byte characters need decoding, because the ranges below lie within their
        // reach: E3 81 82 gives 0x3042, which is wide. Four-byte ones are judged by length alone.
        if (length == 3)
            c = (static_cast<char32_t>(text[i] & 0x0F) << 12) | (static_cast<char32_t>(text[i + 1] & 0x3F) << 6) |
                static_cast<char32_t>(text[i + 2] & 0x3F);
        // East Asian wide: Hangul Jamo, CJK and kana, Hangul, compatibility ideographs, full-width forms; and
        // what lies past U+FFFF (emoji).
        bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                    (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                    (c >= 0xFFE0 && c <= 0xFFE6) || length == 4;
        n += wide ? 2 : 1;
        i += length;
    }
    return n;
}

// A text already wider than the width is returned uncut.
std::string padded(std::string_view text, std::size_t width) {
    std::string out(text);
    for (std::size_t n = columns(text); n < width; ++n) out.push_back(' ');
    return out;
}

}  // namespace nubo::check
