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

namespace hb {

// --- the in-memory store --------------------------------------------------------------------

bool PrefStore::HasKey(const std::string& key) const {
    return ints_.count(key) != 0 || strings_.count(key) != 0;
}

int PrefStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = ints_.find(key);
    return it == ints_.end() ? defaultValue : it->second;
}

std::string PrefStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = strings_.find(key);
    return it == strings_.end() ? defaultValue : it->second;
}

void PrefStore::SetInt(const std::string& key, int value) {
    bool changed = strings_.erase(key) != 0;
    auto [it, inserted] = ints_.try_emplace(key, value);
    if (!inserted && it->second != value) {
        it->second = value;
        changed = true;
    }
    if (inserted || changed) Persist();
}

void PrefStore::SetString(const std::string& key, const std::string& value) {
    bool changed = ints_.erase(key) != 0;
    auto [it, inserted] = strings_.try_emplace(key, value);
    if (!inserted && it->second != value) {
        it->second = value;
        changed = true;
    }
    if (inserted || changed) Persist();
}

void PrefStore::DeleteKey(const std::string& key) {
    size_t removed = ints_.erase(key) + strings_.erase(key);
    if (removed != 0) Persist();
}

// --- the file on disk -----------------------------------------------------------------------

namespace {

using Json = nlohmann::json;

constexpr int kFormatVersion = 1;
// A real store is a few hundred bytes; anything this big is not ours and not worth reading.
constexpr off_t kMaxFileBytes = 16 * 1024 * 1024;

std::string ErrnoText(int err) {
    return std::strerror(err);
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

enum class ReadResult { Ok, Missing, Failed };

ReadResult ReadWholeFile(const std::string& path, std::string* bytes, std::string* why) {
    // O_NONBLOCK so a FIFO planted at the path cannot hang the game at startup.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // ENOTDIR: a parent is a plain file, so there is no store to read either; the first
        // write will say why it cannot save.
        if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
        *why = "cannot open it: " + ErrnoText(errno);
        return ReadResult::Failed;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        *why = "cannot inspect it: " + ErrnoText(errno);
        close(fd);
        return ReadResult::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        *why = "it is not a regular file";
        close(fd);
        return ReadResult::Failed;
    }
    if (st.st_size > kMaxFileBytes) {
        *why = "it is far too large to be a preferences file";
        close(fd);
        return ReadResult::Failed;
    }
    bytes->clear();
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *why = "cannot read it: " + ErrnoText(errno);
            close(fd);
            return ReadResult::Failed;
        }
        if (n == 0) break;
        bytes->append(buffer, static_cast<size_t>(n));
        if (static_cast<off_t>(bytes->size()) > kMaxFileBytes) {
            *why = "it is far too large to be a preferences file";
            close(fd);
            return ReadResult::Failed;
        }
    }
    close(fd);
    return ReadResult::Ok;
}

