#pragma once
// The game's static preference API over the store the application opened.
#include <string>

#include "engine/prefs/pref_store.h"

namespace sortie {

class PlayerPrefs {
public:
    // The store every call goes to; not owned. Null means a private in-memory store.
    static void SetStore(PrefStore* store);
    static PrefStore& Store();

    static int GetInt(const std::string& key, int defaultValue = 0) {
        return Store().GetInt(key, defaultValue);
    }
    static float GetFloat(const std::string& key, float defaultValue = 0.0f) {
        return Store().GetFloat(key, defaultValue);
    }
    static std::string GetString(const std::string& key, const std::string& defaultValue = "") {
        return Store().GetString(key, defaultValue);
    }
    static bool HasKey(const std::string& key) { return Store().HasKey(key); }
    static void SetInt(const std::string& key, int value) { Store().SetInt(key, value); }
    static void SetFloat(const std::string& key, float value) { Store().SetFloat(key, value); }
    static void SetString(const std::string& key, const std::string& value) {
        Store().SetString(key, value);
    }
    static void DeleteKey(const std::string& key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    // Writes are durable when they return; kept for callers that ask for a save.
    static void Save() {}
};

}  // namespace sortie
