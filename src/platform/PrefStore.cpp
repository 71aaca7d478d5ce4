#include "platform/PrefStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/Printable.h"

namespace hb {

// --- the in-memory store --------------------------------------------------------------------

bool PrefStore::HasKey(const std::string& key) const {
    return overrides_.count(key) != 0 || ints_.count(key) != 0 || strings_.count(key) != 0;
}

int PrefStore::GetInt(const std::string& key, int defaultValue) const {
    if (auto o = overrides_.find(key); o != overrides_.end()) return o->second;
    auto it = ints_.find(key);
    return it == ints_.end() ? defaultValue : it->second;
}

std::string PrefStore::GetString(const std::string& key, const std::string& defaultValue) const {
    if (overrides_.count(key) != 0) return defaultValue;
    auto it = strings_.find(key);
    return it == strings_.end() ? defaultValue : it->second;
}

void PrefStore::Changed(const std::string& key, Write how) {
    pending_[key] = how;
    Persist();
}

void PrefStore::SetInt(const std::string& key, int value, Write how) {
    overrides_.erase(key);
    bool changed = strings_.erase(key) != 0;
    auto [it, inserted] = ints_.try_emplace(key, value);
    if (!inserted && it->second != value) {
        it->second = value;
        changed = true;
    }
    if (inserted || changed) Changed(key, how);
}

void PrefStore::SetString(const std::string& key, const std::string& value) {
    overrides_.erase(key);
    bool changed = ints_.erase(key) != 0;
    auto [it, inserted] = strings_.try_emplace(key, value);
    if (!inserted && it->second != value) {
        it->second = value;
        changed = true;
    }
    if (inserted || changed) Changed(key, Write::Usual);
}

void PrefStore::DeleteKey(const std::string& key) {
    overrides_.erase(key);
    size_t removed = ints_.erase(key) + strings_.erase(key);
    if (removed != 0) Changed(key, Write::Exactly);
}

void PrefStore::OverrideInt(const std::string& key, int value) {
    overrides_[key] = value;
}

void PrefStore::MergeStored(const std::map<std::string, int>& ints,
                            const std::map<std::string, std::string>& strings,
                            const std::set<std::string>& leaveAlone) {
    std::set<std::string> keys;
    for (const auto& [key, value] : ints_)
        keys.insert(key);
    for (const auto& [key, value] : strings_)
        keys.insert(key);
    for (const auto& [key, value] : ints)
        keys.insert(key);
    for (const auto& [key, value] : strings)
        keys.insert(key);
    for (const std::string& key : keys) {
        if (leaveAlone.count(key) != 0) continue;
        const auto storedInt = ints.find(key);
        const auto storedString = strings.find(key);
        const auto pending = pending_.find(key);
        if (pending == pending_.end()) {
            ints_.erase(key);
            strings_.erase(key);
            if (storedInt != ints.end()) ints_[key] = storedInt->second;
            if (storedString != strings.end()) strings_[key] = storedString->second;
            continue;
        }
        auto mine = ints_.find(key);
        if (pending->second == Write::Usual && IsBestScoreKey(key) && mine != ints_.end() &&
            storedInt != ints.end() && storedInt->second > mine->second) {
            mine->second = storedInt->second;
        }
    }
}

bool IsBestScoreKey(const std::string& key) {
    if (key == "DailyBest") return true;
    return key.size() == 10 && key.compare(0, 9, "HighScore") == 0 && key[9] >= '0' &&
           key[9] <= '9';
}

// --- the file on disk -----------------------------------------------------------------------

namespace {

using Json = nlohmann::json;

constexpr int kFormatVersion = 1;
// A real store is a few hundred bytes; anything this big is not ours and not worth reading.
constexpr off_t kMaxFileBytes = 16 * 1024 * 1024;
// Our own file nests two levels deep; a newer version's settings may nest a little more.
// Anything deeper is damage, and is never built as a value.
constexpr int kMaxNesting = 64;
// Damaged copies kept beside the store: .corrupt, then .corrupt.1 … .corrupt.4.
constexpr int kKeptDamagedCopies = 5;
// Links followed before giving up on a loop.
constexpr int kMaxLinkHops = 40;

std::string ErrnoText(int err) {
    return std::strerror(err);
}

// A key or value from the file, as it goes into a message: short and on one line.
std::string Quoted(const std::string& text) {
    return "\"" + Printable(text, 40) + "\"";
}

std::string ParentDir(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string TempPathFor(const std::string& path) {
    return path + ".tmp." + std::to_string(static_cast<long>(getpid()));
}

// A problem in two forms: a short reason for the window ("No space left on device") and the
// full line for stderr, which names the file. Both are escaped (Shown) where they leave the
// store: paths and the system's words may hold any byte.
struct Problem {
    std::string reason;
    std::string detail;
};

Problem ErrnoProblem(const std::string& step, const std::string& path, int err) {
    return {ErrnoText(err), step + " " + path + ": " + ErrnoText(err)};
}

// The same problem told about the file behind the link at `link`.
Problem BehindLink(const std::string& link, const Problem& why) {
    return {BaseName(link) + " is a link: " + why.reason, link + " is a link: " + why.detail};
}

// Follows symbolic links at `path` itself to the name they finally lead to (which may not
// exist). Folders on the way are left to the system.
bool ResolveLinks(const std::string& path, std::string* out, Problem* why) {
    std::string p = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st {};
        if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *out = p;
            return true;
        }
        std::vector<char> buffer(4096);
        const ssize_t n = readlink(p.c_str(), buffer.data(), buffer.size());
        if (n < 0 || static_cast<size_t>(n) >= buffer.size()) {
            *why = n < 0 ? ErrnoProblem("cannot follow the link", p, errno)
                         : Problem{"the link is too long", "the link " + p + " is too long"};
            return false;
        }
        const std::string target(buffer.data(), static_cast<size_t>(n));
        p = (!target.empty() && target[0] == '/') ? target : ParentDir(p) + "/" + target;
    }
    *why = {"too many links", "too many symbolic links from " + path};
    return false;
}

// What sits at a (link-free) path, in the words the player is told.
enum class Kind { Missing, Regular, Other, Unreachable };

Kind Classify(const std::string& path, struct stat* st, Problem* why) {
    if (lstat(path.c_str(), st) != 0) {
        // ENOTDIR: a parent is a plain file, so there is no store to read either; the first
        // write will say why it cannot save.
        if (errno == ENOENT || errno == ENOTDIR) {
            *why = {BaseName(path) + " does not exist", path + " does not exist"};
            return Kind::Missing;
        }
        *why = ErrnoProblem("cannot look at", path, errno);
        return Kind::Unreachable;
    }
    const char* what = nullptr;
    if (S_ISREG(st->st_mode)) return Kind::Regular;
    if (S_ISDIR(st->st_mode)) {
        what = "is a folder";
    } else if (S_ISCHR(st->st_mode) || S_ISBLK(st->st_mode)) {
        what = "is a device";
    } else if (S_ISFIFO(st->st_mode)) {
        what = "is a named pipe";
    } else if (S_ISSOCK(st->st_mode)) {
        what = "is a socket";
    } else {
        what = "is not a regular file";
    }
    *why = {BaseName(path) + " " + what, path + " " + what};
    return Kind::Other;
}

enum class ReadResult { Ok, Missing, Unusable };

// Reads the regular file at `path` (links already resolved). Unusable: it is not a regular
// file, cannot be read or is far too big, and must be left exactly as it is.
ReadResult ReadStoreFile(const std::string& path, std::string* bytes, Problem* why) {
    struct stat before {};
    const Kind kind = Classify(path, &before, why);
    if (kind == Kind::Missing) return ReadResult::Missing;
    if (kind != Kind::Regular) return ReadResult::Unusable;
    // O_NONBLOCK and O_NOFOLLOW: whatever is swapped in after the look above (a FIFO, a link)
    // can neither hang the game at start-up nor lead it elsewhere.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        *why = ErrnoProblem("cannot read", path, errno);
        return ReadResult::Unusable;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_ino != before.st_ino ||
        st.st_dev != before.st_dev) {
        *why = {"it changed while being opened", path + " changed while being opened"};
        close(fd);
        return ReadResult::Unusable;
    }
    auto tooLarge = [&] {
        *why = {"it is far too large", path + " is far too large to be a preferences file"};
        close(fd);
        return ReadResult::Unusable;
    };
    if (st.st_size > kMaxFileBytes) return tooLarge();
    bytes->clear();
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *why = ErrnoProblem("cannot read", path, errno);
            close(fd);
            return ReadResult::Unusable;
        }
        if (n == 0) break;
        bytes->append(buffer, static_cast<size_t>(n));
        if (static_cast<off_t>(bytes->size()) > kMaxFileBytes) return tooLarge();
    }
    close(fd);
    return ReadResult::Ok;
}

