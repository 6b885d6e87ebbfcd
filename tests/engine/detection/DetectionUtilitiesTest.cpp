/*
 * Checks the helpers that flag off-wrist bins, print a one-line session summary and tell whether a
 * night ends awake. Each test builds its input by hand and compares the result exactly. The
 * fixture pins the time zone because the summary prints local clock times.
 */
#include "engine/detection/DetectionUtilities.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nocterra {
namespace {

using Stage = NocterraSleepStage;

class DetectionUtilitiesTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::TimeZone::setCurrent(platform::TimeZone::named("Europe/Berlin")); }
  void TearDown() override { platform::TimeZone::setCurrent(std::nullopt); }
};

// 2026-01-10 at hh:mm:ss in Berlin (UTC+1 in winter).
Date at(int h, int m, int s, int dayOffset = 0) {
  // The constant is midnight in Berlin, 23:00 UTC on the 9th; at(6, 58, 0, 1) is thus 06:58 on the
  // 11th.
  return Date::fromUnix(1767999600.0 + dayOffset * 86400.0 + h * 3600.0 + m * 60.0 + s);
}

TEST_F(DetectionUtilitiesTest, OffWristFlags) {
  const double nan = std::nan("");
  struct Case {
    std::vector<double> values;
    std::vector<bool> flags;
  };
  const Case cases[] = {
      {{0, 0, 5, 0, 0, 0}, {false, false, false, true, true, true}},  // a run of three reaching the end
      {{0, 0, 5}, {false, false, false}},                              // two are not enough
      {{0, 0, nan, 0}, {false, false, false, false}},                  // a NaN splits the run
      {{0, 0, 0, 0, 7}, {true, true, true, true, false}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    std::vector<NocterraAppleHealthStatisticsEntry> bins;
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      // Bin 2 starts at 9000 s instead of 1800 s, yet the run of four zeros is still flagged
      // whole: runs go by position, not by time.
      bins.emplace_back(Date(i * 900.0 + (i == 2 ? 7200 : 0)), Date(i * 900.0 + 900), c.values[i]);  // a gap is no break
    }
    EXPECT_EQ(offWristFlags(bins), c.flags);
  }
}

TEST_F(DetectionUtilitiesTest, SessionSummary) {
  NocterraSleepSession session;
  session.startTime = at(23, 4, 10);
  session.endTime = at(6, 58, 0, 1);
  // Stored out of order on purpose: the tail must come out by time, and lastAsleep must pick
  // 06:40, not the later awake entry.
  session.sleepStageEntries = {{at(6, 58, 0, 1), Stage::awake}, {at(23, 4, 11), Stage::light}, {at(6, 40, 0, 1), Stage::deep}};
  EXPECT_EQ(sessionSummary(session),
            "start=23:04:10 end=06:58:00 entries=3 lastAsleep=06:40:00 "
            "tail=[(23:04:11, .light), (06:40:00, .deep), (06:58:00, .awake)]");

  std::vector<NocterraSleepStageEntry> seven;
  // Odd minutes are rem, even ones awake. Of the seven entries the tail keeps the last five, 00:02
  // to 00:06.
  for (int i = 0; i < 7; ++i) seven.emplace_back(at(0, i, 0, 1), i % 2 ? Stage::rem : Stage::awake);
  session.sleepStageEntries = seven;
  EXPECT_EQ(sessionSummary(session),
            "start=23:04:10 end=06:58:00 entries=7 lastAsleep=00:05:00 "
            "tail=[(00:02:00, .awake), (00:03:00, .rem), (00:04:00, .awake), (00:05:00, .rem), (00:06:00, .awake)]");

  // An absent list must read like an empty one.
  session.sleepStageEntries.reset();
  EXPECT_EQ(sessionSummary(session), "start=23:04:10 end=06:58:00 entries=0 lastAsleep=n/a tail=[]");
  EXPECT_FALSE(pinLandedInAwake(session));
}

TEST_F(DetectionUtilitiesTest, PinLandedInAwake) {
  struct Case {
    std::vector<NocterraSleepStageEntry> entries;
    bool expected;
  };
  // True needs both an awake entry latest in time and a sleeping entry somewhere, so an all-awake
  // night gives false.
  const Case cases[] = {
      {{{at(1, 0, 0), Stage::light}, {at(2, 0, 0), Stage::awake}}, true},
      {{{at(1, 0, 0), Stage::awake}, {at(2, 0, 0), Stage::awake}}, false},
      {{{at(1, 0, 0), Stage::awake}, {at(2, 0, 0), Stage::light}}, false},
      {{{at(2, 0, 0), Stage::awake}, {at(1, 0, 0), Stage::deep}}, true},  // stored out of order
      {{}, false},
  };
  for (const Case& c : cases) {
    NocterraSleepSession session;
    session.sleepStageEntries = c.entries;
    EXPECT_EQ(pinLandedInAwake(session), c.expected);
  }
}

}  // namespace
}  // namespace nocterra
