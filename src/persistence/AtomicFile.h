#pragma once
// Whole-file replacement that survives a crash at any moment: the bytes go to a temporary file
// beside the target, are forced to the device, and the temporary file is renamed over the target;
// the directory is then synced so the rename itself is durable. Readers see the old or the new
// contents, never a mixture.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace persistence {

// Returns a read/write descriptor of the new file (the caller closes it), or -1 on failure, in
// which case the target is untouched. `dirFd` is an open descriptor of the target's directory, or
// -1 to open it here.
int replaceFileDurably(const std::string& path, const uint8_t* data, size_t n, int dirFd = -1);

// The same, closing the descriptor. False on failure (logged).
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);

// Opens the directory holding `path` for syncing; -1 on failure.
int openDirectoryOf(const std::string& path);

// Whole plain-file read; false when the file cannot be opened. Stops after `limit` bytes.
bool readFilePrefix(const std::string& path, std::vector<uint8_t>& out, size_t limit);

}  // namespace persistence
