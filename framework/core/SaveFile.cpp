/*
 * Reads, mends and rewrites a password-encrypted save file whose plaintext is one JSON-like object
 * of keyed, type-tagged entries. Reading first recovers a commit that stopped halfway, then
 * decrypts and parses; the parser records byte ranges so that a rewrite can copy old values
 * verbatim. A rewrite locks the temporary file, recovers, truncates, collects the entries,
 * encrypts and flushes, and only then swaps files by renaming through a backup. The presence of
 * the backup is the one sign of an unfinished commit. Record types must be registered before a
 * rewrite, which refuses entries of unknown types.
 */
#include "framework/core/SaveFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "framework/core/Utf16.h"

namespace framework {

// ---- known record types ----

namespace {
// A function-local static is built on first use, so types can be registered from other files'
// static initialisers in whatever order those run. The transparent comparison lets a string_view
// be looked up without building a string.
std::set<std::string, std::less<>>& KnownTypes() {
    static std::set<std::string, std::less<>> types;
    return types;
}
}  // namespace

// Registering the same name again changes nothing.
void SaveTypes::Register(std::string_view typeName) { KnownTypes().emplace(typeName); }
bool SaveTypes::IsKnown(std::string_view typeName) { return KnownTypes().count(typeName) > 0; }

// ---- text ----

namespace savetext {
namespace {

// Bounds the recursion so that deeply nested text raises an error instead of exhausting the stack.
// The root object is level 1, so 128 levels pass and the 129th fails.
constexpr int kMaxDepth = 128;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Length of a curly quote (U+201C or U+201D, 3 bytes in UTF-8) at s[i], else 0.
size_t CurlyQuoteAt(std::string_view s, size_t i) {
    if (i + 3 <= s.size() && s[i] == '\xE2' && s[i + 1] == '\x80' && (s[i + 2] == '\x9C' || s[i + 2] == '\x9D'))
        return 3;
    return 0;
}
// Returns the width of the quote, 1 or 3 bytes, so callers can step over it. Straight and curly
// quotes are interchangeable: a string opened by one may be closed by another.
size_t QuoteAt(std::string_view s, size_t i) {
    if (i < s.size() && s[i] == '"') return 1;
    return CurlyQuoteAt(s, i);
}
// A stray continuation byte or an invalid lead counts as 1, so the parser still moves forward.
size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

// Recursive-descent parser with one cursor, i_, that only moves forward. It views the caller's
// text, which must outlive it. The nodes own their decoded text, but their begin and end are
// offsets into that original text.
class Parser {
public:
    explicit Parser(std::string_view s) : s_(s) {}

    Node Root() {
        SkipSpace();
        if (i_ >= s_.size() || s_[i_] != '{') Fail("the save text does not begin with '{'");
        Node root = Value(0);
        SkipSpace();
        if (i_ != s_.size()) Fail("unexpected text after the root object");
        return root;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw SaveFileError("save text: " + what + " (at byte " + std::to_string(i_) + ")");
    }
    void SkipSpace() {
        while (i_ < s_.size() && IsSpace(s_[i_])) ++i_;
    }

    // depth is the number of containers already open; only an object or array adds to it.
    Node Value(int depth) {
        SkipSpace();
        if (i_ >= s_.size()) Fail("the text ends where a value was expected");
        char c = s_[i_];
        if (c == '{') return Object(depth + 1);
        if (c == '[') return Array(depth + 1);
        if (QuoteAt(s_, i_)) {
            Node n;
            n.kind = Node::Kind::String;
            // begin and end enclose the quotes, so the range can be copied out as valid text,
            // while text holds the decoded content.
            n.begin = i_;
            n.text = String();
            n.end = i_;
            return n;
        }
        return Token();
    }

