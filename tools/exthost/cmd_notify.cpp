// exthost notify: delivers notifications to a notification content extension, as the system does
// while the notification is open, and writes what it shows.
//
//   exthost notify --ext Dawnsheet|Wakeface|Leafcast|PATH [--payload FILE]... --out DIR [--scheme light|dark]
//                  [--width W] [--locale L] [--tz Z] [--now T]
//
// Each --payload is one delivery to the same controller, in order; a payload file is the user-info
// dictionary as JSON, with {"$date": s}, {"$data": "Base64"} and {"$jsonData": {...}} for the kinds
// JSON lacks. Without a payload the extension's embedded fixtures are delivered, each to a fresh
// controller. After each delivery the main queue is drained and DIR receives NAME-N.png (at 2x),
// NAME-N.json (preferred content size, accessibility tree, the extension's console lines, whether an
// asset was missing) and NAME-N.txt (the layout dump). Standard
// output gets a JSON list of what was written; the extension's console lines are echoed to
// standard error.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Glanceboard/Shared/Foundation Types/CalendarSupport.h"
#include "Leafcast/StringTables.h"
#include "Wakeface/StringTables.h"
#include "platform/console/Console.h"
#include "platform/notifications/ContentExtensionHost.h"
#include "tools/exthost/NotificationFixtures.h"
#include "tools/exthost/Verb.h"

