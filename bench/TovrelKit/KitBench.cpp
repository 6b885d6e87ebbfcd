// Token lookups: a palette colour, a semantic colour (which reads the current theme), a font by index.
#include <benchmark/benchmark.h>

#include "TovrelKit/Kit.h"
#include "TovrelKit/ThemeProvider.h"

namespace {

void prepareProvider() {
  static const bool prepared = [] {
    tovrel::ThemeProvider::prepareShared(tovrel::ThemeProviderServices{});  // in memory, no suite
    return true;
  }();
  (void)prepared;
}

void BM_PaletteColor(benchmark::State& state) {
  prepareProvider();
  for (auto _ : state) benchmark::DoNotOptimize(tovrel::Kit::color(tovrel::Kit::Color::purpleOne));
}
BENCHMARK(BM_PaletteColor);

void BM_SemanticColor(benchmark::State& state) {
  prepareProvider();
  for (auto _ : state) benchmark::DoNotOptimize(tovrel::Kit::color(tovrel::Kit::Color::bgBase));
}
BENCHMARK(BM_SemanticColor);

void BM_ColorByIndex(benchmark::State& state) {
  prepareProvider();
  int index = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tovrel::Kit::color(index));
    index = (index + 1) % 161;
  }
}
BENCHMARK(BM_ColorByIndex);

void BM_FontByIndex(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tovrel::Kit::suFont(21));
}
BENCHMARK(BM_FontByIndex);

}  // namespace
