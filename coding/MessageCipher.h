#pragma once

// Key derivation and the message cipher of every enciphered frame layer. The
// frame builder derives keys and enciphers; the frame decoder derives its
// candidate keys and deciphers. Both ends must derive bit-identical keys, so
// the compressor's mode-2 output inside DeriveKey is part of the protocol.
// Texts are byte strings (Windows-1251); nothing here can fail.

#include <string>
#include <string_view>

// The key text of a key word: SHA-1 of the word; its five digest words as
// unsigned decimal texts joined; that text compressed in mode 2; the form
// without its first six bytes, enciphered with the decimal text of the
// fourth digest word as key.
std::string DeriveKey(std::string_view Word);

// CAST-256 in the frame chaining mode with the first 32 bytes of KeyText as
// key (shorter keys padded with zero bytes); the result has Data's length.
std::string EncryptText(std::string_view Data, std::string_view KeyText);

// The inverse of EncryptText.
std::string DecryptText(std::string_view Data, std::string_view KeyText);
