// tk_demo: a small window of the toolkit, for end-to-end runs and timing.
//
//   tk_demo                 shows the window until it is closed
//   tk_demo --first-frame T prints the time from T (nanoseconds since the
//                           epoch, CLOCK_REALTIME) to the first frame and the
//                           peak resident memory, then ends
#include "toolkit/platform/demo/demo_scene.hpp"
#include "toolkit/platform/qt_window.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

long peak_resident_kb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

int fail(const std::string& description) {
    std::cerr << "Error: " << description << '\n';
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tk;
    const bool timing = argc == 3 && std::string(argv[1]) == "--first-frame";
    const long long started_ns = timing ? std::atoll(argv[2]) : 0;

    const demo::OpenedScene opened = demo::open_scene();
    if (!opened.adapter) return fail(opened.error);
    demo::SceneRecord& record = *opened.record;
    platform::PlatformWindowAdapter& adapter = *opened.adapter;

    int clicks = 0;
    record.button_area.clicked.set_handler([&] {
        ++clicks;
        record.label.text.set("Clicked " + std::to_string(clicks));
    });
    record.scope.key_pressed.set_handler([&](const std::string& text) { record.label.text.set("Key " + text); });

    if (timing) {
        adapter.impl().on_frame_presented = [&adapter, started_ns, reported = false]() mutable {
            if (reported) return;
            reported = true;
            const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
            std::printf("first-frame-ms %.1f peak-rss-kb %ld\n", static_cast<double>(now - started_ns) / 1e6,
                        peak_resident_kb());
            std::fflush(stdout);
            // Closed once the frame that is being presented is done.
            QMetaObject::invokeMethod(&adapter.impl().window(), &QWindow::close, Qt::QueuedConnection);
        };
    }

    if (auto error = adapter.show()) return fail(error->description);
    if (auto error = adapter.run_event_loop()) return fail(error->description);
    if (auto error = adapter.hide()) return fail(error->description);
    return 0;
}
