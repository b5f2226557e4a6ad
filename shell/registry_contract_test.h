// The outcomes that file-type associations rely on, checked against every
// Registry implementation: a test file instantiates RegistryContractTest
// with a factory for its implementation.
#ifndef VELTRANE_SHELL_REGISTRY_CONTRACT_TEST_H_
#define VELTRANE_SHELL_REGISTRY_CONTRACT_TEST_H_

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "platform/registry.h"

namespace veltrane {

struct RegistryMaker {
  std::string name;
  std::function<std::unique_ptr<Registry>()> make;
};

inline void PrintTo(const RegistryMaker& maker, std::ostream* out) {
  *out << maker.name;
}

class RegistryContractTest : public ::testing::TestWithParam<RegistryMaker> {
 protected:
  void SetUp() override { registry_ = GetParam().make(); }

  bool Exists(const std::string& path);
  // The default value through open, query and close; nullopt on failure.
  std::optional<std::string> Read(const std::string& path);
  long Write(const std::string& path, const std::string& value);

  std::unique_ptr<Registry> registry_;
};

}  // namespace veltrane

#endif  // VELTRANE_SHELL_REGISTRY_CONTRACT_TEST_H_