    Node Object(int depth) {
        if (depth > kMaxDepth) Fail("objects nested too deeply");
        Node n;
        n.kind = Node::Kind::Object;
        // begin is the offset of the brace and end is one past the closing one: "{}" at byte 10
        // gives 10 and 12.
        n.begin = i_++;
        SkipSpace();
        // The empty object is settled before the loop because the loop insists on a name. For the
        // same reason a comma before the closing brace is an error.
        if (i_ < s_.size() && s_[i_] == '}') {
            n.end = ++i_;
            return n;
        }
        for (;;) {
            SkipSpace();
            if (!QuoteAt(s_, i_)) Fail(i_ >= s_.size() ? "the text ends inside an object" : "expected a member name");
            std::string name = String();
            SkipSpace();
            if (i_ >= s_.size() || s_[i_] != ':') Fail("expected ':' after a member name");
            ++i_;
            Node value = Value(depth);
            // Members keep their order and duplicate names are not merged; the lookups below take
            // the first match.
            n.members.emplace_back(std::move(name), std::move(value));
            SkipSpace();
            if (i_ >= s_.size()) Fail("the text ends inside an object");
            if (s_[i_] == ',') {
                ++i_;
                continue;
            }
            if (s_[i_] == '}') {
                n.end = ++i_;
                return n;
            }
            Fail("expected ',' or '}' in an object");
        }
    }

    Node Array(int depth) {
        if (depth > kMaxDepth) Fail("arrays nested too deeply");
        Node n;
        n.kind = Node::Kind::Array;
        n.begin = i_++;
        SkipSpace();
        // Only an empty array may close here. After a comma another value is required, so "[1,]"
        // fails in Token at the bracket.
        if (i_ < s_.size() && s_[i_] == ']') {
            n.end = ++i_;
            return n;
        }
        for (;;) {
            n.items.push_back(Value(depth));
            SkipSpace();
            if (i_ >= s_.size()) Fail("the text ends inside an array");
            if (s_[i_] == ',') {
                ++i_;
                continue;
            }
            if (s_[i_] == ']') {
                n.end = ++i_;
                return n;
            }
            Fail("expected ',' or ']' in an array");
        }
    }

    // At an opening quote; returns the decoded text and leaves i_ after the closing quote.
    std::string String() {
        i_ += QuoteAt(s_, i_);
        std::string out;
        for (;;) {
            if (i_ >= s_.size()) Fail("the text ends inside a string");
            // An escaped quote never reaches this test, because the backslash branch consumes it
            // together with its backslash. An unescaped quote of either shape ends the string,
            // which is why AppendQuoted escapes curly ones too.
            if (size_t q = QuoteAt(s_, i_)) {
                i_ += q;
                return out;
            }
            char c = s_[i_];
            if (c == '\\') {
                ++i_;
                if (i_ >= s_.size()) Fail("the text ends inside a string");
                char e = s_[i_];
                switch (e) {
                    // Each continue resumes the enclosing for loop, skipping the copy below the
                    // switch that handles other escaped characters.
                    case 'b': out += '\b'; ++i_; continue;
                    case 'f': out += '\f'; ++i_; continue;
                    case 'n': out += '\n'; ++i_; continue;
                    case 'r': out += '\r'; ++i_; continue;
                    case 't': out += '\t'; ++i_; continue;
                    default: break;
                }
                // Any other character stands for itself (a whole UTF-8 sequence).
                size_t len = std::min(Utf8Length(static_cast<unsigned char>(e)), s_.size() - i_);
                // This undoes the escapes that AppendQuoted writes for '/', '\' and the quotes. A
                // curly quote must be taken as all 3 bytes at once, and the length is clamped so
                // that a cut-off sequence stays within the text.
                out.append(s_.substr(i_, len));
                i_ += len;
                continue;
            }
            out += c;
            ++i_;
        }
    }

    // Takes a bare run up to a blank, a delimiter or a quote without checking its form; numbers
    // and words such as true are judged later by whoever reads the node, as ReadInt does.
    Node Token() {
        Node n;
        n.begin = i_;
        while (i_ < s_.size()) {
            char c = s_[i_];
            if (IsSpace(c) || c == ',' || c == '}' || c == ']' || c == ':' || c == '{' || c == '[' || QuoteAt(s_, i_))
                break;
            ++i_;
        }
        // An empty run means a delimiter stands where a value belongs, as in "[,". Value has
        // already ruled out the end of the text, so indexing here is in range.
        if (i_ == n.begin) Fail(std::string("unexpected character '") + s_[i_] + "'");
        n.end = i_;
        n.text = std::string(s_.substr(n.begin, n.end - n.begin));
        n.kind = n.text == "null" ? Node::Kind::Null : Node::Kind::Token;
        return n;
    }

