/* A qemu-user TCG plug-in that counts guest instructions inside the benchmark's measuring window
 * and splits them by who runs them: the plug-in's own code, the shared libraries it calls (libc),
 * and the platform and firmware functions of the emulated receiver it calls.
 *
 *   qemu-mipsel -plugin libqemu_count.so,map=FILE,out=FILE  listwarden_bench --count NAME
 *
 * The window is the one the benchmark opens for callgrind: its valgrind client requests are, on
 * MIPS, the instruction "or $13,$13,$13"; the benchmark makes four (start instrumentation, toggle
 * collection, [the call], toggle collection, stop instrumentation), so counting runs from the
 * second to the third.
 *
 * The map file names the main program's functions, one a line: "START SIZE KIND NAME" with START
 * and SIZE in hexadecimal and KIND one of own (the plug-in's code), firmware, platform, osd (the
 * emulator's screen, kept apart: its composition is not the receiver's work) or host.
 * Addresses that no function covers (call stubs, shared libraries, the loader) count as libraries.
 *
 * Who is charged: an instruction of an own function is own. When own code passes control to a
 * function's first instruction, or out of the main program, the callee's kind is charged until own
 * code runs again; nested calls of the callee stay with it. A jump from own code into the middle of
 * a non-own function is a return, and the kind that was charged when the plug-in was entered is
 * charged again (host code, the benchmark and the emulator's event delivery, is not counted).
 *
 * The interface below is QEMU's documented plug-in API, version 1, declared here because no package
 * ships its header. */

#include <inttypes.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef uint64_t qemu_plugin_id_t;
typedef struct {
  const char* target_name;
  struct {
    int min;
    int cur;
  } version;
  bool system_emulation;
  union {
    struct {
      int smp_vcpus;
      int max_vcpus;
    } system;
  };
} qemu_info_t;
struct qemu_plugin_tb;
struct qemu_plugin_insn;
enum qemu_plugin_cb_flags { QEMU_PLUGIN_CB_NO_REGS, QEMU_PLUGIN_CB_R_REGS, QEMU_PLUGIN_CB_RW_REGS };
typedef void (*qemu_plugin_vcpu_udata_cb_t)(unsigned int vcpu_index, void* userdata);
typedef void (*qemu_plugin_vcpu_tb_trans_cb_t)(qemu_plugin_id_t id, struct qemu_plugin_tb* tb);
typedef void (*qemu_plugin_udata_cb_t)(qemu_plugin_id_t id, void* userdata);

void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t id, qemu_plugin_vcpu_tb_trans_cb_t cb);
void qemu_plugin_register_vcpu_tb_exec_cb(struct qemu_plugin_tb* tb, qemu_plugin_vcpu_udata_cb_t cb,
                                          enum qemu_plugin_cb_flags flags, void* userdata);
void qemu_plugin_register_vcpu_insn_exec_cb(struct qemu_plugin_insn* insn, qemu_plugin_vcpu_udata_cb_t cb,
                                            enum qemu_plugin_cb_flags flags, void* userdata);
void qemu_plugin_register_atexit_cb(qemu_plugin_id_t id, qemu_plugin_udata_cb_t cb, void* userdata);
size_t qemu_plugin_tb_n_insns(const struct qemu_plugin_tb* tb);
uint64_t qemu_plugin_tb_vaddr(const struct qemu_plugin_tb* tb);
struct qemu_plugin_insn* qemu_plugin_tb_get_insn(const struct qemu_plugin_tb* tb, size_t idx);
const void* qemu_plugin_insn_data(const struct qemu_plugin_insn* insn);
size_t qemu_plugin_insn_size(const struct qemu_plugin_insn* insn);
void qemu_plugin_outs(const char* string);

__attribute__((visibility("default"))) int qemu_plugin_version = 1;

enum Kind { KIND_OWN, KIND_LIBRARY, KIND_FIRMWARE, KIND_PLATFORM, KIND_OSD, KIND_HOST, KIND_COUNT };
static const char* const kKindNames[KIND_COUNT] = {"own", "libraries", "firmware", "platform", "osd", "host"};

struct Function {
  uint64_t start, end;
  enum Kind kind;
};

/* What one translated block is: its instruction count, and where it starts. */
struct Block {
  uint64_t insns;
  enum Kind kind;   /* kind of the function it lies in; KIND_LIBRARY outside every function */
  bool entry;       /* it starts at a function's first instruction */
};

enum { MAX_DEPTH = 4096, MARKER_OPENS = 2, MARKER_CLOSES = 3 };
static const uint32_t kMarker = 0x01AD6825u; /* or $13,$13,$13 */

static struct Function* functions;
static size_t functionCount;
static char* outPath;
static unsigned markers;
static bool counting;
static enum Kind charged = KIND_HOST;  /* whom the running code is charged to */
static bool inOwn;
static enum Kind entered[MAX_DEPTH];   /* charged kind at each entry into own code */
static unsigned depth;
static uint64_t counts[KIND_COUNT];

static int ByStart(const void* a, const void* b) {
  const struct Function* x = a;
  const struct Function* y = b;
  return x->start < y->start ? -1 : x->start > y->start;
}

/* The kinds a map line may name; libraries are what no line covers. */
static bool KindFromName(const char* name, enum Kind* kind) {
  for (int k = 0; k < KIND_COUNT; k++) {
    if (k == KIND_LIBRARY || strcmp(name, kKindNames[k]) != 0) continue;
    *kind = (enum Kind)k;
    return true;
  }
  return false;
}

