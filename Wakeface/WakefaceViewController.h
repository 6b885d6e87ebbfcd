// The wake-up mood prompt's expanded notification: reads the record and hosts its view, sized to
// the texts at the view's width.
//
// A delivery that does not decode prints "## Mood selection model parsing error: " and the error's
// description (through the console, standard output by default) and changes nothing. A delivery that decodes replaces the hosted
// view and its hosting controller (the previous child is removed with its view, so deliveries never
// pile up). Main thread only.
#pragma once

#include <memory>
#include <optional>

#include "Wakeface/WakefaceModel.h"
#include "platform/imperative/ViewController.h"
#include "platform/notifications/Notifications.h"

namespace wakeface {

class WakefaceViewController : public platform::imperative::ViewController,
                               public platform::notifications::NotificationContentExtension {
 public:
  WakefaceViewController();
  void didReceive(const platform::notifications::Notification& notification) override;

  const std::optional<WakefaceModel>& model() const { return model_; }

 private:
  std::optional<WakefaceModel> model_;
};

}  // namespace wakeface
