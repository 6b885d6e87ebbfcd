/*
 * Reads size and format from the header bytes of PNG and JPEG data, turns such data into 8-bit
 * RGBA through libpng and libjpeg, and writes RGBA back as PNG. `decode` goes through
 * `checkLimits`, which calls `probe`, so a library decoder starts only once the byte count and the
 * declared sides are within the limits. Both libraries report fatal errors by a long jump back
 * into the function that called them, where the decoder is destroyed and an `Error` returned.
 * Calls share no state: the read position, the error manager and the output belong to each call.
 */
#include "platform/imaging/ImageDecoding.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace platform::imaging {

namespace {

constexpr std::uint8_t kPNGSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Needs four readable bytes at `p`. Each byte is widened before its shift, so a first byte of 0x80
// or more does not reach the sign bit of an int. 00 00 02 80 gives 640.
std::uint32_t bigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Relies on `probe` having matched the signature. The 24 bytes are 8 of signature, 4 of length, 4
// of type and 4 for each side, which puts the type at 12, the width at 16 and the height at 20.
Result<ImageInfo> probePNG(const std::vector<std::uint8_t>& bytes) {
  // Signature, then the IHDR chunk: length 13, "IHDR", width, height.
  if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
    return Error{"undecodable image: truncated PNG header", "image"};
  }
  const std::uint32_t width = bigEndian32(bytes.data() + 16);
  const std::uint32_t height = bigEndian32(bytes.data() + 20);
  // The upper bound is the format's own maximum and also the largest int, so the casts below keep
  // the value.
  if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) {
    return Error{"undecodable image: PNG size out of range", "image"};
  }
  return ImageInfo{ImageFormat::png, static_cast<int>(width), static_cast<int>(height)};
}

// Starts at 2 because `probe` has already matched the two bytes of the start marker.
Result<ImageInfo> probeJPEG(const std::vector<std::uint8_t>& bytes) {
  // Walk the markers up to the first start-of-frame, which carries the size.
  std::size_t i = 2;
  while (i + 4 <= bytes.size()) {
    if (bytes[i] != 0xFF) return Error{"undecodable image: damaged JPEG markers", "image"};
    const std::uint8_t marker = bytes[i + 1];
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    // These markers stand alone, with no length after them; reading one would take the next
    // marker's bytes for a length.
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      i += 2;
      continue;
    }
    // The length counts its own two bytes but not the marker's, so less than 2 is impossible, and
    // the next marker is at `i + 2 + length`: a segment at 2 with length 16 leads to 20.
    const std::size_t length = (std::size_t{bytes[i + 2]} << 8) | bytes[i + 3];
    if (length < 2) return Error{"undecodable image: damaged JPEG segment", "image"};
    // C4, C8 and CC lie inside the range but are no frame headers (Huffman tables, a reserved
    // code, arithmetic coding conditions).
    const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (startOfFrame) {
      // The loop vouches for four bytes only. The frame header goes on with one byte of precision,
      // then the height before the width, so the last byte needed is `i + 8`.
      if (i + 9 > bytes.size()) break;
      const int height = (bytes[i + 5] << 8) | bytes[i + 6];
      const int width = (bytes[i + 7] << 8) | bytes[i + 8];
      if (width == 0 || height == 0) return Error{"undecodable image: JPEG size out of range", "image"};
      return ImageInfo{ImageFormat::jpeg, width, height};
    }
    if (marker == 0xD9 || marker == 0xDA) break;  // end of image or scan data before a frame header
    i += 2 + length;
  }
  return Error{"undecodable image: JPEG without a frame header", "image"};
}

// ---- PNG -------------------------------------------------------------------------------------

struct PNGReader {
  const std::vector<std::uint8_t>* bytes;
  std::size_t offset = 0;
};

// The decoders recover from the libraries' errors with longjmp. GCC 12 at -O3 warns that temporaries
// of inlined standard algorithms after setjmp "might be clobbered"; none of them is read once the
// jump has landed (the error branch only destroys the decoder and returns), so the warning is false.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wclobbered"
#endif

// libpng expects exactly `length` bytes or no return. `png_error` does not return: it jumps to the
// `setjmp` in `decodePNG`, so the copy below runs only when the bytes are there.
void readPNGBytes(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<PNGReader*>(png_get_io_ptr(png));
  if (reader->offset + length > reader->bytes->size()) png_error(png, "truncated");
  std::memcpy(out, reader->bytes->data() + reader->offset, length);
  reader->offset += length;
}

void quietPNGWarning(png_structp, png_const_charp) {}

