#ifndef IMPORTER_TRANSLITERATION_H
#define IMPORTER_TRANSLITERATION_H

namespace importer {

// The ISO 8859-1 replacement of a character above U+00FF, or null when there is none.
const char* transliterate(char32_t c);

}  // namespace importer

#endif
