/*
 * Implements FileAssociation as key writes and deletions on an injected Registry, plus
 * ReadDefaultValue, which GetAppKeyName uses. Every write goes through WriteKey, which ignores
 * failures, so Create and the verb adders report nothing. Delete turns a failed tree deletion into
 * RunTimeError 255. IsAssoc only tests whether the verb's command key opens.
 */
#include "shell/file_association.h"

#include <algorithm>

#include "common/run_time_error.h"

namespace veltrane {

namespace {

// Values are read into a buffer of this size, the terminating NUL included.
constexpr uint32_t kValueBufferSize = 255;

// For example, "m3ufile" and "play" give "m3ufile\\shell\\play\\command". AddVerbNoDefault and
// IsAssoc share it, so both agree where a verb lives.
std::string CommandKeyPath(const std::string& app_key_name,
                           const std::string& verb) {
  return app_key_name + "\\shell\\" + verb + "\\command";
}

}  // namespace

bool ReadDefaultValue(Registry& registry, const std::string& path,
                      std::string* text) {
  RegistryKey key = 0;
  if (registry.OpenKeyForReading(path, &key) != kRegistrySuccess) return false;
  // 255 bytes hold a 254-character value and its NUL. One more character fails, as the tests
  // check.
  std::string buffer(kValueBufferSize, ' ');
  uint32_t length = kValueBufferSize;
  long result = registry.QueryDefaultValue(key, buffer.data(), &length);
  // The key is closed before the result is examined, so no return path leaves it open.
  registry.CloseKey(key);
  // A reported length above the buffer means the value did not fit. It is refused, not cut short.
  if (result != kRegistrySuccess || length > kValueBufferSize) return false;
  // The stored length counts the NUL; a value stored without one still ends
  // at the first NUL within the bytes returned.
  buffer.resize(length);
  *text = buffer.substr(0, std::min(buffer.find('\0'), buffer.size()));
  return true;
}

FileAssociation::FileAssociation(Registry& registry) : registry_(registry) {}

void FileAssociation::WriteKey(const std::string& path,
                               const std::string& value) {
  RegistryKey key = 0;
  // No value is set and nothing is closed when the key could not be created.
  if (registry_.CreateKey(path, &key) != kRegistrySuccess) return;
  registry_.SetDefaultValue(key, value);
  registry_.CloseKey(key);
}

void FileAssociation::Create(const std::string& extension,
                             const std::string& app_key_name,
                             const std::string& file_type_name,
                             const std::string& icon_path, int16_t icon_index) {
  // Three independent writes: one that is refused does not stop the others.
  WriteKey(extension, app_key_name);
  WriteKey(app_key_name, file_type_name);
  WriteKey(app_key_name + "\\DefaultIcon",
           icon_path + "," + std::to_string(icon_index));
}

void FileAssociation::AddVerb(const std::string& app_key_name,
                              const std::string& verb,
                              const std::string& command_line) {
  AddVerbNoDefault(app_key_name, verb, command_line);
  // The default is set after the verb, and even when the verb's keys were refused.
  WriteKey(app_key_name + "\\shell", verb);
}

void FileAssociation::AddVerbNoDefault(const std::string& app_key_name,
                                       const std::string& verb,
                                       const std::string& command_line) {
  // One create makes the "shell" key and the verb's key on the way.
  WriteKey(CommandKeyPath(app_key_name, verb), command_line);
}

void FileAssociation::Delete(const std::string& extension,
                             const std::string& app_key_name,
                             const std::string& verb) {
  if (verb.empty()) {
    if (registry_.DeleteKeyTree(extension) != kRegistrySuccess)
      throw RunTimeError(kKeyDoesNotExist, "", "Key Doesn't Exist");
    // The file type may already be gone; that is no failure.
    registry_.DeleteKeyTree(app_key_name);
    return;
  }
  // With a verb, the extension is not looked at, and the file type's other keys and the "shell"
  // value stay.
  if (registry_.DeleteKeyTree(app_key_name + "\\shell\\" + verb) !=
      kRegistrySuccess) {
    throw RunTimeError(kKeyDoesNotExist, "", "Key Doesn't Exist");
  }
}

std::string FileAssociation::GetAppKeyName(const std::string& extension) {
  std::string app_key_name;
  // A missing key, a missing value and an empty value all come back as "".
  if (!ReadDefaultValue(registry_, extension, &app_key_name)) return "";
  return app_key_name;
}

bool FileAssociation::IsAssoc(const std::string& app_key_name,
                              const std::string& verb) {
  RegistryKey key = 0;
  if (registry_.OpenKeyForReading(CommandKeyPath(app_key_name, verb), &key) !=
      kRegistrySuccess) {
    return false;
  }
  // Opening is enough. No value is read, so a command key without a value counts.
  registry_.CloseKey(key);
  return true;
}

}  // namespace veltrane
