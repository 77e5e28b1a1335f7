#include "toolkit/platform/backend.hpp"

#include "toolkit/platform/application.hpp"

#include <QByteArray>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#if !defined(_WIN32)
#include <QtGui/qguiapplication_platform.h>
#endif
#include <QLibraryInfo>
#include <QStringList>

#if !defined(_WIN32)
#include <dlfcn.h>
#include <errno.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>
#include <thread>

namespace tk::platform {
namespace {

// The platform plugin Qt is asked for by QT_QPA_PLATFORM (the first of a
// ';'-separated list), if that is set.
std::optional<QString> named_platform() {
    const QString name = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (name.isEmpty()) return std::nullopt;
    return name.split(u';').first().split(u':').first();
}

// The platforms to try, in order, when none is named: on Linux a Wayland
// session's compositor first, then an X server.
QStringList default_platforms() {
#if defined(_WIN32)
    return {QStringLiteral("windows")};
#else
    QStringList platforms;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) platforms << QStringLiteral("wayland");
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || platforms.isEmpty()) platforms << QStringLiteral("xcb");
    return platforms;
#endif
}

// Whether a file name names the platform's plugin: "libqxcb.so" serves xcb,
// "libqwayland-generic.so" wayland. Compared as the system spells paths, so
// that no odd file name in a plugin folder has to be converted.
bool names_plugin(const std::filesystem::path& file, const std::filesystem::path& platform) {
    using View = std::basic_string_view<std::filesystem::path::value_type>;
    const View name = file.native(), wanted = platform.native();
    for (std::size_t at = name.find('q'); at != View::npos; at = name.find('q', at + 1)) {
        const View rest = name.substr(at + 1);
        if (rest.size() > wanted.size() && rest.substr(0, wanted.size()) == wanted &&
            (rest[wanted.size()] == '.' || rest[wanted.size()] == '-'))
            return true;
    }
    return false;
}

std::filesystem::path native_path(const QString& path) {
#if defined(_WIN32)
    return path.toStdWString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

// The folders are read directly: Qt's filtered listing would first compile
// its wildcards into regular expressions, which costs the start-up more than
// the listing itself.
bool plugin_installed(const QString& platform) {
    QStringList dirs;
    const QString plugin_path = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!plugin_path.isEmpty()) dirs << plugin_path;
    for (const QString& dir : qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts))
        dirs << dir + QStringLiteral("/platforms");
    dirs << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    const std::filesystem::path wanted = native_path(platform);
    for (const QString& dir : dirs) {
        std::error_code error;
        for (std::filesystem::directory_iterator entry(native_path(dir), error), end; !error && entry != end;
             entry.increment(error)) {
            if (entry->is_regular_file(error) && names_plugin(entry->path().filename(), wanted)) return true;
        }
    }
    return false;
}

#if !defined(_WIN32)
// Qt's xcb plugin aborts the process when it cannot reach the X server, so a
// connection is tried first. libxcb is loaded by the plugin anyway. The trial
// connection stays open until Qt has its own: a server whose last client
// leaves resets itself, which would make Qt wait for that.
class XProbe {
public:
    ~XProbe() {
        if (connection_) disconnect_(connection_);
        if (lib_) dlclose(lib_);
    }

    std::optional<PlatformError> connect() {
        const QByteArray display = qgetenv("DISPLAY");
        if (display.isEmpty()) return PlatformError{"no display: the DISPLAY environment variable is not set"};
        lib_ = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!lib_) return PlatformError{"cannot load libxcb.so.1: " + std::string(dlerror())};
        auto connect = reinterpret_cast<void* (*)(const char*, int*)>(dlsym(lib_, "xcb_connect"));
        auto has_error = reinterpret_cast<int (*)(void*)>(dlsym(lib_, "xcb_connection_has_error"));
        disconnect_ = reinterpret_cast<void (*)(void*)>(dlsym(lib_, "xcb_disconnect"));
        if (!connect || !has_error || !disconnect_) return PlatformError{"libxcb.so.1 lacks the connection functions"};
        connection_ = connect(display.constData(), nullptr);
        if (has_error(connection_))
            return PlatformError{"no display: cannot connect to the X server at \"" + display.toStdString() + "\""};
        return std::nullopt;
    }

private:
    void* lib_ = nullptr;
    void* connection_ = nullptr;
    void (*disconnect_)(void*) = nullptr;
};

