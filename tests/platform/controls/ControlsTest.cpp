/*
 * Drives a ControlService over one lamp toggle, from reading its configuration and values to
 * tapping it, and draws a toggle tile through a ViewHost. The fixture registers a Room entity type
 * and two intents, and service() builds a bundle whose control refers to those intents by name, so
 * the registry must hold them first. On a tap the configured room decides the lamp's value, the
 * flipped value goes to SwitchLamp as its "value" parameter, and the service keeps the link that
 * intent returns.
 */
#include "platform/controls/Controls.h"

#include <gtest/gtest.h>

#include "platform/controls/ControlView.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/ui/Host.h"

namespace platform::controls {

struct Lamp {
  bool lit = false;
  // Starts as true, so a lamp that LampProvider did not fill in cannot pass the test's check for
  // false.
  bool askedOnMain = true;
};
// Leaves askedOnMain out, so a test has to read it from the typed value with any_cast.
json::Value controlValueJSON(const Lamp& lamp) { return {{"lit", lamp.lit}}; }

namespace {

struct LampConfiguration {
  std::string room;
  // A missing room is valid and gives the empty id, which currentValue turns into an unlit lamp; a
  // room given as plain text instead of an entity object is an error.
  static Result<LampConfiguration> fromParameters(const json::Value& p) {
    if (p.contains("room") && !p["room"].is_object()) return Error{"invalid parameter", "room"};
    return LampConfiguration{p.contains("room") ? p["room"]["id"].get<std::string>() : ""};
  }
};

struct LampProvider {
  using Value = Lamp;
  using Configuration = LampConfiguration;
  Lamp previewValue(const LampConfiguration&) const { return {}; }
  Lamp currentValue(const LampConfiguration& c) const { return {c.room == "kitchen", dispatch::isMainThread()}; }
};

class Switch final : public intents::AppIntent {
 public:
  explicit Switch(json::Value p) : p_(std::move(p)) {}
  Result<intents::IntentResult> perform() override {
    // Relies on a boolean "value" in the parameters. The template's action carries an empty
    // object, so the tap has to add it.
    return intents::IntentResult::opening("lamp://" + std::string(p_["value"].get<bool>() ? "on" : "off"));
  }

 private:
  json::Value p_;
};

class Rooms final : public intents::EntityQuery {
 public:
  std::vector<intents::Entity> entities(const std::vector<std::string>& ids) override {
    std::vector<intents::Entity> out;
    for (const auto& id : ids) out.push_back({id, {id, "", ""}});
    return out;
  }
  std::vector<intents::Entity> suggestedEntities() override { return entities({"kitchen", "hall"}); }
};

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registry.registerEntityType({"Room", "Room", "Rooms", [] { return std::make_shared<Rooms>(); }});
    intents::IntentDescription choose{"ChooseRoom", "Choose"};
    choose.parameters = {{"room", "Room", intents::ParameterType::entity, "Room"}};
    // Describes the room parameter that the control is configured with. Performing it gives an
    // error, so reading a configuration must not run it.
    registry.registerIntent(choose, [](const json::Value&) -> Result<std::unique_ptr<intents::AppIntent>> {
      return Error{"not performed", "ChooseRoom"};
    });
    intents::IntentDescription toggle{"SwitchLamp", "Switch", false, false, true, true};
    toggle.parameters = {{"value", "On", intents::ParameterType::boolean, "", {}, true, true}};
    registry.registerIntent(toggle, [](const json::Value& p) -> Result<std::unique_ptr<intents::AppIntent>> {
      return std::unique_ptr<intents::AppIntent>(std::make_unique<Switch>(p));
    });
  }
  ControlService service() {
    return ControlService(
        [] {
          auto lamp = AppIntentControlConfiguration("lamp", "ChooseRoom", LampProvider{}, [](const Lamp& l) {
            ControlTemplate t;
            t.kind = ControlTemplate::Kind::toggle;
            t.isOn = l.lit;
            t.title = "Lamp";
            t.valueText = l.lit ? "On" : "Off";
            t.image = ControlImage{"lightbulb", true, true};
            t.action = {"SwitchLamp", json::Value::object()};
            return t;
          });
          widgets::WidgetBundle bundle{"b", {}};
          auto member = widgets::BundleMember("Lamp", widgets::MemberRole::control, "lamp");
          member.attach<ControlAttachment>(lamp);
          bundle.members.push_back(member);
          bundle.members.push_back(widgets::BundleMember("Later", widgets::MemberRole::control, "later"));
          return bundle;
        },
        registry);
  }
  dispatch::SimulatedDispatch sim;
  intents::IntentRegistry registry;
};

TEST_F(ControlsTest, ValuesComeFromThePoolAndATapFlipsTheToggleAndHandsItsLinkOnce) {
  auto s = service();
  ASSERT_EQ(s.controls().size(), 1u);  // a member without configuration is no control yet
  auto kitchen = s.configuration("lamp", "kitchen");
  ASSERT_TRUE(kitchen);
  auto value = s.currentValue("lamp", kitchen.value());
  ASSERT_TRUE(value);
  EXPECT_EQ(value.value().json["lit"], true);
  EXPECT_FALSE(std::any_cast<Lamp>(value.value().value).askedOnMain);
  EXPECT_EQ(s.previewValue("lamp", kitchen.value()).value().json["lit"], false);

  // The kitchen lamp is lit, so the tap flips true to false and the link says off. The empty
  // configuration further down means no room and an unlit lamp, so that tap turns it on.
  auto off = s.tap("lamp", kitchen.value());
  ASSERT_TRUE(off);
  EXPECT_EQ(off.value().newValue, false);
  EXPECT_EQ(off.value().handedURLs, std::vector<std::string>{"lamp://off"});
  auto on = s.tap("lamp", json::Value::object());
  ASSERT_TRUE(on);
  EXPECT_EQ(on.value().handedURLs, std::vector<std::string>{"lamp://on"});
  // The result of a tap lists its own link alone; the service keeps those of both taps.
  EXPECT_EQ(s.handedURLs().size(), 2u);
  EXPECT_TRUE(on.value().openedApp);

  EXPECT_FALSE(s.control("later"));
  EXPECT_FALSE(s.currentValue("lamp", json::Value{{"room", "kitchen"}}));  // not an entity: refused
}

TEST_F(ControlsTest, DrawsOneAccessibleTileWithItsStatus) {
  ControlTemplate t;
  t.kind = ControlTemplate::Kind::toggle;
  t.isOn = true;
  t.title = "Lamp";
  t.valueText = "On";
  t.image = ControlImage{"checkmark", true, true};
  ui::ViewHost host(controlView(t, ui::ColorScheme::dark));
  host.update(kControlSize);
  const auto tree = host.accessibilityTree();
  // The host may return the tile itself or a container around it; in the second case the checks
  // use the first child.
  const auto& element = tree.isContainer && !tree.children.empty() ? tree.children.front() : tree;
  EXPECT_EQ(element.label, "Lamp");
  EXPECT_EQ(element.value, "On");
  EXPECT_TRUE(element.traits & static_cast<ui::AccessibilityTraits>(ui::AccessibilityTrait::selected));
  EXPECT_TRUE(host.brokenParts().empty());
}

}  // namespace
}  // namespace platform::controls
