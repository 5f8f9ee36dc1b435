/*
 * Edits one file's comment in a modal window. LoadPath fills the heading and the memo and records
 * the path and the bytes read; Save relies on both, so it must run before the window is used. Run
 * does this and then executes the dialog, whose accepted result means that the comment was saved
 * or cleared.
 */
#include "vtcommentform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "vtcomments.h"
#include "vtfilestream.h"
#include "vtquestions.h"
#include "vtqtstrings.h"

TVtCommentForm::TVtCommentForm(QWidget* AOwner) : QDialog(AOwner) {
  setWindowTitle(QStringLiteral("Kommentar bearbeiten"));
  setFixedSize(480, 320);

  FHeading = new QLabel(this);
  FHeading->setObjectName("lblHeading");
  FHeading->setWordWrap(true);
  FHeading->setFixedHeight(40);
  // The heading contains the path, which must not be interpreted as markup.
  FHeading->setTextFormat(Qt::PlainText);
  FHeading->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  FMemo = new QPlainTextEdit(this);
  FMemo->setObjectName("memComment");
  FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  FCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  FCancel->setObjectName("btnCancel");
  FClear = new QPushButton(QStringLiteral("Kommentar loeschen"), this);
  FClear->setObjectName("btnClear");
  FSave = new QPushButton(QStringLiteral("Speichern"), this);
  FSave->setObjectName("btnSave");
  FSave->setDefault(true);
  // Without autoDefault these two buttons do not become the default when they get the focus, so
  // Speichern remains it.
  FCancel->setAutoDefault(false);
  FClear->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(FCancel);
  buttons->addWidget(FClear);
  buttons->addWidget(FSave);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FHeading);
  layout->addWidget(FMemo, 1);
  layout->addLayout(buttons);

  connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(FClear, &QPushButton::clicked, this, &TVtCommentForm::Clear);
  connect(FSave, &QPushButton::clicked, this, &TVtCommentForm::Save);
}

void TVtCommentForm::LoadPath(const std::string& APath) {
  FPath = APath;
  std::string heading = "Kommentar fuer: " + APath;
  // Support is checked on the containing folder. A negative result only extends the heading; the
  // buttons stay enabled and Save reports its own failure.
  std::string dir = VtParentDir(APath);
  if (!VtCommentsSupported(dir))
    heading +=
        "  —  ACHTUNG: Dieses Dateisystem unterstuetzt keine Kommentare "
        "(erweiterte Attribute). Speichern wird hier fehlschlagen.";
  FHeading->setText(VtQ(heading));
  // The raw bytes are kept beside the displayed text because decoding can lose information, and
  // Save compares against them.
  FLoaded = VtGetFileComment(APath);
  FMemo->setPlainText(VtQ(FLoaded));
  FMemo->setFocus();
}

bool TVtCommentForm::Run(const std::string& APath) {
  LoadPath(APath);
  return exec() == QDialog::Accepted;
}

void TVtCommentForm::Save() {
  // An unchanged text stores the bytes as they were read, so a comment that
  // is not valid UTF-8 is not rewritten by its display form.
  QString typed = FMemo->toPlainText();
  // For example, a lone byte E9 is displayed as U+FFFD; encoding that display again would store EF
  // BF BD in its place.
  std::string text = typed == VtQ(FLoaded) ? FLoaded : typed.toUtf8().toStdString();
  // The window closes only after a successful write. On failure it stays open after the message,
  // so the typed text is not lost.
  if (VtSetFileComment(FPath, text)) {
    accept();
    return;
  }
  VtQuestions().ShowMessage(
      "Kommentar konnte nicht gespeichert werden.\n"
      "Das Dateisystem unterstuetzt erweiterte Attribute (user.*) hier vermutlich nicht — "
      "z. B. FAT-USB-Stick oder Netzfreigabe ohne xattr-Unterstuetzung.");
}

void TVtCommentForm::Clear() {
  VtSetFileComment(FPath, "");
  accept();
}
