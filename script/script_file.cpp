// Script files on disk: reading one into editor lines (RTF when it is RTF, plain text otherwise) within limits
// of size, lines and memory, with the form it is written in; the bytes of editor lines in such a form; and
// saving them through a temporary file renamed into place. The CLI, the benchmarks and the main window's
// file commands use them.
#include "script/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "host/replacing_file.h"
#include "host/system_error.h"
#include "script/encoding.h"
#include "script/rtf.h"

namespace {
// Far beyond any script, and small enough that reading and decoding stay quick.
constexpr off_t kMaxScriptFileSize = 64 * 1024 * 1024;

std::string TooLarge(const std::string& path) { return "Fichier trop volumineux : " + path; }

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error)
{
    // Not blocking: opening a FIFO would otherwise wait for a writer before its type could be checked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        *error = "Impossible de lire " + path + " : " + std::string(SystemErrorText(errno));
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *error = "Impossible de lire " + path + " : ce n'est pas un fichier";
        ::close(fd);
        return false;
    }
    if (info.st_size > kMaxScriptFileSize) {
        *error = TooLarge(path);
        ::close(fd);
        return false;
    }
    bytes->clear();
    bytes->reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            *error = "Impossible de lire " + path + " : " + std::string(SystemErrorText(errno));
            ::close(fd);
            return false;
        }
        bytes->append(buffer, static_cast<size_t>(got));
        // The file may grow while it is read.
        if (bytes->size() > static_cast<size_t>(kMaxScriptFileSize)) {
            *error = TooLarge(path);
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    return true;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineBreaks[] = {"\r\n", "\n", "\r"};  // in the order of LineBreak

// A plain-text file's line breaks are those of its first line; a file of one line gets CR LF. The encoding
// is the caller's to fill in.
ScriptFileForm PlainTextForm(std::string_view bytes)
{
    ScriptFileForm form;
    form.byteOrderMark = bytes.starts_with(kByteOrderMark);
    if (form.byteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
    const size_t lineEnd = bytes.find_first_of("\r\n");
    if (lineEnd != std::string_view::npos)
        form.lineBreak = bytes[lineEnd] == '\n'                                     ? LineBreak::Lf
                         : lineEnd + 1 < bytes.size() && bytes[lineEnd + 1] == '\n' ? LineBreak::CrLf
                                                                                    : LineBreak::Cr;
    form.finalLineBreak = bytes.empty() || bytes.back() == '\n' || bytes.back() == '\r';
    return form;
}

// Blanks, line breaks, NULs and the end-of-file mark that some writers put after the document are no text.
bool HoldsText(std::string_view bytes)
{
    return bytes.find_first_not_of(std::string_view(" \t\r\n\0\x1A", 6)) != std::string_view::npos;
}

// Text after the end of an RTF document, written there by another program, becomes lines after the
// document's own: the line break that ends the document's last line starts no line.
void AppendTrailingText(std::string_view trailing, ScriptLines* lines)
{
    if (trailing.starts_with("\r\n"))
        trailing.remove_prefix(2);
    else if (trailing.starts_with('\n') || trailing.starts_with('\r'))
        trailing.remove_prefix(1);
    const ScriptLines added = PlainTextLines(std::string(trailing));
    for (size_t i = 0; i < added.size(); ++i) lines->Append(added[i]);
}

// The script's bytes, all of them.
bool WriteBytes(const void* content, FILE* file, WriteFailure* failure)
{
    const std::string_view bytes = *static_cast<const std::string_view*>(content);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size()) return true;
    failure->code = errno;
    return false;
}
}  // namespace

bool LoadScriptLines(const std::string& path, ScriptLines* lines, std::string* error, std::string* warning,
                     ScriptFileForm* form)
{
    // Read aside, so that a file refused half-way leaves the caller's lines as they were.
    ScriptLines read;
    ScriptFileForm readForm;
    bool complete = true;
    size_t firstAddedLine = 0;  // 1-based; 0 when no text followed the RTF document
    try {
        std::string bytes;
        if (!ReadWholeFile(path, &bytes, error)) return false;
        std::string_view trailing;
        if (ReadRtfLines(bytes, &read, &complete, &trailing)) {
            if (HoldsText(trailing)) {
                firstAddedLine = read.size() + 1;
                AppendTrailingText(trailing, &read);
            }
        } else {
            readForm = PlainTextForm(bytes);
            bool readAsUtf8 = false;
            read = PlainTextLines(std::move(bytes), &readAsUtf8);
            readForm.encoding = readAsUtf8 ? ScriptEncoding::Utf8 : ScriptEncoding::Windows1252;
            // Read as Windows-1252, the mark's bytes are three characters of the first line.
            readForm.byteOrderMark = readForm.byteOrderMark && readAsUtf8;
        }
    } catch (const std::bad_alloc&) {
        *error = "Mémoire insuffisante pour lire " + path;
        return false;
    }
    if (read.size() > kMaxTextLines) {
        *error = "Trop de lignes (plus de " + std::to_string(kMaxTextLines) + ") : " + path;
        return false;
    }
    *lines = std::move(read);
    if (form != nullptr) *form = readForm;
    if (warning != nullptr) {
        warning->clear();
        if (!complete)
            *warning = "Le fichier " + path +
                       " est endommagé et n'a été lu qu'en partie : l'enregistrer sous le même nom remplacerait son "
                       "texte complet.";
        if (!complete && firstAddedLine != 0) warning->push_back('\n');
        if (firstAddedLine != 0)
            *warning += "Le fichier " + path +
                        " contient du texte après la fin de son RTF : ce texte est ajouté au "
                        "script à partir de la ligne " +
                        std::to_string(firstAddedLine) + ".";
    }
    return true;
}

std::string ScriptFileBytes(const RtfDocument& document, ScriptFileForm* form, std::string* note)
{
    note->clear();
    if (form->encoding == ScriptEncoding::Rtf) return WriteRtf(document);
    const std::string_view lineBreak = kLineBreaks[static_cast<size_t>(form->lineBreak)];
    std::string text;
    for (size_t i = 0; i < document.lines.size(); ++i) {
        if (i > 0) text.append(lineBreak);
        for (const RtfRun& run : document.lines[i]) text.append(run.text);
    }
    if (form->finalLineBreak && !document.lines.empty()) text.append(lineBreak);
    if (form->encoding == ScriptEncoding::Windows1252) {
        std::string codes;
        codes.reserve(text.size());
        char32_t missing = 0;
        if (AppendUtf8AsWindows1252(text, &codes, &missing)) return codes;
        form->encoding = ScriptEncoding::Utf8;
        std::string shown;
        AppendUtf8(missing, &shown);
        *note = "Le caractère « " + shown +
                " » n'existe pas en Windows-1252, l'encodage de ce fichier texte : le fichier est désormais enregistré "
                "en UTF-8.";
    }
    if (form->byteOrderMark) text.insert(0, kByteOrderMark);
    return text;
}

bool SaveScriptFile(const std::string& path, std::string_view bytes, std::string* error)
{
    return WriteFileReplacing(path, WriteBytes, &bytes, error);
}
