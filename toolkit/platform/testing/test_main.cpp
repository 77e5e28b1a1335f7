// The main of the toolkit's and the calculator's headless test programs.
#include <gtest/gtest.h>

#include "toolkit/platform/testing/window_harness.hpp"

// Leaks inside the system libraries that Qt loads are not ours. LeakSanitizer
// asks for this list itself, so it holds whatever environment the test runs
// in; the list is lsan.supp beside this file.
extern "C" const char* __lsan_default_suppressions() {
    return
#include "tk_lsan_suppressions.inc"
        ;
}

int main(int argc, char** argv) {
    // Also applies to test discovery at build time.
    tk::platform::testing::use_headless_platform();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
