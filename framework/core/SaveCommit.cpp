// The save file's commit: the temporary file and its lock, the backup, and the recovery of a commit
// that was stopped half-way.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/core/SaveFile.h"
#include "framework/core/SaveFileDetail.h"

namespace framework {

namespace {

SaveFile::CommitObserver& Observer() {
    static SaveFile::CommitObserver observer;
    return observer;
}
void Reached(SaveFile::CommitStep step) {
    if (Observer()) Observer()(step);
}

[[noreturn]] void IoFail(const std::string& what, const std::filesystem::path& p, int err) {
    throw SaveFileError(what + " " + p.string() + ": " + std::strerror(err));
}

}  // namespace

namespace detail {

bool Exists(const std::filesystem::path& p) {
    std::error_code ec;
    bool e = std::filesystem::exists(p, ec);
    if (ec) throw SaveFileError("cannot inspect " + p.string() + ": " + ec.message());
    return e;
}

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& p) {
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) throw SaveFileError("the save file does not exist: " + p.string());
        IoFail("cannot open", p, errno);
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buf[SaveFile::kBufferSize];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            IoFail("cannot read", p, err);
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buf, buf + n);
    }
    ::close(fd);
    return bytes;
}

}  // namespace detail

namespace {

using detail::AppendEntry;
using detail::EntryValue;
using detail::Exists;
using detail::ReadFileBytes;
using detail::TaggedType;

void RemoveIfPresent(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::remove(p, ec);
    if (ec) throw SaveFileError("cannot delete " + p.string() + ": " + ec.message());
}
void Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    if (ec) throw SaveFileError("cannot rename " + from.string() + " to " + to.string() + ": " + ec.message());
}
// Makes the renames in the folder of `file` durable (best effort).
void SyncFolder(const std::filesystem::path& file) {
    auto dir = file.parent_path();
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // best effort: the renames themselves succeeded
    ::fsync(fd);
    ::close(fd);
}

// The lock of the temporary file. A writer holds it from before the recovery of a stopped commit
// to its own last rename, so that a second writer can never truncate or move the temporary file
// of a commit in progress; a reader that has to mend a stopped commit holds it while it does.
class TempLock {
public:
    // Opens and locks the temporary file (creating it when `create`; otherwise an absent file
    // leaves nothing held). Throws SaveFileError when another writer holds it.
    TempLock(const std::filesystem::path& p, bool create) : path_(p) { Acquire(create); }
    ~TempLock() { Close(); }
    TempLock(const TempLock&) = delete;
    TempLock& operator=(const TempLock&) = delete;

    // Whether the path still names the locked file (a recovery may have renamed it).
    bool Current() const {
        struct stat opened {
        }, named{};
        return fd_ >= 0 && ::fstat(fd_, &opened) == 0 && ::stat(path_.c_str(), &named) == 0 &&
               opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
    }
    // Locks the file the path names now, when that is not the one held.
    void Refresh() {
        if (Current()) return;
        Close();
        Acquire(true);
    }

protected:
    void Acquire(bool create) {
        // Another writer's commit may rename the temporary file between our open and our lock:
        // the lock then holds the file itself. It counts only while the path names its inode.
        for (int attempt = 0; attempt < 3 && fd_ < 0; ++attempt) {
            int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
            if (fd < 0) {
                if (!create && errno == ENOENT) return;
                IoFail("cannot open", path_, errno);
            }
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                int err = errno;
                ::close(fd);
                IoFail("the temporary save file is in use:", path_, err);
            }
            fd_ = fd;
            if (!Current()) Close();
        }
        if (fd_ < 0) throw SaveFileError("the temporary save file is in use: " + path_.string());
    }
    void Close() {
        if (fd_ >= 0) ::close(fd_);  // closing the descriptor ends the lock
        fd_ = -1;
    }
    std::filesystem::path path_;
    int fd_ = -1;
};

// The temporary file, opened for writing without sharing (its lock lasts as long as the writer).
class TempWriter : public TempLock {
public:
    explicit TempWriter(const std::filesystem::path& p) : TempLock(p, true) {}
    // Empties the file before the first write.
    void Truncate() {
        Refresh();
        if (::ftruncate(fd_, 0) != 0) IoFail("cannot truncate", path_, errno);
    }
    void Write(std::span<const std::uint8_t> bytes) {
        size_t off = 0;
        while (off < bytes.size()) {
            size_t chunk = std::min(SaveFile::kBufferSize, bytes.size() - off);
            ssize_t n = ::write(fd_, bytes.data() + off, chunk);
            if (n < 0) {
                if (errno == EINTR) continue;
                IoFail("cannot write", path_, errno);
            }
            off += static_cast<size_t>(n);
        }
    }
    // The content is on disk; the descriptor (and the lock) stay until the writer ends.
    void Finish() {
        if (::fsync(fd_) != 0) IoFail("cannot flush", path_, errno);
    }
};

}  // namespace

