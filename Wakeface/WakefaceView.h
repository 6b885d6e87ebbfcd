// The expanded wake-up mood notification: the sender's texts over the mood background.
//
// A pure function of the record; it formats nothing but upper-cases the title and the time range
// by the current locale's rules. Colours and the background come from the asset catalogue.
#pragma once

#include "Wakeface/WakefaceModel.h"
#include "platform/ui/View.h"

namespace wakeface {

struct WakefaceView {
  WakefaceModel model;

  platform::ui::View body() const;
};

}  // namespace wakeface
