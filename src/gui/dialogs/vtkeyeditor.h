// The key-binding page of the settings window: every command with its
// caption, its "cm_" name, its keys and its default keys. A key is assigned
// by pressing it after "Taste zuweisen..."; a key another command holds is
// only taken after the question names that command. "Standard" resets the
// selected command, "Alle auf Standard" every one. Each change goes into the
// registry at once and is handed to the change callback, which stores the
// "Hotkeys" section.
#pragma once
#include <QWidget>
#include <functional>

#include "vtcommands.h"

class QLabel;
class QTreeWidget;
class TVtActionRegistry;

class TVtKeyEditor : public QWidget {
  Q_OBJECT
 public:
  TVtKeyEditor(TVtActionRegistry& ARegistry, std::function<void()> AChanged, QWidget* AParent);
  ~TVtKeyEditor() override;

  void SelectCommand(TVtCommandId AId);
  TVtCommandId SelectedCommand() const;
  // Adds the key to the selected command; asks first when another command
  // holds it. False when nothing changed (refused, declined, already there).
  bool AssignKey(uint16_t AKey, TVtModifiers AMods);
  // Waiting for the key press "Taste zuweisen..." asked for.
  bool Capturing() const { return FCapturing; }
  // The row's texts are rebuilt from the registry.
  void RefreshRows();

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  TVtActionRegistry& FRegistry;
  std::function<void()> FChanged;
  QTreeWidget* FList;
  QLabel* FHint;
  bool FCapturing = false;

  void StartCapture();
  void StopCapture(const QString& AHint);
  void SetKeysOfSelected(bool ADefault);
  void ResetAll();
};
