// The application's command map: which handler of the application object
// runs each command of the menus that the main window does not run itself.
#pragma once

namespace tavrel {

class CTavrelApp;

using AppCommandHandler = void (CTavrelApp::*)();

// The handler of a command; nullptr when the application has none for it.
AppCommandHandler AppCommandHandlerFor(unsigned command);

}  // namespace tavrel