// Qt's wayland plugin, too, gives up for good on a compositor it cannot
// reach; a trial connection finds out first.
std::optional<PlatformError> connect_to_wayland() {
    const QByteArray display = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty()) return PlatformError{"no display: the WAYLAND_DISPLAY environment variable is not set"};
    void* lib = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return PlatformError{"cannot load libwayland-client.so.0: " + std::string(dlerror())};
    auto connect = reinterpret_cast<void* (*)(const char*)>(dlsym(lib, "wl_display_connect"));
    auto disconnect = reinterpret_cast<void (*)(void*)>(dlsym(lib, "wl_display_disconnect"));
    std::optional<PlatformError> error;
    if (!connect || !disconnect) {
        error = PlatformError{"libwayland-client.so.0 lacks the connection functions"};
    } else if (void* connection = connect(display.constData())) {
        disconnect(connection);
    } else {
        error =
            PlatformError{"no display: cannot connect to the Wayland compositor at \"" + display.toStdString() + "\""};
    }
    dlclose(lib);
    return error;
}
#else
class XProbe {};
#endif

std::optional<PlatformError> probe(const QString& platform, [[maybe_unused]] std::optional<XProbe>& x) {
    if (!plugin_installed(platform))
        return PlatformError{"no windowing backend: the Qt platform plugin \"" + platform.toStdString() +
                             "\" is not installed"};
#if !defined(_WIN32)
    if (platform == QStringLiteral("xcb")) return x.emplace().connect();
    if (platform.startsWith(QStringLiteral("wayland"))) return connect_to_wayland();
#endif
    return std::nullopt;
}

// Loads fontconfig's configuration and font list (thread-safe in fontconfig;
// Qt's own later call then finds them loaded).
void load_font_configuration() {
#if !defined(_WIN32)
    void* lib = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;
    if (auto init = reinterpret_cast<int (*)()>(dlsym(lib, "FcInit"))) init();
    dlclose(lib);
#endif
}

// QGuiApplication keeps references to argc and argv for its whole life. The
// program's own name names the application (on the accessibility bus, too).
// Without QT_QPA_PLATFORM, the platform that was probed is named on the
// command line, so Qt cannot pick another one that was never checked and
// abort on it.
int app_argc = 1;
char app_name[] = "tk";
char platform_option[] = "-platform";
std::string probed_platform;
char* app_argv[] = {app_name, platform_option, nullptr, nullptr};

char* program_name() {
#if defined(__GLIBC__)
    return program_invocation_short_name;
#else
    return app_name;
#endif
}

}  // namespace

std::optional<PlatformError> ensure_backend() {
    if (QGuiApplication::instance()) return std::nullopt;
    std::optional<XProbe> x;
    const std::optional<QString> named = named_platform();
    if (named) {
        if (auto error = probe(*named, x)) return error;
    } else {
        // The first platform that answers; without one, the last one's error.
        std::optional<PlatformError> error;
        for (const QString& platform : default_platforms()) {
            error = probe(platform, x);
            if (!error) {
                probed_platform = platform.toStdString();
                break;
            }
        }
        if (error) return error;
        app_argv[2] = probed_platform.data();
        app_argc = 3;
    }
    // Reading the font configuration takes about as long as connecting to the
    // display; both happen at once, and the first text finds it ready.
    std::thread font_configuration(load_font_configuration);
    // Intentionally never destroyed: item trees and fonts may outlive any
    // scope we could tie it to, and Qt tears it down at exit.
    app_argv[0] = program_name();
    make_application(app_argc, app_argv);
    font_configuration.join();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    return std::nullopt;
}

void flush_display() {
#if !defined(_WIN32) && QT_CONFIG(xcb)
    // Only xcb's connection: the offscreen platform answers as an X11
    // application too, without one.
    if (!qGuiApp || QGuiApplication::platformName() != QStringLiteral("xcb")) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    // Qt's xcb plugin has libxcb loaded already.
    static const auto flush = []() -> int (*)(xcb_connection_t*) {
        void* lib = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        return lib ? reinterpret_cast<int (*)(xcb_connection_t*)>(dlsym(lib, "xcb_flush")) : nullptr;
    }();
    if (flush) flush(connection);
#endif
}

std::optional<PlatformError> register_font_from_memory(std::span<const std::byte> data, RegisteredFont* out) {
    if (auto error = ensure_backend()) return error;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    if (id < 0)
        return PlatformError{"the font data (" + std::to_string(data.size()) + " bytes) could not be registered"};
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) return PlatformError{"the registered font provides no family"};
    if (out) out->family = families.first().toStdString();
    return std::nullopt;
}

}  // namespace tk::platform
