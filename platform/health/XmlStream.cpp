/*
 * Reads an XML document from a stream piece by piece and reports the start and end of its elements
 * to a handler, building no tree. read() alternates between fill(), which moves the unparsed rest
 * to the buffer's front, reads on and checks the new bytes, and parse(), which hands each piece of
 * markup to text(), startTag(), endTag() or skipSpecial(). These take the position by reference
 * and leave it at a piece that is cut off, so that piece is parsed again after the next read.
 * Names and values given to the handler are views into reused memory, so a handler must copy what
 * it wants to keep. Character data is checked but not passed on.
 */
#include "platform/health/XmlStream.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::health {
namespace {

// The buffer starts at 1 MiB; fill() doubles it when one unfinished piece takes all of it.
constexpr std::size_t kChunk = 1 << 20;

// The length of the longest prefix of `s` made of whole UTF-8 sequences of XML characters; `bad`
// says that a byte there can never start or continue one (as against a sequence cut off at the end).
std::size_t checkedPrefix(const unsigned char* s, std::size_t n, bool& bad) {
  // Each round tries the widest step that fits in the bytes left, 64, then 16, then 8, and falls
  // to a single character when a step meets a byte it can't vouch for. The size tests before each
  // load keep the loads inside the n bytes.
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i controls = _mm_set1_epi8(0x1F);
  const __m128i lineFeeds = _mm_set1_epi8('\n');
  const __m128i tabs = _mm_set1_epi8('\t');
  const __m128i returns = _mm_set1_epi8('\r');
  // Set in every byte of sixteen that is not a plain character: one with the high bit, or one below
  // 0x20 but a tab or a line end (a chunk holding a line end would otherwise go byte by byte).
  const auto unplain = [&](const unsigned char* at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    // The unsigned minimum equals the byte itself just when the byte is at most 0x1F, so bytes
    // from 0x80 up don't count as low here; a signed comparison would take them for negative
    // numbers.
    const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(bytes, controls), bytes);
    const __m128i spaces = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeeds), _mm_cmpeq_epi8(bytes, tabs)),
                                        _mm_cmpeq_epi8(bytes, returns));
    // The caller looks at the top bit of each byte alone: `bytes` brings its own top bit for
    // non-ASCII, and the comparison results are all ones or all zeros.
    return _mm_or_si128(bytes, _mm_andnot_si128(spaces, low));
  };
#endif
  while (i < n) {
#if defined(__SSE2__)
    // The four results are joined first, so that 64 plain bytes cost one test.
    if (i + 64 <= n && _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(unplain(s + i), unplain(s + i + 16)),
                                                      _mm_or_si128(unplain(s + i + 32), unplain(s + i + 48)))) == 0) {
      i += 64;
      continue;
    }
    if (i + 16 <= n && _mm_movemask_epi8(unplain(s + i)) == 0) {
      i += 16;
      continue;
    }
#endif
    if (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, s + i, 8);
      // No byte with the high bit set and none below 0x20: eight plain characters.
      if (((word | (word - 0x2020202020202020ULL)) & 0x8080808080808080ULL) == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned char c = s[i];
    if (c < 0x80) {
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
        bad = true;
        return i;
      }
      ++i;
      continue;
    }
    const int length = utf8SequenceLength({reinterpret_cast<const char*>(s + i), n - i});
    if (length < 0) return i;  // cut off: the next read may complete it
    if (length == 0) {
      bad = true;
      return i;
    }
    // Both further bytes are there to read: 0xEF starts a sequence of three, and its length was
    // confirmed just above.
    if (c == 0xEF && s[i + 1] == 0xBF && s[i + 2] >= 0xBE) {  // U+FFFE and U+FFFF are no characters
      bad = true;
      return i;
    }
    i += static_cast<std::size_t>(length);
  }
  return i;
}

