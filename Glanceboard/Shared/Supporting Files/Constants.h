// The host application's settings keys, identifiers, paths and tuning numbers, in one namespace.
//
// `Constants` fixes every key under which the host application keeps a setting or a piece of state,
// its background-task and cloud identifiers, its in-app event paths and a few numbers of analysis
// and presentation. The widget extension reads none of them (its store writes its own key literals);
// one definition serves both. Most keys equal their member's name, which `GB_NAMED_KEY` guarantees;
// where the two differ the value is written out. Two `SleepAnalysis` member names carry the Greek
// capital Alpha (U+0391) as their second letter; stored keys rely on the exact code points.
// Compound members are built once, on first use, and kept. Everything is safe from any thread.
#pragma once

#include <set>
#include <string>
#include <optional>

#include "Glanceboard/Shared/Foundation Types/CalendarSupport.h"

// A key whose value is the member's own name.
#define GB_NAMED_KEY(name) static constexpr const char* name = #name

namespace glanceboard {

// A notification's name.
struct NotificationName {
  std::string rawValue;
  // Two names are equal exactly when their texts match character for character, capitals included;
  // C++20 derives `!=` from this as well.
  bool operator==(const NotificationName&) const = default;
};

// Calendar components with the calendar's zone and locale they were made in.
struct ZonedDateComponents {
  // The components alone fix no moment: 23:00 is 21:00 UTC in a zone two hours ahead of UTC, but
  // 04:00 UTC the next day in one five hours behind. Keep them together with the zone when passing
  // them on.
  DateComponents components;
  std::optional<std::string> timeZone;
  std::optional<std::string> calendarLocale;
};

// Stays an aggregate of plain numbers so that a constexpr constant such as `Charts::markerSize`
// can be made from braces, width first. Braces left empty give a size of zero by zero.
struct PointSize {
  double width = 0;
  double height = 0;
};

// The nested structs group names for C++ only; the key strings carry no trace of their group. Two
// keys with equal text in different groups would therefore share one slot in the same store, so
// check a new key against all groups. The text constants are plain pointers: compare their
// contents through `std::string_view` or `strcmp`, since `==` between two of them compares
// addresses.
struct Constants {
  // No object of this type can be made; members are reached by qualified name alone.
  Constants() = delete;

  // The reference points to a static that lives until the program shuts down, so a caller may hold
  // on to it without copying.
  static const NotificationName& applicationContextDidChangeNotification();
  // Widen before turning this into bytes. At 1,048,576 bytes per MB it gives 1,073,741,824, which
  // still fits a 32-bit int, but a setting of 2048 would overflow one.
  static constexpr int desiredFreeSpaceOnDiskInMB = 1024;

