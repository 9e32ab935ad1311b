#pragma once
// Runs tools/catalogue-server for a test on a free loopback port and stops it when dropped.

#include <string>
#include <vector>

namespace testing_support {

class CatalogueServer {
 public:
  // `options` go to the server as they are ("--status", "404", ...). Check ok() before use.
  explicit CatalogueServer(const std::vector<std::string>& options = {});
  ~CatalogueServer();
  CatalogueServer(const CatalogueServer&) = delete;
  CatalogueServer& operator=(const CatalogueServer&) = delete;

  bool ok() const { return port_ > 0; }
  int port() const { return port_; }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int pid_ = -1;
  int port_ = 0;
};

}  // namespace testing_support