// Byte classes, looked up rather than compared: the reader's inner loops run over every byte.
enum : std::uint8_t {
  kNameStart = 1,
  kNameChar = 2,
  kSpace = 4,
  kValueSpecial = 8,  // needs a look inside an attribute value: '&', '<' and white space other than ' '
  kDoubleQuote = 16,
  kSingleQuote = 32,
};
constexpr std::array<std::uint8_t, 256> kClasses = [] {
  std::array<std::uint8_t, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    // Every byte from 0x80 up counts as a name character, so a multi-byte character passes through
    // a name without being decoded; checkedPrefix has already made sure that its sequence is
    // whole.
    const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
    if (start) classes[static_cast<std::size_t>(c)] |= kNameStart | kNameChar;
    if ((c >= '0' && c <= '9') || c == '-' || c == '.') classes[static_cast<std::size_t>(c)] |= kNameChar;
  }
  for (char c : {' ', '\t', '\n', '\r'}) classes[static_cast<unsigned char>(c)] |= kSpace;
  for (char c : {'&', '<', '\t', '\n', '\r'}) classes[static_cast<unsigned char>(c)] |= kValueSpecial;
  classes['"'] |= kDoubleQuote;
  classes['\''] |= kSingleQuote;
  return classes;
}();

// The first byte of [p, end) that is `quote` or needs decoding in an attribute value, or `end`.
// Bytes below 0x20 other than tab and line ends were refused before, so below 0x20 means those.
inline const char* findValueStop(const char* p, const char* end, char quote) {
#if defined(__SSE2__)
  const __m128i quotes = _mm_set1_epi8(quote);
  const __m128i ampersands = _mm_set1_epi8('&');
  const __m128i angles = _mm_set1_epi8('<');
  const __m128i controls = _mm_set1_epi8(0x1F);
  // Loads sixteen bytes only while sixteen remain, so nothing past `end` is touched; the shorter
  // rest goes through the class table.
  for (; end - p >= 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, quotes), _mm_cmpeq_epi8(bytes, ampersands)),
        _mm_or_si128(_mm_cmpeq_epi8(bytes, angles), _mm_cmpeq_epi8(_mm_min_epu8(bytes, controls), bytes)));
    // Bit k of the mask stands for byte k, so the lowest set bit is the first hit: with hits at
    // bytes 5 and 9 the result is p + 5.
    if (const int mask = _mm_movemask_epi8(hits)) return p + __builtin_ctz(static_cast<unsigned>(mask));
  }
#endif
  const std::uint8_t stop = kValueSpecial | (quote == '"' ? kDoubleQuote : kSingleQuote);
  while (p < end && (kClasses[static_cast<unsigned char>(*p)] & stop) == 0) ++p;
  return p;
}

bool isNameStart(unsigned char c) { return (kClasses[c] & kNameStart) != 0; }
bool isNameChar(unsigned char c) { return (kClasses[c] & kNameChar) != 0; }
bool isSpace(char c) { return (kClasses[static_cast<unsigned char>(c)] & kSpace) != 0; }

