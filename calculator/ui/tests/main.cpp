#include <gtest/gtest.h>

#include <cstdlib>

// Leaks inside the system libraries that Qt loads (font configuration,
// D-Bus) are not ours; read by LeakSanitizer when the tests run under it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
    // Headless unless told otherwise; also applies to test discovery.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
