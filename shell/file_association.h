// File-type associations under the root of the file classes: which file type
// (application key) an extension belongs to, the file type's display name and
// icon, and the verbs of its right-click menu with the command each one runs.
//
// Layout, relative to the root ("\" separates key names):
//   <extension>                                  = <app key name>
//   <app key>                                    = <file type name>
//   <app key>\DefaultIcon                        = <icon path>,<icon index>
//   <app key>\shell                              = <default verb>
//   <app key>\shell\<verb>\command               = <command line>
// Every value is a key's default value.
#ifndef VELTRANE_SHELL_FILE_ASSOCIATION_H_
#define VELTRANE_SHELL_FILE_ASSOCIATION_H_

#include <cstdint>
#include <functional>
#include <string>

#include "platform/registry.h"

namespace veltrane {

// Reads the default value of the key at `path` into `text`. False when the
// key cannot be opened, has no default value, or the value does not fit the
// 255-byte buffer that the association store reads with.
bool ReadDefaultValue(Registry& registry, const std::string& path,
                      std::string* text);

// Every method opens the keys it needs and closes them before it returns.
// Key paths are built by plain concatenation of the arguments.
class FileAssociation {
 public:
  // The error that Delete raises.
  static constexpr int kKeyDoesNotExist = 255;

  explicit FileAssociation(Registry& registry);

  // Creates a file association: points `extension` at `app_key_name` and
  // gives the file type its display name and icon. Reports no failure.
  void Create(const std::string& extension, const std::string& app_key_name,
              const std::string& file_type_name, const std::string& icon_path,
              int16_t icon_index);

  // Adds an action verb to a file association and makes it the file type's
  // default verb (the one a double-click runs). Reports no failure.
  void AddVerb(const std::string& app_key_name, const std::string& verb,
               const std::string& command_line);

  // Adds the verb and leaves the default verb as it was.
  void AddVerbNoDefault(const std::string& app_key_name,
                        const std::string& verb,
                        const std::string& command_line);

  // Deletes a file association: with an empty `verb` the extension's key and
  // the whole file type, else only that verb. Throws RunTimeError 255
  // "Key Doesn't Exist" when the extension's key (or the verb's key) cannot
  // be removed; the file type is then left alone.
  void Delete(const std::string& extension, const std::string& app_key_name,
              const std::string& verb = "");

  // The file type that `extension` points to; "" when the extension has no
  // key or no default value.
  std::string GetAppKeyName(const std::string& extension);

  // True when the verb's "command" key exists and can be opened for reading;
  // a verb key without one counts as no verb.
  bool IsAssoc(const std::string& app_key_name, const std::string& verb);

  // Runs `body`, which calls the methods above, with no other process
  // changing the associations meanwhile (Registry::RunExclusively).
  void RunExclusively(const std::function<void()>& body) {
    registry_.RunExclusively(body);
  }

 private:
  // Creates (or opens) the key and sets its default value; outcomes are not
  // looked at, but nothing is set where the key could not be created.
  void WriteKey(const std::string& path, const std::string& value);

  Registry& registry_;
};

}  // namespace veltrane

#endif  // VELTRANE_SHELL_FILE_ASSOCIATION_H_