// Looks the text over before any value is built from it. The JSON reader keeps its place in
// the text on the heap, so this pass is safe at any depth; it stops at the first bracket past
// the nesting limit. On the way it notes the first key met twice at the top or inside "ints"
// or "strings" (the reader keeps the last one).
class ShapeCheck : public nlohmann::json_sax<Json> {
  public:
    bool tooDeep = false;
    std::string duplicate;  // where the first key met twice was, or ""

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
        if (depth_ == 1 && (topKey_ == "ints" || topKey_ == "strings")) {
            section_ = topKey_;
            sectionKeys_.clear();
        }
        return Enter();
    }
    bool end_object() override {
        if (--depth_ == 1) section_.clear();
        return true;
    }
    bool start_array(std::size_t) override { return Enter(); }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool key(string_t& key) override {
        if (depth_ == 1) {
            topKey_ = key;
            if (!topKeys_.insert(key).second) Note(Quoted(key));
        } else if (depth_ == 2 && !section_.empty() && !sectionKeys_.insert(key).second) {
            Note(Quoted(key) + " in \"" + section_ + "\"");
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    bool Enter() {
        if (++depth_ <= kMaxNesting) return true;
        tooDeep = true;
        return false;
    }
    void Note(const std::string& where) {
        if (duplicate.empty()) duplicate = where;
    }

    int depth_ = 0;
    std::string topKey_;
    std::string section_;
    std::set<std::string> topKeys_, sectionKeys_;
};

// What a file holds, once it is known to be a valid store.
struct Parsed {
    std::map<std::string, int> ints;
    std::map<std::string, std::string> strings;
    // Top-level keys of a newer version, as JSON text, written back unchanged.
    std::vector<std::pair<std::string, std::string>> unknown;
    std::string duplicate;  // a key the file held twice, or ""
    // It has a key of our own at the top ("version", "ints" or "strings"). Any other JSON
    // object reads as an empty store with unknown keys: fine at our own path, but not enough
    // to make a file a link leads to ours.
    bool ours = false;
};

// Strict on purpose: a file we only half understand is moved aside whole rather than loaded
// in part, so nothing in it is silently dropped on the next save.
bool ParseStore(const std::string& bytes, Parsed* out, std::string* why) {
    // The JSON reader takes a NUL byte for the end of its input and would ignore whatever
    // follows it; to us that is damage like any other trailing garbage.
    if (bytes.find('\0') != std::string::npos) {
        *why = "it holds a NUL byte";
        return false;
    }
    ShapeCheck shape;
    if (!Json::sax_parse(bytes, &shape)) {
        *why = shape.tooDeep
                   ? "it is nested more than " + std::to_string(kMaxNesting) + " levels deep"
               : bytes.empty() ? "it is empty"
                               : "it is not valid JSON";
        return false;
    }
    // Built only now, at most kMaxNesting deep: copying and writing it back recurse that far.
    Json doc = Json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        *why = "it is not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        *why = "its top level is not an object";
        return false;
    }
    out->duplicate = shape.duplicate;
    out->ours = doc.contains("version") || doc.contains("ints") || doc.contains("strings");
    if (auto v = doc.find("version"); v != doc.end()) {
        if (!v->is_number_integer() || v->get<int64_t>() != kFormatVersion) {
            *why = "it has an unsupported version " +
                   (v->is_number() ? Printable(v->dump(), 40) : std::string("value"));
            return false;
        }
    }
    if (auto section = doc.find("ints"); section != doc.end()) {
        if (!section->is_object()) {
            *why = "\"ints\" is not an object";
            return false;
        }
        for (auto it = section->begin(); it != section->end(); ++it) {
            const Json& v = it.value();
            bool fits = false;
            if (v.is_number_unsigned()) {
                fits = v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
            } else if (v.is_number_integer()) {
                int64_t n = v.get<int64_t>();
                fits = n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
            }
            if (!fits) {
                *why = "the value of " + Quoted(it.key()) + " is not a 32-bit integer";
                return false;
            }
            out->ints[it.key()] = static_cast<int>(v.get<int64_t>());
        }
    }
    if (auto section = doc.find("strings"); section != doc.end()) {
        if (!section->is_object()) {
            *why = "\"strings\" is not an object";
            return false;
        }
        for (auto it = section->begin(); it != section->end(); ++it) {
            if (!it.value().is_string()) {
                *why = "the value of " + Quoted(it.key()) + " is not a string";
                return false;
            }
            if (out->ints.count(it.key()) != 0) {
                *why = Quoted(it.key()) + " is both an integer and a string";
                return false;
            }
            out->strings[it.key()] = it.value().get<std::string>();
        }
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() == "version" || it.key() == "ints" || it.key() == "strings") continue;
        out->unknown.emplace_back(it.key(), it.value().dump());
    }
    return true;
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// True when `dir` is `root` or lies below it.
bool IsWithin(const std::string& dir, const std::string& root) {
    if (root.empty()) return false;
    if (dir == root) return true;
    const std::string prefix = root.back() == '/' ? root : root + "/";
    return dir.compare(0, prefix.size(), prefix) == 0;
}