  // Mixes storage keys with plain values. A `GB_NAMED_KEY` line turns the member's name into the
  // stored text, so renaming such a member also renames its key, and whatever was saved under the
  // old name is no longer found. To rename one safely, write the old text out as the value, as the
  // audio interruption key below does.
  struct Settings {
    GB_NAMED_KEY(kTRWPrivacyPolicyVersionAccepted);
    // A value, not a key. Written year first with padded month and day, so comparing two such
    // texts as strings also puts them in date order.
    static constexpr const char* currentPrivacyPolicyVersion = "2025-12-16";
    GB_NAMED_KEY(kTRWiCloudEnabled);
    GB_NAMED_KEY(kTRWUserHasAcknowledgedPermissionsRequired);
    // The spelling is the stored key, letter for letter; a respelled member would read a
    // different, empty slot.
    GB_NAMED_KEY(kTRWNotificationPremissionsGranted);
    GB_NAMED_KEY(onboardingCompleted);
    GB_NAMED_KEY(kTRWUserBiologicalSex);
    GB_NAMED_KEY(kTRWUserBirthYear);
    // A separate slot from `kTRWUserBirthYear`: writing one leaves the other as it was.
    GB_NAMED_KEY(kTRWUserBirthYearAsDate);
    GB_NAMED_KEY(kTRWUserWeight);
    // The number and its unit sit under separate keys, so read and write them together. A stored
    // 60 means 60 kg under one unit and about 27 kg under pounds.
    GB_NAMED_KEY(kTRWUserWeightUnit);
    GB_NAMED_KEY(kTRWUserHeight);
    GB_NAMED_KEY(kTRWUserHeightUnit);
    GB_NAMED_KEY(kTRWUserDiagnoses);
    GB_NAMED_KEY(kTRWUserProblems);
    GB_NAMED_KEY(kTRWUserInterests);
    // Independent of `kTRWiCloudEnabled` above: these are two keys, and neither setting implies
    // the other.
    GB_NAMED_KEY(kTRWDiscoveriCloudEnabled);
    GB_NAMED_KEY(kTRWLeafcastEnabled);
    GB_NAMED_KEY(kTRWDiscoverDebugEnabled);
    GB_NAMED_KEY(kTRWDiscoverShowDebugInfoEnabled);
    GB_NAMED_KEY(kTRWDiscoverDebugNotificationsEnabled);
    GB_NAMED_KEY(kTRWWakeupGoal);
    // A second key beside `kTRWWakeupGoal`, not another name for it. `kTRWWakeupGoalDefault`,
    // below, is different again: it returns the components themselves, not a key.
    GB_NAMED_KEY(kTRWWakeupGoalDateComponents);
    GB_NAMED_KEY(firstWeekday);
    // Hour 7, minute 0; every other component, the calendar and the zone absent.
    static const DateComponents& kTRWWakeupGoalDefault();
    GB_NAMED_KEY(kCurrentLocale);
    GB_NAMED_KEY(kLatestKnownTimezone);
    GB_NAMED_KEY(kBedtimePushLocale);
    GB_NAMED_KEY(kBatteryReminderTimezone);
    GB_NAMED_KEY(kBatteryReminderLocale);
    GB_NAMED_KEY(kDiscoverContentLanguage);
    // Text for display, not a key. It has five characters, the same length as a padded time such
    // as "07:00".
    static constexpr const char* kEmptyTime = "--:--";
    GB_NAMED_KEY(kTRWdidSetTrackingMethodInOnboarding);
    GB_NAMED_KEY(kTRWUsesOtherWearable);
    GB_NAMED_KEY(kTRWOtherWearableName);
    // The spelling is part of the stored key and has to stay as it is.
    GB_NAMED_KEY(kTRWSharesAnonymouseData);
    GB_NAMED_KEY(kTRWDevicePlacement);
    // The six version keys from here on are separate slots, so updating one kind of content leaves
    // the recorded versions of the others alone.
    GB_NAMED_KEY(kDiscoverContentVersion);
    GB_NAMED_KEY(kDiscoverAchievementsVersion);
    GB_NAMED_KEY(kDiscoverInsightsVersion);
    GB_NAMED_KEY(kDiscoverQuestionnaireVersion);
    GB_NAMED_KEY(kDiscoverReportVersion);
    GB_NAMED_KEY(kDiscoverChallengeVersion);
    GB_NAMED_KEY(kTRWAnalysisAlgorithm);
    GB_NAMED_KEY(kTRWAutomaticModeActive);
    GB_NAMED_KEY(astWizardCompleted);
    GB_NAMED_KEY(astIncompleteWizardWarningDismissed);
    GB_NAMED_KEY(isDiscoverWizardFinished);
    GB_NAMED_KEY(isSleepSessionsActualDeletionEnabled);
    GB_NAMED_KEY(discoverWizardFinishedTimestamp);
    GB_NAMED_KEY(kTRWAutomaticModeSleepDetectionExcludeTimeEnabled);
    // Each end of the window is split into hours and minutes. An end of 13:30 takes two entries,
    // 13 and 30, and moving it means writing both; the whole window needs all four keys.
    GB_NAMED_KEY(kTRWAutomaticModeSleepDetectionExcludeTimeHoursFrom);
    GB_NAMED_KEY(kTRWAutomaticModeSleepDetectionExcludeTimeMinutesFrom);
    GB_NAMED_KEY(kTRWAutomaticModeSleepDetectionExcludeTimeHoursTo);
    GB_NAMED_KEY(kTRWAutomaticModeSleepDetectionExcludeTimeMinutesTo);
    GB_NAMED_KEY(kTRWAutomaticModeSleepReportEnabled);
    GB_NAMED_KEY(kTRWAutomaticModeSleepReportEarlierTimeHours);
    GB_NAMED_KEY(kTRWAutomaticModeSleepReportEarlierTimeMinutes);
    GB_NAMED_KEY(kTRWAutomaticModeSleepDetectionTimeToSleepEnabled);
    GB_NAMED_KEY(kTRWAutomaticModeUsualBedTime);
    // Held apart from the bed time itself. Read the two together, since a clock time without its
    // zone does not say which moment is meant.
    GB_NAMED_KEY(kTRWAutomaticModeUsualBedTimeZone);
    GB_NAMED_KEY(isDebugAppleWatchPaired);
    GB_NAMED_KEY(isAlwaysShowingWhatsNew);
    GB_NAMED_KEY(hasAskedToSelectDevice);
    GB_NAMED_KEY(alwaysAskToSelectDevice);
    GB_NAMED_KEY(hasAskedToShowDevicePlacement);
    GB_NAMED_KEY(alwaysShowDevicePlacement);
    GB_NAMED_KEY(lastUsedAlarmPresetIdentifier);
    GB_NAMED_KEY(kTRWSleepNotesStatus);
    GB_NAMED_KEY(kTRWWakeUpMoodStatus);
    GB_NAMED_KEY(kTRWMicSensitivity);
    GB_NAMED_KEY(kTRWEnvironmentalAudioStatus);
    GB_NAMED_KEY(kTRWWakeUpMoodNotificationStatus);
    GB_NAMED_KEY(kTRWRespiratoryRateStatus);
    GB_NAMED_KEY(kTRWBreathingDisturbancesStatus);
    GB_NAMED_KEY(kTRWAudioCategorizePromptStatus);
    GB_NAMED_KEY(kTRWAlwaysShowCategorizePrompt);
    // The session keys from here on contain no session identifier, so each slot holds the value of
    // one session at a time, and writing it for a new session replaces the old one. Some names say
    // "Latest" and others "Incomplete"; they are different slots and cannot stand in for each
    // other.
    GB_NAMED_KEY(kTRWLatestIncompleteSessionPresetId);
    GB_NAMED_KEY(kTRWMemoryWarningTimeDuringLatestSession);
    GB_NAMED_KEY(kTRWLatestSessionStartTime);
    GB_NAMED_KEY(kTRWDeviceWasLockedDuringLatestSession);
    GB_NAMED_KEY(kTRWAppWasInBackgroundDuringLatestSession);
    GB_NAMED_KEY(kTRWDidCrashDuringLatestSession);
    GB_NAMED_KEY(kTRWIncompleteSessionCrashTime);
    GB_NAMED_KEY(kTRWIncompleteSessionAppWillTerminateNotificationTime);
    // The value says Time where the name says Info; stored keys rely on the value.
    static constexpr const char* kTRWAudioInterruptionInfoDuringIncompleteSession = "kTRWAudioInterruptionTimeDuringIncompleteSession";
    GB_NAMED_KEY(kTRWLatestSessionStartedFromWatch);
    GB_NAMED_KEY(kTRWDeviceStateDuringLatestSession);
    GB_NAMED_KEY(kTRWResourceUsageDuringLatestSession);
    GB_NAMED_KEY(kTRWBatteryLevelDuringLatestSession);
    GB_NAMED_KEY(kTRWThermalStateDuringLatestSession);
    GB_NAMED_KEY(kTRWDevicePluggedDuringLatestSession);
    GB_NAMED_KEY(kTRWRamUsedDuringLatestSession);
    GB_NAMED_KEY(kTRWDurationOfLatestSession);
    GB_NAMED_KEY(kTRWAudioRecoveryFailedDuringLatestSession);
    GB_NAMED_KEY(kTRWAudioSessionCategoryDuringLatestSession);
    // Begins with kTR, not kTRW like its neighbours, and the stored text does the same. Code that
    // picks keys by the longer prefix will miss it.
    GB_NAMED_KEY(kTRShowSoftDeletedSessions);
    GB_NAMED_KEY(kTRWTrainingHasBeenCompleted);
    GB_NAMED_KEY(kTRWSessionsTrained);
    GB_NAMED_KEY(kTRWAINumberOfTimesTrainingContinued);
    GB_NAMED_KEY(kTRWAILastTrainingContinuedDate);
    GB_NAMED_KEY(kTRWActiveAlarmDimScreenTimeInSeconds);
    GB_NAMED_KEY(kTRWBadgeEnabled);
    GB_NAMED_KEY(kHKDuplicatesCleanerState);
    GB_NAMED_KEY(kBatteryNotificatonsAuthorized);
    GB_NAMED_KEY(kBatteryCustomNotificationTimeEnabled);
    GB_NAMED_KEY(kBatteryCustomNotificationTime);
    GB_NAMED_KEY(kBatteryNotificationBedtimeReference);
    GB_NAMED_KEY(kWatchOSVersion);
    // Kept by hand: nothing here derives it from the icon assets, so adding or removing an icon
    // means changing this number too.
    static constexpr int kAppIconsCount = 36;
    static constexpr const char* kAppIconNamePrefix = "tovrelIcon";
    GB_NAMED_KEY(kSelectedAppIconId);
    static constexpr int defaultWeightInKg = 60;
    // The same default as the kilograms above, rounded: 60 kg times 2.2046 is 132.3, hence 132.
    // Change both together, or switching units will change the default weight.
    static constexpr int defaultWeightInLbs = 132;
    static constexpr int defaultHeightInCm = 150;
    // The same default as 150 cm: divided by 2.54 that is 59.06 inches, or 4 feet 11 inches.
    // Unlike the other three defaults it is text, so it must be parsed before any arithmetic.
    static constexpr const char* defaultHeightInFtAndInch = "4'11\"";
    GB_NAMED_KEY(remoteFeatureFlagsStoredGroups);
    GB_NAMED_KEY(remoteFeatureFlagsLastUpdateDate);
    GB_NAMED_KEY(remoteFeatureFlagsAlwaysUpdate);
    GB_NAMED_KEY(lastAHAuthorizationStatus);
    GB_NAMED_KEY(lastAHAuthorizationRequestStatus);
  };

