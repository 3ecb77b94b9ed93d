// Writing a file whole or not at all: the content goes to a temporary file beside the target, is flushed to
// disk and renamed into place, so a failed write leaves neither a partial file nor a damaged earlier one.
// A folder, a device, a read-only file and a link to nothing are refused; through a symbolic link the file
// it points to is replaced, keeping its owner and permissions where we may.
#pragma once

#include <cstdio>
#include <string>

// Why a content writer failed: an errno value, or 0 with a text of its own.
struct WriteFailure {
    int code = 0;
    char detail[128] = "";
};

using ContentWriter = bool (*)(const void* content, FILE* file, WriteFailure* failure);

// False with "Impossible d'écrire le fichier PATH : ..." in *error (when error is not null).
bool WriteFileReplacing(const std::string& path, ContentWriter write, const void* content, std::string* error);