static bool LoadMap(const char* path) {
  FILE* file = fopen(path, "r");
  if (!file) return false;
  size_t capacity = 0;
  char line[4096];
  while (fgets(line, sizeof line, file)) {
    uint64_t start = 0, size = 0;
    char kindName[16];
    if (sscanf(line, "%" SCNx64 " %" SCNx64 " %15s", &start, &size, kindName) != 3 || size == 0) continue;
    enum Kind kind;
    if (!KindFromName(kindName, &kind)) continue;
    if (functionCount == capacity) {
      capacity = capacity ? capacity * 2 : 4096;
      struct Function* grown = realloc(functions, capacity * sizeof *functions);
      if (!grown) return fclose(file), false;
      functions = grown;
    }
    functions[functionCount++] = (struct Function){start, start + size, kind};
  }
  fclose(file);
  qsort(functions, functionCount, sizeof *functions, ByStart);
  return true;
}

static const struct Function* FunctionAt(uint64_t address) {
  size_t low = 0, high = functionCount;
  while (low < high) {
    size_t mid = low + (high - low) / 2;
    if (functions[mid].start <= address) low = mid + 1;
    else high = mid;
  }
  if (low == 0) return NULL;
  const struct Function* f = &functions[low - 1];
  return address < f->end ? f : NULL;
}

static void OnBlock(unsigned int vcpu, void* userdata) {
  (void)vcpu;
  if (!counting) return;
  const struct Block* block = userdata;
  if (block->kind == KIND_OWN) {
    if (!inOwn && block->entry && depth < MAX_DEPTH) entered[depth++] = charged;
    inOwn = true;
    charged = KIND_OWN;
  } else if (inOwn) {
    inOwn = false;
    if (block->entry || block->kind == KIND_LIBRARY) charged = block->kind == KIND_HOST ? KIND_PLATFORM : block->kind;
    else charged = depth > 0 ? entered[--depth] : KIND_HOST;
  }
  counts[charged] += block->insns;
}

static void OnMarker(unsigned int vcpu, void* userdata) {
  (void)vcpu;
  (void)userdata;
  markers++;
  if (markers == MARKER_OPENS) {
    counting = true;
    charged = KIND_HOST;
    inOwn = false;
    depth = 0;
  } else if (markers == MARKER_CLOSES) {
    counting = false;
  }
}

static void OnTranslate(qemu_plugin_id_t id, struct qemu_plugin_tb* tb) {
  (void)id;
  struct Block* block = malloc(sizeof *block);
  if (!block) return;
  const uint64_t start = qemu_plugin_tb_vaddr(tb);
  const struct Function* f = FunctionAt(start);
  block->insns = qemu_plugin_tb_n_insns(tb);
  block->kind = f ? f->kind : KIND_LIBRARY;
  block->entry = f && f->start == start;
  qemu_plugin_register_vcpu_tb_exec_cb(tb, OnBlock, QEMU_PLUGIN_CB_NO_REGS, block);
  for (size_t i = 0; i < block->insns; i++) {
    struct qemu_plugin_insn* insn = qemu_plugin_tb_get_insn(tb, i);
    uint32_t word = 0;
    if (qemu_plugin_insn_size(insn) != sizeof word) continue;
    memcpy(&word, qemu_plugin_insn_data(insn), sizeof word);
    if (word == kMarker) qemu_plugin_register_vcpu_insn_exec_cb(insn, OnMarker, QEMU_PLUGIN_CB_NO_REGS, NULL);
  }
}

/* Writes "KIND COUNT" lines, then "all" (own, libraries, firmware and platform) and "markers". */
static void OnExit(qemu_plugin_id_t id, void* userdata) {
  (void)id;
  (void)userdata;
  FILE* out = outPath ? fopen(outPath, "w") : NULL;
  char line[128];
  uint64_t all = 0;
  for (int k = 0; k < KIND_COUNT; k++) {
    if (k != KIND_HOST && k != KIND_OSD) all += counts[k];
    snprintf(line, sizeof line, "%s %" PRIu64 "\n", kKindNames[k], counts[k]);
    if (out) fputs(line, out);
    else qemu_plugin_outs(line);
  }
  snprintf(line, sizeof line, "all %" PRIu64 "\nmarkers %u\n", all, markers);
  if (out) fputs(line, out), fclose(out);
  else qemu_plugin_outs(line);
}

__attribute__((visibility("default"))) int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t* info,
                                                               int argc, char** argv) {
  if (info->system_emulation) {
    fprintf(stderr, "qemu_count: counts qemu-user programs only\n");
    return -1;
  }
  const char* mapPath = NULL;
  for (int i = 0; i < argc; i++) {
    if (strncmp(argv[i], "map=", 4) == 0) mapPath = argv[i] + 4;
    else if (strncmp(argv[i], "out=", 4) == 0) outPath = strdup(argv[i] + 4);
    else return fprintf(stderr, "qemu_count: unknown argument %s (map=FILE, out=FILE)\n", argv[i]), -1;
  }
  if (mapPath && !LoadMap(mapPath)) return fprintf(stderr, "qemu_count: cannot read the map %s\n", mapPath), -1;
  qemu_plugin_register_vcpu_tb_trans_cb(id, OnTranslate);
  qemu_plugin_register_atexit_cb(id, OnExit, NULL);
  return 0;
}
