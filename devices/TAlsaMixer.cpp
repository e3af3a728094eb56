/*
 * Wraps an ALSA simple mixer. Open attaches a card, loads its elements, and records the name and
 * index of each active element that has a playback volume. On every call, Range, Get and Set look
 * the element up again by that pair through Find. PollDescriptors and HandleEvents let the
 * caller's event loop take in changes. The two static helpers pick a card from a PCM name and an
 * element for a slot, with no mixer open.
 */
#include "devices/TAlsaMixer.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <array>

TAlsaMixer::~TAlsaMixer() { Close(); }

bool TAlsaMixer::Open(const std::string& Card) {
  // Closing first drops the previous card's handle and lists, so elements of two cards never mix.
  Close();
  CardName = Card;
  if (snd_mixer_open(&Mixer, 0) < 0) {
    // The handle is cleared so that Close and IsOpen never see a mixer that failed to open.
    Mixer = nullptr;
    return false;
  }
  if (snd_mixer_attach(Mixer, Card.c_str()) < 0 ||
      snd_mixer_selem_register(Mixer, nullptr, nullptr) < 0 || snd_mixer_load(Mixer) < 0) {
    // Close releases the half-set-up mixer and empties the lists; CardName keeps the card that was
    // asked for.
    Close();
    return false;
  }
  for (snd_mixer_elem_t* e = snd_mixer_first_elem(Mixer); e != nullptr;
       e = snd_mixer_elem_next(e)) {
    if (!snd_mixer_selem_is_active(e) || !snd_mixer_selem_has_playback_volume(e)) continue;
    Names.emplace_back(snd_mixer_selem_get_name(e));
    Indices.push_back(snd_mixer_selem_get_index(e));
  }
  return true;
}

void TAlsaMixer::Close() {
  if (Mixer) snd_mixer_close(Mixer);
  Mixer = nullptr;
  Names.clear();
  Indices.clear();
}

snd_mixer_elem_t* TAlsaMixer::Find(std::size_t Element) const {
  // A closed mixer or an out-of-range number gives null, which Range, Get and Set treat like a
  // removed element.
  if (!Mixer || Element >= Names.size()) return nullptr;
  snd_mixer_selem_id_t* id;
  snd_mixer_selem_id_alloca(&id);
  snd_mixer_selem_id_set_name(id, Names[Element].c_str());
  snd_mixer_selem_id_set_index(id, Indices[Element]);
  return snd_mixer_find_selem(Mixer, id);
}

void TAlsaMixer::Range(std::size_t Element, long& Min, long& Max) const {
  Min = Max = 0;
  if (snd_mixer_elem_t* e = Find(Element)) snd_mixer_selem_get_playback_volume_range(e, &Min, &Max);
}

long TAlsaMixer::Get(std::size_t Element) const {
  long raw = 0;
  if (snd_mixer_elem_t* e = Find(Element))
    snd_mixer_selem_get_playback_volume(e, SND_MIXER_SCHN_FRONT_LEFT, &raw);
  return raw;
}

void TAlsaMixer::Set(std::size_t Element, long Raw) {
  if (snd_mixer_elem_t* e = Find(Element)) snd_mixer_selem_set_playback_volume_all(e, Raw);
}

std::vector<int> TAlsaMixer::PollDescriptors() const {
  std::vector<pollfd> fds(
      static_cast<std::size_t>(std::max(0, snd_mixer_poll_descriptors_count(Mixer))));
  const int n = snd_mixer_poll_descriptors(Mixer, fds.data(), static_cast<unsigned>(fds.size()));
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(fds[static_cast<std::size_t>(i)].fd);
  return out;
}

bool TAlsaMixer::HandleEvents() { return Mixer && snd_mixer_handle_events(Mixer) >= 0; }

std::string TAlsaMixer::CardOfPcm(const std::string& Pcm) {
  // The shared devices name their card inside the converter's argument:
  // "plug:'dmix:CARD=PCH,DEV=0'".
  std::string pcm = Pcm;
  // For "plug:'dmix:CARD=PCH,DEV=0'", only the quoted part, "dmix:CARD=PCH,DEV=0", is kept.
  if (pcm.rfind("plug:'", 0) == 0) pcm = pcm.substr(6, pcm.find('\'', 6) - 6);
  const auto colon = pcm.find(':');
  if (colon == std::string::npos) return "default";
  // The card part runs from after the colon up to the next comma, or to the end when there is
  // none: "CARD=PCH" here, or "PCH" for "hw:PCH,0".
  std::string card = pcm.substr(colon + 1, pcm.find(',', colon) - colon - 1);
  if (card.rfind("CARD=", 0) == 0) card.erase(0, 5);
  // An empty card part, as in "plughw:", falls back to "default".
  return card.empty() ? "default" : "hw:" + card;
}

int TAlsaMixer::ChooseElement(const std::vector<std::string>& Names, int Slot) {
  auto find = [&](const std::string& name) {
    const auto it = std::find(Names.begin(), Names.end(), name);
    return it == Names.end() ? -1 : static_cast<int>(it - Names.begin());
  };
  switch (Slot) {
    case 0: {
      for (const char* name : {"Master", "PCM", "Speaker", "Headphone", "Front"})
        if (const int i = find(name); i >= 0) return i;
      // When none of the preferred names is present, the first element stands in; an empty list
      // gives -1.
      return Names.empty() ? -1 : 0;
    }
    case 1:
      return find("Treble");
    case 2:
      return find("Bass");
    default:
      return -1;
  }
}
