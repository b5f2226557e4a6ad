// The one error type of the program: a numbered run-time error carrying its
// number, its source (the raising method's name, or empty) and a description.
// Nothing inside a run catches it; the entry point turns it into the message
// "Run-time error N: description" and exit status 1.
#ifndef VELTRANE_COMMON_RUN_TIME_ERROR_H_
#define VELTRANE_COMMON_RUN_TIME_ERROR_H_

#include <stdexcept>
#include <string>

namespace veltrane {

class RunTimeError : public std::runtime_error {
 public:
  RunTimeError(int number, std::string source, std::string description);

  int number() const { return number_; }
  const std::string& source() const { return source_; }
  const std::string& description() const { return description_; }

  // "Run-time error 255: Key Doesn't Exist"
  std::string Message() const;

 private:
  int number_;
  std::string source_;
  std::string description_;
};

// Numbers used by the run itself for file failures, as the Basic runtime
// numbered them, so that messages stay familiar to users of older releases.
enum RunTimeErrorNumber {
  kErrorOutOfMemory = 7,
  kErrorUserInterrupt = 18,
  kErrorBadFileName = 52,
  kErrorFileNotFound = 53,
  kErrorDeviceIO = 57,
  kErrorDiskFull = 61,
  kErrorTooManyFiles = 67,
  kErrorPermissionDenied = 70,
  kErrorPathFileAccess = 75,
  kErrorPathNotFound = 76,
};

}  // namespace veltrane

#endif  // VELTRANE_COMMON_RUN_TIME_ERROR_H_
