// The live filter typed into the filter bar.
#pragma once
#include <string>
#include <string_view>

bool VtFilterLooksLikeMask(std::string_view input);
// Typed text containing "*", "?" or ";" is a mask list as it stands; any
// other text becomes a case-insensitive substring match.
std::string VtLiveFilterMask(std::string_view input);
bool VtLiveFilterMatches(std::string_view name, std::string_view input);
