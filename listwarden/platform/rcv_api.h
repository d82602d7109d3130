#ifndef LISTWARDEN_PLATFORM_RCV_API_H
#define LISTWARDEN_PLATFORM_RCV_API_H

/*
 * The receiver's plug-in API (librcv), shared by the plug-in and the receiver emulator.
 *
 * Every operation is a data symbol holding a function's address: the plug-in declares them here,
 * the platform (on the receiver the firmware, here the emulator) defines and fills them. All
 * layouts handed across this boundary use fixed-width types; words that hold a pointer are machine
 * words, so they take exactly the documented byte offsets on the receiver's 32-bit CPU.
 */

#include <stddef.h>
#include <stdint.h>

typedef uint8_t byte;
typedef uint16_t word;
typedef uint32_t dword;

/* Event codes handed to a plug-in's event handler (low 16 bits of its first argument). */
enum {
  RCV_EVT_IDLE = 0,
  RCV_EVT_KEY = 256,
  RCV_EVT_STOP = 2304
};

/* Attributes for RCV_Hdd_Create. */
enum {
  RCV_ATTR_FILE = 208,
  RCV_ATTR_FOLDER = 224
};

/* An open file on the receiver's disk; only the platform looks inside. */
typedef struct RcvFile RcvFile;

/* A folder entry as RCV_Hdd_FindFirst fills it. */
typedef struct RcvFolderEntry {
  byte attr;
  byte reserved[3];
  dword startCluster;
  dword totalBlocks;
  dword size;
  char name[100];
  byte reserved2[36];
} RcvFolderEntry;

/* Playback information; the first byte is non-zero while a playback runs. */
typedef struct RcvPlayInfo {
  byte playMode;
  byte trickMode;
  word reserved;
  dword totalBlocks;
  dword currentBlock;
  char fileName[100];
} RcvPlayInfo;

/* Recording information of one slot; the first byte is non-zero while that slot records. */
typedef struct RcvRecInfo {
  byte recType;
  byte tuner;
  word reserved;
  dword duration;
  dword elapsed;
  char fileName[100];
} RcvRecInfo;

/* A timer. The program reads and writes only svcType (offset 2) and svcNum (offset 4). */
typedef struct RcvTimerInfo {
  byte status;
  byte tuner;
  byte svcType;
  byte reservationType;
  word svcNum;
  word duration;
  dword startTime; /* MJD in the upper 16 bits, hour and minute in the lower */
  char fileName[88];
} RcvTimerInfo;

/*
 * An image record as RCV_Osd_PutGd draws it: four bytes 1, 0, pixel format (0 = 16 bits a pixel,
 * 1 = 32 bits a pixel), 2; a pointer to the pixel data in the platform's compressed image form;
 * the size of the unpacked pixel data in bytes; height in the upper and width in the lower 16 bits.
 * 16 bytes on the receiver's 32-bit CPU.
 */
typedef struct RcvImage {
  byte magic0;
  byte magic1;
  byte pixelFormat;
  byte magic3;
  const byte* data;
  dword unpackedSize;
  dword dimensions;
} RcvImage;

/* The registration record handed to __RCV_Init_: main function first, event handler second. */
typedef dword (*RcvMainFunction)(void);
typedef dword (*RcvEventHandler)(dword event, dword param1, dword param2);

#ifdef __cplusplus
static_assert(sizeof(RcvFolderEntry) == 152, "folder entry is 152 bytes");
static_assert(offsetof(RcvTimerInfo, svcType) == 2, "timer service type at 2");
static_assert(offsetof(RcvTimerInfo, svcNum) == 4, "timer service number at 4");
static_assert(sizeof(RcvTimerInfo) == 100, "timer record is 100 bytes");
static_assert(sizeof(void*) != 4 || (sizeof(RcvImage) == 16 && offsetof(RcvImage, data) == 4),
              "image record: 16 bytes with the data pointer at 4 on a 32-bit CPU");
static_assert(offsetof(RcvImage, data) == sizeof(void*) && sizeof(RcvImage) == 2 * sizeof(void*) + 8,
              "image record: one machine word for the data pointer");
