/*
 * Checks the rules for comparing, merging and listing sleep sessions. The comparisons decide
 * whether two records overlap, are copies of one night, or whether an automatic one may extend
 * another; merging then moves the analysis of one session into the other. Small builders create
 * sessions from clock readings of a single night, so each case differs from the rule's limit by a
 * second or by one flag. The list functions at the end work on whole vectors: averages, totals,
 * ordering and filtering.
 */
#include <gtest/gtest.h>

#include "Dawnsheet/WatchApp Shared/Model/UniversalSleepSession.h"

namespace dawnsheet {
namespace {

using Session = UniversalSleepSession;
using Stage = Session::SleepStage;
using Entry = Session::SleepStageEntry;

// Clock readings of one night, as seconds from 22:00.
constexpr double kNight = 800000000;
// Hours before noon belong to the next day: at(6) is 6 + 24 - 22 = 8 hours after 22:00, or 28800
// s. Evening hours before 22 come out negative, so at(21, 59, 59) is one second before kNight.
Date at(int hour, int minute = 0, int second = 0) {
  const int fromTen = (hour < 12 ? hour + 24 : hour) - 22;
  return Date(kNight + fromTen * 3600.0 + minute * 60.0 + second);
}

// The duration is plain end minus start and turns negative for a reversed session, which the
// overlap cases use on purpose.
Session session(Date start, Date end, bool automatic = false) {
  Session s{.startTime = start, .endTime = end, .duration = end - start};
  s.automaticSession = automatic;
  return s;
}

// Works on its own copy and adds light entries 30 s apart, by default at 0, 30 and 60 s. Most
// rules here ask just whether entries exist, not what they hold.
Session withStages(Session s, std::size_t count = 3) {
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < count; ++i) entries.push_back({s.startTime + 30.0 * static_cast<double>(i), Stage::light, 0});
  s.sleepStageEntries = entries;
  return s;
}

TEST(SessionRules, OverlapsAndMatchingDates) {
  struct Case {
    const char* name;
    Session a, b;
    bool overlaps;
  };
  // Both ends belong to a session, so sharing the single instant 6:00 is already an overlap. The
  // reversed session covers 6:00:00 to 6:00:01 and therefore meets one starting at 6:00:01 but not
  // one at 6:00:02.
  const Case cases[] = {
      {"touching", session(at(22), at(6)), session(at(6), at(7)), true},
      {"one second apart", session(at(22), at(5, 59, 59)), session(at(6), at(7)), false},
      {"inside", session(at(22), at(6)), session(at(23), at(1)), true},
      // A reversed session stands for the one second from its start.
      {"reversed touching", session(at(6), at(5)), session(at(6, 0, 1), at(7)), true},
      {"reversed apart", session(at(6), at(5)), session(at(6, 0, 2), at(7)), false},
  };
  for (const Case& c : cases) {
    // Asked in both directions, since the answer must not depend on which session is the receiver.
    EXPECT_EQ(c.a.overlaps(c.b), c.overlaps) << c.name;
    EXPECT_EQ(c.b.overlaps(c.a), c.overlaps) << c.name;
  }
  EXPECT_TRUE(session(at(22), at(6)).isMatchingDates(session(at(22), at(6))));
  EXPECT_FALSE(session(at(22), at(6)).isMatchingDates(session(at(22), at(6, 0, 1))));
}

TEST(SessionRules, Extending) {
  const Session b = [] {
    Session s = session(at(22), at(6), true);
    s.analysisAlgorithm = AnalysisAlgorithm::appleHealth;
    return s;
  }();
  Session a = session(at(23), at(7), true);
  a.analysisAlgorithm = AnalysisAlgorithm::tovrel;
  // Two different algorithms block an extension unless the second argument is true. A session
  // without an algorithm conflicts with none, so after the reset even false lets it through.
  EXPECT_FALSE(a.isExtending(b, false));
  EXPECT_TRUE(a.isExtending(b, true));
  a.analysisAlgorithm.reset();
  EXPECT_TRUE(a.isExtending(b, false));

  struct Case {
    const char* name;
    Session a;
    bool extends;
  };
  // Measured against b, 22:00 to 6:00: the extending session must start at or after b's start,
  // before b's end, and end strictly later than b. Both have to be automatic. The algorithm check
  // is switched off for these cases so that only times and kind decide.
  const Case cases[] = {
      {"ends with it", session(at(23), at(6), true), false},
      {"starts with it", session(at(22), at(7), true), true},
      {"starts before it", session(at(21, 59, 59), at(7), true), false},
      {"starts at its end", session(at(6), at(7), true), false},
      {"manual", session(at(23), at(7), false), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.a.isExtending(b, true), c.extends) << c.name;
  EXPECT_FALSE(a.isExtending(session(at(22), at(6), false), true));
}

TEST(SessionRules, Clones) {
  const Session staged = withStages(session(at(23), at(7)));
  Session empty = session(at(23, 1), at(7));
  empty.sleepStageEntries = std::vector<Entry>{};
  struct Case {
    const char* name;
    Session other;
    bool clone;
  };
  // Clones start at most 60 s apart in either direction, are of the same kind, and don't both have
  // stages. The ends are not compared: the case without a list ends an hour earlier and still
  // counts.
  const Case cases[] = {
      {"60 s apart, one without stages", empty, true},
      {"61 s apart", [&] { Session s = empty; s.startTime = at(23, 1, 1); return s; }(), false},
      {"60 s before", [&] { Session s = empty; s.startTime = at(22, 59); return s; }(), true},
      {"no list counts as empty", session(at(23, 1), at(6)), true},
      {"both with stages", withStages(session(at(23, 1), at(7))), false},
      {"one automatic", [&] { Session s = empty; s.automaticSession = true; return s; }(), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(staged.isClone(c.other), c.clone) << c.name;
    EXPECT_EQ(c.other.isClone(staged), c.clone) << c.name;
  }
}

TEST(SessionRules, ManualExtension) {
  const Session manual = withStages(session(at(23), at(6)));
  const auto automatic = [](Date start, Date end) { return session(start, end, true); };
  struct Case {
    const char* name;
    Session other;
    bool canExtend;
  };
  // The manual night runs from 23:00 to 6:00. A gain of 1800 s on one side is enough, so a start
  // at 22:30:00 qualifies and one at 22:30:01, a gain of 1799 s, does not. The other session must
  // be automatic and unedited.
  const Case cases[] = {
      {"starts 1800 s earlier", automatic(at(22, 30), at(6)), true},
      {"starts 1799 s earlier", automatic(at(22, 30, 1), at(6)), false},
      {"ends 1800 s later", automatic(at(23), at(6, 30)), true},
      {"ends 1799 s later", automatic(at(23), at(6, 29, 59)), false},
      {"manual other", session(at(22), at(6)), false},
      {"edited other", [&] { Session s = automatic(at(22), at(6)); s.isStartEndTimeEdited = true; return s; }(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(manual.manualSessionCanBeExtended(c.other), c.canExtend) << c.name;

  Session edited = manual;
  edited.isStartEndTimeEdited = true;
  Session unstaged = session(at(23), at(6));
  Session nilEdited = manual;
  nilEdited.isStartEndTimeEdited.reset();  // nil means not edited
  // Gains a full hour on both sides, so its times always qualify and a refusal below can come only
  // from the manual session's edit flag or missing stages.
  const Session wide = automatic(at(22), at(7));
  EXPECT_FALSE(edited.manualSessionCanBeExtended(wide));
  EXPECT_FALSE(unstaged.manualSessionCanBeExtended(wide));
  EXPECT_TRUE(nilEdited.manualSessionCanBeExtended(wide));

  // Already extended means that the automatic session lies within the manual one, equal bounds
  // included. Sticking out by one second is enough to fail, and so is an edited manual session.
  EXPECT_TRUE(manual.manualSessionAlreadyExtended(automatic(at(23), at(6))));
  EXPECT_TRUE(manual.manualSessionAlreadyExtended(automatic(at(23, 30), at(5))));
  EXPECT_FALSE(manual.manualSessionAlreadyExtended(automatic(at(22, 59, 59), at(6))));
  EXPECT_FALSE(edited.manualSessionAlreadyExtended(automatic(at(23), at(6))));
}

TEST(SessionRules, MergeTakesTheAnalysisAndRecomputesTimeAsleep) {
  Session mine = session(at(23), at(7));
  mine.identifier = "mine";
  mine.timeAsleep = 100;
  mine.quality = 0.1f;
  mine.analysisAlgorithm = AnalysisAlgorithm::tovrel;
  mine.sleepStageEntries = std::vector<Entry>{{at(23), Stage::awake, 0}};
  Session other = session(at(22), at(8), true);
  other.quality = 0.9f;
  other.grossMotionsInSession = 12;
  other.timeAwake = 600;
  other.timeInLightSleep = 14400;
  other.timeInDeepSleep = 7200;
  other.timeInREMSleep = 5400;
  other.numberOfAwakenings = 2;
  other.timeToSleep = 300;
  other.timeAwakeUntilStopping = 120;
  other.sessionIsNap = true;
  other.timeAsleep = 1;  // not taken over: recomputed from the totals
  // The entry matters beyond the joined list: an other session without stage data would leave the
  // figures unchanged.
  other.sleepStageEntries = std::vector<Entry>{{at(23, 30), Stage::deep, 0}};

  mine.merged(other);
  EXPECT_FLOAT_EQ(mine.quality, 0.9f);
  EXPECT_EQ(mine.grossMotionsInSession, 12);
  EXPECT_EQ(mine.timeInDeepSleep, 7200);
  EXPECT_EQ(mine.numberOfAwakenings, 2);
  EXPECT_EQ(mine.timeToSleep, 300);
  EXPECT_EQ(mine.timeAwakeUntilStopping, 120);
  EXPECT_TRUE(mine.sessionIsNap);
  EXPECT_FALSE(mine.analysisAlgorithm);  // also when the other's is nil
  // 14400 + 7200 + 5400 = 27000, neither this session's old 100 nor the other's 1.
  EXPECT_EQ(mine.timeAsleep, 14400 + 7200 + 5400);
  // Bounds, identity and kind stay.
  EXPECT_EQ(mine.startTime, at(23));
  EXPECT_EQ(mine.identifier, "mine");
  EXPECT_FALSE(mine.automaticSession);
  // Entries are joined, not replaced: one awake entry of its own plus the other's deep one.
  EXPECT_EQ(mine.sleepStageEntries->size(), 2u);
}

TEST(SessionRules, MergeJoinsEntriesOwnFirstAndStable) {
  Session mine = session(at(23), at(7));
  mine.timeAsleep = 500;
  mine.timeInLightSleep = 42;
  mine.sleepStageEntries = std::vector<Entry>{
      {at(1), Stage::light, 0.5f}, {at(0), Stage::rem, 0}, {at(1), Stage::deep, 0}, {at(0), Stage::rem, 0}};
  Session other = session(at(23), at(7));
  other.quality = 0.9f;
  other.sleepStageEntries = std::vector<Entry>{};

  // The four entries shrink to three, since the rem entry at 0:00 occurs twice. Sorting looks at
  // the timestamp alone and is stable, so at 1:00 light stays ahead of deep as in the original
  // list.
  mine.merged(other);
  // No stage data in the other: no metric changes, yet duplicates go and the list is sorted.
  EXPECT_EQ(mine.timeAsleep, 500);
  EXPECT_EQ(mine.timeInLightSleep, 42);
  EXPECT_FLOAT_EQ(mine.quality, 0);
  const std::vector<Entry> expected{{at(0), Stage::rem, 0}, {at(1), Stage::light, 0.5f}, {at(1), Stage::deep, 0}};
  EXPECT_EQ(*mine.sleepStageEntries, expected);

  // Entries of one instant: this session's first, then the other's, each in its own order.
  Session other2 = session(at(23), at(7));
  other2.sleepStageEntries = std::vector<Entry>{{at(1), Stage::awake, 0}, {at(1), Stage::light, 0.5f}, {at(1), Stage::rem, 1}};
  // Merges into the list already cleaned above. The light entry at 1:00 equals one that is present
  // and is dropped; awake and rem follow this session's own entries.
  mine.merged(other2);
  const std::vector<Entry> joined{{at(0), Stage::rem, 0}, {at(1), Stage::light, 0.5f}, {at(1), Stage::deep, 0},
                                  {at(1), Stage::awake, 0}, {at(1), Stage::rem, 1}};
  EXPECT_EQ(*mine.sleepStageEntries, joined);

  // Neither session has a list here, yet merging creates one, so a later reader can't take a
  // missing list as the sign of an unmerged session.
  Session bare = session(at(23), at(7));
  bare.merged(session(at(23), at(7)));
  ASSERT_TRUE(bare.sleepStageEntries);  // present, though empty
  EXPECT_TRUE(bare.sleepStageEntries->empty());
}

TEST(SessionRules, ListOperations) {
  Session a = session(at(23), at(0));
  a.quality = 0.5f;
  Session b = session(at(22), at(0));
  b.quality = 0.8f;
  b.timeAsleep = 3000;
  a.timeAsleep = 1000;
  const std::vector<Session> both{a, b};
  // Weighted by duration: (0.5 x 3600 + 0.8 x 7200) / 10800 = 0.7, whereas a plain mean would give
  // 0.65.
  EXPECT_DOUBLE_EQ(averageQuality(both), 0.7);
  EXPECT_DOUBLE_EQ(totalDuration(both), 10800);
  EXPECT_DOUBLE_EQ(totalTimeAsleep(both), 4000);
  EXPECT_DOUBLE_EQ(averageQuality(std::vector<Session>{}), 0);
  EXPECT_DOUBLE_EQ(totalDuration(std::vector<Session>{}), 0);
  Session zeroA = session(at(1), at(1));
  zeroA.quality = 0.9f;
  // With a total duration of zero there is nothing to weight by, so the result is 0 despite the
  // quality of 0.9, and no division by zero occurs.
  EXPECT_DOUBLE_EQ(averageQuality(std::vector<Session>{zeroA, zeroA}), 0);

  Session c = session(at(22), at(23));
  c.identifier = "c";
  b.identifier = "b";
  // Sorted by start time: b and c both start at 22:00 and a at 23:00, so a moves from first to
  // last.
  const std::vector<Session> order = sorted(std::vector<Session>{a, b, c});
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0].identifier, "b");  // equal starts keep their order
  EXPECT_EQ(order[1].identifier, "c");
  EXPECT_EQ(order[2].identifier, a.identifier);

  Session hidden = session(at(22), at(6));
  // Special values of the motion count mark a session as hidden or corrupted. Hidden ones are
  // filtered out, while corrupted ones stay visible.
  hidden.grossMotionsInSession = Session::hiddenSessionGrossMotionsCount;
  Session corrupted = withStages(session(at(22), at(6)));
  corrupted.grossMotionsInSession = Session::corruptedSessionGrossMotionsCount;
  const std::vector<Session> list{hidden, corrupted};
  const auto visible = visibleSessions(list);
  ASSERT_EQ(visible.size(), 1u);
  EXPECT_EQ(visible[0], corrupted);
  // The hidden session has no stage data, but hidden sessions do not count.
  EXPECT_FALSE(includesSessionsPendingInformation(list));
  // The added session is visible and has no stages, so it alone turns the answer to true.
  EXPECT_TRUE(includesSessionsPendingInformation(std::vector<Session>{hidden, session(at(22), at(6))}));
}

}  // namespace
}  // namespace dawnsheet