  struct RFFGroups {
    // Every part of this text counts, the repeated "com." included. A settings suite opened under
    // any other spelling is a different store.
    static constexpr const char* generalSettingsSuiteName = "com.wemcor.com.tovrel.RFF.GeneralSettings";
  };

  struct Goals {
    GB_NAMED_KEY(kTRWSleepGoal);
  };

  struct SleepAid {
    GB_NAMED_KEY(kSAJsonVersion);
    GB_NAMED_KEY(kSAJsonLocale);
    static const std::set<std::string>& repeatableCollectionsIdentifiers();
    // The same identifier also stands in `repeatableCollectionsIdentifiers()`, which makes the
    // music collection one of the repeatable ones. The set spells it out as a literal, so a change
    // here has to be repeated there.
    static constexpr const char* musicCollectionIdentifier = "106";
    GB_NAMED_KEY(kAMSortingPromptHidden);
    static constexpr double imageSize = 768;
    // A float, and so not exactly 0.05: widened to double it is about 0.0500000007. Compare it
    // with other floats, because an equality test against the double 0.05 fails.
    static constexpr float lowerBoundOfAppleMusicVolume = 0.05f;
    static constexpr float defaultAppleMusicVolume = 0.5f;
    static constexpr double sleepAidFadeDuration = 0.9;
    // Equal to `sleepAidFadeDuration` in number but not tied to it; changing one leaves the other
    // at 0.9 seconds.
    static constexpr double sleepAidFadeOutDuration = 0.9;
  };

