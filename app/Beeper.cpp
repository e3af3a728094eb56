#include "app/Beeper.h"

#include <algorithm>

#include "dsp/ToneBurst.h"

namespace {

constexpr double ToneAmplitude = 32767 * 0.3;  // loud enough, well clear of clipping

}  // namespace

Beeper::Beeper(TPcmDriver Driver) : out_(nullptr, std::move(Driver)) {
  for (std::size_t i = 0; i < MaxTones; ++i) headers_[i].Samples = buffers_[i];
  connect(&out_, &TWaveDevice::Done, this, &Beeper::ToneDone);
  connect(&out_, &TWaveDevice::Failed, this, &Beeper::Stop);
  connect(&out_, &TWaveDevice::Closed, this, &Beeper::Closed);
}

bool Beeper::Play(std::span<const int> FrequenciesHz, const std::string& Pcm) {
  if (Busy() || FrequenciesHz.empty()) return false;
  if (out_.OpenPcm(Pcm) != 0) return false;
  const std::size_t tones = std::min(FrequenciesHz.size(), MaxTones);
  state_ = State::Playing;
  pending_ = 0;
  for (std::size_t i = 0; i < tones; ++i) {
    ToneBurst(FrequenciesHz[i], ToneAmplitude, buffers_[i]);
    if (out_.Write(&headers_[i]) != 0) break;
    ++pending_;
  }
  if (pending_ == 0) Stop();
  return pending_ > 0;
}

// The buffers that a reset hands back arrive as notifications before the
// close's, and are ignored while the output closes.
void Beeper::ToneDone() {
  if (state_ != State::Playing) return;
  if (--pending_ == 0) Stop();
}

void Beeper::Stop() {
  if (state_ != State::Playing) return;
  out_.Reset();
  state_ = out_.Close() == 0 ? State::Closing : State::Idle;
}

void Beeper::Closed() { state_ = State::Idle; }
