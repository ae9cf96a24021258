// The single place that compiles stb_image_write.
#include "platform/render/Image.h"

#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace bw::render {

// Returns a pointer into pixels itself, so it lasts only as long as that storage.
const std::uint8_t* RgbaImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) {
    throw std::out_of_range("RgbaImage::At: pixel outside the image");
  }
  // Rows are packed without padding, four bytes a pixel: at width 10, (3, 2) starts at byte (2 *
  // 10 + 3) * 4 = 92.
  return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
}

void WritePng(const std::string& path, const RgbaImage& image) {
  // The writer gets a bare pointer and no length, so the buffer must match the dimensions exactly.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    throw std::runtime_error("WritePng: image size does not match its pixels");
  }
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(),
                      image.width * 4)) {
    throw std::runtime_error("WritePng: could not write " + path);
  }
}

}  // namespace bw::render
