/*
 * Encodes the file under the cursor as MIME, UUE, XXE or yEnc, and decodes these and BinHex into a
 * folder. Both hooks first settle source, format and target folder with the user, and a cancelled
 * question or a refused path ends them before a job exists. They then fill a job order: Body
 * converts, OnDone reports and refreshes the views of the folder. The two share an outcome on the
 * heap, because the hook's own locals are gone by then.
 */
#include "vtcodecops.h"

#include <charconv>
#include <memory>

#include "vtbinhex.h"
#include "vtcommandroom.h"
#include "vtfiles.h"
#include "vtjobrunner.h"
#include "vtmask.h"
#include "vtopshost.h"
#include "vtpath.h"
#include "vtquestions.h"
#include "vtstrings.h"
#include "vtuue.h"
#include "vtyenc.h"

// Empty means there is nothing to work on. The user has then been told why, except when there is
// no active panel, so callers simply return.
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

// Needs an active panel, which the hooks have made sure of through CursorFile. Blank input means
// the panel's folder, not a cancellation. After false, ADir holds nothing to rely on: it may be
// the raw input or empty.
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
  // 0 stands for one undivided file and is reached by leaving the answer blank; a typed 0 is
  // turned down below.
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
      // Both tests are needed: "500k" parses as 500 without an error but stops at the "k", while a
      // number too large for int64_t sets ec. "-5" passes here and is caught by the next check.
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
  // The encoder runs as a job; its end leaves the status or the message.
  struct TOutcome {
    bool Ok = false;
    std::string Err;
    std::vector<std::string> Parts;
  };
  auto out = std::make_shared<TOutcome>();
  TVtJobOrder job;
  job.Title = "Datei kodieren";
  job.What = name + " nach " + dir;
  job.Queue = TVtJobRunner::QueueOf(dir);
  std::string output;
  // The names of the yEnc files are known only after encoding, from Parts. So output and
  // job.Writes stay empty here, and OnDone takes an empty output as the sign of a yEnc run.
  if (format == "YENC") {
    job.Body = [out, source, dir, partSize](const TVtJobProgress&, const TVtJobCancel&) {
      out->Ok = VtYEncEncode(source, dir, partSize, out->Err, out->Parts);
    };
  } else {
    // Whatever is neither UUE nor XXE is encoded as MIME. The suffix is added to the full name:
    // photo.jpg becomes photo.jpg.UUE or photo.jpg.B64.
    const TVtEncodeKind kind = format == "UUE" ? ekUUE : format == "XXE" ? ekXXE : ekMIME;
    output = VtJoinPath(dir, name + (kind == ekUUE ? ".UUE" : kind == ekXXE ? ".XXE" : ".B64"));
    job.Writes = {output};
    job.Body = [out, source, output, kind](const TVtJobProgress&, const TVtJobCancel&) {
      out->Ok = VtEncodeFile(source, output, kind, out->Err);
    };
  }
  // The source was checked at the start; the target can be checked only now that its name is
  // known.
  if (!job.Writes.empty() && FOps.Refused(job.Writes)) return;
  job.OnDone = [this, out, dir, output] {
    std::string status;
    if (!out->Ok) {
      status = (output.empty() ? "yEnc-Kodieren fehlgeschlagen: " : "Kodieren fehlgeschlagen: ") + out->Err;
      VtQuestions().ShowMessage(status);
    } else if (output.empty()) {
      std::vector<std::string> partNames;
      for (const std::string& p : out->Parts) partNames.push_back(VtLastPathPart(p));
      status = "yEnc erzeugt (" + std::to_string(out->Parts.size()) + " Teil(e)): " + VtJoin(partNames, ", ");
      FOps.Status(status);
    } else {
      status = "Kodiert: " + VtLastPathPart(output);
      FOps.Status(status);
    }
    // Done after a failure as well. The returned text is the same one the user was shown.
    FOps.RefreshShowing(dir);
    FOps.Changed();
    return status;
  };
  FOps.Jobs().Start(std::move(job));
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
  // A known format is taken as typed, without looking at the file. Blank or unknown input leads to
  // detection: the content tests for BinHex and yEnc come before the extension, so a yEnc part
  // named x.uue is decoded as yEnc. MIME is what remains.
  if (format != "MIME" && format != "UUE" && format != "XXE" && format != "BINHEX" && format != "YENC") {
    const std::string ext = VtExtOf(name);
    format = VtBinHexIsFile(source) ? "BINHEX"
             : VtYEncIsPart(source) ? "YENC"
             : ext == "uue"         ? "UUE"
             : ext == "xxe"         ? "XXE"
                                    : "MIME";
  }
  // The decoders never replace an existing file on their own. A file the
  // user chose to keep is no failure. The decoder runs as a job; its
  // overwrite question comes from the worker.
  struct TOutcome {
    bool Ok = false;
    std::string Err, Kept;
  };
  auto out = std::make_shared<TOutcome>();
  // Read here, so that the body needs just this bool and does not capture the object.
  const bool confirm = FOps.Confirm("OverwriteFiles", true);
  TVtJobOrder job;
  job.Title = "Datei dekodieren";
  job.What = name + " nach " + dir;
  job.Queue = TVtJobRunner::QueueOf(dir);
  std::string done, failed;
  if (format == "BINHEX") {
    done = "BinHex dekodiert: " + name;
    failed = "BinHex-Dekodieren fehlgeschlagen: ";
  } else if (format == "YENC") {
    done = "yEnc dekodiert: " + name;
    failed = "yEnc-Dekodieren fehlgeschlagen: ";
  } else {
    done = "Dekodiert.";
    failed = "Dekodieren fehlgeschlagen: ";
  }
  job.Body = [out, format, source, dir, confirm](const TVtJobProgress&, const TVtJobCancel&) {
    // True allows the decoder to replace the file, at once when confirmation is switched off. A
    // refusal is noted in Kept, which is how OnDone tells it from an error; with several refusals
    // the last path remains.
    const TVtReplaceFunc ask = [&](const std::string& APath) {
      if (!confirm || VtQuestions().MessageDlg("Ziel existiert bereits", APath + "\n\nUeberschreiben?", dkConfirmation,
                                               mbYes | mbNo) == mbYes)
        return true;
      out->Kept = APath;
      return false;
    };
    if (format == "BINHEX") {
      out->Ok = VtBinHexDecode(source, dir, out->Err, ask);
    } else if (format == "YENC") {
      out->Ok = VtYEncDecode(source, dir, out->Err, ask);
    } else {
      const TVtEncodeKind kind = format == "UUE" ? ekUUE : format == "XXE" ? ekXXE : ekMIME;
      out->Ok = VtDecodeFile(source, dir, kind, out->Err, ask);
    }
  };
  job.OnDone = [this, out, dir, done, failed] {
    std::string status;
    // Ok is tested first: a decoder that reports success after a refusal is shown as done. Kept
    // matters only when Ok is false, and it then takes the place of the error message.
    if (out->Ok) {
      status = done;
      FOps.Status(status);
    } else if (!out->Kept.empty()) {
      status = "Nicht ueberschrieben: " + out->Kept;
      FOps.Status(status);
    } else {
      status = failed + out->Err;
      VtQuestions().ShowMessage(status);
    }
    FOps.RefreshShowing(dir);
    FOps.Changed();
    return status;
  };
  FOps.Jobs().Start(std::move(job));
}
