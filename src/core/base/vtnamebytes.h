// Names and paths shown in an edit and handed back. A file name is whatever
// bytes the file system holds, but an edit only holds valid text: bytes that
// are not UTF-8 show as U+FFFD and cannot come back from the display text.
// `VtDisplayText` is the one way such a proposal is shown; `VtAnswerBytes`
// turns the edited text back into bytes, so that an unchanged answer is the
// original, and an edited one keeps the original bytes of every path part
// (and of the unchanged start and end of an edited part).
#pragma once
#include <string>
#include <string_view>

// Valid UTF-8 for display: every byte that does not start a well-formed UTF-8
// sequence becomes U+FFFD; valid text passes unchanged.
std::string VtDisplayText(std::string_view bytes);
// Maps an answer typed over VtDisplayText(original) back to bytes.
std::string VtAnswerBytes(std::string_view original, std::string_view answer);
