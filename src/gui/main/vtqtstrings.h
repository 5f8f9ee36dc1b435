// Where the core's byte strings meet Qt's strings. Texts (messages, captions,
// paths in drive form) are UTF-8 and shown with VtQ; file names are shown with
// VtQName, which decodes them the way Qt decodes names from the file system.
// A displayed name is never handed back to the core: the model's own bytes are.
#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>

inline QString VtQ(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
inline QString VtQ(const char* s) { return QString::fromUtf8(s); }

// What the user typed or picked, as UTF-8 bytes for the core.
inline std::string VtStd(const QString& s) {
  const QByteArray b = s.toUtf8();
  return std::string(b.constData(), size_t(b.size()));
}

inline QString VtQName(const std::string& name) {
  return QFile::decodeName(QByteArray(name.data(), qsizetype(name.size())));
}
