// sivek-3mf: writes the 3MF file of the bodies read on its standard input (as sivek-cli sends them) to the
// path it is given. sivek-cli is linked statically, for a quick start, and lib3mf, a shared library, cannot
// be loaded into such a program: this one loads it. Errors go to the standard error, one French line.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iostream>
#include <new>
#include <string>

#include "export/body_stream.h"
#include "export/solid_3mf.h"

int main(int argc, char** argv)
{
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc != 2) {
        std::cerr << "sivek-3mf: usage : sivek-3mf FICHIER.3mf < pièces\n";
        return 2;
    }
    const std::string path = argv[1];
    try {
        std::string bytes;
        char buffer[65536];
        for (;;) {
            const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
            if (got == 0) break;
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                std::cerr << "Impossible d'écrire le fichier " << path << " : les pièces ne peuvent être lues\n";
                return 2;
            }
            bytes.append(buffer, static_cast<size_t>(got));
        }
        ExportResult result;
        if (!BodiesFromBytes(bytes, &result)) {
            std::cerr << "Impossible d'écrire le fichier " << path << " : les pièces reçues sont illisibles\n";
            return 2;
        }
        std::string error;
        if (!Write3mf(path, result, &error)) {
            std::cerr << error << '\n';
            return 1;
        }
    } catch (const std::bad_alloc&) {
        std::cerr << "Impossible d'écrire le fichier " << path << " : mémoire insuffisante\n";
        return 2;
    }
    return 0;
}
