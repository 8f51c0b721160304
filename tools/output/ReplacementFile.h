// An output file that is replaced as a whole or not at all. The bytes go to a new file in
// the target's folder; only Replace, after every write, the flush to the disk and a last
// look at the target have succeeded, renames it over the target. Until then, and after any
// failure, the target is untouched. Where the file system allows, the new file has no name
// until Replace, so a process killed mid-flight leaves nothing behind; what a process killed
// during Replace leaves, the next file opened in the folder removes once that process is gone.
//
// The target must be a regular file or not exist: a folder, FIFO, device or socket is
// refused without being opened. A path through a symbolic link replaces the file the link
// names, and an existing file keeps its owner, group and permission bits as far as the
// process may set them.
#pragma once

#include "tools/output/BackgroundSync.h"
#include "tools/output/TrackOutput.h"

#include <memory>
#include <string>

class alignas(kWriterAlignment) CReplacementFile final : public CTrackOutput {
public:
    // The new file for `path`, or null with *reason set ("No such file or directory").
    static std::unique_ptr<CReplacementFile> Open(const std::string& path, std::string* reason);
    ~CReplacementFile();  // discards what Replace did not put in place
    CReplacementFile(const CReplacementFile&) = delete;
    CReplacementFile& operator=(const CReplacementFile&) = delete;

    void Write(std::string_view bytes) override;
    void Overwrite(uint64_t offset, std::string_view bytes) override;
    uint64_t Size() const override { return size_; }

    // Why a write has failed, or "" while all is well.
    std::string Failure() const;
    // Writes out what is buffered and flushes the file to the disk; the reason of a
    // failure, or "" when done.
    std::string Complete();
    // Puts the completed file in the target's place; the reason of a failure, or "".
    std::string Replace();

    // Named temporaries only, as on file systems without unnamed files (for tests).
    static void UseNamedTemporariesOnly(bool named);

private:
    CReplacementFile(std::string target, int fd, std::string temporary);
    void WriteOut(std::string_view bytes);
    void Fail(int error);

    std::string target_;  // the resolved path that Replace renames over
    int fd_ = -1;
    std::string temporary_;  // its name; empty while the file has none
    std::string buffer_;
    uint64_t size_ = 0;         // written and buffered
    uint64_t written_ = 0;      // handed to the file
    uint64_t startedBack_ = 0;  // bytes whose write-back to the disk has been started
    uint64_t syncAsked_ = 0;    // bytes that a background flush has been asked to cover
    CBackgroundSync sync_{fd_};
    int error_ = 0;
    bool replaced_ = false;
};
