// The firmware's service-name pool and its exported name functions.

#include "name_pool.h"

#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include "blocks.h"
#include "little_endian.h"
#include "receiver.h"

namespace rcvemu::firmware::detail {
namespace {

constexpr std::size_t kNameOffsetInRecord = 16;

struct PoolEntry {
  uint32_t length = 0;
  uint32_t references = 0;
};

struct Pool {
  std::map<uint32_t, PoolEntry> entries;  // by offset
  std::unordered_map<std::string, uint32_t> byName;
  uint32_t end = 1;  // the next free byte; byte 0 is the empty name
};

Pool& pool() {
  static Pool instance;
  return instance;
}

std::size_t pool_size() { return _svcName == nullptr ? 0 : current_layout().names; }

// Rewrites the name offset of every record of a service block through the table of moved names;
// a record whose offset names no live entry (a cleared or never used slot) gets the empty name.
void remap_records(uint8_t* block, std::size_t bytes, const std::map<uint32_t, uint32_t>& moved) {
  if (block == nullptr) return;
  for (std::size_t at = 0; at + kServiceRecordSize <= bytes; at += kServiceRecordSize) {
    uint8_t* field = block + at + kNameOffsetInRecord;
    const auto found = moved.find(read_le(field, 4));
    write_le(field, 4, found == moved.end() ? 0 : found->second);
  }
}

// Moves the live names together at the pool's start, in their order, and follows them in the
// service records of both tables.
void compact() {
  Pool& p = pool();
  std::vector<uint8_t> packed(pool_size(), 0);
  std::map<uint32_t, uint32_t> moved;
  std::map<uint32_t, PoolEntry> entries;
  uint32_t end = 1;
  for (const auto& [offset, entry] : p.entries) {
    std::memcpy(packed.data() + end, _svcName + offset, entry.length);
    moved[offset] = end;
    entries[end] = entry;
    end += entry.length + 1;
  }
  std::memcpy(_svcName, packed.data(), packed.size());
  for (auto& [name, offset] : p.byName) offset = moved[offset];
  p.entries = std::move(entries);
  p.end = end;
  remap_records(_tvSvc, current_layout().tv, moved);
  remap_records(_radioSvc, current_layout().radio, moved);
}

bool room_for(std::size_t length) { return pool().end + length + 1 <= pool_size(); }

void release_slot(const uint8_t* block, std::size_t blockBytes, unsigned short slot) {
  const std::size_t at = std::size_t{slot} * kServiceRecordSize;
  if (block == nullptr || at + kServiceRecordSize > blockBytes) return;
  pool_release(read_le(block + at + kNameOffsetInRecord, 4));
}

}  // namespace

void pool_reset() {
  pool() = Pool{};
  if (_svcName != nullptr) std::memset(_svcName, 0, pool_size());
}

uint32_t pool_add(std::string_view name) {
  name = name.substr(0, kPoolNameChars);
  if (name.empty() || _svcName == nullptr) return 0;
  Pool& p = pool();
  std::string key(name);
  if (auto found = p.byName.find(key); found != p.byName.end()) {
    ++p.entries[found->second].references;
    return found->second;
  }
  if (!room_for(name.size())) compact();
  if (!room_for(name.size())) {
    console_write("Appl_AddSvcName: name pool full, \"" + key + "\" not stored\n");
    return 0;
  }
  const uint32_t offset = p.end;
  std::memcpy(_svcName + offset, name.data(), name.size());
  _svcName[offset + name.size()] = 0;
  p.entries[offset] = {static_cast<uint32_t>(name.size()), 1};
  p.byName.emplace(std::move(key), offset);
  p.end += static_cast<uint32_t>(name.size()) + 1;
  return offset;
}

void pool_release(uint32_t offset) {
  Pool& p = pool();
  const auto found = p.entries.find(offset);
  if (found == p.entries.end() || --found->second.references > 0) return;
  p.byName.erase(std::string(reinterpret_cast<const char*>(_svcName + offset), found->second.length));
  std::memset(_svcName + offset, 0, found->second.length);
  p.entries.erase(found);
}

std::string pool_name(uint32_t offset) {
  const std::size_t size = pool_size();
  if (offset >= size) return {};
  const char* start = reinterpret_cast<const char*>(_svcName + offset);
  return std::string(start, strnlen(start, size - offset));
}

uint32_t pool_references(uint32_t offset) {
  const auto found = pool().entries.find(offset);
  return found == pool().entries.end() ? 0 : found->second.references;
}

}  // namespace rcvemu::firmware::detail

// Stores the name (at most kPoolNameChars characters of it) and gives its offset in the pool.
dword Appl_AddSvcName(const char* name) {
  if (name == nullptr) return 0;
  return rcvemu::firmware::detail::pool_add(std::string_view(name, strnlen(name, rcvemu::firmware::kPoolNameChars)));
}

// Releases the name the TV slot holds now. The second argument is not used by this firmware.
void Appl_DeleteTvSvcName(unsigned short slot, bool) {
  rcvemu::firmware::detail::release_slot(_tvSvc, rcvemu::firmware::detail::current_layout().tv, slot);
}

void Appl_DeleteRadioSvcName(unsigned short slot, bool) {
  rcvemu::firmware::detail::release_slot(_radioSvc, rcvemu::firmware::detail::current_layout().radio, slot);
}
