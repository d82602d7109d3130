#ifndef LISTWARDEN_UPDATE_ARCHIVE_IMPORT_H
#define LISTWARDEN_UPDATE_ARCHIVE_IMPORT_H

/* Unpacks the downloaded channels.tar.gz into Import, extracting only regular files named
   Import/<number>.dat. The archive comes from an unauthenticated peer: it is listed first, each
   listed entry is checked, and only the accepted names are extracted, each through tar's standard
   output into a file the plug-in names itself, so no entry can place a link or write outside the
   program folder. Records up to Last that Import already holds are kept as they are. */

#include "update/update_record.h"

enum { ARCHIVE_MAX_RECORD = UPDATE_RECORD_MAX_NUMBER };

/* Checks one line of "tar tzvf" output: gives the record number of a regular entry named exactly
   Import/<1..9999>.dat, or 0 for any other entry (folders, links, devices, other names, records
   with larger numbers, which the import counts in one log line instead of refusing each). */
int ArchiveListingRecordNumber(const char* line, unsigned length);

/* Lists, checks and extracts the archive in the program folder, then removes it. */
void ImportArchive(void);

#endif