// Needed for characters written as numbers: "&#0;" or "&#xD800;" is plain ASCII in the file and
// passes the byte check, so the value itself has to be tested.
bool isXmlChar(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// Expects a value that isXmlChar accepts, as it checks neither surrogates nor the upper limit.
// U+00E9 takes the second branch: 0xC0 | 3 and 0x80 | 0x29 give the bytes C3 A9.
void appendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A reference at the start of `text` (which begins with '&').
struct Reference {
  // `cutOff` means that more bytes might still complete the reference; `undefined` is a
  // well-formed name that is not one of the five predefined ones. Starting from `bad` lets
  // readReference refuse by returning early.
  enum class Kind { complete, cutOff, bad, undefined } kind = Kind::bad;
  std::size_t length = 0;  // with the '&' and the ';'
  std::uint32_t character = 0;
};

Reference readReference(std::string_view text) {
  Reference reference;
  // "&lt;" and "&gt;" fill the export's device texts: read without the general steps below.
  if (text.size() >= 4 && text[3] == ';' && text[2] == 't' && (text[1] == 'l' || text[1] == 'g')) {
    reference.kind = Reference::Kind::complete;
    reference.character = text[1] == 'l' ? '<' : '>';
    reference.length = 4;
    return reference;
  }
  // Names and numbers of references are short; a long run without ';' is no reference.
  constexpr std::size_t kLongest = 64;
  // The ';' must lie within the first 64 bytes, the '&' included. "&am" at the end of the buffer
  // has none but is shorter than that, so it is cut off; 64 bytes without one are bad, however
  // much follows.
  const std::size_t semicolon = text.substr(0, kLongest).find(';');
  if (semicolon == std::string_view::npos) {
    reference.kind = text.size() < kLongest ? Reference::Kind::cutOff : Reference::Kind::bad;
    return reference;
  }
  // For "&#x41;" the ';' is at 5, so the body is "#x41", the length 6, the digits "41" and the
  // character 65, 'A'.
  const std::string_view body = text.substr(1, semicolon - 1);
  reference.length = semicolon + 1;
  if (!body.empty() && body[0] == '#') {
    const bool hex = body.size() > 1 && body[1] == 'x';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    // Eight digits can't overflow the 32 bits of `value`: the largest are 0xFFFFFFFF and 99999999.
    // Without the limit a longer number could wrap round to an allowed character.
    if (digits.empty() || digits.size() > 8) return reference;
    std::uint32_t value = 0;
    for (char c : digits) {
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) return reference;
      value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    }
    if (!isXmlChar(value)) return reference;
    reference.kind = Reference::Kind::complete;
    reference.character = value;
    return reference;
  }
  static constexpr std::pair<std::string_view, char> kPredefined[] = {
      {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
  for (const auto& [name, character] : kPredefined) {
    if (body == name) {
      reference.kind = Reference::Kind::complete;
      reference.character = static_cast<unsigned char>(character);
      return reference;
    }
  }
  // Entities declared in the document type are not collected, as skipSpecial passes over them; a
  // reference to one therefore ends up as `undefined`.
  if (body.empty() || !isNameStart(static_cast<unsigned char>(body[0])) ||
      !std::all_of(body.begin(), body.end(), [](char c) { return isNameChar(static_cast<unsigned char>(c)); })) {
    return reference;
  }
  reference.kind = Reference::Kind::undefined;
  return reference;
}

}  // namespace

// Returns the length of the sequence at the start of `text`, 0 when it can't be valid and -1 when
// it is right so far but cut off. `text` must not be empty. The bytes present are judged before
// the missing ones: E2 82 gives -1, while E2 28 gives 0 at once, so a caller never waits for more
// of a broken sequence.
int utf8SequenceLength(std::string_view text) {
  const auto c = static_cast<unsigned char>(text[0]);
  if (c < 0x80) return 1;
  int length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
  // 0xC0 and 0xC1 are left out because they could only encode ASCII in two bytes, and 0x80 to 0xBF
  // can't start a sequence.
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    // The narrower ranges of the second byte shut out overlong forms (after 0xE0 and 0xF0) and
    // values above U+10FFFF (after 0xF4).
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k < static_cast<std::size_t>(length); ++k) {
    if (k >= text.size()) return -1;
    const auto next = static_cast<unsigned char>(text[k]);
    if (k == 1 ? next < low || next > high : (next & 0xC0) != 0x80) return 0;
  }
  return length;
}

XmlStream::XmlStream(std::istream& in, XmlHandler& handler) : in_(in), handler_(handler), buffer_(kChunk) {}

// Gives the line of `mark_`. Counting resumes at `counted_`, so marks that move forward through
// the buffer have each byte counted once. `bufferLines_` is the count at the buffer's first byte,
// from which a mark further back starts afresh.
std::size_t XmlStream::line() {
  const std::size_t to = std::min(mark_, end_);
  if (to < counted_) {  // back within the buffer: count again from its start
    counted_ = 0;
    lines_ = bufferLines_;
  }
  for (const char* p = buffer_.data() + counted_; p < buffer_.data() + to;) {
    p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(buffer_.data() + to - p)));
    if (!p) break;
    ++lines_;
    ++p;
  }
  counted_ = to;
  return lines_;
}

// `at` is an index into the buffer, not into the file, and holds only until fill() next moves the
// bytes. Returning the step lets the parsing methods record a fault and leave in one statement.
XmlStream::Step XmlStream::fault(std::size_t at, std::string reason) {
  mark_ = at;
  error_ = std::move(reason);
  return Step::fault;
}

