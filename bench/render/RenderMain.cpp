#include <stdlib.h>

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
  // Before any GL: llvmpipe reads its thread count once, when its first context is made.
  setenv("LP_NUM_THREADS", "2", 1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
