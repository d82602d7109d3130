// Driving a run: timed steps, answers to screens, screenshots.

#include "run_driver.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <limits>
#include <map>

#include "osd/osd.h"

namespace rcvemu::scenario {
namespace {

constexpr dword kNever = std::numeric_limits<dword>::max();

// Used for one run: the step position, the queued answers and the turns are not reset. Ticks in
// the run count from start_, while the receiver's clock and the queued answers use absolute ticks.
class Driver {
 public:
  Driver(Receiver& receiver, const Run& run, const ScreenNames& names, const std::filesystem::path& folder)
      : receiver_(receiver), run_(run), names_(names), folder_(folder), start_(receiver.tick()) {}

  RunObservation drive() {
    observe();
    const dword end = start_ + run_.ticks;
    while (!receiver_.stopped() && receiver_.tick() < end) {
      // Evaluated afresh at each call, because observe() may queue an answer that falls due before
      // the next timed step.
      const auto due = [&] { return receiver_.tick() >= std::min(next_event(), end); };
      if (!due()) receiver_.run_until([&] { return observe(), due(); }, end - receiver_.tick());
      observe();
      // Leaves before anything is fired at the end tick: with 12000 ticks, a step at tick 12000 is
      // not applied.
      if (receiver_.stopped() || receiver_.tick() >= end) break;
      fire_due();
    }
    // Catches a screen that changed after the last look, for example through a state step.
    observe();
    observation_.stop = receiver_.stopped() ? to_string(receiver_.stop_reason()) : "time limit";
    observation_.poweredDown = receiver_.powered_down();
    return observation_;
  }

 private:
  dword now() const { return receiver_.tick() - start_; }

  // Looks only at the front of both lists. Answers are queued with one fixed delay on an advancing
  // clock, so the front one is the earliest; a step waits for those before it.
  dword next_event() const {
    dword next = kNever;
    if (step_ < run_.steps.size()) next = start_ + run_.steps[step_].tick;
    if (!pending_.empty()) next = std::min(next, pending_.front().at);
    return next;
  }

  void fire_due() {
    while (step_ < run_.steps.size() && start_ + run_.steps[step_].tick <= receiver_.tick()) apply(run_.steps[step_++]);
    while (!pending_.empty() && pending_.front().at <= receiver_.tick() && !receiver_.stopped()) {
      // Copied first, since pop_front() destroys the entry. The press may itself queue a new
      // answer.
      const dword key = pending_.front().key;
      pending_.pop_front();
      press(key);
    }
  }

  void apply(const ScriptStep& step) {
    if (step.kind == ScriptStep::Kind::state) receiver_.set_state(step.state, step.subState);
    else press(step.key);
  }

  void press(dword key) {
    observation_.pressed.push_back(std::to_string(now()) + " " + std::to_string(key));
    receiver_.press(key);
    observe();
  }

  // After every change of the screen: its name, a screenshot, and the answer the run gives to it.
  void observe() {
    // Counts changes of the picture, not of the name: a redraw under the same name is recorded and
    // answered again, while several changes between two looks give one entry.
    if (osd::generation() == generation_) return;
    generation_ = osd::generation();
    ShownScreen shown{now(), names_.current(), {}};
    // Taken before the entry is added, because the file number is the count of entries so far plus
    // one: a first screen "info 10" at tick 120 becomes "01-tick-00120-info-10.png".
    shown.picture = screenshot(shown);
    observation_.screens.push_back(shown);
    answer(shown.name);
  }

  std::filesystem::path screenshot(const ShownScreen& shown) {
    if (folder_.empty()) return {};
    std::string label = shown.name;
    std::replace(label.begin(), label.end(), ' ', '-');
    label.erase(std::remove(label.begin(), label.end(), '?'), label.end());
    char name[96];
    std::snprintf(name, sizeof name, "%02zu-tick-%05u-%s.png", observation_.screens.size() + 1,
                  static_cast<unsigned>(shown.tick), label.c_str());
    std::string error;
    // A failed write leaves the picture path empty and the run goes on.
    if (!osd::write_png(folder_ / name, error)) return {};
    return folder_ / name;
  }

  void answer(const std::string& screen) {
    const auto keys = run_.answers.find(screen);
    // The test for an empty list also keeps the modulo below from dividing by zero.
    if (keys == run_.answers.end() || keys->second.empty()) return;
    // The keys take turns each time the screen appears: with OK and DOWN, the third appearance
    // gets OK again.
    std::size_t& turn = turns_[screen];
    pending_.push_back({receiver_.tick() + run_.answerDelay, keys->second[turn++ % keys->second.size()]});
  }

  struct Pending {
    dword at;
    dword key;
  };

  Receiver& receiver_;
  const Run& run_;
  const ScreenNames& names_;
  std::filesystem::path folder_;
  const dword start_;
  uint64_t generation_ = 0;
  std::size_t step_ = 0;
  std::deque<Pending> pending_;
  std::map<std::string, std::size_t> turns_;
  RunObservation observation_;
};

}  // namespace

RunObservation drive_run(Receiver& receiver, const Run& run, const ScreenNames& names,
                         const std::filesystem::path& screenshotFolder) {
  return Driver(receiver, run, names, screenshotFolder).drive();
}

}  // namespace rcvemu::scenario
