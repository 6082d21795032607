#pragma once
// Whole-file reading and atomic replacement. Paths are GBK, as the program holds them; on disk
// file names are UTF-8, converted here at the boundary.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The path as the operating system takes it.
std::string diskPath(std::string_view gbkPath);

// A hidden file beside path: its folder + "." + its name + suffix.
std::string hiddenSiblingPath(std::string_view path, std::string_view suffix);

// The largest settings or tree file read: one beyond it is damaged or hostile.
constexpr uint64_t kMaxDataFileBytes = 256ull << 20;

// Reads the whole file into content. False, with content empty, when it is missing or refused:
// a symbolic link (never followed), anything but a regular file (a FIFO is never waited for), a
// file larger than kMaxDataFileBytes, or one that cannot be read. refusal, when given, then
// says why in a few GBK words (empty for a missing file).
bool readWholeFile(std::string_view gbkPath, std::string& content, std::string* refusal = nullptr);

// The same for a file read piece by piece, held to no size: piece gets its bytes in order and
// returns false to stop reading. False when refused or unreadable (with refusal as above), or
// missing; true when read to its end or stopped.
bool readFileInPieces(std::string_view gbkPath, const std::function<bool(std::string_view)>& piece,
                      std::string* refusal = nullptr);

// Who may read a file the program writes.
enum class FileAccess {
    Private,  // the owner alone (0600), whatever the umask: the program's own data
    Export,   // the replaced file's permissions, or the umask's for a new file, as editors do
};

// Why a file of this mode is no place to write to, in a few words (UTF-8); empty for a regular
// file or a symbolic link (a link is replaced, never written through).
std::string notWritableKind(unsigned mode);

// Makes an open file of the program's own private (0600), whatever the umask made it.
bool keepPrivate(int fd);

// Creates the folder (and its missing parents) when missing, refuses a symbolic link or anything
// else in its place, and makes it private to the owner (0700). False, with error in the system's
// words, when it cannot.
bool makePrivateFolder(std::string_view gbkFolder, std::string* error = nullptr);

// Makes every regular file directly in the folder private (0600); links and anything else are
// left alone. For files that earlier versions wrote with the umask's modes.
void tightenFilesIn(std::string_view gbkFolder);

// True for a name the program gives its temporary files: ".~", ten lower-case letters or digits,
// ".tmp".
bool isTemporaryFileName(std::string_view name);

// Removes the temporary files a killed writer left directly in the folder: regular files whose
// name isTemporaryFileName, never a link, a folder or anything else. Only for a folder no other
// process of the program writes in at the time.
void removeLeftoverTemporaries(std::string_view gbkFolder);

// Writes content to a temporary file in the same folder, flushes it to the disk, renames it over
// gbkPath and flushes the folder, so that a process killed at any moment leaves the old or the new
// file, never a mix, and a true result means the new file is on the disk. The file is private.
// Nothing is written through a symbolic link: a link at the name is replaced. False when any step
// fails; a failure before the rename leaves the old file untouched.
[[nodiscard]] bool replaceFileAtomically(std::string_view gbkPath, std::string_view content);

// An absolute path naming an existing regular file that is not executable and no .desktop
// launcher: something a viewer shows, never a program the desktop would run.
bool isOpenableFile(std::string_view gbkPath);

// The same for content written in pieces: open, write as often as needed, commit. A writer
// destroyed or abandoned before its commit leaves the old file as it was and no temporary behind.
// The temporary file gets a new short name of its own (created exclusively, so it never replaces
// a file of the user's), and a directory, device, FIFO or socket at the name is refused.
class AtomicFileWriter {
  public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool open(std::string_view gbkPath, FileAccess access);
    bool write(std::string_view content);
    bool commit();
    void abandon();
    // Why the last step failed, in the system's words.
    const std::string& error() const { return error_; }

  private:
    bool failWith(int error);
    bool failWith(std::string error);

    std::string path_;
    std::string temporary_;
    int fd_ = -1;
    std::string error_;
};

// Flushes the folder itself, so that renames and removals in it survive a crash of the machine.
// True when done or when the file system cannot flush a folder.
bool syncFolder(std::string_view gbkFolder);

// True when the file exists or could be created empty (never truncated, private to the owner), is
// a regular file and not a link, and may be written. When false, errno says why.
[[nodiscard]] bool ensureWritableFile(std::string_view gbkPath);
