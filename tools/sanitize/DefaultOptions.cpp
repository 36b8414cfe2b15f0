// Options of the sanitizers for every program of a sanitized build, so that a
// test, the program under a smoke run and a benchmark start with the same ones.
//
// The leak check's tracking of dynamic thread storage (of the image plugins Qt
// loads) misreads this glibc's thread vector in some builds and the checker
// crashes at exit; without it only a loaded plugin's own thread storage goes
// unscanned.
extern "C" const char* __asan_default_options() { return "detect_leaks=1:intercept_tls_get_addr=0"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }
