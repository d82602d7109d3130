#ifndef LISTWARDEN_TESTS_UPDATE_TEST_ARCHIVE_H
#define LISTWARDEN_TESTS_UPDATE_TEST_ARCHIVE_H

// Update records and gzip tar archives for the update engine's tests. The archives are written
// header by header, so a test can put in exactly the entries a hostile channel service could send
// (parent steps, absolute names, links) without any tool smoothing them away.

#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "update/update_record.h"

namespace listwarden::testing {

// One service with its transponder, as an update record holds it.
struct RecordService {
  uint16_t serviceId = 0, pmtPid = 0, pcrPid = 0;
  std::string name;
  uint8_t satIndex = 0;
  uint32_t frequency = 0;
  uint16_t symbolRate = 27500;
  uint16_t identA = 0, identB = 0;  // network and transport stream ids
  uint8_t polarisation = 1;         // horizontal DVB-S, as the test images' transponders
  uint8_t system = 0, modulation = 0;
};

struct RecordSpec {
  uint32_t type = 0;  // 0 TV, 1 radio
  uint16_t position = 192;
  std::string satelliteName = "Astra 19.2E";
  RecordService oldService, newService;
};

inline void fill_service(const RecordService& from, ServiceRecord& svc, TransponderRecord& tp) {
  svc = {};
  tp = {};
  svc.satIndex = from.satIndex;
  svc.tuners = 3;
  svc.serviceId = from.serviceId;
  svc.pmtPid = from.pmtPid;
  svc.pcrPid = from.pcrPid;
  std::snprintf(svc.name, sizeof svc.name, "%s", from.name.c_str());
  tp.satIndex = from.satIndex;
  tp.frequency = from.frequency;
  tp.symbolRate = from.symbolRate;
  tp.identA = from.identA;
  tp.identB = from.identB;
  tp.polarisation = from.polarisation;
  tp.system = from.system;
  tp.modulation = from.modulation;
}

// The 400 bytes of an update record file (the test host is little-endian, like the receiver).
inline std::string record_bytes(const RecordSpec& draft) {
  SatelliteRecord sat{};
  sat.position = draft.position;
  std::snprintf(sat.name, sizeof sat.name, "%s", draft.satelliteName.c_str());
  ServiceRecord oldSvc, newSvc;
  TransponderRecord oldTp, newTp;
  fill_service(draft.oldService, oldSvc, oldTp);
  fill_service(draft.newService, newSvc, newTp);
  std::string bytes(UPDATE_RECORD_SIZE, '\0');
  std::memcpy(&bytes[UR_TYPE_OFFSET], &draft.type, 4);
  std::memcpy(&bytes[UR_SATELLITE_OFFSET], &sat, sizeof sat);
  std::memcpy(&bytes[UR_OLD_SERVICE_OFFSET], &oldSvc, sizeof oldSvc);
  std::memcpy(&bytes[UR_OLD_TRANSPONDER_OFFSET], &oldTp, sizeof oldTp);
  std::memcpy(&bytes[UR_NEW_SERVICE_OFFSET], &newSvc, sizeof newSvc);
  std::memcpy(&bytes[UR_NEW_TRANSPONDER_OFFSET], &newTp, sizeof newTp);
  return bytes;
}

// A record numbered n that no receiver has: a new service with keys derived from n.
inline std::string numbered_record(int n) {
  RecordSpec draft;
  draft.oldService = {static_cast<uint16_t>(n), 100, 101, "Old " + std::to_string(n), 0, 11000000, 27500, 1, 1};
  draft.newService = {static_cast<uint16_t>(n), 200, 201, "New " + std::to_string(n), 0, 12000000, 27500, 1, 2};
  return record_bytes(draft);
}

struct TarEntry {
  std::string name;
  char type = '0';  // '0' file, '1' hard link, '2' symbolic link, '5' folder, '3' character device
  std::string content;
  std::string linkTarget;
  std::string owner = "", group = "";  // user and group names; empty: numeric ids only
  char format = 'u';  // 'u' ustar; 'p' the name in a pax header; 'g' the name in a GNU long-name entry
  uint64_t zeroBytes = 0;  // when set, the content is this many zero bytes (written without holding them)
};

inline void put_octal(char* field, std::size_t width, uint64_t value) {
  std::snprintf(field, width, "%0*llo", static_cast<int>(width - 1), static_cast<unsigned long long>(value));
}

inline uint64_t content_size(const TarEntry& entry) {
  return entry.type != '0' ? 0 : entry.zeroBytes > 0 ? entry.zeroBytes : entry.content.size();
}

inline std::string tar_header(const TarEntry& entry, const std::string& name, char type, uint64_t size) {
  char h[512] = {};
  std::memcpy(h, name.data(), std::min<std::size_t>(name.size(), 100));
  put_octal(h + 100, 8, type == '5' ? 0755 : 0644);
  put_octal(h + 108, 8, 0);
  put_octal(h + 116, 8, 0);
  put_octal(h + 124, 12, size);
  put_octal(h + 136, 12, 1767225600);  // 2026-01-01
  h[156] = type;
  std::memcpy(h + 157, entry.linkTarget.data(), std::min<std::size_t>(entry.linkTarget.size(), 100));
  std::memcpy(h + 257, entry.format == 'g' ? "ustar  " : "ustar\0" "00", 8);
  std::memcpy(h + 265, entry.owner.data(), std::min<std::size_t>(entry.owner.size(), 31));
  std::memcpy(h + 297, entry.group.data(), std::min<std::size_t>(entry.group.size(), 31));
  std::memset(h + 148, ' ', 8);
  unsigned sum = 0;
  for (unsigned char c : h) sum += c;
  std::snprintf(h + 148, 8, "%06o", sum);
  return std::string(h, sizeof h);
}

inline std::string padded(const std::string& data) { return data + std::string((512 - data.size() % 512) % 512, '\0'); }

// A pax record "<length> path=<name>\n", whose length counts itself.
inline std::string pax_path(const std::string& name) {
  const std::string body = " path=" + name + "\n";
  std::size_t length = body.size() + 1;
  while (std::to_string(length).size() + body.size() != length) ++length;
  return std::to_string(length) + body;
}

// The headers of an entry, with the long-name or pax header its format puts in front.
inline std::string entry_headers(const TarEntry& entry) {
  std::string headers;
  std::string name = entry.name;
  if (entry.format == 'p') {
    const std::string pax = pax_path(entry.name);
    headers += tar_header(entry, "PaxHeaders/entry", 'x', pax.size()) + padded(pax);
    name = "short-name";
  } else if (entry.format == 'g') {
    headers += tar_header(entry, "././@LongLink", 'L', entry.name.size() + 1) + padded(entry.name + '\0');
    name = entry.name.substr(0, 99);
  }
  return headers + tar_header(entry, name, entry.type, content_size(entry));
}

inline std::string tar_bytes(const std::vector<TarEntry>& entries) {
  std::string tar;
  for (const TarEntry& entry : entries) {
    tar += entry_headers(entry);
    if (entry.type == '0' && entry.zeroBytes == 0) tar += padded(entry.content);
  }
  tar.append(1024, '\0');
  return tar;
}

// Writes the entries as a gzip tar archive; false when the file could not be written.
inline bool write_tar_gz(const std::filesystem::path& file, const std::vector<TarEntry>& entries) {
  gzFile out = gzopen(file.c_str(), "wb");
  if (out == nullptr) return false;
  bool written = true;
  const auto put = [&](const std::string& bytes) {
    written = written && gzwrite(out, bytes.data(), static_cast<unsigned>(bytes.size())) == static_cast<int>(bytes.size());
  };
  const std::string zeros(1 << 20, '\0');
  for (const TarEntry& entry : entries) {
    put(entry_headers(entry));
    if (entry.type != '0') continue;
    if (entry.zeroBytes == 0) {
      put(padded(entry.content));
      continue;
    }
    for (uint64_t left = (entry.zeroBytes + 511) / 512 * 512; left > 0 && written;) {
      const std::size_t step = static_cast<std::size_t>(std::min<uint64_t>(left, zeros.size()));
      put(zeros.substr(0, step));
      left -= step;
    }
  }
  put(std::string(1024, '\0'));
  return gzclose(out) == Z_OK && written;
}

// The entries as the bytes of a gzip tar archive (written through the scratch file); empty on failure.
inline std::string archive_bytes(const std::vector<TarEntry>& entries) {
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("lw-archive-" + std::to_string(getpid()) + ".tar.gz");
  std::string bytes;
  if (write_tar_gz(scratch, entries)) {
    std::FILE* in = std::fopen(scratch.c_str(), "rb");
    for (int c; in != nullptr && (c = std::fgetc(in)) != EOF;) bytes.push_back(static_cast<char>(c));
    if (in != nullptr) std::fclose(in);
  }
  std::error_code error;
  std::filesystem::remove(scratch, error);
  return bytes;
}

inline TarEntry record_entry(int n) { return {"Import/" + std::to_string(n) + ".dat", '0', numbered_record(n), ""}; }

// The archive of records 1..count as the channel service publishes it.
inline std::string records_archive(int count) {
  std::vector<TarEntry> entries;
  for (int n = 1; n <= count; ++n) entries.push_back(record_entry(n));
  return archive_bytes(entries);
}

}  // namespace listwarden::testing

#endif