// Strict on purpose: a file we only half understand is moved aside whole rather than loaded
// in part, so nothing in it is silently dropped on the next save.
bool ParseStore(const std::string& bytes, std::map<std::string, int>* ints,
                std::map<std::string, std::string>* strings, std::string* why) {
    Json doc = Json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        *why = bytes.empty() ? "it is empty" : "it is not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        *why = "its top level is not an object";
        return false;
    }
    if (auto v = doc.find("version"); v != doc.end()) {
        if (!v->is_number_integer() || v->get<int64_t>() != kFormatVersion) {
            *why = "it has an unsupported version " + v->dump();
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
                *why = "the value of \"" + it.key() + "\" is not a 32-bit integer";
                return false;
            }
            (*ints)[it.key()] = static_cast<int>(v.get<int64_t>());
        }
    }
    if (auto section = doc.find("strings"); section != doc.end()) {
        if (!section->is_object()) {
            *why = "\"strings\" is not an object";
            return false;
        }
        for (auto it = section->begin(); it != section->end(); ++it) {
            if (!it.value().is_string()) {
                *why = "the value of \"" + it.key() + "\" is not a string";
                return false;
            }
            if (ints->count(it.key()) != 0) {
                *why = "\"" + it.key() + "\" is both an integer and a string";
                return false;
            }
            (*strings)[it.key()] = it.value().get<std::string>();
        }
    }
    return true;
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p with private permissions for whatever we have to create.
bool MakeDirs(const std::string& dir, std::string* why) {
    if (IsDirectory(dir)) return true;
    size_t pos = 0;
    for (;;) {
        pos = dir.find('/', pos + 1);
        std::string prefix = dir.substr(0, pos);
        if (!prefix.empty() && !IsDirectory(prefix)) {
            if (mkdir(prefix.c_str(), 0700) != 0) {
                if (errno != EEXIST) {
                    *why = "cannot create folder " + prefix + ": " + ErrnoText(errno);
                    return false;
                }
                // Lost a race with another copy of the game, or something else is in the way.
                if (!IsDirectory(prefix)) {
                    *why = prefix + " is a file where a folder should be";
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

// Write a sibling temp file, flush it to the disk, then rename it over the store: a reader
// (or the next launch after a crash) sees either the old file or the new one, whole.
bool WriteAtomically(const std::string& path, const std::string& bytes, std::string* why) {
    std::string dir = ParentDir(path);
    if (!MakeDirs(dir, why)) return false;

    std::string temp = TempPathFor(path);
    // Our pid makes the name ours alone; a file already there is a leftover of a dead process
    // that happened to have the same pid, so truncating it is right.
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        *why = "cannot create " + temp + ": " + ErrnoText(errno);
        return false;
    }
    auto fail = [&](const std::string& step) {
        *why = step + " " + temp + ": " + ErrnoText(errno);
        if (fd >= 0) close(fd);
        unlink(temp.c_str());
        return false;
    };
    if (!WriteAll(fd, bytes)) return fail("cannot write");
    if (fsync(fd) != 0) return fail("cannot flush");
    int closed = close(fd);
    fd = -1;
    if (closed != 0) return fail("cannot close");
    if (rename(temp.c_str(), path.c_str()) != 0) {
        int err = errno;
        unlink(temp.c_str());
        *why = "cannot replace " + path + ": " + ErrnoText(err);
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

bool AllDigits(const std::string& s) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// A temp file whose writer was killed before the rename is never read; clear it away unless
// its process is still alive (another copy of the game may be in the middle of a save).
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
    for (const std::string& file : stale)
        unlink(file.c_str());
}

}  // namespace

std::unique_ptr<FilePrefStore> FilePrefStore::Open(const std::string& path, std::string* notice) {
    std::unique_ptr<FilePrefStore> store(new FilePrefStore(path));
    if (notice != nullptr) notice->clear();
    try {
        RemoveStaleTemps(path);

        std::string bytes, why;
        ReadResult read = ReadWholeFile(path, &bytes, &why);
        if (read == ReadResult::Missing) return store;
        if (read == ReadResult::Ok && ParseStore(bytes, &store->ints_, &store->strings_, &why)) {
            return store;
        }
        store->ints_.clear();
        store->strings_.clear();

        std::string aside = path + ".corrupt";
        std::string line = "Preferences file " + path + " could not be used (" + why + ")";
        if (rename(path.c_str(), aside.c_str()) == 0) {
            line += "; moved it to " + aside + " and started from default settings.";
        } else {
            line += " and could not be moved aside (" + ErrnoText(errno) +
                    "); started from default settings, it will be replaced on the next save.";
        }
        if (notice != nullptr) *notice = line;
    } catch (const std::exception& e) {
        // Only allocation can throw here; an empty store is still a working store.
        store->ints_.clear();
        store->strings_.clear();
        if (notice != nullptr)
            *notice = "Preferences file " + path + " could not be loaded: " + e.what();
    }
    return store;
}

void FilePrefStore::Persist() {
    try {
        Json doc = Json::object();
        doc["version"] = kFormatVersion;
        doc["ints"] = ints_;
        doc["strings"] = strings_;
        // Keys and values are arbitrary bytes; anything that is not UTF-8 is stored as U+FFFD
        // rather than refusing to save the rest.
        std::string bytes = doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
        std::string why;
        if (WriteAtomically(path_, bytes, &why)) {
            lastError_.clear();
        } else {
            lastError_ = "could not save preferences (" + why + ")";
        }
    } catch (const std::exception& e) {
        lastError_ = std::string("could not save preferences (") + e.what() + ")";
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

}  // namespace hb
