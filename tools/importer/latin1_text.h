#ifndef IMPORTER_LATIN1_TEXT_H
#define IMPORTER_LATIN1_TEXT_H

// Names in ISO 8859-1, the receiver's character set. Text that is valid UTF-8 is read as UTF-8,
// anything else as ISO 8859-1 already. Characters outside ISO 8859-1 are replaced: Latin letters
// with other accents by their base letter (Hungarian o and u with double acute by o and u with
// umlaut), Greek and Cyrillic letters by a Latin transliteration, typographic dashes, quotes and
// the ellipsis by their ASCII forms; others (Arabic, for example) are dropped. Control characters
// (the DVB emphasis codes among them) are dropped, runs of spaces become one, and the ends are trimmed.

#include <string>
#include <string_view>

namespace importer {

std::string to_latin1(std::string_view text);
// Whether converting changed more than spaces: the text had characters that ISO 8859-1 lacks.
bool has_foreign_characters(std::string_view text);
// Cuts ISO 8859-1 text to at most n characters, without a trailing space.
std::string cut(std::string text, std::size_t n);

}  // namespace importer

#endif
