/*
 * Builds the codec's failure texts and throws them as EMsgCodecError; RaiseNilParameter fills the
 * first two "%s" of Format with ParamName, then FuncName, leaving any later ones as they stand.
 */
#include "coding/MsgConsts.h"

#include <stdexcept>
#include <string>

void RaiseNilParameter(std::string_view Format, std::string_view ParamName,
                       std::string_view FuncName) {
  // Plain substitution rather than a printf family call: the format is data.
  const std::string_view names[] = {ParamName, FuncName};
  std::string text;
  std::size_t used = 0;
  for (std::size_t k = 0; k < Format.size(); ++k) {
    if (used < 2 && Format[k] == '%' && k + 1 < Format.size() && Format[k + 1] == 's') {
      text += names[used++];
      ++k;
    } else {
      text += Format[k];
    }
  }
  throw EMsgCodecError(text);
}

void RaiseCodecError(std::string_view Message) { throw EMsgCodecError(std::string(Message)); }
