#pragma once
// How often one client address may upload: a bucket of `burst` uploads per address that refills
// at `perMinute`. The table of addresses is bounded: full buckets are forgotten first, since a
// forgotten address starts with a full bucket anyway.

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace channelservice {

struct UploadLimits {
  double perMinute = 6;
  double burst = 10;
  int pendingUploads = 1000;  // pending submissions from uploads at which further ones are refused
};

class AddressRateLimit {
 public:
  using Clock = std::chrono::steady_clock;
  AddressRateLimit(double perMinute, double burst, std::size_t largestTable = 65536);

  // Takes one upload from the address's bucket; false when it is empty.
  bool take(const std::string& address, Clock::time_point now);

 private:
  struct Bucket {
    double tokens;
    Clock::time_point filled;
  };
  double level(const Bucket& b, Clock::time_point now) const;
  void forget_full(Clock::time_point now);

  double perSecond_, burst_;
  std::size_t largestTable_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace channelservice
