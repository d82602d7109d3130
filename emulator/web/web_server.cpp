#include "web/web_server.h"

#include <iostream>

namespace rcvemu::web {

int run_web_interface(const WebOptions&) {
  std::cerr << "rcvemu: the web interface is not built yet\n";
  return 1;
}

}  // namespace rcvemu::web