Result<Bitmap> decodePNG(const std::vector<std::uint8_t>& bytes) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, quietPNGWarning);
  if (!png) return Error{"out of memory", "image"};
  png_infop info = png_create_info_struct(png);
  Bitmap bitmap;
  std::vector<png_bytep> rows;
  PNGReader reader{&bytes};
  // Two failures share this branch: `info` was not allocated, or a later libpng call jumped back
  // here with a nonzero result.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return Error{"undecodable image: damaged PNG data", "image"};
  }
  png_set_read_fn(png, &reader, readPNGBytes);
  png_read_info(png, info);
  // These transformations bring every colour type to four 8-bit channels: palettes, low-depth gray
  // and transparency chunks are expanded, 16 bits cut to 8, gray spread to RGB, and opaque alpha
  // added where there is none. The row size of `width * 4` below depends on them all, and they
  // must be set before `png_read_update_info`.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  bitmap.width = static_cast<int>(png_get_image_width(png, info));
  bitmap.height = static_cast<int>(png_get_image_height(png, info));
  bitmap.rgba.assign(static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height) * 4, 0);
  rows.resize(static_cast<std::size_t>(bitmap.height));
  // `png_read_image` wants all rows at once, since an interlaced image is filled in several
  // passes. The pointers go into `rgba`, which must not be resized from here on. With a width of
  // 3, row 2 starts at byte 24.
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = bitmap.rgba.data() + y * static_cast<std::size_t>(bitmap.width) * 4;
  png_read_image(png, rows.data());
  // Reads on to the end chunk, so a file cut off after its pixels is still an error.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return bitmap;
}

// ---- JPEG ------------------------------------------------------------------------------------

struct JPEGError {
  // Must stay the first member: `jpegFail` gets a pointer to the manager and casts it back to the
  // whole struct.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// libjpeg requires that `error_exit` never returns; its default one ends the process.
void jpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JPEGError*>(info->err)->jump, 1); }
// Drops warnings and traces, so only what libjpeg treats as fatal ends the decoding.
void jpegQuiet(j_common_ptr, int) {}

Result<Bitmap> decodeJPEG(const std::vector<std::uint8_t>& bytes) {
  jpeg_decompress_struct info{};
  JPEGError error{};
  // Fills in the whole manager, so the two replacements have to come after it.
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpegFail;
  error.manager.emit_message = jpegQuiet;
  Bitmap bitmap;
  // Set before the decompressor is created, because creating it can fail too; `info` starts
  // zeroed, so destroying it then finds nothing to free.
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return Error{"undecodable image: damaged JPEG data", "image"};
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // An extension of libjpeg-turbo that writes opaque alpha itself. It has to stand between reading
  // the header, which sets the default colour space, and starting the decompression, which fixes
  // it.
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  bitmap.width = static_cast<int>(info.output_width);
  bitmap.height = static_cast<int>(info.output_height);
  bitmap.rgba.assign(static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height) * 4, 0);
  // `jpeg_read_scanlines` advances `output_scanline`, which is why the row pointer is worked out
  // anew each time.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = bitmap.rgba.data() + static_cast<std::size_t>(info.output_scanline) * static_cast<std::size_t>(bitmap.width) * 4;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return bitmap;
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

void appendPNGBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

}  // namespace

Result<ImageInfo> probe(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPNGSignature, 8) == 0) return probePNG(bytes);
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return probeJPEG(bytes);
  return Error{"undecodable image: neither PNG nor JPEG", "image"};
}

// The byte count comes first, as it needs no parsing. Limits are inclusive: with the default, a
// side of 4096 passes and 4097 is refused.
Status checkLimits(const std::vector<std::uint8_t>& bytes, const Limits& limits) {
  if (bytes.size() > limits.maximumBytes) {
    return Error{"image refused: " + std::to_string(bytes.size()) + " bytes, more than " +
                     std::to_string(limits.maximumBytes),
                 "image"};
  }
  auto info = probe(bytes);
  if (!info) return info.error();
  if (info.value().width > limits.maximumSide || info.value().height > limits.maximumSide) {
    return Error{"image refused: " + std::to_string(info.value().width) + " x " + std::to_string(info.value().height) +
                     " pixels, more than " + std::to_string(limits.maximumSide) + " a side",
                 "image"};
  }
  return {};
}

Result<Bitmap> decode(const std::vector<std::uint8_t>& bytes, const Limits& limits) {
  if (auto allowed = checkLimits(bytes, limits); !allowed) return allowed.error();
  // `checkLimits` has just probed the same bytes with success, so `value()` holds a result here.
  // It returns only a status, hence the second probe for the format.
  Result<Bitmap> bitmap = probe(bytes).value().format == ImageFormat::png ? decodePNG(bytes) : decodeJPEG(bytes);
  if (!bitmap) return bitmap;
  // The header may lie about the size the decoder found; the limits hold for what was decoded.
  if (bitmap.value().width > limits.maximumSide || bitmap.value().height > limits.maximumSide) {
    return Error{"image refused: larger than its header said", "image"};
  }
  return bitmap;
}

Result<std::vector<std::uint8_t>> encodePNG(const Bitmap& bitmap) {
  // `png_write_row` takes no length and reads `width * 4` bytes, so a short buffer must be refused
  // here. A 2 x 3 bitmap needs exactly 24 bytes.
  if (bitmap.width <= 0 || bitmap.height <= 0 ||
      bitmap.rgba.size() != static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height) * 4) {
    return Error{"bitmap size does not match its pixels", "image"};
  }
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, quietPNGWarning);
  if (!png) return Error{"out of memory", "image"};
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return Error{"PNG encoding failed", "image"};
  }
  png_set_write_fn(png, &out, appendPNGBytes, nullptr);
  // Depth and colour type match the layout of `Bitmap`, so the rows go out with no transformation.
  png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.width), static_cast<png_uint_32>(bitmap.height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < bitmap.height; ++y) {
    png_write_row(png, bitmap.rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.width) * 4);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace platform::imaging