    std::string_view s_;
    size_t i_ = 0;
};

}  // namespace

Node Parse(std::string_view text) { return Parser(text).Root(); }

void AppendQuoted(std::string& out, std::string_view s) {
    // Other readers of the file reject text that is not UTF-8: refuse it before writing.
    if (size_t bad = FindInvalidUtf8(s); bad != std::string_view::npos)
        throw SaveFileError("save text: a text value is not valid UTF-8 (byte " + std::to_string(bad) + " of " +
                            std::to_string(s.size()) + ")");
    // The check above comes before the first append, so a refused text leaves out as it was.
    out += '"';
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        switch (c) {
            case '"':
            case '/':
            case '\\': out += '\\'; out += c; continue;
            case '\b': out += "\\b"; continue;
            case '\t': out += "\\t"; continue;
            case '\n': out += "\\n"; continue;
            case '\f': out += "\\f"; continue;
            case '\r': out += "\\r"; continue;
            default: break;
        }
        // String would end at a bare curly quote, so it gets a backslash in front of its 3 bytes.
        // The loop's own increment adds the third step to the two below.
        if (CurlyQuoteAt(s, i)) {
            out += '\\';
            out.append(s.substr(i, 3));
            i += 2;
            continue;
        }
        out += c;
    }
    out += '"';
}

// Writes the separator, line break, indent and name, and leaves the value to the caller. With
// first false and depth 1, the name a gives a comma, a new line, one tab and then "a" : with a
// trailing space.
void AppendMember(std::string& out, bool first, int depth, std::string_view name) {
    if (!first) out += ',';
    out += '\n';
    out.append(static_cast<size_t>(depth), '\t');
    AppendQuoted(out, name);
    out += " : ";
}

// depth is that of the line that opened the object, one less than the depth of its members.
void AppendClose(std::string& out, int depth) {
    out += '\n';
    out.append(static_cast<size_t>(depth), '\t');
    out += '}';
}

void TypeMismatch(std::string_view member, std::string_view expected) {
    throw SaveFileError("save text: member '" + std::string(member) + "' is not " + std::string(expected));
}

int ReadInt(const Node& node, std::string_view member) {
    if (node.kind != Node::Kind::Token) TypeMismatch(member, "a whole number");
    int v = 0;
    const char* b = node.text.data();
    const char* e = b + node.text.size();
    // from_chars skips no blanks and takes no '+', and the pointer must reach the end: "1.5" stops
    // at the dot and is refused, while 2147483648 is reported as out of range.
    auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e) TypeMismatch(member, "a 32-bit whole number");
    return v;
}

}  // namespace savetext

// ---- the file ----

