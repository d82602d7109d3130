#ifndef LISTWARDEN_TESTS_SUPPORT_FUNCTION_OVERRIDE_H
#define LISTWARDEN_TESTS_SUPPORT_FUNCTION_OVERRIDE_H

// A firmware function pointer pointed at a test's own function for the life of the object, and
// given back its earlier target when the object goes:
//
//   listwarden::testing::FunctionOverride generate(RCV_GenerateEvent, &RecordingGenerate);
//   ... generate.original()(event, param1, param2) still reaches the emulator's function ...

namespace listwarden::testing {

template <typename Function>
class FunctionOverride {
 public:
  FunctionOverride(Function& slot, Function replacement) : slot_(slot), original_(slot) { slot_ = replacement; }
  ~FunctionOverride() { slot_ = original_; }
  FunctionOverride(const FunctionOverride&) = delete;
  FunctionOverride& operator=(const FunctionOverride&) = delete;

  // What the pointer pointed at before.
  Function original() const { return original_; }

 private:
  Function& slot_;
  Function original_;
};

}  // namespace listwarden::testing

#endif
