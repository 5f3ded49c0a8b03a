// The run of a benchmark program once its application object exists: the benchmarks the command
// line asks for, with the fixtures' temporary folders inside one that goes when the run ends.
#pragma once

[[nodiscard]] int RunBenchmarks(int argc, char** argv);
