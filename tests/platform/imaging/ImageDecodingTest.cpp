/*
 * Builds small PNG and JPEG buffers in memory and checks that the decoder returns their pixels as
 * RGBA and refuses oversized, damaged or unknown input with an error. The JPEGs come straight from
 * libjpeg, while the PNG pixels make a round trip through encodePNG. Hand-written PNG headers can
 * claim any size without pixel data, which shows that the limits are applied from the header
 * before decoding.
 */
#include "platform/imaging/ImageDecoding.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <jpeglib.h>

namespace platform::imaging {
namespace {

// Red and green step by 10 per pixel and would wrap from 26 pixels on; 7 x 5 stays at 60 and 40 at
// most.
Bitmap gradient(int width, int height) {
  Bitmap bitmap{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      bitmap.rgba.insert(bitmap.rgba.end(), {static_cast<std::uint8_t>(x * 10), static_cast<std::uint8_t>(y * 10), 128, 255});
    }
  }
  return bitmap;
}

std::vector<std::uint8_t> jpegOf(int width, int height) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3, 200);
  while (info.next_scanline < info.image_height) {
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&info, &pointer, 1);
  }
  jpeg_finish_compress(&info);
  // jpeg_finish_compress has to come first: it flushes the last data and sets buffer and size.
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  // jpeg_mem_dest allocated this with malloc and leaves freeing it to the caller;
  // jpeg_destroy_compress does not do it.
  std::free(buffer);
  return bytes;
}

// A PNG header claiming `width` × `height`, with nothing decodable after it.
std::vector<std::uint8_t> pngHeaderClaiming(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (std::uint32_t v : {width, height}) {
    // PNG stores numbers with the high byte first: 4097 becomes 0, 0, 16, 1.
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(v >> shift));
  }
  bytes.insert(bytes.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
  return bytes;
}

TEST(ImageDecoding, PNGRoundTrip) {
  auto png = encodePNG(gradient(7, 5));
  ASSERT_TRUE(png.ok());
  auto info = probe(png.value());
  ASSERT_TRUE(info.ok());
  EXPECT_EQ(info.value().format, ImageFormat::png);
  EXPECT_EQ(info.value().width, 7);
  auto decoded = decode(png.value());
  ASSERT_TRUE(decoded.ok()) << decoded.error().describe();
  EXPECT_EQ(decoded.value().rgba, gradient(7, 5).rgba);
}

TEST(ImageDecoding, JPEG) {
  const auto jpeg = jpegOf(40, 30);
  auto info = probe(jpeg);
  ASSERT_TRUE(info.ok()) << info.error().describe();
  EXPECT_EQ(info.value().format, ImageFormat::jpeg);
  EXPECT_EQ(info.value().height, 30);
  auto decoded = decode(jpeg);
  ASSERT_TRUE(decoded.ok()) << decoded.error().describe();
  EXPECT_EQ(decoded.value().width, 40);
  EXPECT_EQ(decoded.value().rgba.size(), 40u * 30 * 4);
  // JPEG is lossy, so the flat 200 may come back slightly off; alpha is not in the file and must
  // be filled with 255.
  EXPECT_NEAR(decoded.value().rgba[0], 200, 3);
  EXPECT_EQ(decoded.value().rgba[3], 255);
}

TEST(ImageDecoding, RefusedBeforeDecoding) {
  // The header alone decides: these bytes would not decode, yet the refusal names the size.
  auto tooWide = decode(pngHeaderClaiming(4097, 10));
  ASSERT_FALSE(tooWide.ok());
  EXPECT_NE(tooWide.error().message.find("4097 x 10"), std::string::npos) << tooWide.error().message;
  EXPECT_TRUE(checkLimits(pngHeaderClaiming(4096, 4096), {}).ok());
  EXPECT_FALSE(checkLimits(pngHeaderClaiming(10, 5000), {}).ok());
  auto big = pngHeaderClaiming(10, 10);
  // One byte over 8 MiB, 8388609 in all; at 10 x 10 the dimensions pass, so the refusal has to
  // come from the byte count.
  big.resize((8u << 20) + 1);
  auto tooLarge = decode(big);
  ASSERT_FALSE(tooLarge.ok());
  EXPECT_NE(tooLarge.error().message.find("bytes"), std::string::npos);
  // Within the caps but damaged: an error, no crash.
  EXPECT_FALSE(decode(pngHeaderClaiming(10, 10)).ok());
  auto jpeg = jpegOf(16, 16);
  jpeg.resize(jpeg.size() / 2);
  EXPECT_FALSE(decode(jpeg).ok());
}

TEST(ImageDecoding, OtherFormatsAreUndecodable) {
  for (const std::vector<std::uint8_t>& bytes : {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0},
                                                 std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'}}) {
    auto result = decode(bytes);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().message.find("undecodable"), std::string::npos);
  }
}

}  // namespace
}  // namespace platform::imaging
