// The values the game keeps between launches: selected level, best scores, the music and sound
// switches. A small key-value store of 32-bit integers and strings. Every change is written
// through at once, so a best score is never lost to a crash, a kill or a power cut.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace hb {

class PrefStore {
  public:
    virtual ~PrefStore() = default;

    bool HasKey(const std::string& key) const;
    // `defaultValue` when the key is absent or holds a string.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    // `defaultValue` when the key is absent or holds an integer.
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

    // A key holds one kind of value: setting an int over a string (or the reverse) replaces it.
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);

    // Sorted views, so the state dump is the same from run to run.
    const std::map<std::string, int>& Ints() const { return ints_; }
    const std::map<std::string, std::string>& Strings() const { return strings_; }

  protected:
    // Called after every change that actually alters the contents (setting a key to the value
    // it already holds, or deleting an absent key, writes nothing).
    virtual void Persist() {}

    std::map<std::string, int> ints_;
    std::map<std::string, std::string> strings_;
};

// Headless runs and tests: nothing touches the disk.
class MemoryPrefStore : public PrefStore {};

class FilePrefStore : public PrefStore {
  public:
    // Opens the store at `path`; the file itself is created on the first write. Never fails: a
    // file that cannot be read or does not hold a valid store is renamed to `<path>.corrupt`
    // (replacing an older one), the store starts empty and `*notice` gets one line explaining
    // what happened, for the caller to show once. A missing file is simply a first run and
    // leaves `*notice` empty. `notice` may be null.
    static std::unique_ptr<FilePrefStore> Open(const std::string& path, std::string* notice);

    const std::string& Path() const { return path_; }
    // Why the last write failed (unwritable folder, full disk), or empty when the last write
    // went through. A failed write keeps the new value in memory and leaves the file on disk
    // exactly as it was; the next change tries again with everything.
    const std::string& LastError() const { return lastError_; }

  protected:
    void Persist() override;

  private:
    explicit FilePrefStore(std::string path) : path_(std::move(path)) {}

    std::string path_;
    std::string lastError_;
};

// Where the desktop build keeps its store: $XDG_DATA_HOME/hexbloom/prefs.json, or
// ~/.local/share/hexbloom/prefs.json when XDG_DATA_HOME is unset, empty or not absolute.
// The home folder comes from $HOME, then from the password database.
std::string DefaultPrefsPath();

}  // namespace hb
