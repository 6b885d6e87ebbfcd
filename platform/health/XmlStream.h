// A streaming reader of XML documents shaped like the health app's export: the start and end of
// each element with its attributes, read from a stream in memory bounded by the longest tag.
//
// It refuses what a conforming parser refuses in such a document: bytes that are not UTF-8 or not
// XML characters, bad names, unquoted or repeated attributes, '<' or a stray '&' in an attribute
// value or in text, end tags that do not match, text or a second element outside the root, an
// unfinished document. Attribute values come with their references decoded (the five predefined
// entities and character references) and their white space normalised. Comments, processing
// instructions, CDATA sections and a document type declaration are passed over; entities the
// declaration defines are not expanded, so a reference to one is refused as undefined (and no
// document can expand without bound). Nesting is limited to `kMaxXmlDepth` elements and a tag,
// comment or declaration to `kMaxXmlMarkupBytes`.
#pragma once

#include "platform/base/Result.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::health {

inline constexpr std::size_t kMaxXmlDepth = 256;
inline constexpr std::size_t kMaxXmlMarkupBytes = 16 << 20;

// The length of the UTF-8 sequence starting `text` (not empty): 1 to 4; 0 when its bytes are no
// sequence (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF); -1 when `text`
// ends inside it.
int utf8SequenceLength(std::string_view text);

struct XmlAttribute {
  std::string_view name;
  std::string_view value;
};

// What the reader calls; returning false stops the reading. The views live until the call returns.
class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  virtual bool startElement(std::string_view name, std::span<const XmlAttribute> attributes) = 0;
  virtual bool endElement(std::string_view name) = 0;
};

class XmlStream {
 public:
  XmlStream(std::istream& in, XmlHandler& handler);

  // Reads to the end of the document or until the handler stops; the error says what is wrong,
  // and `line()` then says where. `progress` hears the bytes read so far after each chunk.
  Status read(const std::function<void(std::uint64_t bytesRead)>& progress = {});

  // The line (from 1) of the tag being handled, or of the fault.
  std::size_t line();

 private:
  enum class Step { more, fault, stop };

  bool fill();
  Step parse();
  Step startTag(std::size_t& pos);
  Step endTag(std::size_t& pos);
  Step skipSpecial(std::size_t& pos);
  Step text(std::size_t& pos);
  Step fault(std::size_t at, std::string reason);
  std::string_view available(std::size_t from) const { return {buffer_.data() + from, checked_ - from}; }

  std::istream& in_;
  XmlHandler& handler_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;    // the first byte not yet parsed
  std::size_t checked_ = 0;  // bytes up to here are whole UTF-8 characters allowed in XML
  std::size_t end_ = 0;      // bytes read
  bool eof_ = false;
  bool bom_ = false;
  std::uint64_t offset_ = 0;  // of the buffer's first byte in the document
  std::size_t bufferLines_ = 1;  // the line at the buffer's first byte
  std::size_t lines_ = 1;        // the line at `counted_`
  std::size_t counted_ = 0;
  std::size_t mark_ = 0;      // where the tag being handled or the fault is
  std::string error_;

  std::string open_;  // the names of the open elements, one after another
  std::vector<std::size_t> openLengths_;
  bool rootSeen_ = false;
  bool doctypeSeen_ = false;
  std::vector<XmlAttribute> attributes_;
  std::vector<std::string> decoded_;  // attribute values that needed decoding
  std::vector<std::pair<std::size_t, std::size_t>> decodedAt_;  // (attribute, decoded value)
};

}  // namespace platform::health
