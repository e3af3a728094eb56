#pragma once

// What the contact-list tests and the fuzz target build their files from:
// the three tables as a new window holds them, and the file's cipher pass
// on its own (CAST-256 from the reset chain over the whole text), so that a
// test can make or open a file layer by layer without the reader's checks.

#include <cstdint>
#include <string>
#include <utility>

#include "coding/Cast256.h"
#include "settings/contacts/ContactTable.h"

inline TContactTables EmptyContactTables() {
  return {TContactTable::Empty(TContactTableKind::CallSign),
          TContactTable::Empty(TContactTableKind::Group),
          TContactTable::Empty(TContactTableKind::For)};
}

inline std::string ContactFileCipher(std::string text, const std::string& password, bool encipher) {
  auto context = Cast256Create(password);
  Cast256ResetChain(*context);
  const auto size = static_cast<std::uint32_t>(text.size());
  encipher ? Cast256EncryptBuffer(*context, text.data(), size)
           : Cast256DecryptBuffer(*context, text.data(), size);
  Cast256Free(std::move(context));
  return text;
}
