// Drive letters over the mount table: the root file system is always C:, every
// other real mount point gets a letter that is remembered per mount point.
// Paths convert between Linux form and drive form ("D:\docs\a.txt").
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TVtIniFile;

inline constexpr char VtSystemLetter = 'C';
inline constexpr const char* VtRootMount = "/";
inline constexpr const char* VtSecDrives = "Drives";
inline constexpr const char* VtSecDriveLabels = "DriveLabels";
inline constexpr const char* VtSecNetDrives = "NetDrives";

// One line of the mount table.
struct TVtMountInfo {
  std::string Source;      // device or remote source, unescaped
  std::string MountPoint;  // normalised path
  std::string FsType;      // lower case
};
using TVtMountList = std::vector<TVtMountInfo>;

enum TVtDriveKind { dkSystem = 0, dkFixed = 1, dkRemovable = 2, dkNetwork = 3 };
std::string VtDriveKindName(TVtDriveKind kind);

class TVtDriveInfo {
 public:
  char Letter = 0;
  std::string MountPoint;
  std::string VolumeLabel;
  std::string Source;
  TVtDriveKind Kind = dkFixed;

  bool IsSystem() const { return Kind == dkSystem || Letter == VtSystemLetter; }
  bool IsRemovable() const { return Kind == dkRemovable; }
  // "D: label", or the letter with a suffix telling the kind.
  std::string DisplayText() const;
};

bool VtIsDriveLetter(char c);
// "x", "X", " x: " give 'X'; anything else the zero character.
char VtNormalizeLetter(std::string_view s);
inline char VtSystemDriveLetter() { return VtSystemLetter; }
bool VtIsRootPath(std::string_view p);
bool VtLooksLikeDrivePath(std::string_view s);
int VtDriveSortRank(char c);
int VtDriveSortOrder(char a, char b);

std::string VtUnescapeMountField(std::string_view s);
std::vector<std::string> VtSplitFields(std::string_view line);
bool VtIsPseudoFs(std::string_view fsType);
TVtMountList VtParseMounts(std::string_view text);
// Reads the whole file (kernel mount files report size 0); empty when unreadable.
TVtMountList VtParseMountsFromFile(const std::string& name);
bool VtMountIsRemovable(std::string_view mountPoint);
std::string VtLabelFromMountPoint(std::string_view mountPoint);
std::string VtToBackslashes(std::string p);
std::string VtToSlashes(std::string p);

class TVtDriveTable {
 public:
  TVtDriveTable() = default;
  ~TVtDriveTable() = default;
  TVtDriveTable(const TVtDriveTable&) = delete;
  TVtDriveTable& operator=(const TVtDriveTable&) = delete;

  void Clear();
  int Count() const { return int(FDrives.size()); }
  const TVtDriveInfo* Drive(int i) const;
  const TVtDriveInfo* ByLetter(char c) const;
  const TVtDriveInfo* ByMount(std::string_view path) const;
  bool IsLetterUsed(char c) const { return ByLetter(c) != nullptr; }
  // First free letter from D to Z, then A and B; zero when none is left.
  char FirstFreeLetter() const;

  bool AssignLetter(char letter, const std::string& mountPoint, const std::string& label, TVtDriveKind kind,
                    std::string& err);
  bool ChangeLetter(char oldLetter, char newLetter, std::string& err);
  bool RemoveLetter(char letter);
  void SetLabel(char letter, const std::string& label);

  // Brings the table in line with a mount list; the optional lists receive the
  // one-letter names of drives added and gone. True when anything changed.
  bool Sync(const TVtMountList& mounts, std::vector<std::string>* newLetters = nullptr,
            std::vector<std::string>* goneLetters = nullptr);
  bool SyncFromProc(std::vector<std::string>* newLetters = nullptr, std::vector<std::string>* goneLetters = nullptr);
  // The mount file SyncFromProc reads ("/proc/mounts"); tests may point it elsewhere.
  void SetMountsFile(const std::string& name) { FMountsFile = name; }

  const TVtDriveInfo* BestDriveForPath(const std::string& path) const;
  // The path as the windows show it: the drive form ("C:\\home\\x"), or the
  // path unchanged while SetShowLinuxPaths is on. Typed drive paths are read
  // by FromDrivePath either way.
  std::string ToDrivePath(const std::string& path) const;
  void SetShowLinuxPaths(bool on) { FShowLinuxPaths = on; }
  bool ShowLinuxPaths() const { return FShowLinuxPaths; }
  std::string FromDrivePath(const std::string& drivePath) const;
  std::string FromDrivePathOrSame(const std::string& path) const;

  void LoadFromIni(const TVtIniFile* ini);
  void SaveToIni(TVtIniFile& ini) const;

 private:
  using TVtNameValues = std::vector<std::pair<std::string, std::string>>;
  std::vector<std::unique_ptr<TVtDriveInfo>> FDrives;
  TVtNameValues FSaved;   // normalised mount point = letter
  TVtNameValues FLabels;  // normalised mount point = user label
  bool FShowLinuxPaths = false;
  std::string FMountsFile = "/proc/mounts";

  TVtDriveInfo* Find(char c);
  char FirstLetter(const std::function<bool(char)>& allowed) const;
  char FreeUnreservedLetter() const;
  char SavedLetterFor(const std::string& mountPoint) const;
  std::string LabelFor(const std::string& mountPoint) const;
  void Remember(const std::string& mountPoint, char letter);
  void Forget(const std::string& mountPoint);
  void SortByLetter();
  void AddDrive(char letter, const std::string& mountPoint, const std::string& source, TVtDriveKind kind);
};
