#ifndef LISTWARDEN_BENCH_OPERATIONS_H
#define LISTWARDEN_BENCH_OPERATIONS_H

// The measured operations: each brings a fresh benchmark receiver into the state it needs, then
// makes one call into the plug-in (one event handler call, or one of the functions an event runs).

#include "bench_box.h"

namespace listwarden::bench {

struct Operation {
  const char* name;
  const char* what;
  bool logs;        // the Logs folder exists, so the plug-in writes its log
  bool repeatable;  // run may be repeated on the same state (a timing may loop)
  bool (*prepare)(BenchBox& box);
  void (*run)(BenchBox& box);
};

const Operation* operations(int* count);
const Operation* find_operation(const char* name);

}  // namespace listwarden::bench

#endif
