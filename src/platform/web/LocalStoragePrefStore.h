// The browser build's preference store: the same keys as the desktop's file, each kept in
// the page's localStorage as "hexbloom." + key holding its value as JSON (a number for an
// integer, a quoted string for a string), written through on every change and read at start.
//
// A stored value that is not a 32-bit integer or a string (hand-edited, written by a broken
// extension, cut off) is handled as the desktop handles a damaged file: the damaged text is
// kept aside under "hexbloom.corrupt." + key (replacing an older copy), the key takes its
// default, and one console line says so. When the copy cannot be made (the storage is full),
// the damaged value is left in place and the line says that instead. localStorage itself may
// be unusable (disabled, a sandboxed frame, full): the values then stay in memory for this
// visit, and a failed write is said once per cause and tried again at the next change.
//
// Two tabs share one storage: before a save the stored values are read again and merged the
// way the desktop merges its file (see PrefStore::MergeStored), and only the keys this visit
// changed are written.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/PrefStore.h"

namespace hb {

// Where the values live; the page's localStorage, or a map in tests.
class KeyValueBackend {
  public:
    virtual ~KeyValueBackend() = default;
    // Every (name, text) pair under names starting with `prefix`; false with `error` when
    // the storage cannot be read at all.
    virtual bool List(const std::string& prefix, std::map<std::string, std::string>* out,
                      std::string* error) = 0;
    virtual bool Set(const std::string& name, const std::string& text, std::string* error) = 0;
    virtual bool Remove(const std::string& name, std::string* error) = 0;
};

// The page's window.localStorage (browser build only).
std::unique_ptr<KeyValueBackend> LocalStorageBackend();

class LocalStoragePrefStore : public PrefStore {
  public:
    static constexpr const char* kPrefix = "hexbloom.";
    static constexpr const char* kCorruptPrefix = "hexbloom.corrupt.";

    // Reads every stored key. `*notice` gets one line when something was damaged or the
    // storage cannot be read; empty otherwise. `notice` may be null.
    static std::unique_ptr<LocalStoragePrefStore> Open(std::unique_ptr<KeyValueBackend> backend,
                                                       std::string* notice);

    // Why the last write failed, or empty when it went through.
    const std::string& LastError() const { return lastError_; }
    // Called with a line for the console each time a save fails for a new reason.
    std::function<void(const std::string&)> onNotice;

    // How a value is stored, and read back: false for anything damaged.
    static std::string EncodeInt(int value);
    static std::string EncodeString(const std::string& value);
    struct Decoded {
        bool isInt = false;
        int intValue = 0;
        std::string stringValue;
    };
    static bool Decode(const std::string& text, Decoded* out);

  protected:
    void Persist() override;

  private:
    explicit LocalStoragePrefStore(std::unique_ptr<KeyValueBackend> backend)
        : backend_(std::move(backend)) {}

    std::unique_ptr<KeyValueBackend> backend_;
    // Keys whose damaged value could not be kept aside (the storage is full): it stays in
    // place until a later save manages to copy it aside first.
    std::set<std::string> held_;
    std::string lastError_;
};

}  // namespace hb
