#ifndef LISTWARDEN_UPDATE_ARCHIVE_LISTING_H
#define LISTWARDEN_UPDATE_ARCHIVE_LISTING_H

/* The two listings of the update archive, read line by line: tar's names-only listing ("tar tzf")
   and its verbose one ("tar tzvf"), which print the same entries in the same order. The names-only
   line gives an entry's name exactly; the verbose line at the same place gives its type and size.
   A name with a line break prints as several lines in both listings; such a continuation line is
   the same text in both, so it is told apart from a real entry line, which starts with the mode. */

#include "update/update_record.h"

enum { ARCHIVE_MAX_RECORD = UPDATE_RECORD_MAX_NUMBER };

/* How a name relates to a record file. */
enum {
  ARCHIVE_NAME_OTHER = 0,  /* no record file */
  ARCHIVE_NAME_RECORD = 1, /* exactly Import/<n>.dat or ./Import/<n>.dat */
  ARCHIVE_NAME_FOLDER = 2, /* a record name followed by '/': tar matches it as that record's folder */
  ARCHIVE_NAME_PAST = 3    /* a record name whose number is past ARCHIVE_MAX_RECORD */
};

/* The two spellings of a record name, as bits. */
enum { ARCHIVE_FORM_PLAIN = 1, ARCHIVE_FORM_DOT = 2 };

typedef struct {
  int kind;    /* ARCHIVE_NAME_... */
  int number;  /* 1..ARCHIVE_MAX_RECORD for RECORD and FOLDER, else 0 */
  int form;    /* ARCHIVE_FORM_PLAIN or ARCHIVE_FORM_DOT for RECORD and FOLDER, else 0 */
} ArchiveName;

/* Entry types as far as the import tells them apart. */
enum { ARCHIVE_ENTRY_FILE = 0, ARCHIVE_ENTRY_LINK = 1, ARCHIVE_ENTRY_FOLDER = 2, ARCHIVE_ENTRY_OTHER = 3 };

typedef struct {
  int type;           /* ARCHIVE_ENTRY_... */
  uint64_t size;      /* the size column: the bytes tar writes for the entry (saturates) */
} ArchiveEntry;

/* Reads a name (no line end): the record it names, if any. Numbers have no leading zero. */
ArchiveName ArchiveNameOf(const char* name, unsigned length);

/* 1 when the verbose line is a real entry line for the name: a mode, owner and group (any text,
   blanks included), size, date and time, then the name, and for a link " -> " and its target.
   Fills entry. 0 when the line does not read so. */
int ArchiveListingEntry(const char* verbose, unsigned verboseLength, const char* name, unsigned nameLength,
                        ArchiveEntry* entry);

/* 1 when the pair of lines continues the previous entry's name after a line break in it: the
   verbose line starts with the names-only line. */
int ArchiveListingContinues(const char* verbose, unsigned verboseLength, const char* name, unsigned nameLength);

#endif
