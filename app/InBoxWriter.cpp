#include "app/InBoxWriter.h"

#include <chrono>
#include <exception>
#include <utility>

#include "app/InBoxFile.h"

TInBoxWriter::TInBoxWriter() : SaveFile(SaveInBoxFile) { Queue->Results = &ResultContext; }

TInBoxWriter::~TInBoxWriter() {
  if (!Worker.joinable()) return;
  bool ended = false;
  {
    std::unique_lock lock(Queue->Mutex);
    // The results' context goes with the writer: none is posted to it from
    // here on, and Qt drops those already posted.
    Queue->Results = nullptr;
    Queue->Closing = true;
    Queue->Changed.notify_all();
    ended = Queue->Changed.wait_for(lock, std::chrono::milliseconds(CloseWaitMs),
                                    [this] { return Queue->Jobs.empty() && !Queue->Busy; });
  }
  if (ended) {
    Worker.join();
  } else {
    Worker.detach();  // it holds the queue and ends after its last save
  }
}

bool TInBoxWriter::Save(std::filesystem::path InBox, std::string Name, std::string Body,
                        TDone Done) {
  {
    std::lock_guard lock(Queue->Mutex);
    if (Queue->Jobs.size() + (Queue->Busy ? 1 : 0) >= MaxPending) return false;
    Queue->Jobs.push_back({std::move(InBox), std::move(Name), std::move(Body), std::move(Done)});
  }
  Queue->Changed.notify_all();
  if (!Worker.joinable()) Worker = std::thread(Work, Queue, SaveFile);
  return true;
}

void TInBoxWriter::Work(const std::shared_ptr<TQueue>& Queue, const TSaveFile& SaveFile) {
  std::unique_lock lock(Queue->Mutex);
  for (;;) {
    Queue->Changed.wait(lock, [&] { return !Queue->Jobs.empty() || Queue->Closing; });
    if (Queue->Jobs.empty()) return;  // closing, and every save ended
    TJob job = std::move(Queue->Jobs.front());
    Queue->Jobs.pop_front();
    Queue->Busy = true;
    lock.unlock();
    TResult result;
    try {
      SaveFile(job.InBox, job.Name, job.Body);
      result.Saved = true;
    } catch (const std::exception& e) {
      result.Failure = e.what();
    }
    job.Body = std::string();  // the memory of the file goes before the next one comes
    lock.lock();
    Queue->Busy = false;
    // Posted under the lock, so the writer cannot take its context away
    // meanwhile.
    if (Queue->Results != nullptr)
      QMetaObject::invokeMethod(
          Queue->Results, [done = std::move(job.Done), result] { done(result); },
          Qt::QueuedConnection);
    Queue->Changed.notify_all();
  }
}
