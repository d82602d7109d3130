/*
 * Replaces the OSD's fill, save and restore calls and the memory release with versions that work
 * on a vector of pixels, and logs the box of each fill, save and restore. The replacements are
 * static functions, so they reach the plane through one instance pointer, set by the constructor
 * and cleared by the destructor; only one object may live at a time. Boxes are logged as asked
 * for, before clipping. A saved box belongs to the caller until it is released through
 * RCV_MemFree.
 */
#ifndef LISTWARDEN_TESTS_DISPLAY_FAKE_OSD_H
#define LISTWARDEN_TESTS_DISPLAY_FAKE_OSD_H

// A single pixel plane behind the drawing calls the font renderer makes, installed for the life
// of the object, recording each call so that tests can see where a line was laid out.

#include <cstdlib>
#include <vector>

#include "platform/rcv_api.h"
#include "support/function_override.h"

struct BoxCall {
  dword x, y, w, h;
};

class FakeOsd {
 public:
  FakeOsd(dword width, dword height, dword fill) : width_(width), height_(height), pixels(width * height, fill) {
    instance_ = this;
  }
  ~FakeOsd() { instance_ = nullptr; }
  FakeOsd(const FakeOsd&) = delete;
  FakeOsd& operator=(const FakeOsd&) = delete;

  dword at(dword x, dword y) const { return pixels[y * width_ + x]; }
  void set(dword x, dword y, dword colour) { pixels[y * width_ + x] = colour; }

  std::vector<BoxCall> fills, saves, restores;
  bool failSave = false;
  int frees = 0;

 private:
  bool inside(dword x, dword y) const { return x < width_ && y < height_; }
  static void FillBox(word, dword x, dword y, dword w, dword h, dword colour) {
    instance_->fills.push_back({x, y, w, h});
    for (dword r = y; r < y + h; ++r)
      for (dword c = x; c < x + w; ++c)
        if (instance_->inside(c, r)) instance_->set(c, r, colour);
  }
  static dword* SaveBox(word, dword x, dword y, dword w, dword h) {
    instance_->saves.push_back({x, y, w, h});
    // The call is logged before it fails, so a test can see a save that has no restore and no free
    // after it.
    if (instance_->failSave) return nullptr;
    // Allocated with malloc because MemFree releases the box with free.
    auto* box = static_cast<dword*>(std::malloc(sizeof(dword) * w * h));
    // Pixels outside the plane are saved as 0, and RestoreBox skips them again.
    for (dword r = 0; r < h; ++r)
      for (dword c = 0; c < w; ++c) box[r * w + c] = instance_->inside(x + c, y + r) ? instance_->at(x + c, y + r) : 0;
    return box;
  }
  static void RestoreBox(word, dword x, dword y, dword w, dword h, const dword* box) {
    instance_->restores.push_back({x, y, w, h});
    for (dword r = 0; r < h; ++r)
      for (dword c = 0; c < w; ++c)
        if (instance_->inside(x + c, y + r)) instance_->set(x + c, y + r, box[r * w + c]);
  }
  static int MemFree(const void* p) {
    ++instance_->frees;
    std::free(const_cast<void*>(p));
    return 1;
  }

  dword width_, height_;
  static inline FakeOsd* instance_ = nullptr;
  listwarden::testing::FunctionOverride<decltype(RCV_Osd_FillBox)> fill_{RCV_Osd_FillBox, &FillBox};
  listwarden::testing::FunctionOverride<decltype(RCV_Osd_SaveBox)> save_{RCV_Osd_SaveBox, &SaveBox};
  listwarden::testing::FunctionOverride<decltype(RCV_Osd_RestoreBox)> restore_{RCV_Osd_RestoreBox, &RestoreBox};
  listwarden::testing::FunctionOverride<decltype(RCV_MemFree)> free_{RCV_MemFree, &MemFree};

 public:
  std::vector<dword> pixels;
};

#endif
