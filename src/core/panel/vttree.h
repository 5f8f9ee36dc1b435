// The folder tree beside the panels, read lazily: a node's subfolders are read
// from disk only when the node is first expanded, and every node knows from
// the start whether it has any, so an expand marker can be shown without
// reading the level below it. Only real folders count: a symbolic link to a
// folder is left out (the tree never leads in circles). Folders that cannot be
// read simply have no children; nothing here reports an error.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// True when the path itself (not followed when it is a link) is a folder.
bool VtIsRealDir(const std::string& APath);

struct TVtTreeNode;
// The subfolders of APath (sorted without regard to ASCII case), each probed,
// as children of AParent; touches no model, so it may run on any thread.
std::vector<std::unique_ptr<TVtTreeNode>> VtReadTreeLevel(const std::string& APath, TVtTreeNode* AParent,
                                                          bool AShowHidden);

struct TVtTreeNode {
  TVtTreeNode(std::string AName, std::string AFullPath, TVtTreeNode* AParent);

  std::string Name;
  std::string FullPath;
  TVtTreeNode* Parent = nullptr;  // none for the root
  std::vector<std::unique_ptr<TVtTreeNode>> Children;
  bool Loaded = false;       // the children have been read
  bool HasChildren = false;  // probed when the node was made

  // The child of exactly that name; only when there is none, the first one
  // that differs in ASCII letter case alone (so "Foo" and "foo" stay apart).
  TVtTreeNode* ChildByName(std::string_view AName) const;
};

class TVtTreeModel {
 public:
  explicit TVtTreeModel(const std::string& ARootPath = "/");

  // A new root, probed; the old one goes with its whole subtree.
  void SetRoot(const std::string& ARootPath);
  // True when the folder holds at least one subfolder that the tree shows;
  // stops reading at the first one.
  bool ProbeHasChildren(const std::string& APath) const;
  // Reads the node's subfolders (sorted without regard to ASCII case) and
  // probes each of them; Loaded is set even when the folder cannot be read.
  void LoadChildren(TVtTreeNode* ANode);
  // Children read elsewhere with VtReadTreeLevel; the node counts as loaded.
  void AdoptChildren(TVtTreeNode* ANode, std::vector<std::unique_ptr<TVtTreeNode>> AChildren);
  // Loads once; the number of children (0 for no node).
  int32_t Expand(TVtTreeNode* ANode);
  // Frees the children; the next Expand reads the disk again.
  void Collapse(TVtTreeNode* ANode);
  void Refresh() { Collapse(FRoot.get()); }
  // The node of a folder at or below the root, loading the levels on the way;
  // none outside the root or when a level does not exist.
  TVtTreeNode* NodeForPath(const std::string& APath);

  TVtTreeNode* Root() const { return FRoot.get(); }
  bool ShowHidden() const { return FShowHidden; }
  void SetShowHidden(bool AShow) { FShowHidden = AShow; }

 private:
  std::unique_ptr<TVtTreeNode> FRoot;
  bool FShowHidden = false;

  bool Counts(const char* AName) const;
};
