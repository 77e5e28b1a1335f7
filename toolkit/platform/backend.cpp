#include "toolkit/platform/backend.hpp"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QStringList>

#if !defined(_WIN32)
#include <dlfcn.h>
#include <errno.h>
#endif

#include <cstdlib>
#include <memory>
#include <thread>

namespace tk::platform {
namespace {

// The platform plugin Qt will load: the one named in QT_QPA_PLATFORM (the
// first of a ';'-separated list), else the default of this build.
QString requested_platform() {
    QString name = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (name.isEmpty()) {
#if defined(_WIN32)
        return QStringLiteral("windows");
#else
        return QStringLiteral("xcb");
#endif
    }
    return name.split(u';').first().split(u':').first();
}

bool plugin_installed(const QString& platform) {
    QStringList dirs;
    const QString plugin_path = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!plugin_path.isEmpty())
        dirs << plugin_path;
    for (const QString& dir : qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts))
        dirs << dir + QStringLiteral("/platforms");
    dirs << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    for (const QString& dir : dirs) {
        const QStringList found =
            QDir(dir).entryList({QStringLiteral("*q") + platform + QStringLiteral(".*")}, QDir::Files);
        if (!found.isEmpty())
            return true;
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
        if (connection_)
            disconnect_(connection_);
        if (lib_)
            dlclose(lib_);
    }

    std::optional<PlatformError> connect() {
        const QByteArray display = qgetenv("DISPLAY");
        if (display.isEmpty())
            return PlatformError{"no display: the DISPLAY environment variable is not set"};
        lib_ = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!lib_)
            return PlatformError{"cannot load libxcb.so.1: " + std::string(dlerror())};
        auto connect = reinterpret_cast<void* (*)(const char*, int*)>(dlsym(lib_, "xcb_connect"));
        auto has_error = reinterpret_cast<int (*)(void*)>(dlsym(lib_, "xcb_connection_has_error"));
        disconnect_ = reinterpret_cast<void (*)(void*)>(dlsym(lib_, "xcb_disconnect"));
        if (!connect || !has_error || !disconnect_)
            return PlatformError{"libxcb.so.1 lacks the connection functions"};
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
#else
class XProbe {};
#endif

std::optional<PlatformError> probe(const QString& platform, [[maybe_unused]] std::optional<XProbe>& x) {
    if (!plugin_installed(platform))
        return PlatformError{"no windowing backend: the Qt platform plugin \"" +
                             platform.toStdString() + "\" is not installed"};
#if !defined(_WIN32)
    if (platform == QStringLiteral("xcb"))
        return x.emplace().connect();
    if (platform.startsWith(QStringLiteral("wayland")) && qgetenv("WAYLAND_DISPLAY").isEmpty())
        return PlatformError{"no display: the WAYLAND_DISPLAY environment variable is not set"};
#endif
    return std::nullopt;
}

// Loads fontconfig's configuration and font list (thread-safe in fontconfig;
// Qt's own later call then finds them loaded).
void load_font_configuration() {
#if !defined(_WIN32)
    void* lib = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return;
    if (auto init = reinterpret_cast<int (*)()>(dlsym(lib, "FcInit")))
        init();
    dlclose(lib);
#endif
}

// QGuiApplication keeps references to argc and argv for its whole life. The
// program's own name names the application (on the accessibility bus, too).
// Without QT_QPA_PLATFORM, the platform that was probed is named on the
// command line, so Qt cannot pick another one (a Wayland session's) that was
// never checked and abort on it.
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
    if (QGuiApplication::instance())
        return std::nullopt;
    std::optional<XProbe> x;
    const QString platform = requested_platform();
    if (auto error = probe(platform, x))
        return error;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        probed_platform = platform.toStdString();
        app_argv[2] = probed_platform.data();
        app_argc = 3;
    }
    // Reading the font configuration takes about as long as connecting to the
    // display; both happen at once, and the first text finds it ready.
    std::thread font_configuration(load_font_configuration);
    // Intentionally never destroyed: item trees and fonts may outlive any
    // scope we could tie it to, and Qt tears it down at exit.
    app_argv[0] = program_name();
    new QGuiApplication(app_argc, app_argv);
    font_configuration.join();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    return std::nullopt;
}

std::optional<PlatformError> register_font_from_memory(std::span<const std::byte> data,
                                                       RegisteredFont* out) {
    if (auto error = ensure_backend())
        return error;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()),
                                                     static_cast<qsizetype>(data.size()));
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    if (id < 0)
        return PlatformError{"the font data (" + std::to_string(data.size()) +
                             " bytes) could not be registered"};
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        return PlatformError{"the registered font provides no family"};
    if (out)
        out->family = families.first().toStdString();
    return std::nullopt;
}

}  // namespace tk::platform
