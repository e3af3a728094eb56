#pragma once
// The exceptions of the compressed container and its coders. Their texts are
// shown to the user by the application's error report, so they stay exactly
// as the container has always worded them.

#include <stdexcept>
#include <string>

// An LH5 code-length table that does not form a code.
class ELZHBadDecodeTable : public std::runtime_error {
 public:
  ELZHBadDecodeTable() : std::runtime_error("Bad decode table in archive!") {}
};

// Raised by a custom coder to have its input stored instead; carries no text.
class EUnableToCompress : public std::runtime_error {
 public:
  EUnableToCompress() : std::runtime_error("") {}
};

// A header method code that no coder claims.
class EUnrecognizedCompressionMethod : public std::runtime_error {
 public:
  explicit EUnrecognizedCompressionMethod(const std::string& code)
      : std::runtime_error("Unrecognized compression method: \"" + code + "\" in header") {}
};

// A header whose archive type is not the single-stream one.
class EInvalidHeaderArchiveType : public std::runtime_error {
 public:
  EInvalidHeaderArchiveType()
      : std::runtime_error("Expand can't handle caMulti archive type in compressed header") {}
};

// The expanded bytes do not add up to the header's checksum.
class EBadChecksum : public std::runtime_error {
 public:
  EBadChecksum() : std::runtime_error("Bad checksum during expansion -- data may be invalid") {}
};

// A locked container expanded without its key, or with a wrong one.
class EInvalidKey : public std::runtime_error {
 public:
  EInvalidKey() : std::runtime_error("File locked -- valid key required") {}
};
