#pragma once

#include <string_view>

#include "framework/text.h"

namespace vexor {

// The folder of the engine's run-time data (message tables, default settings, data banks): the
// environment variable VEXOR_DATA_DIR when it is set and not empty, else the folder compiled in.
Text DataDirectory();

// DataDirectory() joined with a relative path.
Text DataPath(std::string_view relative);

// The private per-user folder for temporary files: $TMPDIR (else /tmp) / "vexor-<uid>", created with mode
// 0700. An existing folder is used only when it is a real folder (not a link) owned by this user with no
// access for others; otherwise a fresh folder with a unique name is made. Empty text when no folder can
// be made; `error` (when given) then says why.
Text PrivateTempDirectory(Text* error = nullptr);

// Creates a new, empty file with a unique name in the private temporary folder ("<stem>-XXXXXX<suffix>",
// mode 0600) and returns its path; empty text on failure. The stem is made safe (SafeFileNamePart).
Text MakeUniqueTempFile(std::string_view stem, std::string_view suffix);

// A name that is safe as one part of a file path: letters, digits, "-", "_" and "." are kept (a leading
// "." becomes "_"), every other byte becomes "_"; an empty name becomes "_". At most 128 bytes.
Text SafeFileNamePart(std::string_view name);

}  // namespace vexor
