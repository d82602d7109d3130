/*
 * Meters uploads with one token bucket per address. Nothing refills in the background: take works
 * out the tokens gained since the bucket was last touched, stores that level and then withdraws
 * one. The mutex covers the whole sequence, and pruning happens just when a new address finds the
 * table full.
 */
#include "upload_limits.h"

#include <algorithm>

namespace channelservice {

AddressRateLimit::AddressRateLimit(double perMinute, double burst, std::size_t largestTable)
    : perSecond_(perMinute / 60.0), burst_(std::max(1.0, burst)), largestTable_(largestTable) {}

double AddressRateLimit::level(const Bucket& b, Clock::time_point now) const {
  double elapsed = std::chrono::duration<double>(now - b.filled).count();
  // At 6 per minute an empty bucket gains 0.1 token a second and holds its full 10 after 100 s. A
  // time earlier than filled adds nothing.
  return std::min(burst_, b.tokens + std::max(0.0, elapsed) * perSecond_);
}

void AddressRateLimit::forget_full(Clock::time_point now) {
  std::erase_if(buckets_, [&](const auto& entry) { return level(entry.second, now) >= burst_; });
  // Still full of addresses that are all uploading: start over rather than grow without bound.
  if (buckets_.size() >= largestTable_) buckets_.clear();
}

bool AddressRateLimit::take(const std::string& address, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  auto found = buckets_.find(address);
  if (found == buckets_.end()) {
    if (buckets_.size() >= largestTable_) forget_full(now);
    found = buckets_.emplace(address, Bucket{burst_, now}).first;
  }
  Bucket& b = found->second;
  b.tokens = level(b, now);
  b.filled = now;
  // A refusal keeps the refilled fraction stored above, so frequent retries do not delay the next
  // token.
  if (b.tokens < 1.0) return false;
  b.tokens -= 1.0;
  return true;
}

}  // namespace channelservice
