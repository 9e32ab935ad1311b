#pragma once
// One HTTP GET in the background. The transfer runs on its own thread; the game polls `done()`
// from a step routine and reads the result on the main thread, so no frame ever waits for the
// network. Dropping the request before it is done cancels the transfer and discards its result.

#include <atomic>
#include <memory>
#include <string>

namespace platform {

struct HttpResult {
  bool ok = false;        // a 2xx answer whose whole body arrived within the limits
  long status = 0;        // HTTP status, 0 when no answer came
  std::string body;       // the body as received (complete only when ok)
  std::string error;      // why it failed, one line fit for the log; empty when ok
};

struct HttpOptions {
  double timeoutSeconds = 10.0;           // whole transfer, connecting included [Limit: > 0]
  double connectTimeoutSeconds = 5.0;     // [Limit: > 0]
  std::size_t maxBodyBytes = 1u << 20;    // longer bodies are cut off and fail
};

class HttpGet {
 public:
  // Starts the transfer at once. Only http:// and https:// addresses are fetched; redirects are
  // not followed.
  HttpGet(std::string url, HttpOptions options = {});
  ~HttpGet();
  HttpGet(const HttpGet&) = delete;
  HttpGet& operator=(const HttpGet&) = delete;

  const std::string& url() const { return url_; }
  // With waitWhenPolled set, the first done() waits for the transfer to end (at most its
  // timeout). For runs without a window (tests, bots), where a frame has nobody to keep waiting
  // and the answer should arrive on the same frame in every run; the window never sets it.
  static inline std::atomic<bool> waitWhenPolled{false};
  bool done() const;
  // Valid once done() is true; the same object every time.
  const HttpResult& result() const;

  // The state the transfer thread and the request share; it outlives whichever ends last.
  struct Shared;

 private:
  std::string url_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace platform
