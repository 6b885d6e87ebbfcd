// The theme provider's services on the platform layer.
#include "TovrelKit/ThemeProvider.h"

namespace tovrel {

ThemeProviderServices ThemeProviderServices::platformDefault() {
  ThemeProviderServices services;
  services.openSuite = [] { return std::unique_ptr<ThemeSuite>(); };
  services.systemAppearance = [] { return UserInterfaceStyle::unspecified; };
  return services;
}

}  // namespace tovrel