  struct SleepDiary {
    GB_NAMED_KEY(kRespiratoryRateAgePromptHidden);
    GB_NAMED_KEY(kEventDayPromoHidden);
    GB_NAMED_KEY(kEventDayPromoHideExpiration);
    GB_NAMED_KEY(kHistorySelectedDate);
  };

  // These keys follow no common prefix, so their text does not show that they belong to debugging.
  // Some are ordinary phrases, which makes a clash with a new key elsewhere easier.
  struct Debug {
    GB_NAMED_KEY(alwaysShowOnboarding);
    GB_NAMED_KEY(alwaysCreateSleepSession);
    GB_NAMED_KEY(playSoundInsteadOfSilentAudio);
    GB_NAMED_KEY(loadFaultySleepAidJSONFile);
    GB_NAMED_KEY(improperlySignAWSRequests);
    GB_NAMED_KEY(storeOverlappingSessions);
    GB_NAMED_KEY(dawnsheetsSoundEnabled);
    GB_NAMED_KEY(loggingNotificationsEnabled);
    GB_NAMED_KEY(loggingNotificationsSoundEnabled);
    GB_NAMED_KEY(forceDeleteDuplicatesOnNextLaunch);
    GB_NAMED_KEY(showEnsemblesProgress);
    GB_NAMED_KEY(saveUncategorizedAudioEvents);
    GB_NAMED_KEY(showSecInLiveActivity);
    GB_NAMED_KEY(displayRatingPromptDebugInfo);
    GB_NAMED_KEY(debugChirpVolumeLevel);
    GB_NAMED_KEY(alwaysShowNewsletterBanner);
    GB_NAMED_KEY(deleteAppSideLog);
    // Here and in the next constant the stored text drops the leading "is" and the final "Enabled"
    // and adds kTRW, so `GB_NAMED_KEY` would yield a different key.
    static constexpr const char* isDiscoverDebugDelayDataStoreLoadEnabled = "kTRWDiscoverDebugDelayDataStoreLoad";
    static constexpr const char* isDiscoverDebugDisableInstallationDateConditionEnabled =
        "kTRWDiscoverDebugDisableInstallationDateCondition";
    GB_NAMED_KEY(useBreathingDisturbancesMockData);
    GB_NAMED_KEY(alwaysShowFeedbackBanner);
    GB_NAMED_KEY(backupBatteryThreshold);
  };

