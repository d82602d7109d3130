/*
 * Walks two text files in lockstep, one line from each per step, and stays one pair of lines ahead
 * of the current one. Bytes pass from chunks into lines, and lines into two slots that swap roles
 * at every step. The pair read ahead tells whether the current name ends on its own line. A caller
 * opens the pairs, steps until 0 and then closes them.
 */
#include "update/archive_lines.h"

#include <string.h>

#include "update/archive_listing.h"

static int LineFileOpen(ArchiveLineFile* lines, const char* name) {
  lines->file = RCV_Hdd_Fopen(name);
  lines->chunkLength = lines->chunkPosition = 0;
  lines->atEnd = 0;
  lines->fileLength = lines->file ? RCV_Hdd_Flen(lines->file) : 0;
  return lines->file != 0;
}

static void LineFileClose(ArchiveLineFile* lines) {
  if (lines->file) RCV_Hdd_Fclose(lines->file);
  lines->file = 0;
}

/* The next byte, or -1 at the end of the file (or when a read fails, which ends it as well). */
static int NextByte(ArchiveLineFile* lines) {
  if (lines->chunkPosition == lines->chunkLength) {
    if (lines->atEnd) return -1;
    lines->chunkLength = RCV_Hdd_Fread(lines->chunk, 1, sizeof lines->chunk, lines->file);
    lines->chunkPosition = 0;
    // A count above the buffer size is taken as a failed read, so chunkPosition never runs past
    // chunk.
    if (lines->chunkLength > sizeof lines->chunk) lines->chunkLength = 0;
    // A short chunk marks the end: a file of 5000 bytes gives 4096, then 904, and no third read is
    // tried.
    if (lines->chunkLength < sizeof lines->chunk) lines->atEnd = 1;
    if (lines->chunkLength == 0) return -1;
  }
  return (unsigned char)lines->chunk[lines->chunkPosition++];
}

/* 1 when a whole line was read into line. */
static int NextLine(ArchiveLineFile* lines, ArchiveLine* line) {
  line->length = 0;
  line->cut = 0;
  for (;;) {
    const int c = NextByte(lines);
    if (c < 0) return 0;
    if (c == '\n') return 1;
    if (line->length < sizeof line->text)
      line->text[line->length++] = (char)c;
    else
      line->cut = 1;
  }
}

/* Reads one pair into slot; 1 when both listings had a line, 0 at the end. */
static int ReadPair(ArchiveListingPairs* pairs, int slot) {
  // Both files are read even when the first has ended; otherwise a surplus line in the names file
  // would go unnoticed.
  const int haveVerbose = NextLine(&pairs->verboseFile, &pairs->verbose[slot]);
  const int haveName = NextLine(&pairs->namesFile, &pairs->names[slot]);
  if (haveVerbose != haveName) pairs->outOfStep = 1;
  return haveVerbose && haveName;
}

static int SlotContinues(const ArchiveListingPairs* pairs, int slot) {
  const ArchiveLine* verbose = &pairs->verbose[slot];
  const ArchiveLine* name = &pairs->names[slot];
  return ArchiveListingContinues(verbose->text, verbose->length, name->text, name->length);
}

int ArchivePairsOpen(ArchiveListingPairs* pairs, const char* verboseName, const char* namesName) {
  // Both handles are cleared first, since a failed first open skips the second and
  // ArchivePairsClose tests both.
  pairs->verboseFile.file = pairs->namesFile.file = 0;
  if (!LineFileOpen(&pairs->verboseFile, verboseName) || !LineFileOpen(&pairs->namesFile, namesName)) {
    ArchivePairsClose(pairs);
    return 0;
  }
  pairs->current = 0;
  pairs->outOfStep = 0;
  // The first pair goes into slot 1 because the first ArchivePairsNext flips current from 0 to 1.
  pairs->haveNext = ReadPair(pairs, 1);
  return 1;
}

int ArchivePairsNext(ArchiveListingPairs* pairs) {
  if (!pairs->haveNext) return 0;
  pairs->current = 1 - pairs->current;
  pairs->continues = SlotContinues(pairs, pairs->current);
  pairs->haveNext = ReadPair(pairs, 1 - pairs->current);
  // Without a next pair the other slot may hold part of an unfinished line, so haveNext is tested
  // before its text.
  pairs->nameEnds = !(pairs->haveNext && SlotContinues(pairs, 1 - pairs->current));
  return 1;
}

void ArchivePairsClose(ArchiveListingPairs* pairs) {
  LineFileClose(&pairs->verboseFile);
  LineFileClose(&pairs->namesFile);
}
