// The shared theme provider as an observed object of the declarative views: a view that shows it
// (`observingTheme`) is drawn again after every theme change, so its semantic colours resolve anew.
#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace tovrel {

// One observable for the process, following `ThemeProvider::shared()`'s will-change notification.
const std::shared_ptr<platform::ui::ObservableObject>& sharedThemeObservable();
platform::ui::View observingTheme(const platform::ui::View& view);

}  // namespace tovrel
