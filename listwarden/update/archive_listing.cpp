#include "update/archive_listing.h"

#include <string.h>

static int IsDigit(char c) { return c >= '0' && c <= '9'; }

static int HasPrefix(const char* text, unsigned length, const char* prefix) {
  const unsigned prefixLength = (unsigned)strlen(prefix);
  return length >= prefixLength && memcmp(text, prefix, prefixLength) == 0;
}

ArchiveName ArchiveNameOf(const char* name, unsigned length) {
  ArchiveName result = {ARCHIVE_NAME_OTHER, 0, 0};
  unsigned i = 0;
  int form = ARCHIVE_FORM_PLAIN;
  if (HasPrefix(name, length, "./")) {
    form = ARCHIVE_FORM_DOT;
    i = 2;
  }
  if (!HasPrefix(name + i, length - i, "Import/")) return result;
  i += 7;
  if (i == length || name[i] == '0') return result;
  const unsigned digitsStart = i;
  int number = 0;
  for (; i < length && IsDigit(name[i]); ++i)
    /* Stops growing once past the limit, so any number of digits is read without overflow. */
    if (number <= ARCHIVE_MAX_RECORD) number = number * 10 + (name[i] - '0');
  if (i == digitsStart || !HasPrefix(name + i, length - i, ".dat")) return result;
  i += 4;
  if (i == length) {
    if (number > ARCHIVE_MAX_RECORD) {
      result.kind = ARCHIVE_NAME_PAST;
      return result;
    }
    result.kind = ARCHIVE_NAME_RECORD;
  } else if (name[i] == '/' && number <= ARCHIVE_MAX_RECORD) {
    result.kind = ARCHIVE_NAME_FOLDER;
  } else {
    return result;
  }
  result.number = number;
  result.form = form;
  return result;
}

/* Reads the size of an entry line's head: the text before the blank that precedes the name, laid
   out as "mode owner/group size YYYY-MM-DD HH:MM:SS". It is read from the right, since the owner
   and group are free text that may hold blanks. 1 when it reads so. */
static int ReadHead(const char* head, unsigned length, uint64_t* size) {
  static const char kTime[] = "dd:dd:dd";
  static const char kDate[] = "-dd-dd";
  if (length < 11 || head[10] != ' ') return 0; /* ten mode characters and a blank */
  unsigned i = length;
  if (i < 8 + 1 + 6) return 0;
  for (unsigned k = 0; k < 8; ++k)
    if (kTime[k] == 'd' ? !IsDigit(head[i - 8 + k]) : head[i - 8 + k] != kTime[k]) return 0;
  i -= 8;
  if (head[--i] != ' ') return 0;
  for (unsigned k = 0; k < 6; ++k)
    if (kDate[k] == 'd' ? !IsDigit(head[i - 6 + k]) : head[i - 6 + k] != kDate[k]) return 0;
  i -= 6;
  const unsigned yearEnd = i;
  while (i > 11 && IsDigit(head[i - 1])) --i;
  if (i == yearEnd) return 0;
  const unsigned blanksEnd = i;
  while (i > 11 && head[i - 1] == ' ') --i;
  if (i == blanksEnd) return 0;
  const unsigned sizeEnd = i;
  while (i > 11 && IsDigit(head[i - 1])) --i;
  if (i == sizeEnd || head[i - 1] != ' ') return 0;
  /* At least one character of owner and group before the blank in front of the size. */
  if (i - 1 <= 11) return 0;
  uint64_t value = 0;
  for (unsigned k = i; k < sizeEnd; ++k)
    value = value > (UINT64_MAX - 9) / 10 ? UINT64_MAX : value * 10 + (uint64_t)(head[k] - '0');
  *size = value;
  return 1;
}

static int TypeOfMode(char mode) {
  if (mode == '-') return ARCHIVE_ENTRY_FILE;
  if (mode == 'l') return ARCHIVE_ENTRY_LINK;
  if (mode == 'd') return ARCHIVE_ENTRY_FOLDER;
  return ARCHIVE_ENTRY_OTHER;
}

int ArchiveListingEntry(const char* verbose, unsigned verboseLength, const char* name, unsigned nameLength,
                        ArchiveEntry* entry) {
  uint64_t size = 0;
  /* Anything but a link: the line ends with a blank and the name. */
  if (verboseLength > nameLength && verbose[verboseLength - nameLength - 1] == ' ' &&
      memcmp(verbose + verboseLength - nameLength, name, nameLength) == 0 &&
      ReadHead(verbose, verboseLength - nameLength - 1, &size)) {
    entry->type = TypeOfMode(verbose[0]);
    entry->size = size;
    return 1;
  }
  /* A link, hard or symbolic: the name, " -> " and the target, which may hold anything. */
  for (unsigned blank = 0; blank + 1 + nameLength + 4 <= verboseLength; ++blank) {
    if (verbose[blank] != ' ' || memcmp(verbose + blank + 1, name, nameLength) != 0) continue;
    if (memcmp(verbose + blank + 1 + nameLength, " -> ", 4) != 0) continue;
    if (!ReadHead(verbose, blank, &size)) continue;
    entry->type = ARCHIVE_ENTRY_LINK;
    entry->size = size;
    return 1;
  }
  return 0;
}

int ArchiveListingContinues(const char* verbose, unsigned verboseLength, const char* name, unsigned nameLength) {
  return nameLength <= verboseLength && memcmp(verbose, name, nameLength) == 0;
}