namespace {

// One observer serves the whole process, not one save file.
SaveFile::CommitObserver& Observer() {
    static SaveFile::CommitObserver observer;
    return observer;
}
// An exception from the observer leaves Rewrite at exactly this step, with the files as they then
// stand.
void Reached(SaveFile::CommitStep step) {
    if (Observer()) Observer()(step);
}

// The error number is passed in because a close between the failure and this call could overwrite
// errno.
[[noreturn]] void IoFail(const std::string& what, const std::filesystem::path& p, int err) {
    throw SaveFileError(what + " " + p.string() + ": " + std::strerror(err));
}

// A failed check throws instead of returning false. Otherwise Rewrite could take an unreadable
// location for a missing save and start without its old entries.
bool Exists(const std::filesystem::path& p) {
    std::error_code ec;
    bool e = std::filesystem::exists(p, ec);
    if (ec) throw SaveFileError("cannot inspect " + p.string() + ": " + ec.message());
    return e;
}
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
// A rename is durable only once its folder is flushed. A bare file name has an empty parent, which
// stands for the current folder.
void SyncFolder(const std::filesystem::path& file) {
    auto dir = file.parent_path();
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // best effort: the renames themselves succeeded
    ::fsync(fd);
    ::close(fd);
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
            // A signal interrupted the call before it read anything; the read is simply repeated.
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
        // Compares device and inode, not names: after a rename the descriptor still refers to the
        // same file, but the path names another one or none.
        struct stat opened {}, named {};
        return fd_ >= 0 && ::fstat(fd_, &opened) == 0 && ::stat(path_.c_str(), &named) == 0 &&
               opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
    }
    // Locks the file the path names now, when that is not the one held.
    void Refresh() {
        // Recovery may have renamed the locked temporary file into place as the save itself.
        // Writing through the old descriptor would then overwrite the recovered save, so a fresh
        // temporary file is opened and locked.
        if (Current()) return;
        Close();
        Acquire(true);
    }

protected:
    void Acquire(bool create) {
        // Another writer's commit may rename the temporary file between our open and our lock:
        // the lock then holds the file itself. It counts only while the path names its inode.
        for (int attempt = 0; attempt < 3 && fd_ < 0; ++attempt) {
            // Opened without O_TRUNC, because the content may be the finished save of a stopped
            // commit that recovery still needs, or may belong to another writer that holds the
            // lock.
            int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
            if (fd < 0) {
                if (!create && errno == ENOENT) return;
                IoFail("cannot open", path_, errno);
            }
            // LOCK_NB makes a busy file an immediate error instead of a wait.
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                int err = errno;
                ::close(fd);
                IoFail("the temporary save file is in use:", path_, err);
            }
            fd_ = fd;
            // The file was renamed between the open and the lock, so this lock guards the wrong
            // file; drop it and try again, three attempts in all.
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
        // Must follow recovery: this makes sure the descriptor is the current temporary file
        // before its content is discarded.
        Refresh();
        if (::ftruncate(fd_, 0) != 0) IoFail("cannot truncate", path_, errno);
    }
    void Write(std::span<const std::uint8_t> bytes) {
        size_t off = 0;
        while (off < bytes.size()) {
            size_t chunk = std::min(SaveFile::kBufferSize, bytes.size() - off);
            // A write may accept fewer bytes than asked, so the offset advances by what was taken
            // and the loop sends the rest.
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
        // The content has to reach the disk before the renames; otherwise a power loss could leave
        // the new name on an incomplete file.
        if (::fsync(fd_) != 0) IoFail("cannot flush", path_, errno);
    }
};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The type name that an entry's tag names, or nothing when the tag is not one of this program's.
std::optional<std::string> TaggedType(const savetext::Node& entry) {
    // Reverses TypeTag: the part before the first comma is the type name, and the part after it
    // must equal kModuleTag. Blanks around either part are ignored. The first "__type" member
    // decides.
    if (entry.kind != savetext::Node::Kind::Object) return std::nullopt;
    for (const auto& [name, value] : entry.members) {
        if (name != "__type") continue;
        if (value.kind != savetext::Node::Kind::String) return std::nullopt;
        std::string_view tag = value.text;
        size_t comma = tag.find(',');
        if (comma == std::string_view::npos) return std::nullopt;
        if (Trim(tag.substr(comma + 1)) != SaveFile::kModuleTag) return std::nullopt;
        return std::string(Trim(tag.substr(0, comma)));
    }
    return std::nullopt;
}

// The pointer refers into the entry and is valid only as long as the parsed tree.
const savetext::Node* EntryValue(const savetext::Node& entry) {
    for (const auto& [name, value] : entry.members)
        if (name == "value") return &value;
    return nullptr;
}

// valueText is inserted as it stands, so it must already be well-formed save text. The key sits at
// depth 1, "__type" and "value" at depth 2.
void AppendEntry(std::string& out, bool first, std::string_view key, std::string_view typeName,
                 std::string_view valueText) {
    savetext::AppendMember(out, first, 1, key);
    out += '{';
    savetext::AppendMember(out, true, 2, "__type");
    savetext::AppendQuoted(out, SaveFile::TypeTag(typeName));
    savetext::AppendMember(out, false, 2, "value");
    out += valueText;
    savetext::AppendClose(out, 1);
}

}  // namespace

