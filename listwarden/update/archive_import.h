#ifndef LISTWARDEN_UPDATE_ARCHIVE_IMPORT_H
#define LISTWARDEN_UPDATE_ARCHIVE_IMPORT_H

/* Unpacks the downloaded channels.tar.gz into Import, extracting only regular files named
   Import/<number>.dat. The archive comes from an unauthenticated peer: it is listed first, each
   listed entry is checked, and only the accepted names are extracted, each through tar's standard
   output into a file the plug-in names itself, so no entry can place a link or write outside the
   program folder. */

enum { ARCHIVE_MAX_RECORD = 1000 };

/* Checks one line of "tar tzvf" output: gives the record number of a regular entry named exactly
   Import/<1..1000>.dat, or 0 for any other entry (folders, links, devices, other names). */
int ArchiveListingRecordNumber(const char* line, unsigned length);

/* Lists, checks and extracts the archive in the program folder, then removes it. */
void ImportArchive(void);

#endif
