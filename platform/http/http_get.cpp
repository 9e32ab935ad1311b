/*
 * The constructor either settles a refused address on the spot or passes the shared state to a
 * detached thread that runs one curl transfer. From then on only that thread writes the result,
 * without a lock, so readers must wait until done() is true. Destroying the request doesn't wait
 * for the thread: it raises a flag that both curl callbacks check, and the shared state lives
 * until the thread lets go of it.
 */
#include "platform/http/http_get.h"

#include <curl/curl.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace platform {

struct HttpGet::Shared {
  std::atomic<bool> done{false};
  std::atomic<bool> cancelled{false};
  HttpOptions options;
  HttpResult result;
  // Set by writeBody, so that run() can tell its own size abort from other write errors.
  bool tooLong = false;
  std::mutex mutex;
  std::condition_variable finished;

  void finish() {
    {
      // Without the lock, done could change between a waiter's check and its sleep, and the
      // notification would be missed.
      std::lock_guard lock(mutex);
      done.store(true);
    }
    finished.notify_all();
  }
};

namespace {

void initialiseCurlOnce() {
  static std::once_flag once;
  // Runs before the transfer thread starts, and requests built at the same time wait for a single
  // initialisation.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool httpAddress(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

static std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* s = static_cast<HttpGet::Shared*>(user);
  const std::size_t bytes = size * count;
  if (s->cancelled.load()) return 0;
  // With a limit of 10 and 8 bytes held, 2 more still fit, while 3 more would make 11 and end the
  // transfer.
  if (s->result.body.size() + bytes > s->options.maxBodyBytes) {
    s->tooLong = true;
    return 0;  // aborts the transfer with a write error
  }
  s->result.body.append(data, bytes);
  return bytes;
}

static int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* s = static_cast<HttpGet::Shared*>(user);
  // A nonzero return makes curl abort. This callback also runs while no data arrives, so a silent
  // server can't hold up a cancellation.
  return s->cancelled.load() ? 1 : 0;
}

// curl's connection errors say how long the attempt took ("... after 3 ms: ..."). The words are
// logged and reported, and a replayed run must report what the recorded one did, so the timing
// is left out.
static std::string withoutTiming(std::string m) {
  // "Failed to connect after 3 ms: refused" becomes "Failed to connect: refused"; an " after "
  // with no digits or no unit behind it stays.
  const std::string lead = " after ";
  for (std::size_t at = m.find(lead); at != std::string::npos; at = m.find(lead, at + 1)) {
    std::size_t end = at + lead.size();
    while (end < m.size() && m[end] >= '0' && m[end] <= '9') ++end;
    if (end == at + lead.size()) continue;
    for (const char* unit : {" milliseconds", " ms"})
      if (m.compare(end, std::strlen(unit), unit) == 0) {
        m.erase(at, end + std::strlen(unit) - at);
        break;
      }
  }
  return m;
}

static void run(std::shared_ptr<HttpGet::Shared> s, std::string url) {
  HttpResult& r = s->result;
  CURL* curl = curl_easy_init();
  if (!curl) {
    r.error = "the HTTP client could not start";
    s->finish();
    return;
  }
  char message[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps curl from using signals for timeouts, which doesn't suit a process with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Converted to whole milliseconds, 2.5 s being 2500; curl reads 0 as no time limit.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(s->options.timeoutSeconds * 1000));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(s->options.connectTimeoutSeconds * 1000));
  // Stops early when the server announces the size; writeBody catches bodies whose length isn't
  // known beforehand.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s->options.maxBodyBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, s.get());
  // Progress reporting is off by default, and progress() would not be called without this.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, s.get());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
  curl_easy_cleanup(curl);

  const std::size_t limit = s->options.maxBodyBytes;
  // Tested first, since an abort from writeBody reaches here as a plain write error and would
  // otherwise be reported in curl's words.
  if (s->tooLong || code == CURLE_FILESIZE_EXCEEDED) {
    r.error = "the answer is longer than " + std::to_string(limit) + " bytes";
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    r.error = "no complete answer within " + std::to_string(static_cast<int>(s->options.timeoutSeconds)) + " s";
  } else if (code != CURLE_OK) {
    r.error = withoutTiming(message[0] ? message : curl_easy_strerror(code));
  } else if (r.status < 200 || r.status > 299) {
    r.error = "the server answered HTTP " + std::to_string(r.status);
  } else {
    r.ok = true;
  }
  // Partial bodies and the pages sent with error statuses are dropped.
  if (!r.ok) r.body.clear();
  s->finish();
}

HttpGet::HttpGet(std::string url, HttpOptions options) : url_(std::move(url)), shared_(std::make_shared<Shared>()) {
  shared_->options = options;
  if (!httpAddress(url_)) {
    shared_->result.error = "not an http:// or https:// address";
    // No thread runs for a refused address, so done is set here; a waiting done() then returns at
    // once.
    shared_->done.store(true);
    return;
  }
  initialiseCurlOnce();
  // Detached: the thread owns its share of the state, so a request dropped early (the shop left
  // before the answer came) ends on its own once the cancelled transfer returns.
  std::thread(run, shared_, url_).detach();
}

HttpGet::~HttpGet() { shared_->cancelled.store(true); }

bool HttpGet::done() const {
  if (waitWhenPolled.load()) {
    std::unique_lock lock(shared_->mutex);
    shared_->finished.wait(lock, [this] { return shared_->done.load(); });
  }
  return shared_->done.load();
}

const HttpResult& HttpGet::result() const { return shared_->result; }

}  // namespace platform
