// The start-sleep widget's timeline entry is the alarm preset itself; this adds what the widget
// service reads of an entry.
#pragma once

#include "Glanceboard/Shared/Sleep Data/AlarmPresetEntry.h"
#include "platform/json/Json.h"

namespace glanceboard {

platform::json::Value entryJSON(const AlarmPresetEntry& entry);

}  // namespace glanceboard
