// Program binaries on disk. Depends on: ProgramCache.h, the GL entry points (Gl.h).
#include "platform/render/ProgramCache.h"

#include "platform/render/Gl.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace bw::render {
namespace {

// Keeps linked GPU programs on disk so that a later run can hand them back to the driver instead
// of compiling again. Open checks that the GL context can exchange binaries and records the
// driver's identity. Load and Store both hash that identity with the caller's key, and the hash
// names the file and is repeated in its header. Store reads the binary from a linked program,
// encodes it and writes it; Load reverses this and reports success only after the driver has
// linked it.
constexpr char kMagic[8] = {'B', 'W', 'P', 'R', 'O', 'G', '0', '1'};
// magic, key hash, format, byte count, checksum of the bytes
constexpr std::size_t kHeaderSize = 8 + 8 + 4 + 4 + 8;
constexpr std::size_t kMaxProgramBytes = 64u << 20;

// Appends the low `bytes` bytes of `v`, least significant first, so files do not depend on the
// machine's byte order: 0x0102 in 4 bytes becomes 02 01 00 00.
void Put(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Reverses Put. It does no bounds check, so the caller must know that `at + bytes` lies within
// `in`.
std::uint64_t Get(const std::vector<std::uint8_t>& in, std::size_t at, int bytes) {
  std::uint64_t v = 0;
  // Widened before the shift, because a byte promoted to int could not be shifted by 32 or more.
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(in[at + static_cast<std::size_t>(i)]) << (8 * i);
  return v;
}
std::uint64_t HashBytes(const std::uint8_t* data, std::size_t n) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (std::size_t i = 0; i < n; ++i) h = (h ^ data[i]) * 1099511628211ull;
  return h;
}
[[maybe_unused]] std::string GlText(GLenum what) {
  const auto* s = reinterpret_cast<const char*>(glGetString(what));
  return s ? s : "";
}

}  // namespace

std::uint64_t HashText(std::string_view text) {
  return HashBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::vector<std::uint8_t> EncodeStoredProgram(std::uint64_t keyHash, const StoredProgram& program) {
  std::vector<std::uint8_t> out(kMagic, kMagic + sizeof kMagic);
  Put(out, keyHash, 8);
  Put(out, program.format, 4);
  Put(out, program.bytes.size(), 4);
  Put(out, HashBytes(program.bytes.data(), program.bytes.size()), 8);
  out.insert(out.end(), program.bytes.begin(), program.bytes.end());
  return out;
}

std::optional<StoredProgram> DecodeStoredProgram(std::uint64_t keyHash, const std::vector<std::uint8_t>& file) {
  // The size test comes first: it keeps the memcmp and the fixed-offset reads below inside the
  // buffer.
  if (file.size() < kHeaderSize || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
  if (Get(file, 8, 8) != keyHash) return std::nullopt;
  const std::uint64_t size = Get(file, 20, 4);
  // The length must match exactly, so both a cut-off file and one with extra bytes fail: a count
  // of 100 needs a file of 132 bytes.
  if (size == 0 || size > kMaxProgramBytes || file.size() != kHeaderSize + size) return std::nullopt;
  StoredProgram p;
  p.format = static_cast<std::uint32_t>(Get(file, 16, 4));
  p.bytes.assign(file.begin() + static_cast<long>(kHeaderSize), file.end());
  if (HashBytes(p.bytes.data(), p.bytes.size()) != Get(file, 24, 8)) return std::nullopt;
  return p;
}

std::shared_ptr<ProgramCache> ProgramCache::Open(std::filesystem::path dir) {
  if (dir.empty()) return nullptr;
#ifdef __EMSCRIPTEN__
  // WebGL2 offers no program binaries; the browser keeps its own shader cache.
  return nullptr;
#else
  // Either the extension or GL 4.1, where program binaries became core, is enough.
  if (!epoxy_has_gl_extension("GL_ARB_get_program_binary") && epoxy_gl_version() < 41) return nullptr;
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  if (formats <= 0) return nullptr;
  return std::make_shared<ProgramCache>(std::move(dir),
                                        GlText(GL_VENDOR) + "\n" + GlText(GL_RENDERER) + "\n" + GlText(GL_VERSION));
#endif
}

ProgramCache::ProgramCache(std::filesystem::path dir, std::string driver)
    : dir_(std::move(dir)), driver_(std::move(driver)) {}

std::string ProgramCache::Key(std::string_view vertexSource, std::string_view fragmentSource) {
  std::string key;
  key.reserve(vertexSource.size() + fragmentSource.size() + 16);
  // The separator marks where the vertex source ends; without it "ab" + "c" and "a" + "bc" would
  // give one key.
  key.append(vertexSource).append("\n--fragment--\n").append(fragmentSource);
  return key;
}

std::filesystem::path ProgramCache::PathFor(std::uint64_t keyHash) const {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(keyHash));
  return dir_ / name;
}

bool ProgramCache::Load(unsigned program, std::string_view key) {
  // A changed driver string gives another hash and so another file name. Store must build this
  // text identically.
  const std::uint64_t keyHash = HashText(driver_ + "\n" + std::string(key));
  const std::filesystem::path path = PathFor(keyHash);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ++misses_;
    return false;
  }
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Closed before the possible remove below, as some platforms refuse to delete an open file.
  in.close();
  std::optional<StoredProgram> stored = DecodeStoredProgram(keyHash, file);
  GLint linked = 0;
  if (stored) {
#ifndef __EMSCRIPTEN__  // never reached there: Open makes no cache in the browser
    glProgramBinary(program, stored->format, stored->bytes.data(), static_cast<GLsizei>(stored->bytes.size()));
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
#else
    (void)program;
#endif
  }
  // `linked` is still 0 when decoding failed, so a bad file and a refusal by the driver both end
  // here.
  if (!linked) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    ++misses_;
    return false;
  }
  ++hits_;
  return true;
}

void ProgramCache::Store(unsigned program, std::string_view key) {
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0 || static_cast<std::size_t>(length) > kMaxProgramBytes) return;
  StoredProgram p;
  p.bytes.resize(static_cast<std::size_t>(length));
  GLenum format = 0;
  GLsizei written = 0;
#ifndef __EMSCRIPTEN__
  glGetProgramBinary(program, length, &written, &format, p.bytes.data());
#endif
  // Stays 0 when the driver returns no binary, and then nothing is written.
  if (written <= 0) return;
  p.bytes.resize(static_cast<std::size_t>(written));
  p.format = format;
  const std::uint64_t keyHash = HashText(driver_ + "\n" + std::string(key));
  const std::vector<std::uint8_t> file = EncodeStoredProgram(keyHash, p);
  std::error_code ec;
  // An error here is not checked; a missing folder shows up when the temporary file fails to open.
  std::filesystem::create_directories(dir_, ec);
  const std::filesystem::path path = PathFor(keyHash);
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  {
    // The enclosing block closes the stream before the rename.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return;
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    if (!out) {
      out.close();
      std::filesystem::remove(tmp, ec);
      return;
    }
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) std::filesystem::remove(tmp, ec);
}

}  // namespace bw::render