  // Web addresses of the deployment (help centre, store page, profiles, privacy policy).
  struct URL {
    // Addresses without a placeholder are complete and used as they stand. The two whose names end
    // in `Template` contain %@, the object placeholder of Apple's Foundation formatting; the
    // printf family of C does not know it, so fill it by Foundation or by replacing the text.
    static constexpr const char* insufficientDataKnowledgeBase = "https://help.tovrel.example/articles/insufficient-data";
    static constexpr const char* noSessionForSystemAnalysis = "https://help.tovrel.example/articles/no-session-health-data";
    static constexpr const char* noSessionForTovrelAnalysis = "https://help.tovrel.example/articles/no-session-yet";
    static constexpr const char* emptyAHSession = "https://help.tovrel.example/articles/no-sleep-stage-data";
    // The page of `shareTovrel` with a query added. If the store page moves, both constants must
    // change.
    static constexpr const char* rateTovrel = "https://apps.tovrel.example/app/tovrel?action=write-review";
    static constexpr const char* shareTovrel = "https://apps.tovrel.example/app/tovrel";
    // One string placeholder: the language code.
    static constexpr const char* backupImportKnowledgeBaseTemplate = "https://help.tovrel.example/%@/articles/backup-and-import";
    static constexpr const char* tikTok = "https://www.tiktok.com/@tovrel.example";
    static constexpr const char* instagram = "https://www.instagram.com/tovrel.example";
    static constexpr const char* youTube = "https://www.youtube.com/@tovrel.example";
    static constexpr const char* x = "https://x.com/tovrel_example";
    static constexpr const char* threads = "https://www.threads.net/@tovrel.example";
    static constexpr const char* linkedIn = "https://www.linkedin.com/showcase/tovrel-example";
    static constexpr const char* mastodon = "https://mastodon.social/@tovrel_example";
    static constexpr const char* bento = "https://bento.me/tovrel-example";
    static constexpr const char* nightStandModeLearnMore = "https://help.tovrel.example/articles/nightstand-mode";
    // One string placeholder: the language code.
    static constexpr const char* siriShortcutsKnowledgeBaseTemplate = "https://help.tovrel.example/%@/articles/siri-and-shortcuts";
    static constexpr const char* privacyPolicy = "https://www.tovrel.example/privacy-policy";
  };

  // Most of the numbers come in pairs with one stem, a `CenterValue` and a `RangeValue`. Neither
  // half describes the interval alone, so look at both when tuning: moving a centre shifts the
  // interval, while changing a range alters its width.
  struct SleepAnalysis {
    // The member names' second letter is U+0391; the first value has a Latin A, the second U+0391.
    static constexpr const char* kΑlgorithmSensitivitySetting = "kTRWAlgorithmSensitivitySetting";
    // The escape keeps the Greek letter visible in the source. In UTF-8 it takes two bytes, CE 91,
    // so the key has 35 characters but 36 bytes. Typed with a Latin A it looks the same on screen
    // and names another slot.
    static constexpr const char* kΑlgorithmSensitivityOffsetsSetting = "k\u0391lgorithmSensitivityOffsetsSetting";
    // A limit on the magnitude, so it applies on both sides of zero: from -0.45 to 0.45.
    static constexpr double maxAbsoluteAlgorithmSensitivity = 0.45;
    static constexpr double HREffectCenterValue = 2.5;
    static constexpr double HREffectRangeValue = 4;
    static constexpr double HRSignificanceCenterValue = 0.1;
    static constexpr double HRSignificanceRangeValue = 0.6;
    static constexpr double AEEffectCenterValue = 2;
    static constexpr double AEEffectRangeValue = 4;
    static constexpr double AEAwakeThresholdCenterValue = 0.92;
    static constexpr double AEAwakeThresholdRangeValue = 0.6;
    static constexpr double AEDayTimeAverageAwakeThresholdCenterValue = 1;
    static constexpr double AEDayTimeAverageAwakeThresholdRangeValue = 2;
    static constexpr double AECompleteImmobilityThresholdCenterValue = 0.03;
    static constexpr double AECompleteImmobilityThresholdRangeValue = 0.08;
    static constexpr double AEAbsoluteAwakeThresholdCenterValue = 0.85;
    static constexpr double AEAbsoluteAwakeThresholdRangeValue = 0.8;
    // Three hours: 3 times 3600 seconds. Compare it with a duration in seconds, not minutes.
    static constexpr double minimumSessionDurationInSecondsForHRTrendEvaluation = 10800;
  };

