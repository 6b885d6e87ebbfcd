// The error value moved to platform/base; this name keeps working for the code that includes it here.
#pragma once

#include "platform/base/Result.h"
