#include "vtcodecops.h"

#include <charconv>

#include "vtbinhex.h"
#include "vtcommandroom.h"
#include "vtfiles.h"
#include "vtmask.h"
#include "vtopshost.h"
#include "vtpath.h"
#include "vtquestions.h"
#include "vtstrings.h"
#include "vtuue.h"
#include "vtyenc.h"

std::string TVtCodecOps::CursorFile() {
  TVtFilePanelModel* m = FOps.Active();
  if (!m) return {};
  if (m->InArchive()) {
    FOps.Status("Kodieren und Dekodieren sind im Archiv nicht verfuegbar.");
    FOps.Changed();
    return {};
  }
  const TVtFileEntry* e = m->CursorEntry();
  if (!e || e->IsParent || e->IsDir) {
    VtQuestions().ShowMessage("Bitte eine Datei auswaehlen.");
    return {};
  }
  return VtJoinPath(m->Path(), e->Name);
}

bool TVtCodecOps::AskFolder(const std::string& ACaption, std::string& ADir) {
  ADir = FOps.Active()->Path();
  if (!VtQuestions().InputQuery(ACaption, "Zielverzeichnis:", ADir)) return false;
  const std::string typed = VtTrim(ADir);
  if (typed.empty()) {
    ADir = FOps.Active()->Path();
    return true;
  }
  ADir = FOps.ResolveTyped(typed);
  if (!ADir.empty()) return true;
  VtQuestions().ShowMessage("Kein gueltiger Pfad: " + typed);
  return false;
}

void TVtCodecOps::HookEncode() {
  const std::string source = CursorFile();
  if (source.empty() || FOps.Refused({source})) return;
  const std::string name = VtLastPathPart(source);
  std::string format = "MIME";
  if (!VtQuestions().InputQuery("Datei kodieren", "Format (MIME/UUE/XXE/YENC):", format)) return;
  format = VtUpperCase(VtTrim(format));
  int64_t partSize = 0;
  if (format == "YENC") {
    std::string text;
    if (!VtQuestions().InputQuery("Datei nach yEnc kodieren",
                                  "Teilgroesse in Byte (leer = eine Datei, z. B. 500000):", text))
      return;
    text = VtTrim(text);
    if (!text.empty()) {
      const char* end = text.data() + text.size();
      const auto [ptr, ec] = std::from_chars(text.data(), end, partSize);
      if (ec != std::errc() || ptr != end) {
        VtQuestions().ShowMessage("Die Teilgroesse ist keine Zahl: " + text);
        return;
      }
      if (partSize <= 0) {
        VtQuestions().ShowMessage("Die Teilgroesse muss groesser als 0 sein.");
        return;
      }
    }
  }
  std::string dir;
  if (!AskFolder("Datei kodieren", dir)) return;
  std::string err;
  if (format == "YENC") {
    std::vector<std::string> parts;
    if (VtYEncEncode(source, dir, partSize, err, parts)) {
      std::vector<std::string> partNames;
      for (const std::string& p : parts) partNames.push_back(VtLastPathPart(p));
      FOps.Status("yEnc erzeugt (" + std::to_string(parts.size()) + " Teil(e)): " + VtJoin(partNames, ", "));
    } else {
      VtQuestions().ShowMessage("yEnc-Kodieren fehlgeschlagen: " + err);
    }
  } else {
    const TVtEncodeKind kind = format == "UUE" ? ekUUE : format == "XXE" ? ekXXE : ekMIME;
    const std::string output = VtJoinPath(dir, name + (kind == ekUUE ? ".UUE" : kind == ekXXE ? ".XXE" : ".B64"));
    if (VtEncodeFile(source, output, kind, err)) FOps.Status("Kodiert: " + VtLastPathPart(output));
    else VtQuestions().ShowMessage("Kodieren fehlgeschlagen: " + err);
  }
  FOps.RefreshShowing(dir);
  FOps.Changed();
}

void TVtCodecOps::HookDecode() {
  const std::string source = CursorFile();
  if (source.empty() || FOps.Refused({source})) return;
  const std::string name = VtLastPathPart(source);
  std::string format;
  if (!VtQuestions().InputQuery("Datei dekodieren", "Format (leer = automatisch: MIME/UUE/XXE/BINHEX/YENC):", format))
    return;
  format = VtUpperCase(VtTrim(format));
  std::string dir;
  if (!AskFolder("Datei dekodieren", dir)) return;
  if (format != "MIME" && format != "UUE" && format != "XXE" && format != "BINHEX" && format != "YENC") {
    const std::string ext = VtExtOf(name);
    format = VtBinHexIsFile(source) ? "BINHEX"
             : VtYEncIsPart(source) ? "YENC"
             : ext == "uue"         ? "UUE"
             : ext == "xxe"         ? "XXE"
                                    : "MIME";
  }
  // The decoders never replace an existing file on their own. A file the
  // user chose to keep is no failure.
  std::string kept;
  const TVtReplaceFunc ask = [this, &kept](const std::string& APath) {
    if (!FOps.Confirm("OverwriteFiles", true) ||
        VtQuestions().MessageDlg("Ziel existiert bereits", APath + "\n\nUeberschreiben?", dkConfirmation,
                                 mbYes | mbNo) == mbYes)
      return true;
    kept = APath;
    return false;
  };
  std::string err;
  bool ok = false;
  std::string done, failed;
  if (format == "BINHEX") {
    ok = VtBinHexDecode(source, dir, err, ask);
    done = "BinHex dekodiert: " + name;
    failed = "BinHex-Dekodieren fehlgeschlagen: ";
  } else if (format == "YENC") {
    ok = VtYEncDecode(source, dir, err, ask);
    done = "yEnc dekodiert: " + name;
    failed = "yEnc-Dekodieren fehlgeschlagen: ";
  } else {
    const TVtEncodeKind kind = format == "UUE" ? ekUUE : format == "XXE" ? ekXXE : ekMIME;
    ok = VtDecodeFile(source, dir, kind, err, ask);
    done = "Dekodiert.";
    failed = "Dekodieren fehlgeschlagen: ";
  }
  if (ok) FOps.Status(done);
  else if (!kept.empty()) FOps.Status("Nicht ueberschrieben: " + kept);
  else VtQuestions().ShowMessage(failed + err);
  FOps.RefreshShowing(dir);
  FOps.Changed();
}
