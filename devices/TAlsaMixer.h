#pragma once

// The ALSA side of the mixer: the simple-mixer elements of one card, the
// playback volume of an element as raw steps, and the poll descriptors that
// announce changes made by any program. Elements are found by name on every
// call: ALSA frees an element that the card removes (an unplugged card
// removes all of them), so none is kept from one call to the next; a
// removed element reads 0 and takes no value. Used by TMixerControl.

#include <string>
#include <vector>

// ALSA's handles, declared here so that users need not include ALSA.
struct _snd_mixer;
struct _snd_mixer_elem;
using snd_mixer_t = _snd_mixer;
using snd_mixer_elem_t = _snd_mixer_elem;

class TAlsaMixer {
 public:
  TAlsaMixer() = default;
  ~TAlsaMixer();
  TAlsaMixer(const TAlsaMixer&) = delete;
  TAlsaMixer& operator=(const TAlsaMixer&) = delete;

  // Opens the mixer of a control device ("default", "hw:PCH").
  bool Open(const std::string& Card);
  void Close();
  bool IsOpen() const { return Mixer != nullptr; }
  // The control device last opened, kept after Close.
  const std::string& Card() const { return CardName; }

  // Names of the elements that have a playback volume, in the card's order.
  const std::vector<std::string>& VolumeElements() const { return Names; }
  // Raw range and value of element number Element of VolumeElements.
  void Range(std::size_t Element, long& Min, long& Max) const;
  long Get(std::size_t Element) const;      // the first channel stands for all
  void Set(std::size_t Element, long Raw);  // every channel alike

  std::vector<int> PollDescriptors() const;
  // Takes in the pending change events; false when the mixer has gone.
  bool HandleEvents();

  // The control device of the card that holds a PCM: "hw:PCH" for
  // "plughw:CARD=PCH,DEV=0", "default" for "default" and for names that
  // name no card.
  static std::string CardOfPcm(const std::string& Pcm);
  // Position in Names of the element that serves as a slot's control, or -1:
  // slot 0 the main volume (Master, else PCM, Speaker, Headphone, Front,
  // else the first), 1 "Treble", 2 "Bass"; the mixer has no peak meter (3).
  static int ChooseElement(const std::vector<std::string>& Names, int Slot);

 private:
  snd_mixer_elem_t* Find(std::size_t Element) const;

  snd_mixer_t* Mixer = nullptr;
  std::string CardName;
  std::vector<std::string> Names;
  std::vector<unsigned> Indices;  // the element's index among those of its name
};
