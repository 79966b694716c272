#pragma once
// The engine's own small preference store ("IsObjectSelected"), kept apart from the
// app's stored settings in <data folder>/preferences.txt, same format and the same
// safe flush. Writes stay in memory until Save(); missing or other-kind keys read
// as the default.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/storage/KeyValueFile.h"

namespace platform {

class PreferenceStore {
public:
    static constexpr const char* FileName = "preferences.txt";

    explicit PreferenceStore(std::filesystem::path file);

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    float GetFloat(std::string_view key, float defaultValue = 0.f) const;
    void SetInt(std::string_view key, std::int32_t value);
    void SetString(std::string_view key, std::string_view value);
    void SetFloat(std::string_view key, float value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    bool Save();

    const std::filesystem::path& File() const { return file_.File(); }

    // Process-wide: <data folder>/preferences.txt unless configured or replaced.
    static PreferenceStore& Instance();
    static void ConfigureInstance(const std::filesystem::path& dataFolder);
    static std::unique_ptr<PreferenceStore> ReplaceInstance(std::unique_ptr<PreferenceStore> store);

private:
    KeyValueFile file_;
};

}  // namespace platform
