#include "app/AudioEngine.h"

#include "app/MainFormControls.h"
#include "app/TMainModemForm.h"
#include "devices/TWaveIn.h"
#include "devices/TWaveOut.h"

AudioEngine::AudioEngine(TMainModemForm& form, AudioWidgets& widgets)
    : Form(form),
      w(widgets),
      WaveIn(std::make_unique<TWaveIn>()),
      WaveIn2(std::make_unique<TWaveIn>()),
      WaveOut(std::make_unique<TWaveOut>()) {
  for (std::size_t i = 0; i < BufferCount; ++i) {
    WaveInHeaders[i].Samples = WaveInBuffers[i];
    WaveOutHeaders[i].Samples = WaveOutBuffers[i];
  }
  // Every notification comes through the event loop with this room as the
  // context: none reaches it once it is gone.
  for (TWaveIn* in : {WaveIn.get(), WaveIn2.get()}) {
    connect(in, &TWaveDevice::Opened, this, &AudioEngine::WimOpen);
    connect(in, &TWaveDevice::Done, this, &AudioEngine::WimData);
    connect(in, &TWaveDevice::Closed, this, &AudioEngine::WimClose);
  }
  connect(WaveOut.get(), &TWaveDevice::Opened, this, &AudioEngine::WomOpen);
  connect(WaveOut.get(), &TWaveDevice::Done, this, &AudioEngine::WomDone);
  connect(WaveOut.get(), &TWaveDevice::Closed, this, &AudioEngine::WomClose);
}

AudioEngine::~AudioEngine() = default;

void AudioEngine::CreateDspChain() {}
void AudioEngine::FreeDspChain() {}
void AudioEngine::SwitchWaveIn(bool) {}
void AudioEngine::BtnRXClick() {}
void AudioEngine::OpenWaveOut() {}
void AudioEngine::StopTransmission() {}
void AudioEngine::WimOpen() {}
void AudioEngine::WimData(TWaveHeader*) {}
void AudioEngine::WimClose() {}
void AudioEngine::WomOpen() {}
void AudioEngine::WomDone(TWaveHeader*) {}
void AudioEngine::WomClose() {}
