// File-name masks, extension and base name; nothing here touches the file
// system.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// Extension without the dot, lower-cased; a leading dot does not start one.
std::string VtExtOf(std::string_view name);
std::string VtBaseOf(std::string_view name);

// One mask with "*" and "?", ASCII letters compared without case.
bool VtMatchSingle(std::string_view name, std::string_view mask);
// Alternatives separated by "|".
bool VtMatchMask(std::string_view name, std::string_view mask);
// Groups separated by ";" (each may hold "|" alternatives).
bool VtMatchAnyMask(std::string_view name, std::string_view masks);

// A ";"/"|" mask list split once, for matching many names against it (a
// search walk); matches exactly what VtMatchAnyMask does.
class TVtMaskList {
 public:
  explicit TVtMaskList(std::string_view masks);
  bool Matches(std::string_view name) const;

 private:
  bool FAll = false;
  std::vector<std::vector<std::string>> FGroups;  // alternatives per ";"-group
};
