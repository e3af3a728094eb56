#include "tests/acceptance/AirPath.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <system_error>

namespace {

// The carrier as the path hands it on: the transmit synthesis's level,
// attenuated.
constexpr double CarrierAmplitude = 32767 / 1.4 * AirPath::Gain;
constexpr double CarrierPower = CarrierAmplitude * CarrierAmplitude / 2;

// White noise spreads its power over the 24 kHz up to half the sample rate.
constexpr double BandsOf3kHz = 24000.0 / 3000.0;

int Open(const std::filesystem::path& Fifo, int Flags) {
  const int fd = ::open(Fifo.c_str(), Flags | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), Fifo.string());
  return fd;
}

std::int16_t Clip(double s) {
  return static_cast<std::int16_t>(std::clamp(std::nearbyint(s), -32768.0, 32767.0));
}

}  // namespace

// The receiving side is opened for reading and writing, so that the open
// does not wait for the receiver and a receiver that goes away causes no
// broken pipe.
AirPath::AirPath(const std::filesystem::path& From, const std::filesystem::path& To)
    : FromFd(Open(From, O_RDONLY)),
      ToFd(Open(To, O_RDWR)),
      NextSilence(std::chrono::steady_clock::now()),
      Worker(&AirPath::Run, this) {}

AirPath::~AirPath() {
  Quit = true;
  Worker.join();
  ::close(FromFd);
  ::close(ToFd);
}

void AirPath::SetNoise(std::optional<double> SnrDb) {
  std::lock_guard lock(Mutex);
  if (!SnrDb) {
    NoiseSigma.reset();
    Figure.NoisePowerIn3kHz = 0;
    return;
  }
  const double noiseIn3kHz = CarrierPower / std::pow(10.0, *SnrDb / 10);
  NoiseSigma = std::sqrt(noiseIn3kHz * BandsOf3kHz);
  Figure.NoisePowerIn3kHz = noiseIn3kHz;
}

void AirPath::Inject(const std::vector<std::int16_t>& Samples) {
  std::lock_guard lock(Mutex);
  Injected.insert(Injected.end(), Samples.begin(), Samples.end());
  Injected.resize((Injected.size() + BufferSamples - 1) / BufferSamples * BufferSamples, 0);
}

AirPath::Figures AirPath::Measured() const {
  std::lock_guard lock(Mutex);
  Figures figures = Figure;
  figures.CarrierPower = CarrierBuffers > 0 ? CarrierSum / static_cast<double>(CarrierBuffers) : 0;
  return figures;
}

void AirPath::Run() {
  while (!Quit) {
    const bool senderOpen = ReadSender();
    if (Buffer.empty() && !NextBuffer(senderOpen)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    const auto* bytes = reinterpret_cast<const char*>(Buffer.data());
    const std::size_t size = Buffer.size() * sizeof(std::int16_t);
    const ssize_t n = ::write(ToFd, bytes + BufferWritten, size - BufferWritten);
    if (n > 0) BufferWritten += static_cast<std::size_t>(n);
    if (BufferWritten == size) {
      Buffer.clear();
      BufferWritten = 0;
    } else if (n <= 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the receiver's pipe is full
    }
  }
}

bool AirPath::ReadSender() {
  std::uint8_t bytes[65536];
  for (;;) {
    const ssize_t n = ::read(FromFd, bytes, sizeof bytes);
    if (n < 0) return true;  // open, nothing played just now
    if (n == 0) {
      // Closed: a part buffer at the end of a transmission ends in silence.
      Carry.clear();
      Played.resize((Played.size() + BufferSamples - 1) / BufferSamples * BufferSamples, 0);
      return false;
    }
    Carry.insert(Carry.end(), bytes, bytes + n);
    const std::size_t whole = Carry.size() / 2 * 2;
    for (std::size_t i = 0; i < whole; i += 2)
      Played.push_back(static_cast<std::int16_t>(Carry[i] | (Carry[i + 1] << 8)));
    Carry.erase(Carry.begin(), Carry.begin() + static_cast<std::ptrdiff_t>(whole));
  }
}

bool AirPath::NextBuffer(bool SenderOpen) {
  std::lock_guard lock(Mutex);
  if (Played.size() >= BufferSamples) {
    double power = 0;
    for (std::size_t i = 0; i < BufferSamples; ++i) {
      const double s = Played.front() * Gain;
      Played.pop_front();
      power += s * s;
      Buffer.push_back(Clip(s));
    }
    power /= BufferSamples;
    Figure.SenderSamples += BufferSamples;
    // Buffers at the full level, not the fades and silences around a frame.
    if (power > CarrierPower / 2) {
      CarrierSum += power;
      ++CarrierBuffers;
    }
  } else if (SenderOpen || !Played.empty()) {
    return false;  // the sender is playing: its next samples are on their way
  } else if (!Injected.empty()) {
    for (std::size_t i = 0; i < BufferSamples; ++i) {
      Buffer.push_back(Clip(Injected.front() * Gain));
      Injected.pop_front();
    }
  } else {
    const auto now = std::chrono::steady_clock::now();
    if (now < NextSilence) return false;
    NextSilence = now + std::chrono::milliseconds(10);
    Buffer.assign(BufferSamples, 0);
  }
  AddNoise();
  return true;
}

void AirPath::AddNoise() {
  if (!NoiseSigma) return;
  for (std::int16_t& s : Buffer) s = Clip(s + *NoiseSigma * Noise());
}