  struct SleepDetection {
    // 23:00:00 in the calendar and zone current at the first read.
    static const ZonedDateComponents& hourMinuteComponentsRepresentingEndOfDay();
  };

  struct Size {
    static constexpr double iPadCellWidth = 480;
  };

  struct StoryMode {
    GB_NAMED_KEY(kStoryModeVisible);
    static constexpr const char* kWhatsNewPrefix = "WhatsNew";
    static constexpr const char* kOriginBanner = "Banner";
    // The same text as the raw value of `Newsletter::Origin::kOriginSettings`, but a separate
    // constant. `Newsletter::origin` would accept this one and return nothing for "Banner", so do
    // not mix the two sets of origins.
    static constexpr const char* kOriginSettings = "Settings";
  };

  struct Feedback {
    static constexpr const char* typeformURL = "https://tovrel.typeform.com/to/feedback";
    GB_NAMED_KEY(userDismissedFeedbackBanner);
    GB_NAMED_KEY(userCompletedFeedbackForm);
  };

  struct Newsletter {
    GB_NAMED_KEY(foregroundingsSinceNewsletterBannerLastShown);
    // The stored text adds "newsletter" in front, because the bare member name would not say whose
    // identifier it is once the struct's name is gone.
    static constexpr const char* subscriberId = "newsletterSubscriberId";
    GB_NAMED_KEY(userDismissedNewsletterBanner);

    // Conversion goes through text and not through the enumerators' numbers, so their order can
    // change without altering the text of either one.
    enum class Origin { kOriginDiary, kOriginSettings };
    // The inverse of `origin` below: converting either enumerator to text and back gives the same
    // enumerator. Keep the two functions in step when adding one.
    static std::string rawValue(Origin origin);
    // "Diary" or "Settings"; any other text makes no origin.
    static std::optional<Origin> origin(const std::string& rawValue);
  };

  struct EditSession {
    // The stored text starts with k and a capital S, unlike the member, so both keys here are
    // written out. The macro would produce different slots.
    static constexpr const char* shouldSkipAsleepReanalyzePrompt = "kShouldSkipAsleepReanalyzePrompt";
    static constexpr const char* shouldSkipAwakeReanalyzePrompt = "kShouldSkipAwakeReanalyzePrompt";
  };

  struct CloudKit {
    // An identifier for the subscription itself, whereas the next constant is a key. The texts are
    // similar, but swapping them would neither find the subscription nor the stored state.
    static constexpr const char* publicSubscriptionID = "com.wemcor.cloudkit.publicChanges";
    static constexpr const char* publicSubscriptionKey = "com.wemcor.cloudkit.subscribedToPublicChanges";
    // In CloudKit a change token marks how far changes have been fetched. Without a stored token,
    // a fetch that relies on one starts again from the beginning.
    static constexpr const char* changeTokenKey = "com.wemcor.cloudkit.changeTokenKey";
  };

  struct Trends {
    static constexpr const char* lastSelectedHealthMetric = "com.wemcor.trends.lastSelectedHealthMetric";
    // A file name, not a key, unlike the constant above it.
    static constexpr const char* wristTemperatureFileName = "hk_wristTemperature_samples.json";
  };

  struct Animation {
    // Read as a damping ratio, as in UIKit's spring animations, a value below 1 lets the movement
    // overshoot before it settles; 1 would stop it without a bounce.
    static constexpr double defaultSpringDamping = 0.75;
    static constexpr double defaultSpringVelocity = 0.5;
  };

  // The stored texts cannot be worked out from the member names. `startOf365DayInterval` loses its
  // beginning, `shouldDisableFurtherRatingPromptTrials` is cut short, and the two trial keys at
  // the end gain "Count". Copy the values exactly when moving them.
  struct RatingPrompt {
    static constexpr const char* firstLaunch = "com.wemcor.ratingPrompt.firstLaunch";
    static constexpr const char* startOf365DayInterval = "com.wemcor.ratingPrompt.365DayInterval";
    // The one key in this struct without a reverse-domain prefix, so clearing or listing the group
    // by prefix would leave it out.
    static constexpr const char* lastDateRatingPromptAppeared = "lastDateRatingPromptAppeared";
    static constexpr const char* experiencePromptLastSessionCount = "com.wemcor.experiencePrompt.lastSessionCount";
    static constexpr const char* experiencePromptDisplayCount = "com.wemcor.experiencePrompt.displayCount";
    static constexpr const char* shouldDisableFurtherRatingPromptTrials = "com.wemcor.ratingPrompt.shouldDisable";
    static constexpr const char* latestFeedbackRequestDate = "com.wemcor.ratingPrompt.latestFeedbackRequestDate";
    static constexpr const char* rateRequestAttempt = "com.wemcor.ratingPrompt.rateRequestAttempt";
    static constexpr const char* ratingRequestDates = "com.wemcor.ratingPrompt.ratingRequestDates";
    static constexpr const char* userFeedbackResponse = "com.wemcor.ratingPrompt.userFeedbackResponse";
    static constexpr const char* userHasAgreedToRate = "com.wemcor.ratingPrompt.userHasAgreedToRate";
    static constexpr const char* feedbackPromptTrial = "com.wemcor.ratingPrompt.feedbackPromptTrialCount";
    static constexpr const char* ratingPromptTrial = "com.wemcor.ratingPrompt.ratingPromptTrialCount";
  };