// Moves what is left to the front (keeping the line count), grows the buffer when one piece of
// markup fills it, and reads more. False at a read error or a piece of markup past the limit.
bool XmlStream::fill() {
  if (begin_ > 0) {
    // The lines must be counted before the move, while the bytes that go are still there. Every
    // index then drops by `begin_` and `offset_` rises by it, so `offset_` plus an index still
    // names the same byte of the file: with begin_ 700 and end_ 1000, 300 bytes stay and `offset_`
    // grows by 700.
    mark_ = begin_;
    bufferLines_ = line();  // count the lines of what goes
    counted_ = 0;
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    offset_ += begin_;
    end_ -= begin_;
    checked_ -= begin_;
    begin_ = 0;
  }
  // After the move the buffer holds nothing but unparsed bytes, so being full means that one piece
  // needs more room. Without growing, the read below would ask for zero bytes and make no
  // progress.
  if (end_ == buffer_.size()) {
    if (buffer_.size() >= kMaxXmlMarkupBytes) {
      error_ = "markup longer than " + std::to_string(kMaxXmlMarkupBytes >> 20) + " MiB";
      // The piece that is too long starts at the front of the buffer, so its first line is the one
      // reported.
      mark_ = 0;
      return false;
    }
    buffer_.resize(buffer_.size() * 2);
  }
  in_.read(buffer_.data() + end_, static_cast<std::streamsize>(buffer_.size() - end_));
  end_ += static_cast<std::size_t>(in_.gcount());
  // The last read usually comes up short, which sets the fail bit as well as the end-of-file bit;
  // testing fail() would turn each normal end into an error.
  if (in_.bad()) {
    error_ = "cannot read";
    mark_ = end_;
    return false;
  }
  eof_ = in_.eof();
  // Applies to the very start of the document only. Stepping `begin_` past the mark keeps parse()
  // from taking it for text before the root element.
  if (offset_ == 0 && checked_ == 0 && end_ >= 3 && std::memcmp(buffer_.data(), "\xEF\xBB\xBF", 3) == 0) {
    begin_ = checked_ = 3;  // a byte-order mark
    bom_ = true;
  }
  bool bad = false;
  checked_ += checkedPrefix(reinterpret_cast<const unsigned char*>(buffer_.data()) + checked_, end_ - checked_, bad);
  // A sequence cut off at the end of the buffer is left unchecked for the next read to complete;
  // at the end of the file nothing can complete it, so it is an error.
  if (bad || (eof_ && checked_ != end_)) {
    mark_ = checked_;
    error_ = "not UTF-8, or a character XML does not allow";
    return false;
  }
  return true;
}

// A handler that asks to stop ends the reading with success, leaving the rest of the document
// unread and unchecked.
Status XmlStream::read(const std::function<void(std::uint64_t)>& progress) {
  for (;;) {
    if (!fill()) return Error{error_};
    // Counts the bytes read so far, which can be ahead of those parsed.
    if (progress) progress(offset_ + end_);
    const Step step = parse();
    if (step == Step::stop) return {};
    if (step == Step::fault) return Error{error_};
    if (!eof_) continue;
    // An unfinished piece is reported first, since it may itself be the missing root or end tag.
    // The results of fault() are dropped here: it is called to set the mark and the reason.
    if (begin_ != end_) {
      fault(begin_, "the document ends inside a tag");
      return Error{error_};
    }
    if (!rootSeen_) {
      fault(end_, "no element found");
      return Error{error_};
    }
    if (!openLengths_.empty()) {
      fault(end_, "the document ends inside the element " +
                      open_.substr(open_.size() - openLengths_.back(), openLengths_.back()));
      return Error{error_};
    }
    return {};
  }
}

XmlStream::Step XmlStream::parse() {
  // Stops at `checked_`, not `end_`: the bytes beyond may be half a character.
  while (begin_ < checked_) {
    std::size_t pos = begin_;
    Step step = Step::more;
    if (buffer_[pos] != '<') {
      step = text(pos);
    } else if (pos + 1 >= checked_) {
      // A lone '<' at the end doesn't yet tell which kind of markup it starts.
      return Step::more;
    } else if (buffer_[pos + 1] == '/') {
      step = endTag(pos);
    } else if (buffer_[pos + 1] == '?' || buffer_[pos + 1] == '!') {
      step = skipSpecial(pos);
    } else {
      step = startTag(pos);
    }
    if (step == Step::fault || step == Step::stop) {
      if (step == Step::stop) begin_ = pos;
      return step;
    }
    // The methods return `more` both for a piece taken and for one cut off; an unmoved position
    // tells them apart, and without this test the loop would spin on the same bytes.
    if (pos == begin_) return Step::more;  // not whole yet
    begin_ = pos;
  }
  return Step::more;
}

