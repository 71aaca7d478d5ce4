#include "platform/web/LocalStoragePrefStore.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "platform/Printable.h"

namespace hb {

namespace {
// The ordered flavour, as the state dump uses: one JSON type in the page, not two.
using Json = nlohmann::ordered_json;
}

std::string LocalStoragePrefStore::EncodeInt(int value) {
    return std::to_string(value);
}

std::string LocalStoragePrefStore::EncodeString(const std::string& value) {
    // Invalid UTF-8 is replaced rather than refused: the stored text must always parse.
    return Json(value).dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool LocalStoragePrefStore::Decode(const std::string& text, Decoded* out) {
    // We only ever store a number or a string: an array or object is damage, and is never
    // built (however deep it nests).
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && (text[first] == '[' || text[first] == '{')) return false;
    // Strict: the whole text is one JSON value (surrounding whitespace allowed).
    const Json v = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (v.is_discarded()) return false;
    if (v.is_string()) {
        out->isInt = false;
        out->stringValue = v.get<std::string>();
        return true;
    }
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max()))
            return false;
    } else if (v.is_number_integer()) {
        const int64_t n = v.get<int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return false;
    } else {
        return false;  // floats, booleans, objects, null: not something we ever write
    }
    out->isInt = true;
    out->intValue = static_cast<int>(v.get<int64_t>());
    return true;
}

std::unique_ptr<LocalStoragePrefStore> LocalStoragePrefStore::Open(
    std::unique_ptr<KeyValueBackend> backend, std::string* notice) {
    std::unique_ptr<LocalStoragePrefStore> store(new LocalStoragePrefStore(std::move(backend)));
    std::map<std::string, std::string> stored;
    std::string error;
    if (!store->backend_->List(kPrefix, &stored, &error)) {
        error = Printable(error);
        store->lastError_ = error;
        store->saveProblem_ = "best scores can't be saved: " + error;
        if (notice)
            *notice = "best scores can't be kept in this browser (" + error +
                      "); this visit keeps them in memory";
        return store;
    }
    const std::string prefix = kPrefix, corrupt = kCorruptPrefix;
    std::vector<std::string> keptAside;
    std::string leftInPlace, why;
    for (const auto& [name, text] : stored) {
        if (name.compare(0, corrupt.size(), corrupt) == 0) continue;  // copies kept aside
        const std::string key = name.substr(prefix.size());
        Decoded d;
        if (!Decode(text, &d)) {
            // Kept aside first, removed second: a failure in between leaves both copies,
            // never neither.
            std::string e;
            if (store->backend_->Set(corrupt + key, text, &e)) {
                keptAside.push_back(key);
                store->backend_->Remove(name, &e);
            } else {
                // The only copy stays where it is, and is not written over this visit.
                store->held_.insert(key);
                leftInPlace += (leftInPlace.empty() ? "" : ", ") + Printable(key, 40);
                if (why.empty()) why = Printable(e);
            }
            continue;
        }
        if (d.isInt)
            store->ints_[key] = d.intValue;
        else
            store->strings_[key] = d.stringValue;
    }
    if (!keptAside.empty() || !leftInPlace.empty()) {
        // The short line the game shows at its foot for the first moments.
        store->startNotice_ = leftInPlace.empty()
                                  ? "Damaged settings kept aside; started afresh."
                                  : "Damaged settings could not be kept aside; started afresh.";
    }
    if (notice) {
        std::string said;
        if (!keptAside.empty()) {
            std::string keys;
            for (const std::string& k : keptAside)
                keys += (keys.empty() ? "" : ", ") + Printable(k, 40);
            said = "the stored value of " + keys + " was damaged; it was kept aside under " +
                   corrupt + "… and the default is used";
        }
        if (!leftInPlace.empty()) {
            said += (said.empty() ? "" : "; ") + std::string("the stored value of ") +
                    leftInPlace + " was damaged and could not be kept aside (" + why +
                    "); it was left in place and the default is used";
        }
        *notice = said;
    }
    return store;
}

void LocalStoragePrefStore::Persist() {
    // Read again right before writing: another tab may have saved meanwhile.
    std::map<std::string, std::string> stored;
    std::string error;
    bool ok = backend_->List(kPrefix, &stored, &error);
    if (ok) {
        const std::string prefix = kPrefix, corrupt = kCorruptPrefix;
        std::map<std::string, std::string> texts;  // key -> stored text
        std::map<std::string, int> ints;
        std::map<std::string, std::string> strings;
        std::set<std::string> unreadable = held_;
        for (const auto& [name, text] : stored) {
            if (name.compare(0, corrupt.size(), corrupt) == 0) continue;
            const std::string key = name.substr(prefix.size());
            texts[key] = text;
            Decoded d;
            if (!Decode(text, &d))
                unreadable.insert(key);
            else if (d.isInt)
                ints[key] = d.intValue;
            else
                strings[key] = d.stringValue;
        }
        MergeStored(ints, strings, unreadable);

        std::map<std::string, std::string> now;
        for (const auto& [k, v] : ints_) now[k] = EncodeInt(v);
        for (const auto& [k, v] : strings_) now[k] = EncodeString(v);
        std::set<std::string> keys;
        for (const auto& [k, v] : now) keys.insert(k);
        for (const auto& [k, v] : texts) keys.insert(k);
        for (const std::string& k : keys) {
            const auto want = now.find(k);
            const auto have = texts.find(k);
            if (want != now.end() && have != texts.end() && want->second == have->second) continue;
            if (want == now.end() && have == texts.end()) continue;
            // Only what this visit changed is written: anything else that differs is another
            // tab's newer value, or a damaged one that stays where it is.
            if (!IsPending(k)) continue;
            std::string e;
            bool done = true;
            if (held_.count(k) != 0 && have != texts.end()) {
                // A damaged value is only written over once it has been kept aside.
                done = backend_->Set(kCorruptPrefix + k, have->second, &e);
            }
            if (done) held_.erase(k);
            if (done) {
                done = want != now.end() ? backend_->Set(kPrefix + k, want->second, &e)
                                         : backend_->Remove(kPrefix + k, &e);
            }
            if (!done && ok) {
                ok = false;
                error = e;
            }
        }
    }
    // What failed stays pending, so the next change tries it again.
    if (ok) {
        Saved();
        lastError_.clear();
        saveProblem_.clear();
        return;
    }
    error = Printable(error);
    saveProblem_ = "best scores can't be saved: " + error;  // shown by the game while it holds
    if (error != lastError_) {
        lastError_ = error;
        if (onNotice) onNotice(saveProblem_);
    }
}

}  // namespace hb
