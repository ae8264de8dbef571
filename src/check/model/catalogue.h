// A language's compiled message catalogue: made from its PO file at build
// time (cmake/po-catalogue.cmake), read only by messages.cpp.
#pragma once

#include <cstddef>

namespace nubo::check {

struct CatalogueEntry {
    const char* english;  // the msgid: the text as the code writes it
    const char* translated;
};

extern const CatalogueEntry japaneseCatalogue[];
extern const std::size_t japaneseCatalogueSize;

}  // namespace nubo::check
