#include "app/TransmitRules.h"

#include <stdexcept>
#include <system_error>

#include "shared/ModemConst.h"
#include "shared/WholeFile.h"

std::size_t TxStreamLimit(std::uint8_t Protocol) {
  return Protocol == ProtocolMorse ? MorseTxStreamLimit : FrameStreamLimit;
}

bool StreamTooLong(std::size_t Length, std::uint8_t Protocol) {
  return Length > TxStreamLimit(Protocol);
}

// The rules apply in this order, a later match overriding an earlier one.
std::uint8_t ChooseKeyMode(int GroupIndex, int ForIndex, bool SimulationStability,
                           std::string_view Header) {
  std::uint8_t mode = 0;
  if (GroupIndex == 0 && ForIndex == 0) mode = 0;
  if (GroupIndex != 0 && ForIndex == 0) mode = SimulationStability ? 2 : 1;
  if (ForIndex != 0) mode = SimulationStability ? 4 : 3;
  if (Header == "A" || Header == "$") mode = 5;
  return mode;
}

std::int32_t BeaconIntervalMs(std::size_t StreamLength, std::int32_t BeaconDelaySeconds) {
  return static_cast<std::int32_t>(StreamLength / 48000) + BeaconDelaySeconds * 1000 + 500;
}

namespace {

[[noreturn]] void CannotRead(const std::filesystem::path& Path, const std::string& Why) {
  throw std::runtime_error("Cannot read the file \"" + Path.string() + "\": " + Why);
}

}  // namespace

std::string ReadTxFile(const std::filesystem::path& Path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(Path, error))
    CannotRead(Path, error ? error.message() : "it is not a file");
  const std::uintmax_t size = std::filesystem::file_size(Path, error);
  if (error) CannotRead(Path, error.message());
  if (size > MaxTxFileBytes)
    throw std::runtime_error(
        "The file \"" + Path.string() + "\" is too large to be sent: " + std::to_string(size) +
        " bytes; a frame takes files of up to " + std::to_string(MaxTxFileBytes) + " bytes");
  // Read to the end rather than to the size found: the file may change
  // meanwhile (even into a FIFO, which is refused rather than waited on),
  // and what is sent is what was read.
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(size));
  const int failure = ReadWholeFile(Path, bytes, MaxTxFileBytes);
  if (failure == FileTooLarge)
    throw std::runtime_error("The file \"" + Path.string() + "\" grew too large to be sent");
  if (failure != 0) CannotRead(Path, WholeFileReason(failure, MaxTxFileBytes));
  return bytes;
}
