#ifndef LISTWARDEN_UPDATE_ARCHIVE_IMPORT_H
#define LISTWARDEN_UPDATE_ARCHIVE_IMPORT_H

/* Unpacks the downloaded channels.tar.gz into Import, writing only regular files named <n>.dat of
   at most one record's size. The archive comes from an unauthenticated peer, so tar never writes a
   file of the archive's naming: tar lists the archive (names only, then verbose), the plug-in checks
   every entry, and tar then writes the data of the accepted entries, in batches of many names, to
   its standard output, one scratch file per batch; the plug-in cuts that stream into the record
   files itself. Every file the shell writes is bounded with ulimit. Records up to Last that Import
   already holds are kept as they are. */

#include "update/archive_listing.h"

enum {
  /* The bytes one entry may have: a record file holds one 400-byte record, so a larger entry cannot
     be one (the reader uses the first 400 bytes only). A shorter one is unpacked and later read as
     damaged, as tar would have left it. */
  ARCHIVE_ENTRY_MAX_BYTES = UPDATE_RECORD_SIZE,
  /* Each listing file the shell writes: a listing of 9,999 records is well under 1 MiB. */
  ARCHIVE_LISTING_MAX_BYTES = 8 << 20,
  /* The stream one batch extracts, and all batches together: every record twice over. */
  ARCHIVE_BATCH_MAX_BYTES = 1 << 20,
  ARCHIVE_IMPORT_MAX_BYTES = 8 << 20,
  /* The shell command of one batch, far below any kernel's limit for one argument (128 KiB). */
  ARCHIVE_COMMAND_SIZE = 32768
};

/* Lists, checks and extracts the archive in the program folder, then removes it and the scratch
   files. Writes one log line with the outcome. */
void ImportArchive(void);

#endif
