// Decoding encoded images (PNG and JPEG) into pixels, with limits checked before any decoding.
//
// Stands in for the platform image class's construction from data. Only PNG and JPEG are read;
// any other bytes are "undecodable". `probe` reads the format and the pixel size from the file's
// header alone, so that a caller refuses an oversized image before a decoder allocates for it;
// `decode` probes first, checks the limits, then decodes to 8-bit RGBA (premultiplied by nothing:
// straight alpha). A damaged file ends in an error, never a crash. Safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Result.h"

namespace platform::imaging {

enum class ImageFormat : std::uint8_t { png, jpeg };

struct ImageInfo {
  ImageFormat format = ImageFormat::png;
  int width = 0;
  int height = 0;
};

struct Limits {
  std::size_t maximumBytes = 8u << 20;  // 8 MiB of encoded data
  int maximumSide = 4096;               // pixels, either side
};

struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width × height × 4, rows top to bottom
};

// The format and size named by the header; an error for other or truncated bytes.
Result<ImageInfo> probe(const std::vector<std::uint8_t>& bytes);
// Whether the bytes and the size their header names are within `limits` (the bytes are not decoded).
Status checkLimits(const std::vector<std::uint8_t>& bytes, const Limits& limits);
Result<Bitmap> decode(const std::vector<std::uint8_t>& bytes, const Limits& limits = {});
// A PNG file of the bitmap.
Result<std::vector<std::uint8_t>> encodePNG(const Bitmap& bitmap);

}  // namespace platform::imaging
