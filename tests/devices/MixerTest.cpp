/*
 * Tests the mixer pieces without a sound card. TMixerScale converts between a slider scale of
 * 0..65535 and an element's raw step range. TAlsaMixer's static helpers turn a PCM device name
 * into its card and choose a volume, bass or treble element from a list of names. A fixture points
 * alsa-lib at a configuration with no control device, so that TMixerControl can be checked when
 * every open fails.
 */
#include "devices/TAlsaMixer.h"
#include "devices/TMixerControl.h"
#include "devices/TMixerScale.h"

#include <alsa/asoundlib.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(MixerScale, MapsTheFullScaleOntoTheElementsSteps) {
  struct Case {
    long Min, Max;
    std::uint32_t Value;
    long Raw;
  };
  // Raw steps are rounded to the nearest: on 0..31, 32767 × 31 / 65535 ≈ 15.4998 gives 15, and
  // 32768 gives 15.5, which rounds up to 16.
  const Case cases[] = {
      {0, 31, 0, 0},
      {0, 31, 65535, 31},
      {0, 31, 32767, 15},
      {0, 31, 32768, 16},
      {-10239, 400, 0, -10239},
      {-10239, 400, 65535, 400},
      {0, 65535, 12345, 12345},
      {0, 255, 70000, 255},  // above full scale counts as full scale
      {5, 5, 40000, 5},      // a single step
  };
  for (const auto& c : cases) {
    TMixerScale scale(c.Min, c.Max);
    EXPECT_EQ(scale.ToRaw(c.Value), c.Raw) << c.Min << ".." << c.Max << " " << c.Value;
  }
}

TEST(MixerScale, ReadsBackWhatWasWrittenAndScalesOtherSteps) {
  TMixerScale scale(0, 31);
  EXPECT_EQ(scale.FromRaw(0), 0u);
  EXPECT_EQ(scale.FromRaw(31), 65535u);
  EXPECT_EQ(scale.FromRaw(16), 33825u);  // 16 * 65535 / 31, rounded
  // Every slider position survives a write and a read on a 32-step element.
  for (std::uint32_t p = 0; p <= 255; ++p) {
    // 255 × 257 = 65535, so p from 0 to 255 walks from 65535 down to 0. Most of these values fall
    // between the 32 steps, so getting v back exactly means FromRaw returns the written value for
    // the step it produced.
    const std::uint32_t v = 65535 - p * 257;
    EXPECT_EQ(scale.FromRaw(scale.ToRaw(v)), v) << p;
  }
  // 40000 goes to step 19, so step 5 is not the last one written and is plainly scaled: 5 × 65535
  // / 31 ≈ 10570.
  scale.ToRaw(40000);
  EXPECT_EQ(scale.FromRaw(5), 10570u);  // another program's step is scaled
  // A range with one step has nothing to scale, and reads as 0.
  EXPECT_EQ(TMixerScale(3, 3).FromRaw(3), 0u);
}

TEST(MixerElements, FindsTheCardAndItsMainVolume) {
  // The card is the CARD= value, or the first field after the colon given as hw:<field>; a name
  // that shows neither, such as a user's own PCM, gives "default".
  const std::pair<const char*, const char*> cards[] = {
      {"default", "default"},
      {"plughw:CARD=PCH,DEV=0", "hw:PCH"},
      {"plughw:PCH,3", "hw:PCH"},
      {"plughw:1,0", "hw:1"},
      {"sysdefault:CARD=Device", "hw:Device"},
      {"orme_own_pcm", "default"},
      {"plug:'dmix:CARD=USB,DEV=0'", "hw:USB"},
  };
  for (const auto& [pcm, card] : cards) EXPECT_EQ(TAlsaMixer::CardOfPcm(pcm), card) << pcm;

  const std::vector<std::string> names{"Headphone", "Speaker", "PCM", "Master", "Bass", "Treble"};
  // ChooseElement returns an index into names: Master wins over PCM for volume, while bass and
  // treble need their own names. The peak meter is never chosen, and -1 stands for no element.
  EXPECT_EQ(TAlsaMixer::ChooseElement(names, MixerVolume), 3);
  EXPECT_EQ(TAlsaMixer::ChooseElement(names, MixerTreble), 5);
  EXPECT_EQ(TAlsaMixer::ChooseElement(names, MixerBass), 4);
  EXPECT_EQ(TAlsaMixer::ChooseElement(names, MixerPeakMeter), -1);
  EXPECT_EQ(TAlsaMixer::ChooseElement({"Headphone", "PCM"}, MixerVolume), 1);
  // With no known name, volume falls back to the first element, but bass and treble do not.
  EXPECT_EQ(TAlsaMixer::ChooseElement({"Line Out", "Mic"}, MixerVolume), 0);
  EXPECT_EQ(TAlsaMixer::ChooseElement({"Line Out"}, MixerBass), -1);
  EXPECT_EQ(TAlsaMixer::ChooseElement({}, MixerVolume), -1);
}

// A configuration with sound devices but no control device: every mixer
// open fails.
class MixerWithoutCard : public testing::Test {
 protected:
  // The configuration has only a null default PCM, so sound devices exist but no mixer card does.
  // Freeing alsa-lib's global configuration makes it read ALSA_CONFIG_PATH afresh.
  void SetUp() override {
    Conf = fs::temp_directory_path() / ("orme-mixer-" + std::to_string(::getpid()) + ".conf");
    std::ofstream(Conf) << "pcm.!default { type null }\n";
    ::setenv("ALSA_CONFIG_PATH", Conf.c_str(), 1);
    snd_config_update_free_global();
  }
  // Removes the file and frees the configuration again, so later tests load the usual one.
  void TearDown() override {
    fs::remove(Conf);
    ::unsetenv("ALSA_CONFIG_PATH");
    snd_config_update_free_global();
  }
  fs::path Conf;
};

TEST_F(MixerWithoutCard, FailedOpenWarnsOnceAndLeavesEverySlotAtZero) {
  TMixerControl mixer;
  mixer.Close();  // never opened: harmless
  std::vector<QString> warnings;
  int changes = 0;
  QObject::connect(&mixer, &TMixerControl::Warning,
                   [&](const QString& text) { warnings.push_back(text); });
  QObject::connect(&mixer, &TMixerControl::OnControlChange, [&] { ++changes; });

  // Each failed Open warns once, giving two identical warnings in all.
  EXPECT_FALSE(mixer.Open(0));    // the default device's card has no mixer
  EXPECT_FALSE(mixer.Open(200));  // no such output device
  EXPECT_EQ(warnings, (std::vector<QString>{"Can`t open mixer.", "Can`t open mixer."}));
  // Writes to a mixer that never opened are dropped: each slot still reads 0 and no change is
  // signalled, and neither is one for a slot past the peak meter.
  for (std::uint8_t slot = MixerVolume; slot <= MixerPeakMeter; ++slot) {
    mixer.SetControlValue(slot, 30000);
    EXPECT_EQ(mixer.GetControlValue(slot), 0u);
  }
  EXPECT_EQ(mixer.GetControlValue(7), 0u);
  EXPECT_EQ(changes, 0);
  mixer.Close();
  mixer.Close();
}
