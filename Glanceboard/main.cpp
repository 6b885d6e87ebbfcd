// The process entry of the widget extension: hands its arguments to the extension main, which runs
// the launcher.
#include "Glanceboard/Widgets/WidgetsBundle.h"
#include "platform/extension/Extension.h"

NT_EXTENSION_MAIN(glanceboard::WidgetLauncher::main)
