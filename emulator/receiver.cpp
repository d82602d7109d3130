// The emulated receiver's life: platform state, plug-in loading and the event dispatch through the
// handler word of the running plug-in's table entry, as the firmware does it.

#include "receiver.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <cstring>

#include "osd/osd.h"
#include "platform/plugin_header.h"
#include "receiver_bin.h"
#include "receiver_state.h"

namespace rcvemu {

namespace {

// Neither pointer owns anything: the constructor sets both and the destructor clears them.
detail::ReceiverState* g_active = nullptr;
Receiver* g_receiver = nullptr;

// User and timer boots start the plug-in seconds after power-on; a manual start minutes later.
dword boot_tick(BootReason boot) { return boot == BootReason::manual ? 30000 : 500; }

// Generated events may chain; past this many in a row something loops.
constexpr int kMaxChainedEvents = 10000;

// The header the firmware reads before it starts a plug-in: a wrong magic means the file is no
// plug-in of this platform, so it is refused. A plug-in without the header or without its program
// name still starts; the console notes what is missing.
bool check_plugin_header(void* library, const std::string& name, std::string& console) {
  const auto* header = static_cast<const RcvPluginHeader*>(dlsym(library, RCV_PLUGIN_HEADER_SYMBOL));
  if (header == nullptr) {
    console += "rcvemu: " + name + " has no plug-in header (" RCV_PLUGIN_HEADER_SYMBOL "), started without it\n";
  } else if (std::memcmp(header->magic, RCV_PLUGIN_MAGIC, RCV_PLUGIN_MAGIC_SIZE) != 0) {
    console += "rcvemu: " + name + " is not a plug-in: its header's magic is not \"RCVAPP\"; not started\n";
    return false;
  }
  if (dlsym(library, RCV_PLUGIN_NAME_SYMBOL) == nullptr)
    console += "rcvemu: " + name + " has no identification (" RCV_PLUGIN_NAME_SYMBOL ")\n";
  return true;
}

// mkdtemp writes the chosen name over the X's in place, hence the modifiable string. An empty path
// reports failure.
std::filesystem::path make_temporary_folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "rcvemu-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

void prepare_folders(detail::ReceiverState& state) {
  std::error_code error;
  // Resolves symbolic links and gives an absolute path, which works only for an existing folder.
  // On failure the configured path is kept and the run goes on with a console line.
  state.diskRoot = std::filesystem::canonical(state.config.disk, error);
  if (error) {
    state.console += "rcvemu: the disk folder " + state.config.disk.string() + " does not exist\n";
    state.diskRoot = state.config.disk;
  }
  state.workDir = state.config.workDir;
  if (state.workDir.empty()) {
    state.workDir = make_temporary_folder();
    // Ownership decides about removal: the destructor deletes the whole tree of a temporary
    // folder, while a configured work folder is left alone.
    state.ownsWorkDir = !state.workDir.empty();
  }
  const std::string problem = make_receiver_bin(state.workDir / "bin");
  if (!problem.empty()) state.console += "rcvemu: " + problem + "\n";
}

}  // namespace

const char* to_string(StopReason reason) {
  switch (reason) {
    case StopReason::running: return "running";
    case StopReason::load_failed: return "plug-in not loaded";
    case StopReason::plugin_exit: return "plug-in exit";
    case StopReason::power_down: return "power-down";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

namespace detail {
ReceiverState* active() { return g_active; }
}  // namespace detail

Receiver::Receiver(ReceiverConfig config) : state_(std::make_unique<detail::ReceiverState>()) {
  state_->config = std::move(config);
  // With a pace of 0 the clock in run_until would stand still and its tick limit would never be
  // reached.
  if (state_->config.idlePace == 0) state_->config.idlePace = 1;
  // Published before the set-up calls below, so that code going through active() or current()
  // already finds this receiver.
  g_active = state_.get();
  g_receiver = this;
  prepare_folders(*state_);
  // At 100 ticks a second (kMaxRunTicks, one hour, is 360000) a manual start begins at 30000, five
  // minutes after power-on, and the others at 500, five seconds.
  state_->tick = state_->bootTick = boot_tick(state_->config.boot);
  detail::reset_firmware_symbols(state_->config.boot);
  osd::reset();  // a new receiver starts with an empty screen
  std::error_code error;
  // The error argument makes an unreadable folder count as absent instead of throwing; the current
  // folder is then the root.
  detail::set_current_folder(std::filesystem::is_directory(state_->diskRoot / "ProgramFiles", error) ? "/ProgramFiles"
                                                                                                     : "/");
}

// The order matters: dlclose can run the plug-in's own destructors, so the allocations are
// released after it and the two global pointers stay set until the end.
Receiver::~Receiver() {
  detail::close_open_files(*state_);
  if (state_->library != nullptr) dlclose(state_->library);
  detail::release_allocations(*state_);
  detail::reset_firmware_symbols(BootReason::user);
  if (state_->ownsWorkDir) {
    std::error_code error;
    // The overload with an error code does not throw for file system errors; an exception leaving
    // a destructor would end the process.
    std::filesystem::remove_all(state_->workDir, error);
  }
  g_active = nullptr;
  g_receiver = nullptr;
}

Receiver* Receiver::current() { return g_receiver; }

bool Receiver::start_plugin(const std::filesystem::path& sharedObject) {
  // RTLD_NOW resolves the function symbols at once, so an unresolved one fails here and not in the
  // middle of a run. RTLD_LOCAL keeps the plug-in's symbols out of the lookups of libraries loaded
  // later.
  state_->library = dlopen(sharedObject.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (state_->library == nullptr) {
    state_->console += std::string("rcvemu: cannot load the plug-in: ") + dlerror() + "\n";
    state_->stopReason = StopReason::load_failed;
    return false;
  }
  if (!check_plugin_header(state_->library, sharedObject.string(), state_->console)) {
    state_->stopReason = StopReason::load_failed;
    // The library stays open after a refusal; the destructor closes it.
    return false;
  }
  auto init = reinterpret_cast<InitFunction>(dlsym(state_->library, "__RCV_Init_"));
  if (init == nullptr) {
    state_->console += "rcvemu: " + sharedObject.string() + " has no __RCV_Init_\n";
    state_->stopReason = StopReason::load_failed;
    return false;
  }
  return start_linked(init);
}

// Runs the start sequence: __RCV_Init_ fills the record, the handler goes into the task table,
// RCV_Main runs, and then the events it generated are delivered. True means that RCV_Main was
// called, even if the plug-in has already stopped by the time this returns.
bool Receiver::start_linked(InitFunction init) {
  if (state_->started || init == nullptr) {
    state_->console += "rcvemu: a plug-in is already running or none was given\n";
    return false;
  }
  // Zeroed so that an entry point which init leaves out shows up as null in the check below.
  RcvTaskWord record[RCV_TASK_WORDS] = {};
  init(record);
  auto main = reinterpret_cast<RcvMainFunction>(record[0]);
  if (main == nullptr || record[1] == 0) {
    state_->console += "rcvemu: __RCV_Init_ did not register RCV_Main and RCV_EventHandler\n";
    state_->stopReason = StopReason::load_failed;
    return false;
  }
  state_->started = true;
  // Stored before RCV_Main runs; storing it afterwards would overwrite a hook that RCV_Main had
  // put into the handler word.
  detail::running_task_entry()[RCV_TASK_HANDLER_WORD] = record[1];
  main();
  // Comes before the delivery so that an exit requested in RCV_Main drops the events queued there.
  settle();
  deliver_queue();
  return true;
}

// After an event: an exit or a power-down ends the plug-in.
void Receiver::settle() {
  // The first reason to stop is final, and load_failed is not replaced either.
  if (state_->stopReason != StopReason::running) return;
  // Power-down is tested first and wins when one event both powers down and requests an exit.
  if (state_->poweredDown)
    state_->stopReason = StopReason::power_down;
  else if (state_->exitRequested)
    state_->stopReason = StopReason::plugin_exit;
  if (state_->stopReason != StopReason::running) {
    // Clearing the handler word and the queue keeps later events from reaching code that has
    // ended.
    detail::running_task_entry()[RCV_TASK_HANDLER_WORD] = 0;
    state_->queue.clear();
  }
}

// Without a handler, or once stopped, param1 comes back unchanged, as if the event had been passed
// on. Otherwise the handler's result is returned, even when that very event ended the plug-in.
dword Receiver::dispatch(dword event, dword param1, dword param2) {
  if (stopped()) return param1;
  // The handler word, not the registered handler: a key hook may have replaced it.
  auto handler = reinterpret_cast<RcvEventHandler>(detail::running_task_entry()[RCV_TASK_HANDLER_WORD]);
  if (handler == nullptr) return param1;
  const dword result = handler(event, param1, param2);
  settle();
  return result;
}

// Events that a handler generates join the same queue and are delivered in this loop, in order of
// arrival.
void Receiver::deliver_queue() {
  for (int chained = 0; !state_->queue.empty() && !stopped(); ++chained) {
    // Events 0 to 9999 are dispatched; if the queue still holds something after these 10000, it is
    // emptied.
    if (chained == kMaxChainedEvents) {
      state_->console += "rcvemu: too many generated events in a row; dropping the rest\n";
      state_->queue.clear();
      return;
    }
    // A copy, because pop_front destroys the element and the handler may add to the queue during
    // dispatch.
    const auto next = state_->queue.front();
    state_->queue.pop_front();
    dispatch(next.event, next.param1, next.param2);
  }
}

// The result belongs to the event sent; the results of generated events are discarded.
dword Receiver::send_event(dword event, dword param1, dword param2) {
  const dword result = dispatch(event, param1, param2);
  deliver_queue();
  return result;
}

dword Receiver::press(dword key) { return send_event(RCV_EVT_KEY, key, 0); }

void Receiver::run_ticks(uint32_t n) {
  // The predicate never holds, so only the tick limit or a stop ends the run.
  run_until([] { return false; }, n);
}

bool Receiver::run_until(const std::function<bool()>& done, uint32_t maxTicks) {
  // May wrap round; the signed difference in the loop still comes out right: from tick 0xFFFFFFF0
  // with 0x20 ticks the end is 0x10, and the distance is 0x20. This needs maxTicks to stay below
  // 2^31.
  const dword end = state_->tick + maxTicks;
  while (!done()) {
    // Stops when less than a whole pace is left: with 10 ticks and a pace of 4, idle events come
    // after 4 and 8 ticks, and the last 2 are not used. The distance may also turn negative if the
    // clock was advanced during an event.
    if (stopped() || static_cast<int32_t>(end - state_->tick) < static_cast<int32_t>(state_->config.idlePace))
      return false;
    // The clock moves before the event, so the handler already sees the new time.
    state_->tick += state_->config.idlePace;
    send_event(RCV_EVT_IDLE, 0, 0);
  }
  return true;
}

void Receiver::set_state(dword state, dword subState) {
  state_->state = state;
  state_->subState = subState;
}

void Receiver::set_playback(bool running) { state_->playback = running; }

void Receiver::set_recording(uint8_t slot, bool running) {
  // A slot out of range is ignored without a message.
  if (slot < detail::kRecordingSlots) state_->recording[slot] = running;
}

void Receiver::fail_allocation(uint32_t nth) { state_->failAllocationIn = nth; }
size_t Receiver::live_allocations() const { return state_->allocations.size(); }
dword Receiver::tick() const { return state_->tick; }
void Receiver::advance(dword ticks) { state_->tick += ticks; }
// A reference to the live text, which grows as events run; copy it to compare before and after.
const std::string& Receiver::console() const { return state_->console; }
const std::string& Receiver::terminal_output() const { return state_->terminals; }
bool Receiver::stopped() const { return state_->stopReason != StopReason::running; }
StopReason Receiver::stop_reason() const { return state_->stopReason; }
bool Receiver::powered_down() const { return state_->poweredDown; }
const ReceiverConfig& Receiver::config() const { return state_->config; }
std::filesystem::path Receiver::bin_dir() const { return state_->workDir / "bin"; }

}  // namespace rcvemu
