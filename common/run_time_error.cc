/*
 * Builds the what() text as "Run-time error N: description" and keeps the number, source and
 * description apart; Message returns that text, so the source never appears in it.
 */
#include "common/run_time_error.h"

#include <utility>

namespace veltrane {

RunTimeError::RunTimeError(int number, std::string source,
                           std::string description)
    : std::runtime_error("Run-time error " + std::to_string(number) + ": " +
                         description),
      number_(number),
      source_(std::move(source)),
      description_(std::move(description)) {}

std::string RunTimeError::Message() const { return what(); }

}  // namespace veltrane
