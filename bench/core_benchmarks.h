#pragma once
// The engine core benchmarks, registered with Google Benchmark by name so the
// summary can find their results.

namespace kestrel::bench {

inline constexpr int kBodies = 10000;         // components per frame
inline constexpr int kShellsPerFrame = 1000;  // one-shot objects made and destroyed per frame

inline constexpr const char* kPlainLoop = "plain_virtual_loop";
inline constexpr const char* kEngineFrame = "engine_frame";
inline constexpr const char* kEngineUpdateStage = "engine_update_stage";
// Takes one argument: how many live body components the world holds besides.
inline constexpr const char* kOneShot = "one_shot_create_destroy";

void registerCoreBenchmarks();

}  // namespace kestrel::bench
