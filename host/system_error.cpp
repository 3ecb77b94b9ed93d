// French texts of the errors that reading and writing files meet, in the words of the French system
// messages; the C library's text (English in the "C" locale) for the rest.
#include "host/system_error.h"

#include <cerrno>
#include <cstring>

namespace {
struct ErrorText {
    int code;
    std::string_view text;
};

// clang-format off
constexpr ErrorText kFrenchErrors[] = {
    {ENOENT,       "Aucun fichier ou dossier de ce type"},
    {EACCES,       "Permission non accordée"},
    {EPERM,        "Opération non permise"},
    {EISDIR,       "Est un dossier"},
    {ENOTDIR,      "N'est pas un dossier"},
    {EEXIST,       "Le fichier existe"},
    {ENOSPC,       "Aucun espace disponible sur le périphérique"},
    {EDQUOT,       "Quota de disque dépassé"},
    {EROFS,        "Système de fichiers accessible en lecture seulement"},
    {ENAMETOOLONG, "Nom de fichier trop long"},
    {ELOOP,        "Trop de niveaux de liens symboliques"},
    {EFBIG,        "Fichier trop volumineux"},
    {EIO,          "Erreur d'entrée/sortie"},
    {EMFILE,       "Trop de fichiers ouverts"},
    {ENFILE,       "Trop de fichiers ouverts dans le système"},
    {EBUSY,        "Périphérique ou ressource occupé"},
    {ETXTBSY,      "Fichier texte occupé"},
    {EXDEV,        "Lien croisé de périphérique invalide"},
    {ENOMEM,       "Impossible d'allouer de la mémoire"},
    {EINVAL,       "Argument invalide"},
    {ENXIO,        "Aucun périphérique ou adresse"},
    {ENODEV,       "Aucun périphérique de ce type"},
};
// clang-format on
}  // namespace

std::string_view SystemErrorText(int code)
{
    for (const ErrorText& error : kFrenchErrors)
        if (error.code == code) return error.text;
    return std::strerror(code);
}
