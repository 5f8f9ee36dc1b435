// Files as the desktop passes them between programs (clipboard, drag and
// drop): a URI list, the GNOME form with its copy/cut line, the KDE cut
// marker and plain paths; and the drop action the desktop's keys choose.
#pragma once
#include <Qt>
#include <memory>
#include <string>
#include <vector>

class QMimeData;

// The forms of a list of paths; ACut marks them as cut.
std::unique_ptr<QMimeData> VtFileMimeData(const std::vector<std::string>& APaths, bool ACut);
// The local paths in what a program put there (a URI list, the GNOME form,
// or plain absolute paths of existing files, one a line), and whether they
// were cut. False when it holds no local file.
bool VtFilesFromMimeData(const QMimeData* AData, std::vector<std::string>& APaths, bool& ACut);
// Shift moves, Ctrl+Shift links, anything else copies.
Qt::DropAction VtDropActionFor(Qt::KeyboardModifiers AMods);
