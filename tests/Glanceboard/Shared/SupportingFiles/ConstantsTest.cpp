/*
 * Pins constant values that other code or stored data has to match: preference keys, sound names,
 * link paths, numbers and a few compound values. The first test walks a table of strings and then
 * checks that the widget store and the app group keys agree on the sleep goal key. The second
 * covers values that need more than a string comparison, such as shared objects, date components,
 * sets and an enum parsed from text. Neither test writes to a defaults suite.
 */
#include "Glanceboard/Shared/Supporting Files/Constants.h"

#include <gtest/gtest.h>

#include <string>

#include "Glanceboard/Model/WidgetSharedStoreManager.h"
#include "Glanceboard/Shared/Supporting Files/AppGroupUtils.h"

namespace glanceboard {
namespace {

using std::string;

TEST(Constants, SpellingsThatStoredDataReliesOn) {
  // One row per constant: the value as the program sees it and the literal it must keep. The
  // literal is typed out again here, so editing a constant alone makes its row fail.
  struct Case {
    const char* value;
    const char* expected;
  };
  // Several literals differ from the constant's name or carry odd spellings. A stored value is
  // found by its exact key, so tidying "Premissions" or "Timestap" would lose what was saved under
  // the old text. In the Greek row, \xCE\x91 are the two UTF-8 bytes of capital Alpha; the escape
  // ends there because the following "l" is not a hex digit.
  const Case cases[] = {
      {Constants::Goals::kTRWSleepGoal, "kTRWSleepGoal"},
      {Constants::Settings::kTRWAudioInterruptionInfoDuringIncompleteSession, "kTRWAudioInterruptionTimeDuringIncompleteSession"},
      {Constants::Settings::kTRWNotificationPremissionsGranted, "kTRWNotificationPremissionsGranted"},
      {Constants::Settings::kTRWSharesAnonymouseData, "kTRWSharesAnonymouseData"},
      {Constants::Settings::kBatteryNotificatonsAuthorized, "kBatteryNotificatonsAuthorized"},
      {Constants::Settings::kTRShowSoftDeletedSessions, "kTRShowSoftDeletedSessions"},
      {Constants::Settings::lastAHAuthorizationRequestStatus, "lastAHAuthorizationRequestStatus"},
      {Constants::Settings::currentPrivacyPolicyVersion, "2025-12-16"},
      {Constants::Settings::kEmptyTime, "--:--"},
      {Constants::Settings::kAppIconNamePrefix, "tovrelIcon"},
      {Constants::Settings::defaultHeightInFtAndInch, "4'11\""},
      {Constants::RFFGroups::generalSettingsSuiteName, "com.wemcor.com.tovrel.RFF.GeneralSettings"},
      {Constants::SleepAnalysis::kΑlgorithmSensitivitySetting, "kTRWAlgorithmSensitivitySetting"},
      {Constants::SleepAnalysis::kΑlgorithmSensitivityOffsetsSetting, "k\xCE\x91lgorithmSensitivityOffsetsSetting"},
      {Constants::Debug::isDiscoverDebugDelayDataStoreLoadEnabled, "kTRWDiscoverDebugDelayDataStoreLoad"},
      {Constants::Debug::backupBatteryThreshold, "backupBatteryThreshold"},
      {Constants::Newsletter::subscriberId, "newsletterSubscriberId"},
      {Constants::Database::lastEraseAllDataTimestap, "kLastEraseAllDataTimestap"},
      {Constants::RatingPrompt::feedbackPromptTrial, "com.wemcor.ratingPrompt.feedbackPromptTrialCount"},
      {Constants::SleepTips::getToKnowDiscoverUniqueID, "GET-TO-KNOW-DISCOVER"},
      {Constants::InAppEvents::colouredNoisesEvent, "appevent/coloured-noise"},
      {Constants::InAppEvents::worldSleepDayEvent, "appevent/wsd2025"},
      {Constants::Notifications::bedtimeNotificationSoundName, "bedtimeNotification1.aac"},
      {Constants::SystemDiagnostics::lastSleepAidError, "com.tovrel.diagnostics.lastSleepAidError"},
      {SharedConstants::Debug::demoSessionIdentifierSuffix, "_demo_session"},
      {AppGroupUtils::SharedKeys::currentDaySessions, "kTRWTodaysSessions"},
      {AppGroupUtils::SharedKeys::firstDayOfWeek, "kTRWFirstDayOfWeek"},
  };
  // EXPECT_STREQ compares the characters, where EXPECT_EQ on two char pointers would compare
  // addresses. A failing row does not stop the loop, so one run reports all mismatches.
  for (const Case& c : cases) EXPECT_STREQ(c.value, c.expected);

  // The Greek Alpha key is not the Latin one.
  EXPECT_NE(string(Constants::SleepAnalysis::kΑlgorithmSensitivityOffsetsSetting), "kAlgorithmSensitivityOffsetsSetting");
  // No suite is needed, as only the key is read from this store. The goal is reachable through
  // three names, and all three must give one key, or writer and reader would use different
  // entries.
  WidgetSharedStoreManager store(nullptr);
  EXPECT_EQ(store.sleepGoalKey, Constants::Goals::kTRWSleepGoal);
  EXPECT_EQ(string(AppGroupUtils::SharedKeys::sleepGoal), store.sleepGoalKey);
}

TEST(Constants, NumbersAndCompoundMembers) {
  EXPECT_EQ(Constants::desiredFreeSpaceOnDiskInMB, 1024);
  EXPECT_EQ(Constants::applicationContextDidChangeNotification().rawValue, "kTRWApplicationContextDidChangeEvent");
  // Equal addresses show that the function returns a reference to one lasting object and does not
  // build a new one per call.
  EXPECT_EQ(&Constants::applicationContextDidChangeNotification(), &Constants::applicationContextDidChangeNotification());
  EXPECT_EQ(Constants::Settings::kTRWWakeupGoalDefault(), (DateComponents{.hour = 7, .minute = 0}));
  EXPECT_EQ(Constants::SleepTips::getToKnowDiscoverTipID, 4497308980857566797LL);
  // That is 432000, or five days when counted in seconds.
  EXPECT_EQ(Constants::BackgroundModes::barWarningMinInterval, 5 * 86400);
  // 0.05 has no exact binary form, so the comparison allows a few units of rounding.
  EXPECT_FLOAT_EQ(Constants::SleepAid::lowerBoundOfAppleMusicVolume, 0.05f);
  EXPECT_TRUE(Constants::SleepAid::repeatableCollectionsIdentifiers().count(Constants::SleepAid::musicCollectionIdentifier));
  // The size check catches an identifier that is added, dropped or merged with a duplicate, which
  // the membership check above would miss.
  EXPECT_EQ(Constants::SleepAid::repeatableCollectionsIdentifiers().size(), 5u);
  const auto& endOfDay = Constants::SleepDetection::hourMinuteComponentsRepresentingEndOfDay();
  // The end of the day is 23:00:00 here, not midnight, and the components come with a time zone.
  EXPECT_EQ(endOfDay.components, (DateComponents{.hour = 23, .minute = 0, .second = 0}));
  EXPECT_TRUE(endOfDay.timeZone);
  EXPECT_EQ(Constants::Newsletter::origin("Diary"), Constants::Newsletter::Origin::kOriginDiary);
  EXPECT_EQ(Constants::Newsletter::origin("Settings"), Constants::Newsletter::Origin::kOriginSettings);
  // Matching is case-sensitive, and text that names no origin gives nullopt instead of a default.
  EXPECT_EQ(Constants::Newsletter::origin("diary"), std::nullopt);
  EXPECT_EQ(Constants::Newsletter::rawValue(Constants::Newsletter::Origin::kOriginDiary), "Diary");
  EXPECT_NE(string(Constants::URL::rateTovrel).find("action=write-review"), string::npos);
  // The %@ placeholder has to stay in the template, otherwise there is no place to insert a value.
  EXPECT_NE(string(Constants::URL::siriShortcutsKnowledgeBaseTemplate).find("%@"), string::npos);
  // rfind with position 0 can only match at the very start, so this is a "starts with" test. This
  // event holds a full address, unlike the "appevent/..." paths in the table above.
  EXPECT_EQ(string(Constants::InAppEvents::adhdAndSleepEvent).rfind("https://", 0), 0u);
}

}  // namespace
}  // namespace glanceboard
