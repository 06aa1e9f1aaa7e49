#pragma once
// The app-store pages the game opens. The store's address, the maker's
// developer id and the application's identifier are settings
// ("store.address", "store.developerId", "application.identifier").

#include <string>
#include <string_view>

namespace kestrel {

// Percent-encodes everything but the unreserved characters (RFC 3986).
std::string urlEncode(std::string_view text);

// <store address>/store/apps/dev?id=<developer id>
std::string developerPageUrl();
// <store address>/store/apps/details?id=<application identifier>
std::string applicationPageUrl();

}  // namespace kestrel
