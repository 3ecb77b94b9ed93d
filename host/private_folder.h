// A folder of the temporary area that only this user can enter, for files that other users must neither
// read, replace nor block (the bitmap handed to the paint program).
#pragma once

#include <string>

// $XDG_RUNTIME_DIR when it is such a folder; else "sivek-UID" in the temporary folder ($TMPDIR, else /tmp),
// created with the mode 0700, or a fresh folder beside it when another user holds that name. False with a
// French error text when no such folder can be made.
bool PrivateTemporaryFolder(std::string* folder, std::string* error);
