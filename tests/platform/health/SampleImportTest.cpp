/*
 * Feeds date texts, JSON lines and whole files to the health importer and checks what reaches the
 * store and what is reported. Tests that need special input write it to the temp directory, import
 * it into an in-memory store, then compare the summary's counts with the store's contents. Two
 * levels of failure are kept apart: a bad record is skipped with a warning naming its line, while
 * malformed XML or a file of neither format fails the whole import.
 */
#include "platform/health/SampleImport.h"
#include "platform/health/XmlStream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace platform::health {
namespace {

// The tests count on every call giving an empty store of its own, so that sample counts start at
// zero and two imports can be compared.
std::shared_ptr<HealthStore> memoryStore() {
  auto store = HealthStore::open(":memory:");
  EXPECT_TRUE(store.ok());
  return store.value();
}

// The unnamed stream is destroyed at the end of its statement, which flushes and closes the file
// before the path is returned. trunc replaces earlier content, so loops can reuse one name.
std::string writeFile(const std::string& name, const std::string& text) {
  const std::string path = ::testing::TempDir() + name;
  std::ofstream(path, std::ios::trunc) << text;
  return path;
}

TEST(SampleImport, DateTexts) {
  struct Case {
    const char* text;
    std::optional<double> unix;
  };
  // The first three texts are one instant, since 03:10 at +0200 is 01:10 UTC. A zone behind UTC
  // adds its offset: 23:59:59 at -0530 lies 5.5 * 3600 = 19800 seconds after the same clock time
  // in UTC. 1900 divides by 4 yet is no leap year, because a century year has to divide by 400.
  const Case cases[] = {
      {"2026-03-29 03:10:00 +0200", 1774746600},
      {"2026-03-29T01:10:00Z", 1774746600},
      {"2026-03-29T03:10:00+02:00", 1774746600},
      {"2026-03-29T01:10:00.250Z", 1774746600.25},
      {"1999-12-31 23:59:59 -0530", 946684799 + 19800},
      {"2024-02-29 12:00:00 +0000", 1709208000},
      {"2026-03-29 03:10:00", std::nullopt},  // no zone
      {"2026-02-31 00:00:00 +0000", std::nullopt},
      {"2025-02-29 00:00:00 +0000", std::nullopt},
      {"1900-02-29T00:00:00Z", std::nullopt},
      {"2026-04-31T00:00:00Z", std::nullopt},
      {"2026-13-01 00:00:00 +0000", std::nullopt},
      {"2026-03-29 03:10:00 +0200 extra", std::nullopt},
      {"yesterday", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    auto date = parseSampleDate(c.text);
    // Has to stop on a mismatch: *c.unix below may be read only when the case expects a date.
    ASSERT_EQ(date.has_value(), c.unix.has_value()) << c.text;
    if (date) {
      EXPECT_DOUBLE_EQ(date->timeIntervalSince1970(), *c.unix) << c.text;
    }
  }
}

TEST(SampleImport, LinesRoundTripAndBadLinesAreNamed) {
  // The comma and quotes in the source name must survive JSON escaping. Times and value are exact
  // binary fractions, so the parsed copy can be compared with ==.
  Sample sample;
  sample.type = SampleType::activeEnergyBurned;
  sample.startDate = Date(1000.5);
  sample.endDate = Date(1120.5);
  sample.value = 1.25;
  sample.sourceRevision = {Source{"Watch, \"mine\"", "com.apple.health.x"}, std::string("10.2"), std::string("Watch6,2")};
  sample.device = Device{"Watch", std::string("Maker")};
  sample.wasUserEntered = true;
  auto parsed = parseSampleLine(sampleLine(sample));
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  EXPECT_EQ(parsed.value(), sample);

  // Each line carries one flaw, so a wrongly accepted one points at its check: no JSON, an
  // unsupported type, no startDate, a text as value, a unit that does not fit heart rate, 7 and
  // 2.5 as sleep categories, and no sourceName.
  const char* bad[] = {
      "not json",
      R"({"type":"HKQuantityTypeIdentifierStepCount","startDate":0,"value":1,"sourceName":"a"})",
      R"({"type":"HKQuantityTypeIdentifierHeartRate","value":1,"sourceName":"a"})",
      R"({"type":"HKQuantityTypeIdentifierHeartRate","startDate":0,"value":"x","sourceName":"a"})",
      R"({"type":"HKQuantityTypeIdentifierHeartRate","startDate":0,"value":1,"unit":"kcal","sourceName":"a"})",
      R"({"type":"HKCategoryTypeIdentifierSleepAnalysis","startDate":0,"value":7,"sourceName":"a"})",
      R"({"type":"HKCategoryTypeIdentifierSleepAnalysis","startDate":0,"value":2.5,"sourceName":"a"})",
      R"({"type":"HKQuantityTypeIdentifierHeartRate","startDate":0,"value":1})",
  };
  for (const char* line : bad) EXPECT_FALSE(parseSampleLine(line).ok()) << line;
}

TEST(SampleImport, XmlExportAndJsonLinesGiveTheSameStore) {
  auto fromXml = memoryStore();
  auto fromJson = memoryStore();
  std::vector<ImportProgress> progress;
  ImportOptions asExported;
  asExported.inferWatchBundle = false;  // our lines name no bundle either
  auto xml = importSamples(*fromXml, NT_SOURCE_DIR "/resources/health/export-sample.xml",
                           [&](const ImportProgress& p) { progress.push_back(p); }, asExported);
  auto json = importSamples(*fromJson, NT_SOURCE_DIR "/resources/health/samples-sample.jsonl");
  ASSERT_TRUE(xml.ok()) << xml.error().message;
  ASSERT_TRUE(json.ok()) << json.error().message;
  EXPECT_EQ(xml.value().imported, 10u);
  EXPECT_EQ(xml.value().skipped, 1u);   // the unreadable date; the step count is passed over
  EXPECT_EQ(json.value().skipped, 2u);  // our format names no other types: the step count is an error
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back().bytesRead, progress.back().totalBytes);

  auto a = fromXml->allSamples();
  auto b = fromJson->allSamples();
  ASSERT_TRUE(a.ok() && b.ok());
  // Both lists are walked with one index, so the sizes must match first; the comparison also needs
  // allSamples to order the two stores alike.
  ASSERT_EQ(a.value().size(), b.value().size());
  for (std::size_t i = 0; i < a.value().size(); ++i) {
    const Sample& x = a.value()[i];
    const Sample& y = b.value()[i];
    EXPECT_EQ(x.type, y.type) << i;
    EXPECT_EQ(x.startDate, y.startDate) << i;
    EXPECT_EQ(x.endDate, y.endDate) << i;
    EXPECT_NEAR(x.value, y.value, 1e-9) << i;  // kJ and seconds were converted
    EXPECT_EQ(x.sourceRevision, y.sourceRevision) << i;
    EXPECT_EQ(x.device, y.device) << i;
    EXPECT_EQ(x.wasUserEntered, y.wasUserEntered) << i;
  }
}

TEST(SampleImport, MalformedXmlFailsAndKeepsWhatWasStored) {
  auto store = memoryStore();
  ASSERT_TRUE(importSamples(*store, NT_SOURCE_DIR "/resources/health/samples-sample.jsonl").ok());
  const auto before = store->sampleCount().value();
  // One complete record, then a second tag cut off after its name, so the error comes only once a
  // good record has been read.
  const std::string path = writeFile("broken-export.xml",
                                     "<HealthData><Record type=\"HKQuantityTypeIdentifierHeartRate\" sourceName=\"W\" "
                                     "startDate=\"2026-03-29 03:10:00 +0200\" value=\"60\"/><Record");
  auto result = importSamples(*store, path);
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().message.find("malformed XML"), std::string::npos);
  // At least, not equal: the test leaves open whether the record read before the error is kept,
  // and demands only that the count does not fall.
  EXPECT_GE(store->sampleCount().value(), before);

