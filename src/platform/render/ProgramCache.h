// ProgramCache: linked GPU programs kept between runs in a folder of the user's data, where the
// driver offers program binaries (GL_ARB_get_program_binary with at least one format). A stored
// program is never trusted blindly: its file carries a magic, a format version, the hash of
// the program's sources and the driver's identity, its length and a checksum of its bytes, and
// the driver must still accept it (a link status check) before it is used; anything else is
// dropped and the program compiled afresh and stored again. Files are written to a temporary
// name and renamed, so a crash never leaves half a file under the real name.
// Depends on: libepoxy (GL), the standard library.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bw::render {

// The stored form of one program, and its checks, apart from GL so they can be tested.
struct StoredProgram {
  std::uint32_t format = 0;  // the driver's binary format
  std::vector<std::uint8_t> bytes;
};
std::vector<std::uint8_t> EncodeStoredProgram(std::uint64_t keyHash, const StoredProgram& program);
// The program in `file` when it is whole and stored for `keyHash`; nullopt otherwise.
std::optional<StoredProgram> DecodeStoredProgram(std::uint64_t keyHash, const std::vector<std::uint8_t>& file);
std::uint64_t HashText(std::string_view text);

class ProgramCache {
 public:
  // A cache in `dir` (made when the first program is stored), or nullptr when the current GL
  // context offers no program binary format. Needs a current GL context.
  static std::shared_ptr<ProgramCache> Open(std::filesystem::path dir);

  explicit ProgramCache(std::filesystem::path dir, std::string driver);

  // The key of a program: its full sources and the driver that compiled it.
  static std::string Key(std::string_view vertexSource, std::string_view fragmentSource);

  // Loads the stored program for `key` into `program`; false when none is stored or it fails a
  // check or the driver refuses it (then the file is removed).
  bool Load(unsigned program, std::string_view key);
  // Stores the linked `program` under `key`; a failure to write only costs the next start.
  void Store(unsigned program, std::string_view key);

  int hits() const { return hits_; }
  int misses() const { return misses_; }

 private:
  std::filesystem::path PathFor(std::uint64_t keyHash) const;

  std::filesystem::path dir_;
  std::string driver_;
  int hits_ = 0, misses_ = 0;
};

}  // namespace bw::render
