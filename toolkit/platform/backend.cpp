#include "toolkit/platform/backend.hpp"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QStringList>

#include <dlfcn.h>

#include <cstdlib>
#include <memory>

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
// Qt's xcb plugin aborts the process when it cannot reach the X server, so the
// connection is tried first. libxcb is loaded by the plugin anyway.
std::optional<PlatformError> probe_x_display() {
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return PlatformError{"no display: the DISPLAY environment variable is not set"};
    void* lib = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return PlatformError{"cannot load libxcb.so.1: " + std::string(dlerror())};
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    auto connect = reinterpret_cast<Connect>(dlsym(lib, "xcb_connect"));
    auto has_error = reinterpret_cast<HasError>(dlsym(lib, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(lib, "xcb_disconnect"));
    std::optional<PlatformError> error;
    if (!connect || !has_error || !disconnect) {
        error = PlatformError{"libxcb.so.1 lacks the connection functions"};
    } else {
        void* connection = connect(display.constData(), nullptr);
        if (has_error(connection))
            error = PlatformError{"no display: cannot connect to the X server at \"" +
                                  display.toStdString() + "\""};
        disconnect(connection);
    }
    dlclose(lib);
    return error;
}
#endif

std::optional<PlatformError> probe(const QString& platform) {
    if (!plugin_installed(platform))
        return PlatformError{"no windowing backend: the Qt platform plugin \"" +
                             platform.toStdString() + "\" is not installed"};
#if !defined(_WIN32)
    if (platform == QStringLiteral("xcb"))
        return probe_x_display();
    if (platform.startsWith(QStringLiteral("wayland")) && qgetenv("WAYLAND_DISPLAY").isEmpty())
        return PlatformError{"no display: the WAYLAND_DISPLAY environment variable is not set"};
#endif
    return std::nullopt;
}

// QGuiApplication keeps references to argc and argv for its whole life.
int app_argc = 1;
char app_name[] = "tk";
char* app_argv[] = {app_name, nullptr};

}  // namespace

std::optional<PlatformError> ensure_backend() {
    if (QGuiApplication::instance())
        return std::nullopt;
    if (auto error = probe(requested_platform()))
        return error;
    // Intentionally never destroyed: item trees and fonts may outlive any
    // scope we could tie it to, and Qt tears it down at exit.
    new QGuiApplication(app_argc, app_argv);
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