Problem MissingFolder(const std::string& folder) {
    // The window's line names the folder only: a full path would not fit on a phone-sized
    // screen; the log line keeps it whole.
    return {"the folder " + BaseName(folder) + " does not exist",
            "the folder " + folder + " does not exist"};
}

// mkdir -p with private permissions for whatever we have to create. Nothing at or above
// `mustExist` is ever created: a missing home folder is a reason not to save, not something
// to conjure up.
bool MakeDirs(const std::string& dir, const std::string& mustExist, Problem* why) {
    if (IsDirectory(dir)) return true;
    if (!mustExist.empty() && IsWithin(dir, mustExist) && !IsDirectory(mustExist)) {
        *why = MissingFolder(mustExist);
        return false;
    }
    size_t pos = 0;
    for (;;) {
        pos = dir.find('/', pos + 1);
        std::string prefix = dir.substr(0, pos);
        if (!prefix.empty() && !IsDirectory(prefix)) {
            if (mkdir(prefix.c_str(), 0700) != 0) {
                if (errno != EEXIST) {
                    *why = ErrnoProblem("cannot create folder", prefix, errno);
                    return false;
                }
                // Lost a race with another copy of the game, or something else is in the way.
                if (!IsDirectory(prefix)) {
                    *why = {BaseName(prefix) + " is not a folder",
                            prefix + " is a file where a folder should be"};
                    return false;
                }
            }
        }
        if (pos == std::string::npos) return true;
    }
}