namespace exthost {

namespace {

namespace json = platform::json;
namespace notifications = platform::notifications;
namespace imperative = platform::imperative;

struct NotifyOptions {
  std::string ext;
  std::vector<std::string> payloads;
  std::string out;
  std::string scheme = "light";
  double width = 359;
};

json::Value accessibilityJSON(const platform::ui::AccessibilityElement& element) {
  json::Value node = json::Value::object();
  if (!element.identifier.empty()) node["identifier"] = element.identifier;
  if (!element.label.empty()) node["label"] = element.label;
  if (!element.value.empty()) node["value"] = element.value;
  node["frame"] = {element.frame.origin.x, element.frame.origin.y, element.frame.size.width, element.frame.size.height};
  if (element.isContainer) {
    json::Value children = json::Value::array();
    for (const auto& child : element.children) children.push_back(accessibilityJSON(child));
    node["children"] = std::move(children);
  }
  return node;
}

platform::Result<notifications::Notification> readPayload(const std::string& path, const std::string& category) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return platform::Error{"cannot read the payload", path};
  std::stringstream text;
  text << file.rdbuf();
  auto document = json::parse(text.str());
  if (!document) return platform::Error{document.error().message, path};
  auto value = notifications::fromTaggedJSON(document.value());
  if (!value) return platform::Error{value.error().describe(), path};
  const auto* dictionary = value.value().as<notifications::UserInfoDictionary>();
  if (!dictionary) return platform::Error{"the payload is no dictionary", path};
  notifications::Notification notification;
  notification.date = platform::currentClock().now();
  notification.request.identifier = std::filesystem::path(path).stem().string();
  notification.request.content.categoryIdentifier = category;
  notification.request.content.userInfo = *dictionary;
  return notification;
}

// Runs one sequence of deliveries on a fresh controller; appends what it wrote to `written`.
platform::Status deliverAll(const notifications::ContentExtensionPrincipal& principal, const NotifyOptions& options,
                            const std::string& name, const std::vector<notifications::Notification>& deliveries,
                            json::Value& written) {
  const auto style = options.scheme == "dark" ? imperative::UserInterfaceStyle::dark : imperative::UserInterfaceStyle::light;
  notifications::ContentExtensionHost host(principal, options.width, style);
  for (std::size_t i = 0; i < deliveries.size(); ++i) {
    const std::string stem = name + "-" + std::to_string(i + 1);
    auto console = std::make_shared<platform::console::CapturingSink>();
    platform::Status delivered;
    {
      platform::console::ScopedSink capture(console);
      delivered = host.deliver(deliveries[i]);
    }
    if (!delivered) return delivered;

    json::Value lines = json::Value::array();
    for (const std::string& line : console->lines()) {
      std::cerr << line << "\n";
      lines.push_back(line);
    }
    const auto size = host.contentSize();
    const std::string png = (std::filesystem::path(options.out) / (stem + ".png")).string();
    if (auto status = host.window().writePNG(png, 2); !status) {
      return platform::Error{"cannot write the picture", png};
    }
    json::Value report = {{"delivery", stem},
                          {"category", deliveries[i].request.content.categoryIdentifier},
                          {"preferredContentSize", {{"width", size.width}, {"height", size.height}}},
                          {"console", lines},
                          {"accessibility", accessibilityJSON(host.window().accessibilityTree())}};
    // The layout dump marks every image or colour the catalogue lacks as " missing".
    const std::string dump = host.window().dump();
    report["missingAssets"] = dump.find(" missing") != std::string::npos;
    std::ofstream((std::filesystem::path(options.out) / (stem + ".txt")).string()) << dump;
    const std::string jsonPath = (std::filesystem::path(options.out) / (stem + ".json")).string();
    std::ofstream(jsonPath) << json::serialize(report, true).valueOr("{}") << "\n";
    written.push_back({{"delivery", stem}, {"png", png}, {"json", jsonPath},
                       {"preferredContentSize", {size.width, size.height}}});
  }
  return {};
}

int runNotify(HostOptions host, const NotifyOptions& options) {
  if (options.scheme != "light" && options.scheme != "dark") return fail("--scheme must be light or dark");
  if (!(options.width > 0 && options.width <= 2048)) return fail("--width must be between 1 and 2048 points");
  std::string moduleName = options.ext;
  if (options.ext.find('/') != std::string::npos || options.ext.ends_with(".so")) {
    host.extension = options.ext;
    moduleName = std::filesystem::path(options.ext).stem().string();
  }
  if (auto applied = host.apply(); !applied) return fail(applied.error().describe());
  auto module = host.load(moduleName);
  if (!module) return fail(module.error().describe());
  const auto principals = module.value()->context().provided<notifications::ContentExtensionRegistration>();
  if (principals.empty()) return fail("the extension registered no notification content extension");
  const notifications::ContentExtensionPrincipal& principal = principals.front();
  const std::string category = principal.categories.empty() ? "" : principal.categories.front();

  std::error_code error;
  std::filesystem::create_directories(options.out, error);
  if (error) return fail("cannot create " + options.out + ": " + error.message());

  std::vector<NotificationFixture> runs;
  if (!options.payloads.empty()) {
    NotificationFixture fromFiles{"payload", {}};
    for (const auto& path : options.payloads) {
      auto notification = readPayload(path, category);
      if (!notification) return fail(notification.error().describe());
      fromFiles.deliveries.push_back(std::move(notification).value());
    }
    runs.push_back(std::move(fromFiles));
  } else {
    // The fixtures' texts are the sender's, from the extension's own tables.
    wakeface::registerWakefaceStringTables();
    leafcast::registerLeafcastStringTables();
    runs = notificationFixtures(moduleName);
    if (runs.empty()) return fail("no embedded fixtures for " + moduleName + "; give --payload");
  }
  json::Value written = json::Value::array();
  for (const auto& run : runs) {
    const glanceboard::CalendarEnvironment hostEnvironment = glanceboard::currentEnvironment();
    if (!run.locale.empty()) glanceboard::setCurrentEnvironment({hostEnvironment.timeZone, run.locale});
    auto status = deliverAll(principal, options, run.name, run.deliveries, written);
    glanceboard::setCurrentEnvironment(hostEnvironment);
    if (!status) return fail(status.error().describe());
  }
  return printJSON({{"extension", moduleName}, {"scheme", options.scheme}, {"deliveries", written}});
}

VerbRegistration registration("notify", [](CLI::App& parent) -> VerbAction {
  auto* verb = parent.add_subcommand("notify", "Deliver notifications to a content extension and write what it shows");
  auto host = std::make_shared<HostOptions>();
  auto options = std::make_shared<NotifyOptions>();
  verb->add_option("--ext", options->ext, "Dawnsheet, Wakeface, Leafcast, or the path of a module")->required();
  verb->add_option("--payload", options->payloads, "User-info JSON file; repeat to deliver again to the same controller");
  verb->add_option("--out", options->out, "Directory for the pictures and reports")->required();
  verb->add_option("--scheme", options->scheme, "light or dark (default light)");
  verb->add_option("--width", options->width, "Width of the notification in points (default 359)");
  host->addTo(*verb);
  return [=]() -> int { return runNotify(*host, *options); };
});

}  // namespace

}  // namespace exthost
