// The built listwarden.so: it needs nothing but the C library (and libdl) and exports only the
// entry points and identification records. Read from the ELF file itself.

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/firmware_exports.h"
#include "platform/rcv_api.h"

namespace {

// Checks the built shared object from two sides: its bytes on disk and the loaded library. Two
// tests take the bytes through read_plugin into ElfReader, which walks the section headers and
// collects the libraries the dynamic section asks for and the names the dynamic symbol table
// defines. A file that can't be opened or parsed is reported in problem, so both tests assert that
// it is empty before they trust the lists. The last test loads the object with dlopen and reads
// its records through dlsym.
struct DynamicInfo {
  std::vector<std::string> needed;
  std::set<std::string> exported;
  std::string problem;
};

class ElfReader {
 public:
  explicit ElfReader(std::string bytes) : bytes_(std::move(bytes)) {}

  DynamicInfo read() {
    DynamicInfo info;
    const auto* header = at<ElfW(Ehdr)>(0);
    // The ElfW types have the pointer width of this test program, so a file of the other class
    // would be read with the wrong field offsets.
    if (header == nullptr || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 ||
        header->e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32)) {
      info.problem = "not an ELF file of this machine's class";
      return info;
    }
    for (int i = 0; i < header->e_shnum; ++i) {
      const auto* section = at<ElfW(Shdr)>(header->e_shoff + i * sizeof(ElfW(Shdr)));
      if (section == nullptr) {
        info.problem = "section table outside the file";
        return info;
      }
      if (section->sh_type == SHT_DYNAMIC) read_needed(*header, *section, info);
      if (section->sh_type == SHT_DYNSYM) read_exports(*header, *section, info);
    }
    return info;
  }

 private:
  template <typename T>
  const T* at(std::size_t offset) const {
    // The offset is compared first so that the subtraction can't wrap. In a 100-byte file, offset
    // 96 leaves 4 bytes, too few for a header, and gives nullptr.
    if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T)) return nullptr;
    return reinterpret_cast<const T*>(bytes_.data() + offset);
  }

  // The caller passes the sh_link of its own section, which is the index of the string table that
  // its name offsets refer to.
  std::string text(const ElfW(Ehdr)& header, ElfW(Word) stringSection, std::size_t offset) const {
    const auto* strings = at<ElfW(Shdr)>(header.e_shoff + stringSection * sizeof(ElfW(Shdr)));
    if (strings == nullptr || offset >= strings->sh_size || strings->sh_offset + strings->sh_size > bytes_.size())
      return "<bad string>";
    const char* begin = bytes_.data() + strings->sh_offset + offset;
    // The length is bounded by the rest of the table, so a name without a terminator ends there.
    return std::string(begin, strnlen(begin, strings->sh_size - offset));
  }

  void read_needed(const ElfW(Ehdr)& header, const ElfW(Shdr)& section, DynamicInfo& info) const {
    for (std::size_t n = 0; n * sizeof(ElfW(Dyn)) < section.sh_size; ++n) {
      const auto* entry = at<ElfW(Dyn)>(section.sh_offset + n * sizeof(ElfW(Dyn)));
      // DT_NULL ends the list even when the section has room for more entries.
      if (entry == nullptr || entry->d_tag == DT_NULL) return;
      if (entry->d_tag == DT_NEEDED) info.needed.push_back(text(header, section.sh_link, entry->d_un.d_val));
    }
  }

  void read_exports(const ElfW(Ehdr)& header, const ElfW(Shdr)& section, DynamicInfo& info) const {
    // Entry 0 of an ELF symbol table is reserved and names nothing.
    for (std::size_t n = 1; n * sizeof(ElfW(Sym)) < section.sh_size; ++n) {
      const auto* symbol = at<ElfW(Sym)>(section.sh_offset + n * sizeof(ElfW(Sym)));
      if (symbol == nullptr) return;
      // The binding sits in the same upper four bits for 32-bit and 64-bit files, so the one macro
      // serves both.
      const int binding = ELF64_ST_BIND(symbol->st_info);
      // Undefined entries are imports, and local ones are not visible to other modules.
      if (symbol->st_shndx != SHN_UNDEF && (binding == STB_GLOBAL || binding == STB_WEAK))
        info.exported.insert(text(header, section.sh_link, symbol->st_name));
    }
  }

  std::string bytes_;
};

DynamicInfo read_plugin() {
  std::ifstream in(LISTWARDEN_PLUGIN_PATH, std::ios::binary);
  DynamicInfo info;
  if (!in) {
    info.problem = std::string("cannot open ") + LISTWARDEN_PLUGIN_PATH;
    return info;
  }
  return ElfReader(std::string(std::istreambuf_iterator<char>(in), {})).read();
}

TEST(PluginElf, NeedsOnlyTheCLibrary) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "a sanitizer build links its run-time libraries into the plug-in";
#endif
  const DynamicInfo info = read_plugin();
  ASSERT_EQ(info.problem, "");
  // With an empty list the loop below would pass without checking anything.
  ASSERT_FALSE(info.needed.empty());
  for (const auto& library : info.needed)
    EXPECT_THAT(library, ::testing::MatchesRegex("(libc|libdl)\\.so\\.[0-9]+")) << library;
}

TEST(PluginElf, ExportsOnlyTheEntryPointsAndIdentification) {
  const DynamicInfo info = read_plugin();
  ASSERT_EQ(info.problem, "");
  const std::set<std::string> expected = {"__RCV_Init_",   "RCV_Main",        "RCV_EventHandler", "RCV_ProgramName",
                                          "RCV_Description", "RCV_BuildDate", "RCV_PluginId",     "RCV_Author",
                                          "RCV_Header",    "_init",           "_finit"};
  // Comparing whole sets makes a missing name fail as well as an additional one.
  EXPECT_EQ(info.exported, expected);
}

// The records as the platform reads them, and registration, from the loaded shared object.
TEST(PluginElf, IdentificationAndRegistration) {
  void* plugin = dlopen(LISTWARDEN_PLUGIN_PATH, RTLD_LAZY | RTLD_LOCAL);
  ASSERT_NE(plugin, nullptr) << dlerror();
  const auto* name = static_cast<const char*>(dlsym(plugin, "RCV_ProgramName"));
  const auto* description = static_cast<const char*>(dlsym(plugin, "RCV_Description"));
  ASSERT_NE(name, nullptr);
  ASSERT_NE(description, nullptr);
  // The name is a fixed 64-byte field: 14 characters of text, then 50 zero bytes.
  EXPECT_EQ(std::string(name, 64), std::string("Listwarden 1.1") + std::string(50, '\0'));
  EXPECT_EQ(std::string(description), "f\xFCr QMX / for QMX");
  auto init = reinterpret_cast<dword (*)(RcvTaskWord*)>(dlsym(plugin, "__RCV_Init_"));
  ASSERT_NE(init, nullptr);
  // Registration fills two slots, the main function first and the event handler second.
  RcvTaskWord record[2] = {};
  EXPECT_EQ(init(record), 0u);
  EXPECT_EQ(record[0], reinterpret_cast<RcvTaskWord>(dlsym(plugin, "RCV_Main")));
  EXPECT_EQ(record[1], reinterpret_cast<RcvTaskWord>(dlsym(plugin, "RCV_EventHandler")));
  // The name, description and function pointers all point into the library, so it is closed last.
  dlclose(plugin);
}

}  // namespace