bool WriteAll(int fd, const std::string& bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Whether the file at `target` (links resolved) may be replaced: missing (and `mayCreate`), or
// a regular file that the player has not made read-only.
bool MayReplace(const std::string& target, bool mayCreate, mode_t* mode, Problem* why) {
    struct stat st {};
    switch (Classify(target, &st, why)) {
        case Kind::Missing:
            *mode = 0600;
            return mayCreate;
        case Kind::Regular:
            // A file without write permission is the player's way of saying "leave it", even
            // though replacing it by rename would work; root included.
            if ((st.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0) {
                *why = {BaseName(target) + " is read-only", target + " is read-only"};
                return false;
            }
            *mode = st.st_mode & 07777;
            return true;
        default:
            return false;
    }
}

// Write a sibling temp file, flush it to the disk, then rename it over the store: a reader
// (or the next launch after a crash) sees either the old file or the new one, whole. A
// missing target is created only when `mayCreate`.
bool WriteAtomically(const std::string& target, const std::string& bytes, bool mayCreate,
                     const std::string& mustExist, Problem* why) {
    std::string dir = ParentDir(target);
    if (mayCreate && !MakeDirs(dir, mustExist, why)) return false;
    mode_t mode = 0600;
    if (!MayReplace(target, mayCreate, &mode, why)) return false;

    std::string temp = TempPathFor(target);
    // Our pid makes the name ours alone; a file already there is a leftover of a dead process
    // that happened to have the same pid, so truncating it is right.
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        *why = ErrnoProblem("cannot create", temp, errno);
        return false;
    }
    auto fail = [&](const std::string& step) {
        *why = ErrnoProblem(step, temp, errno);
        if (fd >= 0) close(fd);
        unlink(temp.c_str());
        return false;
    };
    if (!WriteAll(fd, bytes)) return fail("cannot write");
    // The replacement keeps the permissions the player gave the file.
    if (fchmod(fd, mode) != 0) return fail("cannot set the permissions of");
    if (fsync(fd) != 0) return fail("cannot flush");
    int closed = close(fd);
    fd = -1;
    if (closed != 0) return fail("cannot close");
    // Looked at again right before the rename, which would otherwise replace whatever was
    // put there meanwhile (a FIFO, a device node) with a plain file.
    if (!MayReplace(target, mayCreate, &mode, why)) {
        unlink(temp.c_str());
        return false;
    }
    if (rename(temp.c_str(), target.c_str()) != 0) {
        int err = errno;
        unlink(temp.c_str());
        *why = ErrnoProblem("cannot replace", target, err);
        return false;
    }
    // Make the rename itself durable. The new file is already in place, so a folder that
    // cannot be synced (some file systems refuse) is not worth reporting.
    int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}

// Moves a damaged store aside, keeping the most recent damaged copies: the oldest goes, the
// others shift up one, the new one becomes `.corrupt`. Only regular files are ever moved or
// removed; something else in one of the slots stops the whole move.
bool MoveAside(const std::string& target, std::string* aside, Problem* why) {
    std::vector<std::string> slots;
    for (int i = 0; i < kKeptDamagedCopies; ++i)
        slots.push_back(target + ".corrupt" + (i == 0 ? "" : "." + std::to_string(i)));
    std::vector<bool> taken;
    for (const std::string& slot : slots) {
        struct stat st {};
        Problem ignored;
        const Kind kind = Classify(slot, &st, &ignored);
        if (kind != Kind::Missing && kind != Kind::Regular) {
            *why = {slot + " is in the way", slot + " is in the way and is not a regular file"};
            return false;
        }
        taken.push_back(kind == Kind::Regular);
    }
    if (taken.back() && unlink(slots.back().c_str()) != 0) {
        *why = ErrnoProblem("cannot remove", slots.back(), errno);
        return false;
    }
    for (size_t i = slots.size() - 1; i-- > 0;) {
        if (taken[i] && rename(slots[i].c_str(), slots[i + 1].c_str()) != 0) {
            *why = ErrnoProblem("cannot move", slots[i], errno);
            return false;
        }
    }
    if (rename(target.c_str(), slots[0].c_str()) != 0) {
        *why = ErrnoProblem("cannot move aside", target, errno);
        return false;
    }
    *aside = slots[0];
    return true;
}

bool AllDigits(const std::string& s) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// A temp file whose writer was killed before the rename is never read; clear it away unless
// its process is still alive (another copy of the game may be in the middle of a save).
// Called only for a folder the store writes to.
void RemoveStaleTemps(const std::string& path) {
    std::string dir = ParentDir(path);
    std::string prefix = BaseName(path) + ".tmp.";
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return;
    std::vector<std::string> stale;
    while (dirent* entry = readdir(d)) {
        std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string pidText = name.substr(prefix.size());
        if (!AllDigits(pidText)) continue;
        pid_t pid = static_cast<pid_t>(std::atol(pidText.c_str()));
        if (pid <= 0 || pid == getpid()) continue;
        if (kill(pid, 0) != 0 && errno == ESRCH) stale.push_back(dir + "/" + name);
    }
    closedir(d);
    for (const std::string& file : stale) {
        // Only our own kind of leftover: a plain file.
        struct stat st {};
        if (lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(file.c_str());
    }
}

// What reading the store found, links followed.
struct Stored {
    std::string target;   // the file itself, links resolved
    bool linked = false;  // `target` was reached through a symbolic link
    ReadResult read = ReadResult::Missing;
    bool valid = false;  // read Ok and holds a valid store (in `parsed`)
    std::string damage;  // read Ok but not valid: why
    Parsed parsed;
};

// Reads what is at `path` now. False (with `why`) when nothing may be written there: a link
// loop, anything that cannot be read, and through a link anything but our own valid file.
// True otherwise, with a missing file, a valid store or (at `path` itself) a damaged file.
bool ReadStored(const std::string& path, Stored* s, Problem* why) {
    if (!ResolveLinks(path, &s->target, why)) return false;
    s->linked = s->target != path;
    std::string bytes;
    s->read = ReadStoreFile(s->target, &bytes, why);
    if (s->read == ReadResult::Unusable || (s->read == ReadResult::Missing && s->linked)) {
        // A link to nothing is not a store still to be made: it may point anywhere.
        if (s->linked) *why = BehindLink(path, *why);
        return false;
    }
    if (s->read == ReadResult::Missing) return true;
    s->valid = ParseStore(bytes, &s->parsed, &s->damage);
    if (s->linked && s->valid && !s->parsed.ours) {
        s->valid = false;
        s->damage = "it has none of our keys";
    }
    if (s->linked && !s->valid) {
        *why = BehindLink(path, {BaseName(s->target) + " is not a preferences file",
                                 s->target + " does not hold preferences (" + s->damage + ")"});
        return false;
    }
    return true;
}

Problem Shown(const Problem& p) {
    return {Printable(p.reason), Printable(p.detail)};
}

constexpr const char* kCannotSave = "best scores can't be saved: ";

}  // namespace

std::unique_ptr<FilePrefStore> FilePrefStore::Open(const std::string& path, std::string* notice,
                                                   const std::string& mustExist) {
    std::unique_ptr<FilePrefStore> store(new FilePrefStore(path, mustExist));
    if (notice != nullptr) notice->clear();
    auto unusable = [&](const Problem& problem) {
        // Left exactly as it is, and never written: this run keeps its values in memory.
        const Problem why = Shown(problem);
        store->usable_ = false;
        store->ints_.clear();
        store->strings_.clear();
        store->unknown_.clear();
        store->saveProblem_ = kCannotSave + why.reason;
        store->lastError_ = why.detail;
        if (notice != nullptr) {
            *notice = "Preferences file " + Printable(path) + " cannot be used (" + why.detail +
                      "); keeping preferences in memory for this run.";
        }
        return std::move(store);
    };
    try {
        // Looked at now, before anything else this run does (an audio library, say) gets a
        // chance to make a missing home: a run that started without one never saves.
        if (!mustExist.empty() && !IsDirectory(mustExist))
            return unusable(MissingFolder(mustExist));
        Stored stored;
        Problem why;
        if (!ReadStored(path, &stored, &why)) return unusable(why);
        RemoveStaleTemps(stored.target);
        if (stored.read == ReadResult::Missing) return store;
        if (stored.valid) {
            store->ints_ = std::move(stored.parsed.ints);
            store->strings_ = std::move(stored.parsed.strings);
            store->unknown_ = std::move(stored.parsed.unknown);
            if (!stored.parsed.duplicate.empty()) {
                // Nothing is lost that the player can see (the game always read the last
                // one), so the file stays; the next save writes each key once.
                store->startNotice_ = "The settings file held a key twice; the last one counts.";
                if (notice != nullptr) {
                    *notice = "Preferences file " + Printable(path) + " holds the key " +
                              stored.parsed.duplicate + " more than once; using the last one.";
                }
            }
            return store;
        }
        // A damaged regular file at our own path.
        std::string aside;
        if (!MoveAside(stored.target, &aside, &why)) {
            // A damaged file that cannot be kept aside is not overwritten either.
            return unusable(
                {why.reason, "it is damaged (" + stored.damage + ") and " + why.detail});
        }
        store->startNotice_ =
            "Damaged settings file kept as " + Printable(BaseName(aside)) + "; started afresh.";
        if (notice != nullptr) {
            *notice = "Preferences file " + Printable(path) + " could not be used (" +
                      stored.damage + "); moved it to " + Printable(aside) +
                      " and started from default settings.";
        }
    } catch (const std::exception& e) {
        // Only allocation can throw here; an empty store in memory is still a working store.
        return unusable({"out of memory", std::string("could not be loaded: ") + e.what()});
    }
    return store;
}

bool FilePrefStore::Save(std::string* reason, std::string* detail) {
    // Read again right before writing: another copy of the game may have saved meanwhile,
    // and a link made while the game runs is followed (to our own file only).
    Stored stored;
    Problem why;
    bool ok = ReadStored(path_, &stored, &why);
    if (ok && stored.read == ReadResult::Ok && !stored.valid) {
        // Damaged since it was read (only at our own path: behind a link it stops the save).
        std::string aside;
        ok = MoveAside(stored.target, &aside, &why);
        if (ok && onNotice) {
            onNotice("Preferences file " + Printable(path_) + " was damaged (" + stored.damage +
                     "); moved it to " + Printable(aside) + " and saved this run's settings.");
        }
    }
    if (ok && stored.valid) {
        MergeStored(stored.parsed.ints, stored.parsed.strings);
        unknown_ = std::move(stored.parsed.unknown);
    }
    if (ok) {
        Json doc = Json::object();
        doc["version"] = kFormatVersion;
        doc["ints"] = ints_;
        doc["strings"] = strings_;
        for (const auto& [key, text] : unknown_) {
            if (!doc.contains(key)) doc[key] = Json::parse(text, nullptr, false);
        }
        // Keys and values are arbitrary bytes; anything that is not UTF-8 is stored as U+FFFD
        // rather than refusing to save the rest.
        const std::string bytes = doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
        ok = WriteAtomically(stored.target, bytes, /*mayCreate=*/!stored.linked, mustExist_, &why);
    }
    if (ok) return true;
    why = Shown(why);
    *reason = why.reason;
    *detail = why.detail;
    return false;
}

void FilePrefStore::Persist() {
    if (!usable_) return;
    std::string reason, detail;
    bool saved = false;
    try {
        saved = Save(&reason, &detail);
    } catch (const std::exception& e) {
        reason = "out of memory";
        detail = std::string("out of memory: ") + e.what();
    }
    if (saved) {
        Saved();
        lastError_.clear();
        saveProblem_.clear();
        toldCauses_.clear();
        return;
    }
    lastError_ = "could not save preferences (" + detail + ")";
    saveProblem_ = kCannotSave + reason;
    if (toldCauses_.insert(detail).second && onSaveFailure) onSaveFailure(lastError_);
}

std::string PrefsPathProblem(const std::string& path) {
    std::string target;
    Problem why;
    if (!ResolveLinks(path, &target, &why)) return Printable(why.detail);
    const bool linked = target != path;
    struct stat st {};
    switch (Classify(target, &st, &why)) {
        case Kind::Missing: {
            if (linked) return Printable(BehindLink(path, why).detail);
            // Creatable: the nearest folder that exists must be a folder (not a file).
            std::string dir = ParentDir(target);
            while (dir != "/" && dir != "." && lstat(dir.c_str(), &st) != 0 &&
                   (errno == ENOENT || errno == ENOTDIR))
                dir = ParentDir(dir);
            if (stat(dir.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
                return Printable(dir + " is not a folder");
            return "";
        }
        case Kind::Regular: {
            int fd = open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
            if (fd < 0) return Printable(ErrnoProblem("cannot read", target, errno).detail);
            close(fd);
            return "";
        }
        default:
            return Printable(why.detail);
    }
}

// --- where the store lives ------------------------------------------------------------------

namespace {

std::string HomeDir() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return "";
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

}  // namespace

std::string DefaultPrefsPath() {
    std::string base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        base = WithoutTrailingSlashes(xdg);
    } else {
        std::string home = HomeDir();
        // No home at all (a stripped-down service account): keep the store next to us.
        if (home.empty()) return "hexbloom-prefs.json";
        base = WithoutTrailingSlashes(home) + "/.local/share";
    }
    if (base == "/") base.clear();
    return base + "/hexbloom/prefs.json";
}

std::string DefaultPrefsRoot() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return ParentDir(WithoutTrailingSlashes(xdg));
    return WithoutTrailingSlashes(HomeDir());
}

}  // namespace hb
