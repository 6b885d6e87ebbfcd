// A layout pass over a chain of nested views, each pinned inside its superview, in a window with
// unsafe margins: every view's safe area is reported, so the pass should grow with the number of
// views, not with their depth squared.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/imperative/View.h"

namespace imp = platform::imperative;

namespace {

void nestedLayout(benchmark::State& state) {
  imp::WindowScene scene;
  auto window = std::make_shared<imp::Window>(&scene, platform::ui::Rect(0, 0, 390, 844));
  window->setSystemSafeAreaInsets({59, 0, 34, 0});
  std::vector<std::shared_ptr<imp::View>> chain;
  imp::View* parent = window.get();
  for (int i = 0; i < state.range(0); ++i) {
    auto v = std::make_shared<imp::View>();
    parent->addSubview(v);
    v->pinEdgesToSuperview({1, 1, 1, 1});
    parent = v.get();
    chain.push_back(v);
  }
  for (auto _ : state) {
    for (const auto& v : chain) v->setNeedsLayout();
    window->setNeedsLayout();
    window->layoutIfNeeded();
  }
}

}  // namespace

BENCHMARK(nestedLayout)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);
