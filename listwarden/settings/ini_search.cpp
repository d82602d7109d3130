/* Finding text in the store's buffer: case-insensitive search and the span of one entry. */

#include <ctype.h>
#include <string.h>

#include "settings/ini_key_text.h"
#include "settings/ini_store.h"

static int SameLetter(char a, char b) {
  return tolower((unsigned char)a) == tolower((unsigned char)b);
}

/* Compares the pattern with the text at the given place, ignoring case. */
static int MatchesHere(const char* text, const char* pattern) {
  for (; *pattern != 0; ++text, ++pattern)
    if (*text == 0 || !SameLetter(*text, *pattern)) return 0;
  return 1;
}

char* stricstr(const char* text, const char* pattern) {
  if (text == NULL || pattern == NULL || *pattern == 0) return NULL;
  for (const char* place = text; *place != 0; ++place)
    if (SameLetter(*place, *pattern) && MatchesHere(place, pattern)) return (char*)place;
  return NULL;
}

dword INIBuildKeyText(const char* key, char* destination) {
  dword length = 0;
  while (length < INI_KEY_MAX_CHARS && key[length] != 0) {
    destination[length] = key[length];
    ++length;
  }
  destination[length++] = '=';
  destination[length] = 0;
  return length;
}

/* The first match of the key text that is not commented out by a directly preceding # or ;. */
static char* FindUncommented(const char* keyText) {
  char* match = stricstr(INIBuffer, keyText);
  while (match != NULL && match > INIBuffer && (match[-1] == '#' || match[-1] == ';'))
    match = stricstr(match + 1, keyText);
  return match;
}

void INIFindStartEnd(const char* keyText, char** start, char** end, dword maximumLength) {
  if (start == NULL || end == NULL || maximumLength == 0) return;
  *start = NULL;
  *end = NULL;
  if (INIBuffer == NULL || keyText == NULL) return;
  char* match = FindUncommented(keyText);
  if (match == NULL) return;
  *start = match;
  char* cr = strchr(match, '\r');
  char* lf = strchr(match, '\n');
  if (cr != NULL && lf != NULL && lf < cr) {
    *end = lf - 1; /* an LF line before a CR: the entry ends at the LF, whatever its length */
    return;
  }
  /* A CR ends the entry also when its LF is missing: in a file of CR lines, an entry the store
     appended (ended by CR LF) must not make the lines before it one long entry, which would read
     as a wrong value and be replaced whole by the next save. */
  if (cr != NULL)
    *end = cr - 1;
  else if (lf != NULL)
    *end = lf - 1;
  else
    return;
  /* A key text that begins with the line break ends its entry before the match: an empty entry. */
  if (*end >= match && (dword)(*end - match) >= maximumLength) *end = match + maximumLength - 1;
}
