// Whole files as text and back: uuencode (UUE), xxencode (XXE) and Base64 (MIME).
#pragma once
#include <cstdint>
#include <string>

#include "vtfilestream.h"

enum TVtEncodeKind { ekMIME = 0, ekUUE = 1, ekXXE = 2 };

char UUEncodeChar(int AValue);
int UUDecodeChar(char AChar);
char XXEncodeChar(int AValue);
int XXDecodeChar(char AChar);

// Writes the text form of ASource to the file ADest (replacing it).
bool VtEncodeFile(const std::string& ASource, const std::string& ADest, TVtEncodeKind AKind, std::string& AErr);
// Writes the decoded bytes of the text file ASource. ADest is a folder (when
// it is one or has no extension; the name then comes from the "begin" line or
// the source) or the output file itself. An existing output file is replaced
// only when AAskReplace agrees ("Ziel existiert bereits" otherwise); a new
// one gets the mode of the "begin" line less the umask. Text without its
// "end" line fails with "Datei unvollstaendig" and writes nothing.
bool VtDecodeFile(const std::string& ASource, const std::string& ADest, TVtEncodeKind AKind, std::string& AErr,
                  const TVtReplaceFunc& AAskReplace = {});
// The last plain component of a name taken from encoded data; "" when
// nothing usable is left ("", ".", "..", a bare "/").
std::string VtSafeDecodedName(const std::string& AName);
