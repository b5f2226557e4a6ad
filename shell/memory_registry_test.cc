/*
 * Runs the shared registry contract suite against a fresh MemoryRegistry for each test, and adds a
 * check that only this in-memory class can make because it can list all its keys.
 */
#include <gtest/gtest.h>

#include "shell/memory_registry_for_test.h"
#include "shell/registry_contract_test.h"

namespace veltrane {
namespace {

INSTANTIATE_TEST_SUITE_P(Memory, RegistryContractTest,
                         ::testing::Values(RegistryMaker{
                             "MemoryRegistry", [] {
                               return std::unique_ptr<Registry>(
                                   std::make_unique<MemoryRegistry>());
                             }}));

// The second create finds "audio" and "audio\\shell" already stored, so only the new "Open" takes
// the case it is given here.
TEST(MemoryRegistryTest, KeyNamesKeepTheCaseTheyWereCreatedWith) {
  MemoryRegistry registry;
  RegistryKey key = 0;
  ASSERT_EQ(registry.CreateKey("Audio\\Shell", &key), kRegistrySuccess);
  registry.CloseKey(key);
  ASSERT_EQ(registry.CreateKey("AUDIO\\SHELL\\Open", &key), kRegistrySuccess);
  registry.CloseKey(key);
  EXPECT_EQ(registry.KeyPaths(),
            (std::vector<std::string>{"Audio", "Audio\\Shell",
                                      "Audio\\Shell\\Open"}));
}

}  // namespace
}  // namespace veltrane