  EXPECT_FALSE(importSamples(*store, writeFile("neither.txt", "hello")).ok());
  EXPECT_FALSE(importSamples(*store, "/nonexistent/file.jsonl").ok());
}

// The export reader's own parsing: what a conforming parser accepts is read the same, what it refuses
// fails the import with the line at fault.
TEST(SampleImport, ExportXmlIsReadAsAConformingParserReadsIt) {
  const std::string record = R"(<Record type="HKQuantityTypeIdentifierHeartRate" sourceName="W" )"
                             R"(startDate="2026-03-29 03:10:00 +0200" value="60"/>)";
  // sourceName decides the outcome: with a value the import must succeed and store one sample of
  // that name, without one it must fail with a message containing error.
  struct Case {
    const char* name;
    std::string xml;
    std::optional<std::string> sourceName;  // of the one sample stored; absent when the import fails
    const char* error = "";                 // part of the error when it fails
  };
  const Case cases[] = {
      {"references", R"(<H><Record type="HKQuantityTypeIdentifierHeartRate" sourceName="A &amp; B &#233;&#x4E2D;&lt;&quot;" )"
                     R"(startDate="2026-03-29 03:10:00 +0200" value="60"/></H>)",
       "A & B \xC3\xA9\xE4\xB8\xAD<\""},
      {"single quotes, spaces around =, a tag over lines",
       "<H><Record type = 'HKQuantityTypeIdentifierHeartRate'\n sourceName='say \"hi\"' "
       "startDate='2026-03-29 03:10:00 +0200'\r\n value='60' ></Record></H>",
       "say \"hi\""},
      {"white space in a value reads as spaces", "<H><Record type=\"HKQuantityTypeIdentifierHeartRate\" sourceName=\"a\tb\r\nc\" "
                                                 "startDate=\"2026-03-29 03:10:00 +0200\" value=\"60\"/></H>",
       "a b c"},
      {"prolog, DOCTYPE, comments, CDATA and PIs", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE H [<!ATTLIST H a CDATA \"]>\">"
                                                   "<!-- ]> -->]>\n<!-- c --><H><?pi x?><![CDATA[<Record/> &]]>text &amp; more" +
                                                       record + "</H>\n<!-- after -->\n",
       "W"},
      {"truncated in a value", "<H>" + record.substr(0, 60), std::nullopt, ":1: malformed XML: the document ends inside a tag"},
      {"truncated after a record", "<H>\n" + record + "\n", std::nullopt, ":3: malformed XML: the document ends inside the element H"},
      {"mismatched end tag", "<H><A></B></H>", std::nullopt, "mismatched tag"},
      {"duplicate attribute", "<H a='1' a='2'/>", std::nullopt, "duplicate attribute a"},
      {"unquoted attribute", "<H a=1/>", std::nullopt, "unquoted"},
      {"'<' in a value", "<H a='<'/>", std::nullopt, "'<' in an attribute value"},
      {"stray '&'", "<H a='a & b'/>", std::nullopt, "stray '&'"},
      {"undefined entity in text", "<!DOCTYPE H [<!ENTITY e 'x'>]><H>&e;</H>", std::nullopt, "undefined entity"},
      {"junk after the root", "<H/><H/>", std::nullopt, "junk after the document element"},
      {"text before the root", "<!-- c -->x<H/>", std::nullopt, "text before the root element"},
      {"no element", "<?xml version='1.0'?>", std::nullopt, "no element found"},
      {"bad UTF-8 in a comment", "<H><!-- \xFF --></H>", std::nullopt, "not UTF-8"},
      {"control character", "<H>\x01</H>", std::nullopt, "not UTF-8, or a character XML does not allow"},
      {"character reference to no character", "<H a='&#0;'/>", std::nullopt, "stray '&'"},
      {"late XML declaration", "<H/><?xml version='1.0'?>", std::nullopt, "XML declaration not at the start"},
      {"'--' in a comment", "<H><!-- a -- b --></H>", std::nullopt, "'--' in a comment"},
      {"nested too deep", std::string("<H>") + [] {
         // With H as the outermost element, this opens kMaxXmlDepth + 1 levels, one more than the
         // constant. None is closed, so the depth error has to come before the one for a truncated
         // document.
         std::string deep;
         for (std::size_t i = 0; i < kMaxXmlDepth; ++i) deep += "<a>";
         return deep;
       }(), std::nullopt, "nested deeper than"},
  };
  for (const Case& c : cases) {
    auto store = memoryStore();
    auto summary = importSamples(*store, writeFile("case.xml", c.xml));
    ASSERT_EQ(summary.ok(), c.sourceName.has_value()) << c.name << (summary.ok() ? "" : ": " + summary.error().message);
    if (!summary.ok()) {
      EXPECT_NE(summary.error().message.find(c.error), std::string::npos) << c.name << ": " << summary.error().message;
      // Holds even where a complete record precedes the error, as in the case truncated after a
      // record.
      EXPECT_EQ(store->sampleCount().value(), 0u) << c.name;
      continue;
    }
    auto all = store->allSamples();
    ASSERT_EQ(all.value().size(), 1u) << c.name;
    EXPECT_EQ(all.value()[0].sourceRevision.source.name, *c.sourceName) << c.name;
  }
}

// The character check reads plain text many bytes at a time: a bad character is found at every place
// in such a run, and tabs and line ends pass there.
TEST(SampleImport, ExportXmlCharactersAreCheckedWhereverTheyLie) {
  const std::string record = R"(<Record type="HKQuantityTypeIdentifierHeartRate" sourceName="W" )"
                             R"(startDate="2026-03-29 03:10:00 +0200" value="60"/>)";
  for (std::size_t at = 0; at < 80; ++at) {
    std::string comment(100, 'c');
    comment[at] = '\t';
    comment[(at + 7) % 100] = '\r';
    auto store = memoryStore();
    ASSERT_TRUE(importSamples(*store, writeFile("chars.xml", "<H>\n<!--" + comment + "-->" + record + "</H>")).ok()) << at;
    comment[at] = '\x01';
    auto refused = importSamples(*store, writeFile("chars.xml", "<H>\n<!--" + comment + "-->" + record + "</H>"));
    ASSERT_FALSE(refused.ok()) << at;
    EXPECT_NE(refused.error().message.find(":2: malformed XML: not UTF-8, or a character XML does not allow"),
              std::string::npos)
        << at << ": " << refused.error().message;
  }
}

// Records across the reader's buffer, a tag longer than it, and the lines of warnings past it.
TEST(SampleImport, ExportXmlReadsAcrossItsBuffer) {
  // The 20000 records come to about 2.5 MB, so a reader that works in blocks meets its block ends
  // at many different places within a tag.
  std::string xml = "<HealthData>\n";
  // Counts the line ends written so far, 20001 after the loop and 20003 after the padded record,
  // so the first bad record stands on line lines + 1 = 20004.
  std::size_t lines = 1;
  for (int i = 0; i < 20000; ++i) {
    char start[32];
    // i seconds past midnight as hh:mm:ss: 19999 gives 05:33:19. Every start time differs, so none
    // of these records is a duplicate.
    std::snprintf(start, sizeof start, "2026-03-29 %02d:%02d:%02d +0200", i / 3600, i / 60 % 60, i % 60);
    xml += std::string(" <Record type=\"HKQuantityTypeIdentifierHeartRate\" sourceName=\"W &amp; co\" startDate=\"") +
           start + "\" value=\"" + std::to_string(40 + i % 100) + "\"/>\n";
    ++lines;
  }
  // One attribute of 3 << 20 = 3145728 bytes makes a single tag of over 3 MB; the line end inside
  // the tag has to be counted as well, hence lines += 2.
  xml += " <Record type=\"HKQuantityTypeIdentifierHeartRate\" sourceName=\"W\" padding=\"" + std::string(3 << 20, 'p') +
         "\"\n startDate=\"2026-03-29 03:10:00 +0200\" value=\"1\"/>\n";
  lines += 2;
  xml += " <Record type=\"HKQuantityTypeIdentifierHeartRate\" sourceName=\"W\" startDate=\"2026-02-30 03:10:00 +0200\" "
         "value=\"1\"/>\n";
  xml += " <Record type=\"HKQuantityTypeIdentifierHeartRate\" sourceName=\"W\" startDate=\"2026-03-29 03:10:00 +0200\" "
         "endDate=\"2026-03-29 03:09:59 +0200\" value=\"1\"/>\n</HealthData>\n";
  auto store = memoryStore();
  auto summary = importSamples(*store, writeFile("long-export.xml", xml));
  ASSERT_TRUE(summary.ok()) << summary.error().message;
  EXPECT_EQ(summary.value().imported, 20001u);
  EXPECT_EQ(summary.value().skipped, 2u);
  ASSERT_EQ(summary.value().warnings.size(), 2u);
  EXPECT_NE(summary.value().warnings[0].find(":" + std::to_string(lines + 1) + ": record with a missing or unreadable date"),
            std::string::npos)
      << summary.value().warnings[0];
  EXPECT_NE(summary.value().warnings[1].find(":" + std::to_string(lines + 2) + ": sample ends before it starts"),
            std::string::npos)
      << summary.value().warnings[1];
}

TEST(SampleImport, EntityExpansionIsRefused) {
  auto store = memoryStore();
  // Entity a is 10 characters and each of the eight later ones repeats the one before it ten
  // times, so the reference to i would expand to 10^9 characters from a document of less than 1
  // KB.
  std::string text = "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\">";
  const char* previous = "a";
  const char* names[] = {"b", "c", "d", "e", "f", "g", "h", "i"};
  for (const char* name : names) {
    text += std::string("<!ENTITY ") + name + " \"";
    for (int i = 0; i < 10; ++i) text += std::string("&") + previous + ";";
    text += "\">";
    previous = name;
  }
  text += "]><HealthData><Record type=\"HKQuantityTypeIdentifierHeartRate\" sourceName=\"&i;\" "
          "startDate=\"2026-03-29 03:10:00 +0200\" value=\"60\"/></HealthData>";
  auto result = importSamples(*store, writeFile("laughs.xml", text));
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(store->sampleCount().value(), 0u);
}

TEST(SampleImport, WatchSamplesOfAnExportGetTheHealthAppsBundle) {
  auto store = memoryStore();
  auto summary = importSamples(*store, NT_SOURCE_DIR "/resources/health/export-sample.xml");
  ASSERT_TRUE(summary.ok()) << summary.error().message;
  auto all = store->allSamples();
  ASSERT_TRUE(all.ok());
  std::size_t fromWatch = 0;
  for (const Sample& sample : all.value()) {
    // rfind with position 0 matches only at the start, so this is a prefix test; a missing product
    // type counts as empty and thus as no watch.
    const bool watch = sample.device && sample.sourceRevision.productType.value_or("").rfind("Watch", 0) == 0;
    fromWatch += watch ? 1 : 0;
    EXPECT_EQ(sample.sourceRevision.source.bundleIdentifier, watch ? kHealthAppBundleIdentifier : "");
  }
  EXPECT_GT(fromWatch, 0u);
  EXPECT_EQ(summary.value().inferredBundles, fromWatch);
}

TEST(SampleImport, EachSampleIsStoredOnce) {
  auto store = memoryStore();
  const std::string sample = NT_SOURCE_DIR "/resources/health/samples-sample.jsonl";
  auto first = importSamples(*store, sample);
  ASSERT_TRUE(first.ok());
  const auto stored = store->sampleCount().value();
  EXPECT_EQ(first.value().duplicates, 0u);
  auto second = importSamples(*store, sample);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(store->sampleCount().value(), stored);
  EXPECT_EQ(second.value().imported, 0u);
  EXPECT_EQ(second.value().duplicates, first.value().imported);

  // Within one file too; a sample differing in its value or source only is another sample.
  const std::string line =
      R"({"type":"HKQuantityTypeIdentifierHeartRate","startDate":100,"value":61,"sourceName":"W"})";
  std::string other = line;
  other.replace(other.find("61"), 2, "62");
  std::string elsewhere = line;
  elsewhere.replace(elsewhere.find("\"W\""), 3, "\"V\"");
  // Four lines make three samples: the line, its repeat, another value, another source. The last
  // line has no line end and must still be read.
  auto mixed = importSamples(*store, writeFile("twice.jsonl", line + "\n" + line + "\n" + other + "\n" + elsewhere));
  ASSERT_TRUE(mixed.ok());
  EXPECT_EQ(mixed.value().imported, 3u);
  EXPECT_EQ(mixed.value().duplicates, 1u);
  EXPECT_EQ(store->sampleCount().value(), stored + 3);
}

TEST(SampleImport, TextsMustBeShortUtf8) {
  const auto line = [](const std::string& name) {
    return R"({"type":"HKQuantityTypeIdentifierHeartRate","startDate":0,"value":1,"sourceName":")" + name + "\"}";
  };
  EXPECT_TRUE(parseSampleLine(line("Montre \xC3\xA0 moi")).ok());
  EXPECT_TRUE(parseSampleLine(line(std::string(kMaxSampleTextBytes, 'a'))).ok());
  // Ways to break UTF-8: a byte that never occurs, a lead byte without its continuation, an
  // overlong slash, the surrogate U+D800, and U+110000, one past the last code point. The last
  // entry is plain ASCII, one byte over the limit.
  const std::string bad[] = {
      "\xFF", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", std::string(kMaxSampleTextBytes + 1, 'a'),
  };
  for (const std::string& name : bad) {
    auto parsed = parseSampleLine(line(name));
    EXPECT_FALSE(parsed.ok()) << name.size();
  }
  // A deviceModel goes through the same check.
  EXPECT_FALSE(parseSampleLine(
                   R"({"type":"HKQuantityTypeIdentifierHeartRate","startDate":0,"value":1,"sourceName":"a","deviceModel":"\xFE"})")
                   .ok());

  // A line past the limit is skipped without ending the import; the next line is read.
  auto store = memoryStore();
  const std::string good = line("after");
  auto summary = importSamples(*store, writeFile("long.jsonl", line(std::string(kMaxSampleLineBytes * 3, 'x')) + "\n" +
                                                                   good + "\n" + line("\xFF") + "\n"));
  ASSERT_TRUE(summary.ok());
  EXPECT_EQ(summary.value().imported, 1u);
  EXPECT_EQ(summary.value().skipped, 2u);
  ASSERT_EQ(summary.value().warnings.size(), 2u);
  EXPECT_NE(summary.value().warnings[0].find(":1: line longer than"), std::string::npos);
  EXPECT_NE(summary.value().warnings[1].find(":3: source name is not UTF-8"), std::string::npos);
  EXPECT_LT(summary.value().warnings[0].size(), 200u);

  // The XML reader's own checks refuse bad bytes; long texts are refused as in lines, in each record
  // of a run from one source.
  const auto record = [](const std::string& name, const char* value) {
    return "<Record type=\"HKQuantityTypeIdentifierHeartRate\" sourceName=\"" + name +
           "\" startDate=\"2026-03-29 03:10:00 +0200\" value=\"" + value + "\"/>";
  };
  const std::string longName(kMaxSampleTextBytes + 1, 'n');
  // Two neighbouring records share the long name and differ in value, so a reader that remembers
  // the last source must refuse it again the second time.
  auto xml = importSamples(*store, writeFile("long.xml", "<HealthData>" + record(longName, "60") + record(longName, "61") +
                                                         record("short", "62") + "</HealthData>"));
  ASSERT_TRUE(xml.ok());
  EXPECT_EQ(xml.value().skipped, 2u);
  EXPECT_EQ(xml.value().imported, 1u);
}

}  // namespace
}  // namespace platform::health
