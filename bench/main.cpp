// listwarden_bench: measures the plug-in on the benchmark receiver, one operation per process
// (the plug-in's globals start fresh, as on a receiver).
//
//   listwarden_bench --list
//   listwarden_bench --time NAME [--services N] [benchmark flags]   Google Benchmark timing (where
//                                                                    it was found at the build)
//   listwarden_bench --count NAME [--services N]                    one call, for callgrind:
//       valgrind --tool=callgrind --instr-atstart=no ... listwarden_bench --count NAME
//     or, on the receiver's CPU, qemu-user with the counting plug-in (bench/qemu_count/)
//   listwarden_bench --write-receiver FILE [--services N]           the receiver image as JSON

#if LISTWARDEN_BENCH_TIMING
#include <benchmark/benchmark.h>
#endif
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "channeltables/service_table.h"
#include "operations.h"
#include "update/walk.h"

namespace {

using listwarden::bench::BenchBox;
using listwarden::bench::BenchShape;
using listwarden::bench::Operation;

// The TV table's capacity is the most a receiver holds.
constexpr unsigned kFewestServices = 100, kMostServices = 12000;

struct Options {
  std::string mode, name;
  unsigned services = 10000;
  std::vector<char*> rest;  // handed to Google Benchmark
};

bool parse(int argc, char** argv, Options& options) {
  options.rest.push_back(argv[0]);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if ((arg == "--time" || arg == "--count" || arg == "--write-receiver") && hasValue) {
      options.mode = arg;
      options.name = argv[++i];
    } else if (arg == "--services" && hasValue) {
      options.services = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--list") {
      options.mode = arg;
    } else {
      options.rest.push_back(argv[i]);
    }
  }
  return !options.mode.empty() && (options.services >= kFewestServices && options.services <= kMostServices);
}

int list() {
  int count = 0;
  const Operation* all = listwarden::bench::operations(&count);
  for (int i = 0; i < count; ++i) std::printf("%s\t%s\n", all[i].name, all[i].what);
  return 0;
}

int write_receiver(const Options& options) {
  std::ofstream out(options.name);
  out << listwarden::bench::bench_image(listwarden::bench::shape_with_services(options.services)).dump(1) << '\n';
  if (!out) return std::fprintf(stderr, "cannot write %s\n", options.name.c_str()), 1;
  return 0;
}

// Prepares a fresh receiver for the operation; null (with a message) when that fails.
std::unique_ptr<BenchBox> prepared(const Operation& op, unsigned services) {
  auto box = std::make_unique<BenchBox>(listwarden::bench::shape_with_services(services), op.logs);
  if (!box->problem().empty()) {
    std::fprintf(stderr, "%s: %s\n", op.name, box->problem().c_str());
    return nullptr;
  }
  if (!op.prepare(*box)) {
    std::fprintf(stderr, "%s: the receiver did not reach the state to measure\n", op.name);
    return nullptr;
  }
  return box;
}

int count(const Operation& op, unsigned services) {
  auto box = prepared(op, services);
  if (!box) return 1;
  CALLGRIND_START_INSTRUMENTATION;
  CALLGRIND_TOGGLE_COLLECT;
  op.run(*box);
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_STOP_INSTRUMENTATION;
  // What the call left, so a run shows that it did what it measures.
  std::fprintf(stderr, "%s: afterwards %d TV services, action %d\n", op.name, FlashServiceGetTotal(SVC_TV), (int)action);
  return 0;
}

#if LISTWARDEN_BENCH_TIMING
int time(const Operation& op, const Options& options) {
  int argc = static_cast<int>(options.rest.size());
  std::vector<char*> argv = options.rest;
  benchmark::Initialize(&argc, argv.data());
  auto box = prepared(op, options.services);
  if (!box) return 1;
  BenchBox* target = box.get();
  benchmark::RegisterBenchmark(op.name, [&op, target](benchmark::State& state) {
    for (auto _ : state) op.run(*target);
  })->Iterations(op.repeatable ? 50 : 1)->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
#else
int time(const Operation& op, const Options&) {
  std::fprintf(stderr, "%s: this build has no timings (Google Benchmark was not found)\n", op.name);
  return 2;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: %s --list | --time NAME | --count NAME | --write-receiver FILE  [--services %u..%u]\n",
                 argv[0], kFewestServices, kMostServices);
    return 2;
  }
  if (options.mode == "--list") return list();
  if (options.mode == "--write-receiver") return write_receiver(options);
  const Operation* op = listwarden::bench::find_operation(options.name.c_str());
  if (!op) return std::fprintf(stderr, "no operation %s (see --list)\n", options.name.c_str()), 2;
  return options.mode == "--count" ? count(*op, options.services) : time(*op, options);
}