std::filesystem::path SaveFile::TempPath(const std::filesystem::path& p) {
    return std::filesystem::path(p.string() + std::string(kTempSuffix));
}
std::filesystem::path SaveFile::BackupPath(const std::filesystem::path& p) {
    return std::filesystem::path(p.string() + std::string(kBackupSuffix));
}
std::string SaveFile::TypeTag(std::string_view typeName) {
    std::string tag(typeName);
    tag += ',';
    tag += kModuleTag;
    return tag;
}

void SaveFile::SetCommitObserver(CommitObserver observer) { Observer() = std::move(observer); }

// PBKDF2 with HMAC-SHA1. Equal inputs give an equal key, which is how Decrypt rebuilds the key
// from the password and the stored IV; changing the hash, count or length makes existing files
// unreadable.
std::vector<std::uint8_t> SaveFile::DeriveKey(std::string_view password, std::span<const std::uint8_t> salt,
                                              int iterations, size_t length) {
    std::vector<std::uint8_t> key(length);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha1(), static_cast<int>(length),
                          key.data()) != 1)
        throw SaveFileError("key derivation failed");
    return key;
}

namespace {
// Frees the context on every way out, including the throws; freeing a null context does nothing.
struct CipherCtx {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherCtx() { EVP_CIPHER_CTX_free(ctx); }
};
}  // namespace

std::vector<std::uint8_t> SaveFile::Encrypt(std::string_view plaintext, std::string_view password) {
    // Block padding always adds 1 to 16 bytes, so 15 bytes of text take 16 and 16 bytes take 32,
    // after the IV.
    std::vector<std::uint8_t> out(kIvSize + (plaintext.size() / 16 + 1) * 16);
    // The IV is stored in front of the data and also salts the key, so each save gets a fresh key
    // and different bytes even for the same text.
    if (RAND_bytes(out.data(), static_cast<int>(kIvSize)) != 1) throw SaveFileError("no random bytes for the IV");
    auto key = DeriveKey(password, std::span(out.data(), kIvSize), kIterations, 16);
    CipherCtx c;
    int n1 = 0, n2 = 0;
    if (!c.ctx || EVP_EncryptInit_ex(c.ctx, EVP_aes_128_cbc(), nullptr, key.data(), out.data()) != 1 ||
        EVP_EncryptUpdate(c.ctx, out.data() + kIvSize, &n1, reinterpret_cast<const unsigned char*>(plaintext.data()),
                          static_cast<int>(plaintext.size())) != 1 ||
        EVP_EncryptFinal_ex(c.ctx, out.data() + kIvSize + n1, &n2) != 1)
        throw SaveFileError("encryption failed");
    out.resize(kIvSize + static_cast<size_t>(n1 + n2));
    return out;
}

std::string SaveFile::Decrypt(std::span<const std::uint8_t> bytes, std::string_view password) {
    // Even empty text is padded to one block, so nothing shorter than the IV plus 16 bytes can be
    // a save.
    if (bytes.size() < kIvSize + 16 || (bytes.size() - kIvSize) % 16 != 0)
        throw SaveFileError("the save file is damaged: " + std::to_string(bytes.size()) +
                            " bytes are not an IV followed by whole cipher blocks");
    auto iv = bytes.first(kIvSize);
    auto body = bytes.subspan(kIvSize);
    auto key = DeriveKey(password, iv, kIterations, 16);
    // The plaintext is shorter than its padded blocks, so the body size is enough room; the resize
    // below trims it.
    std::string out(body.size(), '\0');
    CipherCtx c;
    int n1 = 0, n2 = 0;
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    if (!c.ctx || EVP_DecryptInit_ex(c.ctx, EVP_aes_128_cbc(), nullptr, key.data(), iv.data()) != 1 ||
        EVP_DecryptUpdate(c.ctx, dst, &n1, body.data(), static_cast<int>(body.size())) != 1 ||
        EVP_DecryptFinal_ex(c.ctx, dst + n1, &n2) != 1)
        throw SaveFileError("the save file cannot be decrypted (wrong password or damaged data)");
    out.resize(static_cast<size_t>(n1 + n2));
    return out;
}

