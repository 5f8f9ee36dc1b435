#include "vtfilemime.h"

#include <QMimeData>

#include "vtfsutil.h"
#include "vtlaunch.h"
#include "vtstrings.h"

namespace {

const QString kUriList = QStringLiteral("text/uri-list");
const QString kGnome = QStringLiteral("x-special/gnome-copied-files");
const QString kKdeCut = QStringLiteral("application/x-kde-cutselection");

std::vector<std::string> Lines(const QByteArray& AData) {
  std::vector<std::string> out;
  for (const std::string& l : VtSplit(AData.toStdString(), '\n')) {
    std::string line = l;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != '#') out.push_back(line);
  }
  return out;
}

}  // namespace

std::unique_ptr<QMimeData> VtFileMimeData(const std::vector<std::string>& APaths, bool ACut) {
  auto data = std::make_unique<QMimeData>();
  std::string uris, gnome = ACut ? "cut" : "copy", text;
  for (const std::string& p : APaths) {
    const std::string uri = VtFileUri(p);
    uris += uri + "\r\n";
    gnome += "\n" + uri;
    text += (text.empty() ? "" : "\n") + p;
  }
  data->setData(kUriList, QByteArray::fromStdString(uris));
  data->setData(kGnome, QByteArray::fromStdString(gnome));
  data->setData(kKdeCut, ACut ? QByteArrayLiteral("1") : QByteArrayLiteral("0"));
  // The paths' bytes as they are: a name that is not UTF-8 stays the same file.
  data->setData(QStringLiteral("text/plain;charset=utf-8"), QByteArray::fromStdString(text));
  data->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
  return data;
}

bool VtFilesFromMimeData(const QMimeData* AData, std::vector<std::string>& APaths, bool& ACut) {
  APaths.clear();
  ACut = false;
  if (!AData) return false;
  std::vector<std::string> uris;
  if (AData->hasFormat(kGnome)) {
    uris = Lines(AData->data(kGnome));
    if (!uris.empty()) {
      ACut = uris.front() == "cut";
      uris.erase(uris.begin());
    }
  } else if (AData->hasFormat(kUriList)) {
    uris = Lines(AData->data(kUriList));
    ACut = AData->data(kKdeCut).startsWith('1');
  }
  for (const std::string& u : uris)
    if (std::string p = VtPathFromFileUri(u); !p.empty()) APaths.push_back(p);
  if (APaths.empty() && uris.empty() && AData->hasText()) {
    // Paths typed or copied as text: only absolute ones that exist.
    for (const std::string& line : Lines(AData->text().toUtf8()))
      if (line[0] == '/' && VtExists(line)) APaths.push_back(line);
  }
  return !APaths.empty();
}

Qt::DropAction VtDropActionFor(Qt::KeyboardModifiers AMods) {
  const bool shift = AMods & Qt::ShiftModifier, ctrl = AMods & Qt::ControlModifier;
  return shift && ctrl ? Qt::LinkAction : shift ? Qt::MoveAction : Qt::CopyAction;
}