XmlStream::Step XmlStream::text(std::size_t& pos) {
  const std::string_view rest = available(pos);
  const std::size_t lt = rest.find('<');
  std::string_view run = rest.substr(0, lt);
  // Outside the root element white space alone is allowed, so not even a reference is accepted
  // there.
  if (openLengths_.empty()) {
    for (std::size_t i = 0; i < run.size(); ++i) {
      if (!isSpace(run[i])) return fault(pos + i, rootSeen_ ? "junk after the document element" : "text before the root element");
    }
    pos += run.size();
    return Step::more;
  }
  for (std::size_t amp = run.find('&'); amp != std::string_view::npos; amp = run.find('&', amp + 1)) {
    const Reference reference = readReference(run.substr(amp));
    // Waiting makes sense only if the text runs to the end of the bytes at hand. A '<' after it,
    // or the end of the file, means that the reference stays incomplete, and it is refused below.
    if (reference.kind == Reference::Kind::cutOff && lt == std::string_view::npos && !eof_) {
      // Taking the text before the '&' frees it from the buffer. parse() then calls again with the
      // '&' in front, where `amp` is 0 and the position stays put.
      pos += amp;  // the rest of the reference comes with the next read
      return Step::more;
    }
    if (reference.kind == Reference::Kind::undefined) return fault(pos + amp, "undefined entity");
    if (reference.kind != Reference::Kind::complete) return fault(pos + amp, "a stray '&'");
  }
  pos += run.size();
  return Step::more;
}

