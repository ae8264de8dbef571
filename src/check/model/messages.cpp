#include "check/model/messages.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "check/model/catalogue.h"

namespace nubo::check {
namespace {

Language chosen = Language::english;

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
    CatalogueEntry key{english, nullptr};
    auto found = std::lower_bound(index.begin(), index.end(), &key, before);
    return found != index.end() && std::strcmp((*found)->english, english) == 0 ? (*found)->translated : english;
}

const char* trn(const char* one, const char* many, unsigned long long n) {
    if (chosen == Language::english) return n == 1 ? one : many;
    return tr(one);
}

std::string fill(std::string_view text, std::initializer_list<std::string> parts) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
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
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0) == 0x80) continue;
        // Three-byte characters from U+1100 on are Hangul, kana, kanji, full-width forms: wide in a
        // terminal; the few narrow ones among them (U+2000..U+2FFF symbols) are rare in nubocheck's texts.
        bool wide = b >= 0xE1 && b <= 0xEF && !(b == 0xE2);
        if (b == 0xEF && i + 2 < text.size()) {
            unsigned char b1 = static_cast<unsigned char>(text[i + 1]);
            unsigned char b2 = static_cast<unsigned char>(text[i + 2]);
            // U+FF61..U+FF9F, half-width kana, take one column.
            unsigned cp = ((b & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F);
            wide = !(cp >= 0xFF61 && cp <= 0xFFDC) && !(cp >= 0xFFE8 && cp <= 0xFFEE);
        }
        n += wide ? 2 : 1;
    }
    return n;
}

std::string padded(std::string_view text, std::size_t width) {
    std::string out(text);
    for (std::size_t n = columns(text); n < width; ++n) out.push_back(' ');
    return out;
}

}  // namespace nubo::check
