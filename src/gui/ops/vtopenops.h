// Viewing, editing and opening the cursor entry, and showing the manual: the
// front end's commands that hand a file to a viewer, an editor or another
// program. Archive members are extracted to private temporary copies first.
#pragma once
#include <string>
#include <vector>

class TVtOpsHost;
class TVtTempExtract;

class TVtOpenOps {
 public:
  explicit TVtOpenOps(TVtOpsHost& AOps) : FOps(AOps) {}

  void HookViewFile();
  void HookEditFile();
  void HookOpenExternal();
  void HookManual();

  // The file behind the cursor entry on disk: inside an archive the member is
  // extracted to a private temporary file first, which ACopy then owns (or
  // the copy Enter just made, when it is the cursor entry's). Empty when
  // extracting failed.
  std::string LocalEntryPath(const std::string& APath, TVtTempExtract& ACopy);
  // Opens a new file for editing: the internal editor when it is available and
  // switched on, else the detected external one, silently.
  void OpenInEditor(const std::string& APath);
  // Starts the detected external editor on a file, silently.
  void OpenExternalEditor(const std::string& APath);

 private:
  TVtOpsHost& FOps;

  // The text viewer on a local file; AWhy follows the status text.
  void ShowInViewer(const std::string& APath, const std::string& AWhy);
  // Editor/UseInternal, on unless switched off.
  bool UseInternalEditor() const;
  // The detected external editor's command line for a file; false when none is installed.
  bool ExternalEditorArgv(const std::string& APath, std::vector<std::string>& AArgv) const;
};