XmlStream::Step XmlStream::startTag(std::size_t& pos) {
  const std::string_view tag = available(pos);
  std::size_t i = 1;
  const auto readName = [&](std::string_view& name) {
    const std::size_t start = i;
    // Running out of bytes is no failure here: the name comes back empty or short, and the checks
    // for the end of `tag` that follow ask for more.
    if (i < tag.size() && !isNameStart(static_cast<unsigned char>(tag[i]))) return false;
    while (i < tag.size() && isNameChar(static_cast<unsigned char>(tag[i]))) ++i;
    name = std::string_view(tag.data() + start, i - start);  // start <= i <= tag.size()
    return true;
  };
  const auto skipSpaces = [&] {
    const std::size_t start = i;
    if (i + 1 < tag.size() && tag[i] == ' ' && !isSpace(tag[i + 1])) {  // the usual one space
      ++i;
      return true;
    }
    while (i < tag.size() && isSpace(tag[i])) ++i;
    return i > start;
  };
  std::string_view name;
  if (!readName(name)) return fault(pos + i, "not well-formed (a bad element name)");
  attributes_.clear();
  // Equal names have equal lengths, so an attribute whose bit is still clear can't be a duplicate
  // and needs no search. In a `Record`, "type" and "sourceName" set bits 4 and 10; "unit" finds
  // bit 4 set and is compared with the names before it.
  std::uint64_t lengthsSeen = 0;  // a bit per attribute name length (modulo 64): names of new lengths are new
  std::size_t decodedCount = 0;
  // Decoded values are read into `decoded_`, which must not grow while views into it exist: the
  // value views are set once every attribute is read.
  decodedAt_.clear();
  bool empty = false;
  for (;;) {
    const bool spaced = skipSpaces();
    if (i >= tag.size()) return Step::more;
    if (tag[i] == '>') {
      ++i;
      break;
    }
    if (tag[i] == '/') {
      if (i + 1 >= tag.size()) return Step::more;
      if (tag[i + 1] != '>') return fault(pos + i, "not well-formed (a bad empty-element tag)");
      i += 2;
      empty = true;
      break;
    }
    std::string_view attribute;
    if (!spaced || !readName(attribute) || attribute.empty()) {
      return i >= tag.size() ? Step::more : fault(pos + i, "not well-formed (a bad attribute)");
    }
    skipSpaces();
    if (i >= tag.size()) return Step::more;
    if (tag[i] != '=') return fault(pos + i, "not well-formed (an attribute without a value)");
    ++i;
    skipSpaces();
    if (i >= tag.size()) return Step::more;
    const char quote = tag[i];
    if (quote != '"' && quote != '\'') return fault(pos + i, "not well-formed (an unquoted attribute value)");
    // One pass to the closing quote, noting the first byte that needs decoding.
    std::size_t close = i + 1;
    std::size_t special = std::string_view::npos;
    for (;; ++close) {
      close = static_cast<std::size_t>(findValueStop(tag.data() + close, tag.data() + tag.size(), quote) - tag.data());
      // No closing quote yet: the whole tag is read again from its '<' later. The handler hears of
      // a tag only once it is complete, so no element is reported twice.
      if (close >= tag.size()) return Step::more;
      if (tag[close] == quote) break;
      if (special == std::string_view::npos) special = close - i - 1;
    }
    const std::string_view raw(tag.data() + i + 1, close - i - 1);  // i < close < tag.size()
    const std::uint64_t lengthBit = std::uint64_t{1} << (attribute.size() % 64);
    if ((lengthsSeen & lengthBit) != 0) {
      for (const XmlAttribute& seen : attributes_) {
        if (seen.name == attribute) return fault(pos + i, "duplicate attribute " + std::string(attribute));
      }
    }
    lengthsSeen |= lengthBit;
    // A value without special bytes, the common case, stays a view into the buffer and is not
    // copied.
    if (special == std::string_view::npos) {
      attributes_.push_back({attribute, raw});
    } else {
      // `decoded_` keeps its strings from tag to tag and `decodedCount` starts again at 0, so
      // later tags reuse their memory.
      if (decodedCount == decoded_.size()) decoded_.emplace_back();
      std::string& out = decoded_[decodedCount];
      out.assign(raw.substr(0, special));
      for (std::size_t k = special; k < raw.size();) {
        // '&' stands for the quote: the value holds none.
        const auto run = static_cast<std::size_t>(findValueStop(raw.data() + k, raw.data() + raw.size(), '&') - raw.data());
        out.append(raw.substr(k, run - k));
        k = run;
        if (k == raw.size()) break;
        const char c = raw[k];
        if (c == '<') return fault(pos + i + 1 + k, "not well-formed ('<' in an attribute value)");
        if (c == '&') {
          const Reference reference = readReference(raw.substr(k));
          if (reference.kind == Reference::Kind::undefined) return fault(pos + i + 1 + k, "undefined entity");
          if (reference.kind != Reference::Kind::complete) return fault(pos + i + 1 + k, "a stray '&'");
          appendUtf8(out, reference.character);
          k += reference.length;
        } else {
          out += ' ';  // a line end (CR LF counting once) or a tab reads as a space
          k += c == '\r' && k + 1 < raw.size() && raw[k + 1] == '\n' ? 2 : 1;
        }
      }
      // The size is taken before the push, so it is the index of the entry added next, whose value
      // stays empty until the loop after all attributes fills it in.
      decodedAt_.emplace_back(attributes_.size(), decodedCount++);
      attributes_.push_back({attribute, {}});
    }
    i = close + 1;
  }
  for (const auto& [attribute, string] : decodedAt_) attributes_[attribute].value = decoded_[string];
  // With a root seen and no element open, the root has closed, and a second one is refused. This
  // also holds after an empty root such as "<a/>", which is never put on the open list.
  if (rootSeen_ && openLengths_.empty()) return fault(pos, "junk after the document element");
  if (openLengths_.size() >= kMaxXmlDepth) return fault(pos, "elements nested deeper than " + std::to_string(kMaxXmlDepth));
  rootSeen_ = true;
  // Set before the handler runs, so that line() gives the line where the tag begins during the
  // call.
  mark_ = pos;
  const std::size_t start = pos;
  pos += i;
  if (!handler_.startElement(name, attributes_)) return Step::stop;
  if (empty) {
    mark_ = start;
    if (!handler_.endElement(name)) return Step::stop;
  } else {
    // Open names are kept end to end in one string with their lengths beside it, which spares a
    // string per element: inside HealthData and Record, `open_` is "HealthDataRecord" and the
    // lengths are 10 and 6. Both must change together, here and in endTag().
    open_.append(name);
    openLengths_.push_back(name.size());
  }
  return Step::more;
}

XmlStream::Step XmlStream::endTag(std::size_t& pos) {
  const std::string_view tag = available(pos);
  std::size_t i = 2;
  while (i < tag.size() && isNameChar(static_cast<unsigned char>(tag[i]))) ++i;
  const std::string_view name = tag.substr(2, i - 2);
  while (i < tag.size() && isSpace(tag[i])) ++i;
  // Must come before the name is judged: "</Rec" at the end of the buffer may still become
  // "</Record>".
  if (i >= tag.size()) return Step::more;
  if (tag[i] != '>' || name.empty()) return fault(pos + i, "not well-formed (a bad end tag)");
  // The emptiness test has to come first, as back() on an empty list is undefined. Matching the
  // last open name also makes a separate check of the name's first character needless.
  if (openLengths_.empty() || std::string_view(open_).substr(open_.size() - openLengths_.back()) != name) {
    return fault(pos, "mismatched tag");
  }
  open_.resize(open_.size() - name.size());
  openLengths_.pop_back();
  mark_ = pos;
  pos += i + 1;
  return handler_.endElement(name) ? Step::more : Step::stop;
}

