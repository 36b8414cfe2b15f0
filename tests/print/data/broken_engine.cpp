// A PDF engine with only one entry point. It tells the tests how often it was
// loaded and whether an instance was asked of it, through the environment.
// Plain C library calls only: a C++ template static here would make the loader
// keep the library mapped, and the tests check that a failed load is unloaded.
#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void CountLoad()
{
    const char* v = std::getenv("BROKEN_ENGINE_LOADS");
    char count[16];
    std::snprintf(count, sizeof count, "%d", (v ? std::atoi(v) : 0) + 1);
    setenv("BROKEN_ENGINE_LOADS", count, 1);
}

} // namespace

extern "C" __attribute__((visibility("default"))) int DPLCreateLibrary()
{
    setenv("BROKEN_ENGINE_CREATED", "1", 1);
    return 1;
}
