// memeboard-content-server: serves the web sounds, the remote configuration document and the house-ad
// pictures of one folder on 127.0.0.1, until SIGINT or SIGTERM; with a certificate, over HTTPS as well.
//
//   memeboard-content-server [--root DIR] [--port N] [--tls-port N --tls-cert FILE --tls-key FILE]
//
// A port of 0 picks a free one. Once it listens, it prints "listening on 127.0.0.1:PORT" on stdout, and
// then "listening for https on 127.0.0.1:PORT" when it serves HTTPS.

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include <pthread.h>

#include "content_server.h"

namespace {

struct Options {
  std::string root = MEMEBOARD_CONTENT_DIR;
  int port = 8787;
  std::optional<int> tlsPort;
  mb::content::TlsFiles tls;
};

void printUsage(std::ostream& out) {
  out << "usage: memeboard-content-server [--root DIR] [--port N] [--tls-port N --tls-cert FILE --tls-key FILE]\n"
         "  --root DIR       folder to serve (default " MEMEBOARD_CONTENT_DIR ")\n"
         "  --port N         port on 127.0.0.1 (default 8787; 0 picks a free port)\n"
         "  --tls-port N     also serve HTTPS on this port, with the PEM certificate chain and key below\n"
         "  --tls-cert FILE\n"
         "  --tls-key FILE\n";
}

std::optional<int> parsePort(std::string_view text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  int port = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + (c - '0');
  }
  if (port > 65535) return std::nullopt;
  return port;
}

// Returns nothing when the program should exit, with *exit_code set.
std::optional<Options> parseArgs(int argc, char** argv, int* exit_code) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      printUsage(std::cout);
      *exit_code = 0;
      return std::nullopt;
    }
    const bool takesValue = arg == "--root" || arg == "--port" || arg == "--tls-port" || arg == "--tls-cert" ||
                            arg == "--tls-key";
    if (takesValue && i + 1 < argc) {
      std::string_view value = argv[++i];
      if (arg == "--root" || arg == "--tls-cert" || arg == "--tls-key") {
        std::string& text = arg == "--root" ? options.root : arg == "--tls-cert" ? options.tls.certificateFile
                                                                                  : options.tls.keyFile;
        text = std::string(value);
        continue;
      }
      if (auto port = parsePort(value)) {
        (arg == "--port" ? options.port : options.tlsPort.emplace()) = *port;
        continue;
      }
      std::cerr << "memeboard-content-server: bad port: " << value << "\n";
    } else {
      std::cerr << "memeboard-content-server: bad argument: " << arg << "\n";
    }
    printUsage(std::cerr);
    *exit_code = 2;
    return std::nullopt;
  }
  if (options.tlsPort && (options.tls.certificateFile.empty() || options.tls.keyFile.empty())) {
    std::cerr << "memeboard-content-server: --tls-port needs --tls-cert and --tls-key\n";
    printUsage(std::cerr);
    *exit_code = 2;
    return std::nullopt;
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  int exit_code = 0;
  std::optional<Options> options = parseArgs(argc, argv, &exit_code);
  if (!options) return exit_code;

  std::string error;
  std::optional<mb::content::ContentRoot> root = mb::content::ContentRoot::open(options->root, &error);
  if (!root) {
    std::cerr << "memeboard-content-server: " << error << "\n";
    return 1;
  }

  // Block the stop signals before any thread starts, so only sigwait below receives them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  mb::content::ServerConfig config;
  config.port = options->port;
  mb::content::ContentServer server(*root, config);
  std::optional<mb::content::ContentServer> secure;
  if (options->tlsPort) {
    config.port = *options->tlsPort;
    config.tls = options->tls;
    secure.emplace(std::move(*root), config);
  }
  if (!server.start(&error) || (secure && !secure->start(&error))) {
    std::cerr << "memeboard-content-server: " << error << "\n";
    return 1;
  }
  std::cout << "listening on " << server.host() << ":" << server.port() << std::endl;
  if (secure) std::cout << "listening for https on " << secure->host() << ":" << secure->port() << std::endl;

  int received = 0;
  sigwait(&stop_signals, &received);
  server.stop();
  if (secure) secure->stop();
  return 0;
}
