// RgbaImage and PNG writing (stb_image_write) for screenshots and golden-image checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bw::render {

// Rows run top to bottom, four bytes per pixel.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  // Checked access: throws std::out_of_range outside the image.
  const std::uint8_t* At(int x, int y) const;
};

// Throws std::runtime_error when the file cannot be written or the image is malformed.
void WritePng(const std::string& path, const RgbaImage& image);

}  // namespace bw::render
