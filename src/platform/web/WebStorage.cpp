// The page's localStorage behind KeyValueBackend. Every access may throw (storage switched
// off, a sandboxed frame, the quota reached), so each call catches and reports the reason.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/web/LocalStoragePrefStore.h"

namespace hb {

namespace {

// Returns a malloc'd JSON text: {"ok":true,"items":{name:text,...}} or {"ok":false,"error":...}.
EM_JS(char*, hb_storage_list, (const char* prefix), {
    var p = UTF8ToString(prefix);
    var result;
    try {
        // Inside the try because merely reading window.localStorage can throw.
        var s = window.localStorage;
        var items = {};
        for (var i = 0; i < s.length; i++) {
            var k = s.key(i);
            // key() gives null when the index is past the end, which can happen if another tab
            // removes entries during the loop.
            if (k !== null && k.indexOf(p) === 0) items[k] = s.getItem(k);
        }
        result = JSON.stringify({ok: true, items: items});
    } catch (e) {
        result = JSON.stringify({ok: false, error: String(e && e.message || e)});
    }
    var n = lengthBytesUTF8(result) + 1;
    var out = _malloc(n);
    stringToUTF8(result, out, n);
    return out;
});

// Returns a malloc'd error text, or 0 when the write went through.
EM_JS(char*, hb_storage_write, (const char* name, const char* text, int remove), {
    try {
        if (remove) window.localStorage.removeItem(UTF8ToString(name));
        else window.localStorage.setItem(UTF8ToString(name), UTF8ToString(text));
        return 0;
    } catch (e) {
        // The fallback text matters: the callers take an empty message as success, so an error
        // without words must not produce one.
        var m = String(e && e.message || e) || 'storage error';
        var n = lengthBytesUTF8(m) + 1;
        var out = _malloc(n);
        stringToUTF8(m, out, n);
        return out;
    }
});

// Takes ownership of the malloc'd text, copies it and frees it. Null becomes an empty string,
// which is how a write's 0 turns into "no error".
std::string Take(char* text) {
    std::string s = text ? text : "";
    std::free(text);
    return s;
}

class LocalStorage : public KeyValueBackend {
  public:
    // Adds to `out` without clearing it, and overwrites names already there. With exceptions off,
    // unreadable JSON yields a value that is not an object, so it ends as "unknown error" and
    // false. `error` must not be null, and is left alone on success.
    bool List(const std::string& prefix, std::map<std::string, std::string>* out,
              std::string* error) override {
        const auto doc = nlohmann::ordered_json::parse(Take(hb_storage_list(prefix.c_str())), nullptr,
                                               /*allow_exceptions=*/false);
        if (!doc.is_object() || !doc.value("ok", false)) {
            *error = doc.is_object() ? doc.value("error", "unknown error") : "unknown error";
            return false;
        }
        // An entry removed between key() and getItem() arrives as JSON null and is skipped.
        for (const auto& [name, text] : doc["items"].items())
            if (text.is_string()) (*out)[name] = text.get<std::string>();
        return true;
    }
    bool Set(const std::string& name, const std::string& text, std::string* error) override {
        *error = Take(hb_storage_write(name.c_str(), text.c_str(), 0));
        return error->empty();
    }
    // Removing a name that is not stored counts as success, since removeItem does nothing then.
    // The empty text is not read when the last argument is 1.
    bool Remove(const std::string& name, std::string* error) override {
        *error = Take(hb_storage_write(name.c_str(), "", 1));
        return error->empty();
    }
};

}  // namespace

// The object holds no data, so separate instances see the same stored entries.
std::unique_ptr<KeyValueBackend> LocalStorageBackend() {
    return std::make_unique<LocalStorage>();
}

}  // namespace hb