bool SaveFile::Readable(const std::filesystem::path& path, std::string_view password) {
    try {
        // Decryption by itself checks little more than the padding, so the text is parsed too;
        // that also rejects a text cut short by a failed rewrite.
        savetext::Parse(Decrypt(ReadFileBytes(path), password));
        return true;
    } catch (const SaveFileError&) {
        return false;
    }
}

bool SaveFile::Recover(const std::filesystem::path& path, std::string_view password) {
    // A cheap test without the lock, since most reads find no backup. RecoverLocked looks again,
    // because a writer may have finished its commit in between.
    if (!Exists(BackupPath(path))) return false;
    // With create false, an absent temporary file leaves nothing locked; one held by a writer
    // makes this throw.
    TempLock lock(TempPath(path), false);  // no other writer's commit is under way
    return RecoverLocked(path, password);
}

// Decides from which files exist. The caller must hold the temporary file's lock when that file
// exists, or a commit in progress would look like a stopped one.
bool SaveFile::RecoverLocked(const std::filesystem::path& path, std::string_view password) {
    const auto backup = BackupPath(path);
    // Without a backup the save was never moved aside, so a leftover temporary file is ignored
    // here and truncated by the next writer.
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
        // The save is gone, so the commit stopped between its two renames. A temporary file that
        // reads is the finished new state and is preferred.
        if (Readable(temp, password)) {
            // The backup goes only after the new file is in place; in the other order a stop in
            // between would leave no file that recovery looks for.
            Rename(temp, path);
            RemoveIfPresent(backup);
            SyncFolder(path);
            return true;
        }
    }
    // The temporary file is absent or unreadable, so the previous state comes back.
    Rename(backup, path);
    SyncFolder(path);
    return true;
}

std::string SaveFile::ReadPlaintext(const std::filesystem::path& path, std::string_view password) {
    Recover(path, password);
    return Decrypt(ReadFileBytes(path), password);
}

bool SaveFile::HasEntry(const std::filesystem::path& path, std::string_view key, std::string_view password) {
    Recover(path, password);
    // A missing file simply has no entries, while one that exists but cannot be decrypted or
    // parsed throws.
    if (!Exists(path)) return false;
    savetext::Node root = savetext::Parse(Decrypt(ReadFileBytes(path), password));
    for (const auto& member : root.members)
        if (member.first == key) return true;
    return false;
}

// The returned reference points into root, which must outlive it. The first entry with the key
// decides: a wrong type or a missing value throws, and later duplicates are not tried.
const savetext::Node& SaveFile::FindEntryValue(const savetext::Node& root, std::string_view key,
                                               std::string_view typeName) {
    for (const auto& [name, entry] : root.members) {
        if (name != key) continue;
        auto tagged = TaggedType(entry);
        if (!tagged || *tagged != typeName)
            throw SaveFileError("entry '" + std::string(key) + "' does not hold a " + std::string(typeName) +
                                " record");
        const savetext::Node* value = EntryValue(entry);
        if (!value) throw SaveFileError("entry '" + std::string(key) + "' has no value");
        return *value;
    }
    throw SaveFileError("the save file has no entry '" + std::string(key) + "'");
}

// Runs the quoting only for its UTF-8 check and drops the output, so a bad key can be refused
// before any file is touched.
void SaveFile::CheckKey(std::string_view key) {
    std::string ignored;
    savetext::AppendQuoted(ignored, key);
}

void SaveFile::RemoveEntry(const std::filesystem::path& path, std::string_view key, std::string_view password) {
    Recover(path, password);
    if (!Exists(path)) return;
    // A null entry with the key to skip rewrites everything else; the whole file is rewritten even
    // when the key is absent.
    Rewrite(path, password, nullptr, key);
}

