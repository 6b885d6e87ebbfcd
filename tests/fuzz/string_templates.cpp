// String templates of the string tables ("%@", "%1$@", "%d", "%%", ...): the first line is the
// template, the rest its arguments.
#include "platform/strings/Strings.h"
#include "tests/fuzz/FuzzSupport.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input = ntfuzz::text(data, size);
  const auto newline = input.find('\n');
  const std::string_view templateText = input.substr(0, newline);
  std::vector<std::string> arguments;
  for (std::string_view rest = newline == std::string_view::npos ? "" : input.substr(newline + 1); !rest.empty();) {
    const auto next = rest.find('\n');
    arguments.emplace_back(rest.substr(0, next));
    rest = next == std::string_view::npos ? "" : rest.substr(next + 1);
  }
  (void)platform::strings::format(templateText, arguments);
  return 0;
}
