/*
 * Joins an error's place and message into one readable string.
 */
#include "platform/base/Result.h"

namespace platform {

std::string Error::describe() const { return where.empty() ? message : where + ": " + message; }

}  // namespace platform