  struct Database {
    GB_NAMED_KEY(lastHistoryFetchRequest);
    static constexpr const char* lastHKDuplicatesRemovalVersion = "kLastHKDuplicatesRemovalVersion";
    // "Timestap" is spelled alike in the member and in the stored key. Changing the value would
    // lose track of the time already saved.
    static constexpr const char* lastEraseAllDataTimestap = "kLastEraseAllDataTimestap";
    static constexpr const char* deviceId = "kDeviceId";
  };

  struct MoodReport {
    // Ninety minutes, in seconds: 90 times 60.
    static constexpr double minimumTaskInterval = 5400;
    GB_NAMED_KEY(kLatestScheduledMoodReportSessionStartTime);
    GB_NAMED_KEY(kLatestScheduledMoodReportSessionEndTime);
  };

  struct SleepReport {
    // iOS accepts a background task identifier only if the app's Info.plist lists the same text
    // among its permitted identifiers. Change an identifier registered with the task scheduler in
    // both places.
    static constexpr const char* backgroundTaskIdentifier = "com.wemcor.tovrel.sleepReportBackgroundTaskIdentifier";
    static constexpr const char* awCommandsRelatedTaskIdentifier = "com.wemcor.tovrel.awCommandsRelatedTaskIdentifier";
    GB_NAMED_KEY(kLatestScheduledSleepReportDate);
    GB_NAMED_KEY(kLatestSleepReportTimeAsleep);
    GB_NAMED_KEY(kLatestSleepReportSleepQuality);
    // Separate from the similarly named keys in `MoodReport`, so scheduling one report does not
    // overwrite the session times kept for the other.
    GB_NAMED_KEY(kLatestScheduledSleepReportSessionStartTime);
    GB_NAMED_KEY(kLatestScheduledSleepReportSessionEndTime);
    GB_NAMED_KEY(kLatestSleepReportSessionIsAutomatic);
    GB_NAMED_KEY(kLatestSessionFromAWStoredDate);
  };

  struct SleepTips {
    static constexpr const char* backgroundDiscoverContentGenTaskIdentifier = "com.wemcor.tovrel.discoverBGTaskIdentifier";
    GB_NAMED_KEY(kLastTipGeneratedTime);
    // Needs 64 bits and must stay an integer. It lies far above 2^53, and doubles of this size are
    // 512 apart, so passing it through a double or a JSON number read as one would change its last
    // digits.
    static constexpr long long getToKnowDiscoverTipID = 4497308980857566797LL;
    // Upper case here and lower case in the image name below: the two texts differ only in case,
    // so a lookup that respects case cannot use one for the other.
    static constexpr const char* getToKnowDiscoverUniqueID = "GET-TO-KNOW-DISCOVER";
    static constexpr const char* getToKnowDiscoverImageName = "get-to-know-discover";
  };

  struct Charts {
    static constexpr PointSize markerSize = {7, 7};
    static constexpr float splineLineThickness = 3;
  };

  struct BackgroundModes {
    static constexpr double remoteNotificationsPeriodInSeconds = 3600;
    // Five days, in seconds: 432000 divided by 86400. The period above is one hour, so both can be
    // compared directly with time intervals in seconds.
    static constexpr double barWarningMinInterval = 432000;
    GB_NAMED_KEY(kLatestBARWarnedDate);
  };

  struct Notifications {
    // The category text on a notification must equal that of the registered category, or the
    // system does not connect the two. The value is not the member's name, so refer to the
    // constant.
    static constexpr const char* localTextNotificationCategory = "localDefaultCategory";
    static constexpr const char* bedtimeNotificationSoundName = "bedtimeNotification1.aac";
    static constexpr const char* bedtimeId = "bedtime";
    static constexpr int defaultSleepReportTimeHours = 9;
    // Together with the hours above this makes 09:00; the two are only meaningful as a pair.
    static constexpr int defaultSleepReportTimeMinutes = 0;
  };