std::filesystem::path SaveFile::TempPath(const std::filesystem::path& p) {
    return std::filesystem::path(p.string() + std::string(kTempSuffix));
}
std::filesystem::path SaveFile::BackupPath(const std::filesystem::path& p) {
    return std::filesystem::path(p.string() + std::string(kBackupSuffix));
}
void SaveFile::SetCommitObserver(CommitObserver observer) { Observer() = std::move(observer); }

bool SaveFile::Recover(const std::filesystem::path& path, std::string_view password) {
    if (!Exists(BackupPath(path))) return false;
    TempLock lock(TempPath(path), false);  // no other writer's commit is under way
    return RecoverLocked(path, password);
}

bool SaveFile::RecoverLocked(const std::filesystem::path& path, std::string_view password) {
    const auto backup = BackupPath(path);
    if (!Exists(backup)) return false;
    if (Exists(path)) {
        // Stopped after the second rename: the file is the new one and the backup stale, but
        // only a file that reads proves it; otherwise the backup is the last good state.
        if (Readable(path, password)) RemoveIfPresent(backup);
        else Rename(backup, path);
        SyncFolder(path);
        return true;
    }
    const auto temp = TempPath(path);
    if (Exists(temp)) {
        if (Readable(temp, password)) {
            Rename(temp, path);
            RemoveIfPresent(backup);
            SyncFolder(path);
            return true;
        }
    }
    Rename(backup, path);
    SyncFolder(path);
    return true;
}

void SaveFile::Delete(const std::filesystem::path& path) {
    RemoveIfPresent(path);
    RemoveIfPresent(BackupPath(path));
    RemoveIfPresent(TempPath(path));
}

void SaveFile::Rewrite(const std::filesystem::path& path, std::string_view password, const NewEntry* entry,
                       std::string_view skipKey) {
    // 1. The folder and the temporary file, locked before a stopped commit is mended.
    if (auto dir = path.parent_path(); !dir.empty() && !Exists(dir)) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) throw SaveFileError("cannot create " + dir.string() + ": " + ec.message());
    }
    const auto temp = TempPath(path);
    TempWriter writer(temp);
    RecoverLocked(path, password);
    writer.Truncate();

    std::string text = "{";
    bool first = true;
    const bool hadFile = Exists(path);
    try {
        // 2. The new entry.
        if (entry) {
            AppendEntry(text, first, entry->key, entry->typeName, entry->valueText);
            first = false;
        }
        // 3. The other entries of the old file, their values copied as they stand.
        if (hadFile) {
            std::string old = Decrypt(ReadFileBytes(path), password);
            savetext::Node root = savetext::Parse(old);
            for (const auto& [name, oldEntry] : root.members) {
                if (name == skipKey) continue;
                auto tagged = TaggedType(oldEntry);
                if (!tagged || !SaveTypes::IsKnown(*tagged))
                    throw SaveFileError("entry '" + name + "' of the save file names no known record type");
                const savetext::Node* value = EntryValue(oldEntry);
                if (!value) throw SaveFileError("entry '" + name + "' of the save file has no value");
                AppendEntry(text, first, name, *tagged,
                            std::string_view(old).substr(value->begin, value->end - value->begin));
                first = false;
            }
        }
    } catch (...) {
        // The writer is closed over what was collected; the file itself is left alone.
        try {
            writer.Write(Encrypt(text, password));
            writer.Finish();
        } catch (...) {}
        throw;
    }
    // 4. Close the root; 5. encrypt into the temporary file.
    savetext::AppendClose(text, 0);
    writer.Write(Encrypt(text, password));
    writer.Finish();
    Reached(CommitStep::TempWritten);

    // 6. Commit.
    const auto backup = BackupPath(path);
    if (hadFile) {
        RemoveIfPresent(backup);
        Reached(CommitStep::StaleBackupDeleted);
        Rename(path, backup);
        Reached(CommitStep::FileMovedToBackup);
        Rename(temp, path);
        Reached(CommitStep::TempMovedToFile);
        RemoveIfPresent(backup);
        SyncFolder(path);
        Reached(CommitStep::BackupDeleted);
    } else {
        Rename(temp, path);
        SyncFolder(path);
        Reached(CommitStep::TempMovedToFile);
    }
}

}  // namespace framework
