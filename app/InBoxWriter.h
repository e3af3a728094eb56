#pragma once

// Saves received files in InBox (SaveInBoxFile) on a thread of its own, so
// that writing and syncing up to the largest message never holds the GUI
// thread, where the sound buffers are handled and a beacon's output is
// refilled. Saves run one at a time in the order handed over; each one's
// result comes back on the GUI thread, in that order, to the callback given
// with it. Used by the frame decoder, which owns it.
//
// At most MaxPending saves wait at once (each holds a whole file). A writer
// that goes waits, for at most CloseWaitMs, until every save handed over has
// ended, so that a close loses nothing received; a save that takes longer
// still ends on its own thread, and its result is dropped.

#include <QObject>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

class TInBoxWriter {
 public:
  // What became of one save: the failure's text (the file and the system's
  // reason, UTF-8) when it was not saved.
  struct TResult {
    bool Saved = false;
    std::string Failure;
  };
  using TDone = std::function<void(const TResult&)>;
  // The routine that writes one file; SaveInBoxFile unless a test puts one
  // of its own here before the first save.
  using TSaveFile = std::function<std::filesystem::path(const std::filesystem::path& InBox,
                                                        const std::string& Name,
                                                        std::string_view Body)>;

  static constexpr std::size_t MaxPending = 8;

  TInBoxWriter();
  ~TInBoxWriter();
  TInBoxWriter(const TInBoxWriter&) = delete;
  TInBoxWriter& operator=(const TInBoxWriter&) = delete;

  // Hands the file over and returns at once; Done runs on the GUI thread
  // when it has been saved or has failed. False, with nothing handed over
  // and Done never run, when MaxPending saves are waiting already.
  bool Save(std::filesystem::path InBox, std::string Name, std::string Body, TDone Done);

  int CloseWaitMs = 10000;
  TSaveFile SaveFile;

 private:
  struct TJob {
    std::filesystem::path InBox;
    std::string Name, Body;
    TDone Done;
  };
  // What the worker shares with the writer; it outlives the writer while a
  // save goes on after the close wait.
  struct TQueue {
    std::mutex Mutex;
    std::condition_variable Changed;
    std::deque<TJob> Jobs;
    bool Busy = false;  // a save is being written
    bool Closing = false;
    QObject* Results = nullptr;  // where results go; none once the writer goes
  };

  static void Work(const std::shared_ptr<TQueue>& Queue, const TSaveFile& SaveFile);

  QObject ResultContext;  // on the GUI thread: the results' queued calls go to it
  std::shared_ptr<TQueue> Queue = std::make_shared<TQueue>();
  std::thread Worker;  // started with the first save
};
