#ifndef LISTWARDEN_PLATFORM_PLUGIN_HEADER_H
#define LISTWARDEN_PLATFORM_PLUGIN_HEADER_H

/* The header the platform reads first from a plug-in, exported as "RCV_Header": magic, layout
   version, identifier, size of this header. The platform refuses a plug-in whose magic differs. */

#include <stddef.h>

#include "platform/rcv_api.h"

#define RCV_PLUGIN_HEADER_SYMBOL "RCV_Header"
#define RCV_PLUGIN_NAME_SYMBOL "RCV_ProgramName"

enum {
  RCV_PLUGIN_MAGIC_SIZE = 8,
  RCV_PLUGIN_LAYOUT_VERSION = 1
};

/* "RCVAPP" padded with zeros to the full field: the literal with its terminator is 8 bytes. */
#define RCV_PLUGIN_MAGIC "RCVAPP\0"

typedef struct RcvPluginHeader {
  char magic[RCV_PLUGIN_MAGIC_SIZE];
  dword layoutVersion;
  dword pluginId;
  dword headerSize;
  byte reserved[12];
} RcvPluginHeader;

#ifdef __cplusplus
static_assert(sizeof(RCV_PLUGIN_MAGIC) == RCV_PLUGIN_MAGIC_SIZE, "magic fills its field");
static_assert(sizeof(RcvPluginHeader) == 32, "plug-in header is 32 bytes");
static_assert(offsetof(RcvPluginHeader, layoutVersion) == 8, "layout version at 8");
static_assert(offsetof(RcvPluginHeader, pluginId) == 12, "identifier at 12");
static_assert(offsetof(RcvPluginHeader, headerSize) == 16, "header size at 16");
#endif

#endif
