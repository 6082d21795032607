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

// Writes content to a temporary file in the same folder, flushes it to the disk, renames it over
// gbkPath and flushes the folder, so that a process killed at any moment leaves the old or the new
// file, never a mix, and a true result means the new file is on the disk.
// The temporary name is fixed ("." + name + ".new"): callers hold a lock when several writers may
// race. Nothing is written through a symbolic link: a link at either name is replaced. False when
// any step fails; a failure before the rename leaves the old file untouched.
[[nodiscard]] bool replaceFileAtomically(std::string_view gbkPath, std::string_view content);

// An absolute path naming an existing regular file that is not executable and no .desktop
// launcher: something a viewer shows, never a program the desktop would run.
bool isOpenableFile(std::string_view gbkPath);

// The same for content written in pieces: open, write as often as needed, commit. A writer
// destroyed or abandoned before its commit leaves the old file as it was and no temporary behind.
class AtomicFileWriter {
  public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool open(std::string_view gbkPath);
    bool write(std::string_view content);
    bool commit();
    void abandon();
    // Why the last step failed, in the system's words.
    const std::string& error() const { return error_; }

  private:
    bool failWith(int error);

    std::string path_;
    std::string temporary_;
    int fd_ = -1;
    std::string error_;
};

// Flushes the folder itself, so that renames and removals in it survive a crash of the machine.
// True when done or when the file system cannot flush a folder.
bool syncFolder(std::string_view gbkFolder);

// True when the file exists or could be created empty (never truncated), is a regular file and
// not a link, and may be written.
[[nodiscard]] bool ensureWritableFile(std::string_view gbkPath);
