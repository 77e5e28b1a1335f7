// The application object of the toolkit's windows: its key presses and
// releases pass the key filter before anything of Qt's sees them.
#pragma once

class QGuiApplication;

namespace tk::platform {

QGuiApplication* make_application(int& argc, char** argv);

}  // namespace tk::platform
