// The folder tree beside the panels, read lazily: a node's subfolders are read
// from disk only when the node is first expanded, and every node knows from
// the start whether it has any, so an expand marker can be shown without
// reading the level below it. Only real folders count: a symbolic link to a
// folder is left out (the tree never leads in circles). Folders that cannot be
// read simply have no children; nothing here reports an error.
#pragma once
#include <cstdint>
#include <functional>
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

// The part of a way down the tree that is not read yet: From, the first node
// on it whose children are unread, and the folders below From, one inside
// the other, whose levels are read in turn to reach the goal (the goal's own
// level is not read). No From when every level on the way is read.
struct TVtTreeWay {
  TVtTreeNode* From = nullptr;
  std::string FromPath;
  std::vector<std::string> Names;
};

// One level read on the way: the children of AParent, for AdoptChildren, and
// the one of them whose level is read next (none after the last).
using TVtTreeLevelRead =
    std::function<void(TVtTreeNode* AParent, std::vector<std::unique_ptr<TVtTreeNode>> AChildren, TVtTreeNode* ANext)>;
// Reads the levels of AWay, each handed to ALevel as soon as it is read:
// From's children and then the children of each named folder in turn, until
// a name is missing or ACancelled says stop. Touches no model and reads no
// node once handed over, so it may run on any thread while ALevel passes the
// levels to the thread that owns the model.
void VtReadTreeWay(const TVtTreeWay& AWay, bool AShowHidden, const std::function<bool()>& ACancelled,
                   const TVtTreeLevelRead& ALevel);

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
  // What NodeForPath would still read for APath, reading nothing itself; an
  // unread root is always part of the way, even for a path outside it.
  TVtTreeWay WayTo(const std::string& APath) const;

  TVtTreeNode* Root() const { return FRoot.get(); }
  bool ShowHidden() const { return FShowHidden; }
  void SetShowHidden(bool AShow) { FShowHidden = AShow; }

 private:
  std::unique_ptr<TVtTreeNode> FRoot;
  bool FShowHidden = false;

  bool Counts(const char* AName) const;
  // The names of APath below the root; false when APath lies outside it.
  bool PartsBelowRoot(const std::string& APath, std::vector<std::string>& AParts) const;
};
