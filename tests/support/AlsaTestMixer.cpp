// An ALSA control plugin for tests of the mixer without a sound card: one
// element "Master Playback Volume", two channels of 0..31 steps, shared by
// every handle that the process opens on it. A value written through any
// handle is announced to all of them (the writer included), as a card's
// driver announces it, so one handle can stand for another program's
// volume control; a write that changes nothing is announced to none. The
// test reaches the count of writes (changing or not) through the exported
// function orme_test_mixer_writes, and takes the element away and gives it
// back, announced as a driver announces it, with orme_test_mixer_present.
//
// Used through an ALSA configuration such as
//   ctl.!default { type orme_test }
//   ctl_type.orme_test { lib "<path of this module>" }

#include <alsa/asoundlib.h>
#include <alsa/control_external.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <deque>
#include <vector>

namespace {

constexpr const char* MasterName = "Master Playback Volume";
constexpr long MaxStep = 31;

struct Handle {
  snd_ctl_ext_t Ext{};
  std::array<int, 2> Wake{-1, -1};  // a pipe: readable while an event waits
  std::deque<unsigned int> Events;  // masks of the events not yet read
};

struct Card {
  std::array<long, 2> Volume{16, 16};
  int Writes = 0;  // every write of the element, changing or not
  bool Present = true;
  std::vector<Handle*> Handles;
};

Card TheCard;

Handle& Of(snd_ctl_ext_t* ext) { return *static_cast<Handle*>(ext->private_data); }

void Announce(unsigned int mask) {
  for (Handle* h : TheCard.Handles) {
    h->Events.push_back(mask);
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(h->Wake[1], &byte, 1);
  }
}

void Close(snd_ctl_ext_t* ext) {
  Handle* h = &Of(ext);
  std::erase(TheCard.Handles, h);
  ::close(h->Wake[0]);
  ::close(h->Wake[1]);
  delete h;
}

int ElemCount(snd_ctl_ext_t*) { return TheCard.Present ? 1 : 0; }

int ElemList(snd_ctl_ext_t*, unsigned int, snd_ctl_elem_id_t* id) {
  snd_ctl_elem_id_set_interface(id, SND_CTL_ELEM_IFACE_MIXER);
  snd_ctl_elem_id_set_name(id, MasterName);
  return 0;
}

snd_ctl_ext_key_t FindElem(snd_ctl_ext_t*, const snd_ctl_elem_id_t* id) {
  return std::strcmp(snd_ctl_elem_id_get_name(id), MasterName) == 0 ? 0 : SND_CTL_EXT_KEY_NOT_FOUND;
}

int GetAttribute(snd_ctl_ext_t*, snd_ctl_ext_key_t, int* type, unsigned int* access,
                 unsigned int* count) {
  *type = SND_CTL_ELEM_TYPE_INTEGER;
  *access = SND_CTL_EXT_ACCESS_READWRITE;
  *count = 2;
  return 0;
}

int GetIntegerInfo(snd_ctl_ext_t*, snd_ctl_ext_key_t, long* min, long* max, long* step) {
  *min = 0;
  *max = MaxStep;
  *step = 1;
  return 0;
}

int ReadInteger(snd_ctl_ext_t*, snd_ctl_ext_key_t, long* value) {
  std::copy(TheCard.Volume.begin(), TheCard.Volume.end(), value);
  return 0;
}

int WriteInteger(snd_ctl_ext_t*, snd_ctl_ext_key_t, long* value) {
  ++TheCard.Writes;
  if (std::equal(TheCard.Volume.begin(), TheCard.Volume.end(), value)) return 0;
  std::copy(value, value + TheCard.Volume.size(), TheCard.Volume.begin());
  Announce(SND_CTL_EVENT_MASK_VALUE);
  return 1;
}

void SubscribeEvents(snd_ctl_ext_t*, int) {}

int ReadEvent(snd_ctl_ext_t* ext, snd_ctl_elem_id_t* id, unsigned int* mask) {
  Handle& h = Of(ext);
  if (h.Events.empty()) return -EAGAIN;
  *mask = h.Events.front();
  h.Events.pop_front();
  char byte = 0;
  [[maybe_unused]] const ssize_t n = ::read(h.Wake[0], &byte, 1);
  ElemList(ext, 0, id);
  return 1;
}

const snd_ctl_ext_callback_t Callbacks = [] {
  snd_ctl_ext_callback_t c{};
  c.close = Close;
  c.elem_count = ElemCount;
  c.elem_list = ElemList;
  c.find_elem = FindElem;
  c.get_attribute = GetAttribute;
  c.get_integer_info = GetIntegerInfo;
  c.read_integer = ReadInteger;
  c.write_integer = WriteInteger;
  c.subscribe_events = SubscribeEvents;
  c.read_event = ReadEvent;
  return c;
}();

}  // namespace

extern "C" {

int orme_test_mixer_writes() { return TheCard.Writes; }

void orme_test_mixer_present(int present) {
  if (TheCard.Present == (present != 0)) return;
  TheCard.Present = present != 0;
  Announce(present ? SND_CTL_EVENT_MASK_ADD | SND_CTL_EVENT_MASK_VALUE : SND_CTL_EVENT_MASK_REMOVE);
}

SND_CTL_PLUGIN_DEFINE_FUNC(orme_test) {
  (void)root;
  (void)conf;
  auto* h = new Handle;
  if (::pipe2(h->Wake.data(), O_NONBLOCK | O_CLOEXEC) < 0) {
    delete h;
    return -errno;
  }
  snd_ctl_ext_t& ext = h->Ext;
  ext.version = SND_CTL_EXT_VERSION;
  std::strcpy(ext.id, "OrmeTest");
  std::strcpy(ext.driver, "orme_test");
  std::strcpy(ext.name, "Orme test mixer");
  std::strcpy(ext.longname, "Orme test mixer");
  std::strcpy(ext.mixername, "Orme test mixer");
  ext.poll_fd = h->Wake[0];
  ext.callback = &Callbacks;
  ext.private_data = h;
  if (const int error = snd_ctl_ext_create(&ext, name, mode); error < 0) {
    ::close(h->Wake[0]);
    ::close(h->Wake[1]);
    delete h;
    return error;
  }
  TheCard.Handles.push_back(h);
  *handlep = ext.handle;
  return 0;
}

SND_CTL_PLUGIN_SYMBOL(orme_test)
}