// Comments, processing instructions, CDATA sections and the document type declaration.
XmlStream::Step XmlStream::skipSpecial(std::size_t& pos) {
  const std::string_view rest = available(pos);
  const auto startsWith = [&](std::string_view prefix) { return rest.substr(0, prefix.size()) == prefix; };
  const auto mayStartWith = [&](std::string_view prefix) {
    return rest.size() < prefix.size() && prefix.substr(0, rest.size()) == rest;
  };
  if (rest[1] == '?') {
    // The search starts after the opening "<?", so that in "<?>" the one '?' can't both open and
    // close.
    const std::size_t close = rest.find("?>", 2);
    if (close == std::string_view::npos) return Step::more;
    std::size_t i = 2;
    while (i < close && isNameChar(static_cast<unsigned char>(rest[i]))) ++i;
    const std::string_view target = rest.substr(2, i - 2);
    if (target.empty() || (i < close && !isSpace(rest[i]))) return fault(pos, "not well-formed (a bad processing instruction)");
    const bool declaration = target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
                             (target[2] | 0x20) == 'l';
    // The target is compared without regard to case, so "<?XML" falls under the rule too, while
    // "xml-stylesheet" is longer and does not. `offset_` brings in the bytes already moved out of
    // the buffer; a byte-order mark puts the start at 3.
    if (declaration && offset_ + pos != (bom_ ? 3 : 0)) {
      return fault(pos, "an XML declaration not at the start of the document");
    }
    pos += close + 2;
    return Step::more;
  }
  if (startsWith("<!--")) {
    const std::size_t dashes = rest.find("--", 4);
    // The byte after the dashes decides between the end of the comment and an error, so it must
    // have arrived.
    if (dashes == std::string_view::npos || dashes + 2 >= rest.size()) return Step::more;
    if (rest[dashes + 2] != '>') return fault(pos + dashes, "not well-formed ('--' in a comment)");
    pos += dashes + 3;
    return Step::more;
  }
  if (startsWith("<![CDATA[")) {
    if (openLengths_.empty()) return fault(pos, "a CDATA section outside the root element");
    const std::size_t close = rest.find("]]>", 9);
    if (close == std::string_view::npos) return Step::more;
    pos += close + 3;
    return Step::more;
  }
  if (startsWith("<!DOCTYPE") && rest.size() > 9) {
    // Allowed once and before the root element. `doctypeSeen_` is set only when the closing '>' is
    // found, since a declaration cut off at the end of the buffer is scanned again from its start.
    if (rootSeen_ || doctypeSeen_ || !isSpace(rest[9])) return fault(pos, "a misplaced document type declaration");
    bool subset = false;
    for (std::size_t i = 9; i < rest.size(); ++i) {
      const char c = rest[i];
      // Quoted texts are jumped over whole, so a '>' or a bracket inside one doesn't end the
      // declaration.
      if (c == '"' || c == '\'') {
        const std::size_t close = rest.find(c, i + 1);
        if (close == std::string_view::npos) return Step::more;
        i = close;
      } else if (subset && rest.substr(i, 4) == "<!--") {
        const std::size_t close = rest.find("-->", i + 4);
        if (close == std::string_view::npos) return Step::more;
        i = close + 2;
      } else if (c == '[' && !subset) {
        subset = true;
      } else if (c == ']' && subset) {
        // Inside the brackets a '>' belongs to an inner declaration; only after the ']' can one
        // close the whole.
        subset = false;
      } else if (c == '>' && !subset) {
        doctypeSeen_ = true;
        pos += i + 1;
        return Step::more;
      }
    }
    return Step::more;
  }
  // Too few bytes to tell, as with "<!" or "<!D", call for another read; anything that can no
  // longer become one of the three forms is refused.
  if (mayStartWith("<!--") || mayStartWith("<![CDATA[") || mayStartWith("<!DOCTYPE ") || rest == "<!DOCTYPE") {
    return Step::more;
  }
  return fault(pos, "not well-formed (an unknown declaration)");
}

}  // namespace platform::health
