// One entry of a file panel (a file, a folder or the parent entry) and what
// its name and mode tell: kind, extension, hidden bit, icon kind.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vtdatetime.h"

enum TVtEntryKind { ekNone = 0, ekParent = 1, ekDir = 2, ekFile = 3 };
enum TVtEntryIcon {
  eiNone = 0,
  eiParent = 1,
  eiDir = 2,
  eiArchive = 3,
  eiExec = 4,
  eiImage = 5,
  eiAudio = 6,
  eiVideo = 7,
  eiText = 8,
  eiDocument = 9,
  eiOther = 10
};

// Attribute bits of an entry read from disk.
constexpr uint32_t VtFaReadOnly = 0x01;
constexpr uint32_t VtFaHidden = 0x02;
constexpr uint32_t VtFaSysFile = 0x04;
constexpr uint32_t VtFaDirectory = 0x10;
constexpr uint32_t VtFaArchive = 0x20;
constexpr uint32_t VtFaSymLink = 0x400;

// A text most entries lack (the file comment): an empty one costs one
// pointer instead of a whole string, which counts in a folder of a million.
class TVtSparseText {
 public:
  TVtSparseText() = default;
  TVtSparseText(const TVtSparseText& AOther) { *this = AOther; }
  TVtSparseText& operator=(const TVtSparseText& AOther) {
    if (this != &AOther) *this = AOther.Str();
    return *this;
  }
  TVtSparseText(TVtSparseText&&) noexcept = default;
  TVtSparseText& operator=(TVtSparseText&&) noexcept = default;
  TVtSparseText& operator=(std::string AText) {
    FText = AText.empty() ? nullptr : std::make_unique<std::string>(std::move(AText));
    return *this;
  }
  const std::string& Str() const;
  operator const std::string&() const { return Str(); }
  bool operator==(std::string_view AText) const { return std::string_view(Str()) == AText; }

 private:
  std::unique_ptr<std::string> FText;
};

struct TVtFileEntry {
  // One name, or in the branch view a path relative to the panel's folder.
  std::string Name;
  int64_t Size = 0;
  TVtDateTime Time = 0;
  uint32_t Attrs = 0;
  uint32_t Mode = 0;
  bool IsDir = false;
  bool IsParent = false;
  bool Marked = false;
  uint32_t Order = 0;  // position in the listing as read, for the unsorted order
  TVtSparseText Comment;

  // The name without the folders of a branch-view path.
  std::string_view LeafName() const;
  std::string Ext() const;
  std::string BaseName() const;
  bool IsHidden() const;
  bool IsSymLink() const { return (Attrs & VtFaSymLink) != 0; }
  TVtEntryKind Kind() const;
  TVtEntryIcon IconKind() const;
};

using TVtEntryList = std::vector<std::unique_ptr<TVtFileEntry>>;

bool VtExtIsArchive(const std::string& ext);
bool VtIsProgramExt(const std::string& ext);
// A name that hides its entry: begins with "." and is neither "." nor "..".
bool VtIsHiddenName(const char* n);
// An entry read from disk: `leaf` is the entry's own name (for the hidden
// bit), `mode` its type and rights (links not followed); `isDir` as the
// caller decided it.
std::unique_ptr<TVtFileEntry> VtMakeDiskEntry(std::string name, const char* leaf, uint32_t mode, int64_t size,
                                              time_t mtime, bool isDir);
