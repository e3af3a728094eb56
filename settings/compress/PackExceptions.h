#pragma once
// The exceptions of the compressed container and its coders. Their texts are
// shown to the user by the application's error report, so they stay exactly
// as the container has always worded them.

#include <stdexcept>
#include <string>

// Every failure of the container and its coders: a caller that reads a
// container catches this one family.
class EPackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An LH5 code-length table that does not form a code.
class ELZHBadDecodeTable : public EPackError {
 public:
  ELZHBadDecodeTable() : EPackError("Bad decode table in archive!") {}
};

// Raised by a custom coder to have its input stored instead; carries no text.
class EUnableToCompress : public EPackError {
 public:
  EUnableToCompress() : EPackError("") {}
};

// A header method code that no coder claims.
class EUnrecognizedCompressionMethod : public EPackError {
 public:
  explicit EUnrecognizedCompressionMethod(const std::string& code)
      : EPackError("Unrecognized compression method: \"" + code + "\" in header") {}
};

// A header whose archive type is not the single-stream one.
class EInvalidHeaderArchiveType : public EPackError {
 public:
  EInvalidHeaderArchiveType()
      : EPackError("Expand can't handle caMulti archive type in compressed header") {}
};

// The expanded bytes do not add up to the header's checksum.
class EBadChecksum : public EPackError {
 public:
  EBadChecksum() : EPackError("Bad checksum during expansion -- data may be invalid") {}
};

// A locked container expanded without its key, or with a wrong one.
class EInvalidKey : public EPackError {
 public:
  EInvalidKey() : EPackError("File locked -- valid key required") {}
};
