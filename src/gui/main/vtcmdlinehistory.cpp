/*
 * Puts earlier or completed lines into the edit it was given, which is also its QObject parent and
 * so ends its life. Stepping and the pop-up read the same TVtCmdHistory, and neither runs a line;
 * they only replace the edit's text.
 */
#include "vtcmdlinehistory.h"

#include <QFile>
#include <QLineEdit>
#include <QMenu>

#include "vtqtstrings.h"

namespace {
// Names are bytes; the edit shows them as the file system's names.
std::string Bytes(const QString& s) { return QFile::encodeName(s).toStdString(); }
}  // namespace

TVtCmdLineHistory::TVtCmdLineHistory(QLineEdit* AEdit) : QObject(AEdit), FEdit(AEdit) {}

void TVtCmdLineHistory::Status(const std::string& AText) {
  if (OnStatus) OnStatus(AText);
}

void TVtCmdLineHistory::HistoryStep(bool ANewer) {
  FEdit->setText(VtQName(ANewer ? FCmdHist.Next() : FCmdHist.Prev()));
  FEdit->end(false);
}

void TVtCmdLineHistory::CompleteCmdLine(const std::string& ADir) {
  std::string text, completion, word;
  // The text goes in as file name bytes and returns through VtQName, so completion compares names
  // in the file system's encoding. The edit changes only on success.
  if (VtCompleteCommandWord(Bytes(FEdit->text()), ADir, text, completion, word)) {
    FEdit->setText(VtQName(text));
    FEdit->end(false);
    Status("Vervollstaendigt: " + completion);
  } else {
    Status("Keine Vervollstaendigung fuer: " + word);
  }
}

QMenu* TVtCmdLineHistory::OnCommandLineHistory(const QPoint& APos) {
  if (FCmdHist.Count() == 0) {
    Status("Kein Kommandozeilen-Verlauf vorhanden.");
    return nullptr;
  }
  auto* menu = new QMenu(FEdit);
  menu->setObjectName(QStringLiteral("CmdHistoryMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // Counts down because the newest line has the highest index.
  for (int32_t i = FCmdHist.Count() - 1; i >= 0; --i) {
    const QString line = VtQName(FCmdHist.Item(i));
    // Plain text: an "&" in a command must not become a shortcut marker.
    QAction* a = menu->addAction(QString(line).replace(QLatin1Char('&'), QLatin1String("&&")));
    // The lambda holds its own copy of the line with single ampersands: "a && b" is shown from "a
    // &&&& b" but inserted as "a && b".
    connect(a, &QAction::triggered, this, [this, line] {
      FEdit->setText(line);
      FEdit->setFocus();
      FEdit->end(false);
    });
  }
  menu->popup(APos);
  return menu;
}
