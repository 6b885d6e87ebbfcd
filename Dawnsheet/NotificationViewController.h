// The sleep report's expanded notification: the session's times, time asleep, quality, stage
// diagram and, when the night has an average heart rate, its lowest, highest and average.
//
// The layout (what an interface file would hold) is built in code: a header row with the bounds
// and time asleep and the quality on the right, the diagram across, and the heart-rate row at the
// bottom, which is hidden, and the content 128.5 points high instead of 145, without an average.
// Each delivery shows `sleepReportContent` of it; a payload that does not decode empties the view.
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Dawnsheet/SleepReportContent.h"
#include "platform/imperative/Controls.h"
#include "platform/imperative/ViewController.h"
#include "platform/notifications/Notifications.h"

namespace dawnsheet {

class NotificationViewController : public platform::imperative::ViewController,
                                   public platform::notifications::NotificationContentExtension {
 public:
  struct Constants {
    static constexpr double contentHeight = kSleepReportContentHeight;
  };

  NotificationViewController();

  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void didReceive(const platform::notifications::Notification& notification) override;

  // The outlets.
  std::shared_ptr<platform::imperative::Label> sessionBoundsLabel;
  std::shared_ptr<platform::imperative::Label> timeAsleepLabel;
  std::shared_ptr<platform::imperative::Label> sleepQualityLabel;
  std::shared_ptr<platform::imperative::Label> sleepQualityValueLabel;
  std::shared_ptr<platform::imperative::ImageView> sleepDiagramImageView;
  std::shared_ptr<platform::imperative::Label> averageHeartRateValueLabel;
  std::shared_ptr<platform::imperative::Label> maxHeartRateValueLabel;
  std::shared_ptr<platform::imperative::Label> minHeartRateValueLabel;
  std::vector<std::shared_ptr<platform::imperative::View>> hrViews;

 private:
  void setupForInterfaceStyle();
  void apply(const SleepReportContent& content);
};

}  // namespace dawnsheet
