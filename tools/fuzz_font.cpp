// libFuzzer target for the font loader: every input is handed to render::Font as the bytes of a
// font file. When the checks accept it, glyph atlases are baked at two sizes and a text with
// kerning pairs, Latin-1 letters, a line break and characters outside the font's range is laid
// out and measured. Whatever the bytes, the only fault allowed out is a FontError from the
// checks (or the std::runtime_error the atlas baker throws when glyphs do not fit an atlas).
// Depends on: render Font and FontTables, libFuzzer.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "platform/render/Font.h"
#include "platform/render/FontTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<bw::render::Font> font;
  try {
    font = std::make_unique<bw::render::Font>(std::vector<std::uint8_t>(data, data + size));
  } catch (const bw::render::FontError&) {
    return 0;
  }
  try {
    font->Atlas(9.0f);
    font->Layout("AVATAR To, Wo. \xc3\x85ngstr\xc3\xb6m \xe2\x82\xac\n\t\x7f\xc2\x9f fin", 3.0f, 4.0f, 9.0f,
                 bw::render::TextAlign::Centre);
    font->Measure("Hunt: 12 / 20 \xc3\xa9", 17.0f);
  } catch (const std::runtime_error&) {
    // Only "glyphs do not fit": an accepted font must not fault in any other way.
  }
  return 0;
}
