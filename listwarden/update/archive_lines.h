#ifndef LISTWARDEN_UPDATE_ARCHIVE_LINES_H
#define LISTWARDEN_UPDATE_ARCHIVE_LINES_H

/* The archive's two listings read together as a stream of entry lines, whatever their size: each
   file is read in chunks, a line is held up to ARCHIVE_LINE_HOLD bytes (the rest of a longer line
   is passed over and the line marked cut), and a last line without its line end is not read. */

#include "platform/rcv_api.h"

enum { ARCHIVE_LINE_HOLD = 1024, ARCHIVE_READ_CHUNK = 4096 };

typedef struct {
  char text[ARCHIVE_LINE_HOLD];
  unsigned length; /* bytes held */
  int cut;         /* 1 when the line was longer than text */
} ArchiveLine;

typedef struct {
  RcvFile* file;
  char chunk[ARCHIVE_READ_CHUNK];
  dword chunkLength, chunkPosition;
  dword fileLength;
  int atEnd;
} ArchiveLineFile;

/* One entry of both listings: its verbose line, its names-only line, and whether its name ends on
   this line (0 when the next pair continues it after a line break). */
typedef struct {
  ArchiveLineFile verboseFile, namesFile;
  ArchiveLine verbose[2], names[2]; /* the current pair and the one after it */
  int current;                      /* index of the current pair */
  int haveNext;                     /* a pair after the current one was read */
  int outOfStep;                    /* one listing had a line more than the other */
  int nameEnds;                     /* the current entry's name ends on its line */
  int continues;                    /* the current pair continues the previous name */
} ArchiveListingPairs;

/* Opens both listing files in the current folder; 0 (nothing open) when either is missing. */
int ArchivePairsOpen(ArchiveListingPairs* pairs, const char* verboseName, const char* namesName);
/* Moves to the next pair: 1 when there is one (then verbose[current], names[current], nameEnds
   and continues describe it), 0 at the end of either listing. */
int ArchivePairsNext(ArchiveListingPairs* pairs);
void ArchivePairsClose(ArchiveListingPairs* pairs);

#endif