  struct Alarms {
    GB_NAMED_KEY(kNumberOfPresets);
  };

  struct Survey {
    GB_NAMED_KEY(kSurveyRandomPosition);
    GB_NAMED_KEY(kSurveyStartDate);
    GB_NAMED_KEY(kSurveyCompleted);
    GB_NAMED_KEY(kSurveySubmittedFeedback);
  };

  // Paths of the in-app event links, relative to the product's site except the two full addresses.
  struct InAppEvents {
    // The relative paths have no leading slash, so a base they are appended to must end in one.
    static constexpr const char* temperatureTrendEvent = "appevent/temperature";
    static constexpr const char* snoringTrendEvent = "appevent/snoring_trends";
    static constexpr const char* harmonicEvent = "appevent/harmonic_waves";
    static constexpr const char* asmrEvent = "appevent/asmr";
    static constexpr const char* liveActivityEvent = "appevent/live_activities";
    static constexpr const char* bloodOxygenEvent = "appevent/bloodoxygen";
    static constexpr const char* chronotypeEvent = "appevent/chronotype";
    static constexpr const char* moodTrackingEvent = "appevent/moodtracking";
    static constexpr const char* heartRateAnalysisEvent = "appevent/heartrate_analysis";
    static constexpr const char* breathingDisturbancesEvent = "appevent/breathing_disturbances";
    static constexpr const char* environmentalAudioLevelsEvent = "appevent/environmental_audio_levels";
    static constexpr const char* colouredNoisesEvent = "appevent/coloured-noise";
    static constexpr const char* relaxingSummertimeEvent = "appevent/summertime2024";
    // The separator varies from path to path: hyphens here, underscores in `snoringTrendEvent`,
    // none in `moodTrackingEvent`. Take the text from the constant and never build it from the
    // event's name.
    static constexpr const char* naturalNoiseEvent = "appevent/natural-noise-2023";
    static constexpr const char* discoverEvent = "appevent/discover";
    static constexpr const char* discoverNotesInsightEvent = "appevent/discovernotesinsight";
    static constexpr const char* snoozeAndFoliageEvent = "appevent/snoozeandfoliage";
    static constexpr const char* mindfulMorningsEvent = "appevent/mindfulmornings";
    static constexpr const char* mindfulBreathingEvent = "appevent/mindfulbreathing";
    static constexpr const char* visualizationsEvents = "appevent/visualizations";
    static constexpr const char* coldOutsideWarmInsideEvent = "appevent/coldoutsidewarminside";
    static constexpr const char* stressAndAnxietyEvent = "appevent/stress-and-anxiety";
    static constexpr const char* sleepAidForKids = "appevent/forkids";
    static constexpr const char* worldSleepDayEvent = "appevent/wsd2025";
    static constexpr const char* soothingSpringtime = "appevent/soothingspringtime";
    // This and the next are full addresses. Code that joins a path to the site must tell them
    // apart first, or the host would appear twice.
    static constexpr const char* adhdAndSleepEvent = "https://www.tovrel.example/appevent/adhd";
    static constexpr const char* forNewParentsEvent = "https://www.tovrel.example/appevent/fornewparents";
    static constexpr const char* introductionToMeditationEvent = "appevent/introduction_to_meditation";
    static constexpr const char* appleWatchV6Event = "appevent/applewatchv6";
    static constexpr const char* newYearEvent = "appevent/newyear";
    static constexpr const char* alarmKitEvent = "appevent/alarmkit";
  };

  struct Onboarding {
    // The same number as `Size::iPadCellWidth`, with nothing tying them together; a change to one
    // does not reach the other.
    static constexpr double viewWidth = 480;
  };

  struct SystemDiagnostics {
    // The prefix differs from the one used in `CloudKit`, `Trends` and `RatingPrompt`, so a search
    // by that prefix does not find these two keys.
    static constexpr const char* lastSleepAidError = "com.tovrel.diagnostics.lastSleepAidError";
    static constexpr const char* lastSleepAidActivationError = "com.tovrel.diagnostics.lastSleepAidActivationError";
  };

  struct DiscoverReports {
    GB_NAMED_KEY(shouldShowReportBanner);
    GB_NAMED_KEY(didUserTapOnMonthlyBanner);
    static constexpr int countdownBannerGoal = 10;
  };
};

}  // namespace glanceboard

#undef GB_NAMED_KEY
