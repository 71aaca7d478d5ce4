#include "platform/web/LocalStoragePrefStore.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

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
        store->lastError_ = error;
        store->saveProblem_ = "best scores can't be saved: " + error;
        if (notice)
            *notice = "best scores can't be kept in this browser (" + error +
                      "); this visit keeps them in memory";
        return store;
    }
    const std::string prefix = kPrefix, corrupt = kCorruptPrefix;
    std::vector<std::string> damaged;
    for (const auto& [name, text] : stored) {
        if (name.compare(0, corrupt.size(), corrupt) == 0) continue;  // copies kept aside
        const std::string key = name.substr(prefix.size());
        Decoded d;
        if (!Decode(text, &d)) {
            damaged.push_back(key);
            // Kept aside first, removed second: a failure in between leaves both copies,
            // never neither.
            std::string e;
            if (store->backend_->Set(corrupt + key, text, &e)) store->backend_->Remove(name, &e);
            continue;
        }
        if (d.isInt)
            store->ints_[key] = d.intValue;
        else
            store->strings_[key] = d.stringValue;
        store->written_[key] = text;
    }
    if (!damaged.empty()) {
        // The short line the game shows at its foot for the first moments.
        store->startNotice_ = "Damaged settings kept aside; started afresh.";
    }
    if (!damaged.empty() && notice) {
        std::string keys;
        for (const std::string& k : damaged) keys += (keys.empty() ? "" : ", ") + k;
        *notice = "the stored value of " + keys +
                  " was damaged; it was kept aside under " + corrupt + "… and the default is used";
    }
    return store;
}

void LocalStoragePrefStore::Persist() {
    std::map<std::string, std::string> now;
    for (const auto& [k, v] : ints_) now[k] = EncodeInt(v);
    for (const auto& [k, v] : strings_) now[k] = EncodeString(v);

    std::string error;
    bool ok = true;
    for (const auto& [k, text] : now) {
        auto it = written_.find(k);
        if (it != written_.end() && it->second == text) continue;
        std::string e;
        if (backend_->Set(kPrefix + k, text, &e)) {
            written_[k] = text;
        } else if (ok) {
            ok = false;
            error = e;
        }
    }
    for (auto it = written_.begin(); it != written_.end();) {
        std::string e;
        if (now.count(it->first) == 0 && backend_->Remove(kPrefix + it->first, &e)) {
            it = written_.erase(it);
        } else {
            if (now.count(it->first) == 0 && ok) {
                ok = false;
                error = e;
            }
            ++it;
        }
    }
    // Unwritten values stay different from written_, so the next change tries them again.
    if (ok) {
        lastError_.clear();
        saveProblem_.clear();
        return;
    }
    saveProblem_ = "best scores can't be saved: " + error;  // shown by the game while it holds
    if (error != lastError_) {
        lastError_ = error;
        if (onNotice) onNotice(saveProblem_);
    }
}

}  // namespace hb
