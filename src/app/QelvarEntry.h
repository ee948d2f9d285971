#pragma once
// The entry points libqelvar.so gives a host process: the desktop launcher passes its command
// line, a Java host (through QelvarLauncher's native) a writable directory and an automation
// script. Everything else in the library is hidden; the build checks the exported list.
#if defined(__GNUC__)
#define QELVAR_API __attribute__((visibility("default")))
#else
#define QELVAR_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Runs the game with the qelvar command line (see `qelvar --help`) and returns its exit code.
QELVAR_API int qelvar_main(int argc, char** argv);

// Runs `scriptPath` headless with `dataDir` as the writable directory and the resources beside
// the library; returns the script's exit code (0 passed, 1 a step failed, 2 bad script, 3 no
// start).
QELVAR_API int qelvar_run_script(const char* dataDir, const char* scriptPath);

#ifdef __cplusplus
}
#endif