extern "C" {
#endif

/* On-screen display: 32-bit ARGB colours, alpha in the top byte. */
extern word (*RCV_Osd_Create)(dword x, dword y, dword w, dword h, byte lutIndex, int flags);
extern void (*RCV_Osd_Delete)(word region);
extern void (*RCV_Osd_Sync)(void);
extern void (*RCV_Osd_FillBox)(word region, dword x, dword y, dword w, dword h, dword colour);
extern void (*RCV_Osd_Draw3dBoxFill)(word region, dword x, dword y, dword w, dword h, dword frame1, dword frame2,
                                     dword fill);
extern void (*RCV_Osd_PutS)(word region, dword x, dword y, dword maxX, const char* text, dword fg, dword bg,
                            byte fontType, byte fontSize, byte dotted, byte align);
extern int (*RCV_Osd_PutGd)(word region, int x, int y, const RcvImage* image, int sprite);
/* w x h 32-bit pixels row by row, freed with RCV_MemFree; 0 on failure. */
extern dword* (*RCV_Osd_SaveBox)(word region, dword x, dword y, dword w, dword h);
extern void (*RCV_Osd_RestoreBox)(word region, dword x, dword y, dword w, dword h, const dword* pixels);
extern void (*RCV_SysOsdControl)(dword control, dword onOff);
extern int (*RCV_ExitNormal)(void);
extern int (*RCV_EnterNormal)(void);

/* Disk: paths from the disk's root, names relative to the plug-in's current folder. */
extern dword (*RCV_Hdd_ChangeDir)(const char* path);
extern int (*RCV_Hdd_Exist)(const char* name);
extern int (*RCV_Hdd_Create)(const char* name, byte attr);
extern int (*RCV_Hdd_Delete)(const char* name);
extern RcvFile* (*RCV_Hdd_Fopen)(const char* name);
extern dword (*RCV_Hdd_Flen)(RcvFile* file);
extern dword (*RCV_Hdd_Fread)(void* buffer, dword size, dword count, RcvFile* file);
extern dword (*RCV_Hdd_Fwrite)(const void* buffer, dword size, dword count, RcvFile* file);
extern dword (*RCV_Hdd_Fseek)(RcvFile* file, dword offset, dword whence);
extern void (*RCV_Hdd_Fclose)(RcvFile* file);
/* Number of entries of the current folder with the given extension; the first one goes into entry. */
extern dword (*RCV_Hdd_FindFirst)(RcvFolderEntry* entry, const char* extension);
extern dword (*RCV_Hdd_GetPlayInfo)(RcvPlayInfo* info);
extern dword (*RCV_Hdd_GetRecInfo)(byte slot, RcvRecInfo* info);

/* Channels and timers. */
extern int (*RCV_Channel_GetCurrent)(int* serviceType, int* serviceNumber);
extern int (*RCV_Channel_GetTotalNum)(int* tvCount, int* radioCount);
extern int (*RCV_Timer_GetTotalNum)(void);
extern int (*RCV_Timer_GetInfo)(int index, RcvTimerInfo* info);
extern int (*RCV_Timer_Modify)(int index, const RcvTimerInfo* info);

/* Time: ticks are hundredths of a second; dates are 16-bit Modified Julian Days. */
extern dword (*RCV_GetTick)(void);
extern int (*RCV_GetTime)(word* mjd, byte* hour, byte* minute, byte* second);
extern void (*RCV_ExtractMjd)(word mjd, word* year, byte* month, byte* day, byte* weekday);
extern word (*RCV_MakeMjd)(word year, byte month, byte day);

/* System. */
extern dword (*RCV_GetSystemId)(void);
extern dword (*RCV_GetVersion)(void);
extern void (*RCV_GetState)(dword* state, dword* subState);
extern int (*RCV_GenerateEvent)(word event, dword param1, dword param2);
extern void (*RCV_Delay)(dword ticks);
extern void (*RCV_Sleep)(dword ticks);
extern void (*RCV_Exit)(void);

/* Memory and text. */
extern void* (*RCV_MemAlloc)(dword size);
extern int (*RCV_MemFree)(const void* pointer);
extern void (*RCV_MemSet)(void* pointer, byte value, dword count);
extern void (*RCV_MemCpy)(void* destination, const void* source, dword count);
extern int (*RCV_SPrint)(char* buffer, const char* format, ...);
extern int (*RCV_Print)(const char* format, ...);

#ifdef __cplusplus
}
#endif

#endif
