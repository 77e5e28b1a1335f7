// The colour-scheme source over the desktop portal (QtDBus needs moc).
#pragma once

#include "toolkit/platform/color_scheme.hpp"

#include <QDBusVariant>
#include <QObject>
#include <QString>

namespace tk::platform {

class PortalColorSchemeSource final : public QObject, public ColorSchemeSource {
    Q_OBJECT
public:
    ColorScheme scheme() const override { return scheme_; }
    // Connects to the session bus and asks the portal, once.
    void start() override;

    // The portal's value: 1 prefers dark, 2 prefers light, anything else none.
    static ColorScheme from_portal_value(const QVariant& value);

public slots:
    // Public: QtDBus delivers signals only to public slots.
    void setting_changed(const QString& name_space, const QString& key, const QDBusVariant& value);

private:
    void update(ColorScheme scheme);
    ColorScheme scheme_ = ColorScheme::Unknown;
    bool started_ = false;
};

}  // namespace tk::platform