void SaveFile::Delete(const std::filesystem::path& path) {
    RemoveIfPresent(path);
    // A backup left behind would be renamed back into place by the next recovery, so it has to go
    // as well.
    RemoveIfPresent(BackupPath(path));
    RemoveIfPresent(TempPath(path));
}

// Puts the new entry first and the kept ones after it in their old order. When an entry is
// replaced, skipKey must name its key, or the old entry would be written as a second member of the
// same name.
void SaveFile::Rewrite(const std::filesystem::path& path, std::string_view password, const NewEntry* entry,
                       std::string_view skipKey) {
    // 1. The folder and the temporary file, locked before a stopped commit is mended.
    if (auto dir = path.parent_path(); !dir.empty() && !Exists(dir)) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) throw SaveFileError("cannot create " + dir.string() + ": " + ec.message());
    }
    const auto temp = TempPath(path);
    // The lock is taken before recovery and held until this function returns, past the last
    // rename.
    TempWriter writer(temp);
    RecoverLocked(path, password);
    // Truncation waits for recovery, which may still need the content of the temporary file.
    writer.Truncate();

    std::string text = "{";
    bool first = true;
    // Asked only after recovery, since recovery can bring the file back.
    const bool hadFile = Exists(path);
    try {
        // 2. The new entry.
        if (entry) {
            AppendEntry(text, first, entry->key, entry->typeName, entry->valueText);
            first = false;
        }
        // 3. The other entries of the old file, their values copied as they stand.
        if (hadFile) {
            // Must stay alive through the loop: the node offsets index into this text.
            std::string old = Decrypt(ReadFileBytes(path), password);
            savetext::Node root = savetext::Parse(old);
            for (const auto& [name, oldEntry] : root.members) {
                // Skipping comes before the type check, so an entry of an unknown type can still
                // be replaced or removed.
                if (name == skipKey) continue;
                auto tagged = TaggedType(oldEntry);
                // An unknown type stops the rewrite instead of being dropped, so the old file
                // keeps data that this program does not recognise.
                if (!tagged || !SaveTypes::IsKnown(*tagged))
                    throw SaveFileError("entry '" + name + "' of the save file names no known record type");
                const savetext::Node* value = EntryValue(oldEntry);
                if (!value) throw SaveFileError("entry '" + name + "' of the save file has no value");
                // Copies the raw range of the value instead of encoding it again, so numbers,
                // escapes and spacing inside it stay byte for byte the same.
                AppendEntry(text, first, name, *tagged,
                            std::string_view(old).substr(value->begin, value->end - value->begin));
                first = false;
            }
        }
    } catch (...) {
        // The writer is closed over what was collected; the file itself is left alone.
        try {
            // The collected text has no closing brace, so it can never parse and recovery will not
            // take it for a finished save.
            writer.Write(Encrypt(text, password));
            writer.Finish();
        } catch (...) {
        }
        // Errors of the attempt above are swallowed so that the caller receives the original one.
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
        // Recovery has already dealt with an earlier backup, so this normally finds nothing; it
        // keeps the next rename from replacing one unnoticed.
        RemoveIfPresent(backup);
        Reached(CommitStep::StaleBackupDeleted);
        // From here until the next rename no file has the save's own name. A stop in between
        // leaves the backup and a complete temporary file, which recovery turns into the new save.
        Rename(path, backup);
        Reached(CommitStep::FileMovedToBackup);
        Rename(temp, path);
        Reached(CommitStep::TempMovedToFile);
        // Removing the backup ends the commit: without it, later recoveries return at once.
        RemoveIfPresent(backup);
        SyncFolder(path);
        Reached(CommitStep::BackupDeleted);
    } else {
        // With no old file to protect, one rename is enough. A stop before it leaves only a
        // temporary file, which readers ignore.
        Rename(temp, path);
        SyncFolder(path);
        Reached(CommitStep::TempMovedToFile);
    }
}

}  // namespace framework
